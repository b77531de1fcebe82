// Private-profile access to game.ini on top of SimpleIni (narrow mode, UTF-8 text).
#include "IniFile.h"

#include <SimpleIni.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "Globals.h"
#include "qivcore/FileWrite.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

std::wstring gIniFileName;

namespace {
// No settings file comes near this; anything larger is not read.
constexpr uint64_t kMaxIniBytes = 1u << 20;

// No text file holds a NUL byte; a binary file always does. (A text in another encoding than UTF-8 is still
// text: its keys read, and only its odd characters come out wrong.)
bool IsText(const std::vector<uint8_t>& bytes) {
  return std::find(bytes.begin(), bytes.end(), uint8_t{0}) == bytes.end();
}

// Said once a run for each file and reason, however often the file is read again.
void ReportUnread(const std::string& path, const wchar_t* why) {
  static std::set<std::string> reported;
  if (!reported.insert(path + '\n' + qivcore::ToUtf8(why)).second) return;
  QIV_ERROR(L"Settings file %s %s; it is not read and the defaults are used.", qivcore::FromUtf8(path),
            std::wstring(why));
}

// Loads the file; a missing or unreadable file, or anything but a regular file, reads as empty, and so does a
// file too large or not text (said in the log): it is replaced by the defaults at the next write.
void LoadIni(const std::string& path, CSimpleIniA& ini) {
  ini.Reset();
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  std::vector<uint8_t> bytes;
  if (!qivcore::ReadRegularFile(path, bytes, kMaxIniBytes)) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxIniBytes)
      ReportUnread(path, L"is larger than 1 MB");
    return;
  }
  if (!IsText(bytes)) {
    ReportUnread(path, L"is not text");
    return;
  }
  ini.LoadData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What tells one file at the name from another: a write by anyone puts a new file there or changes its size or
// times.
struct SFileIdentity {
  dev_t mDevice = 0;
  ino_t mInode = 0;
  off_t mSize = -1;
  timespec mModified{}, mChanged{};
  bool operator==(const SFileIdentity& o) const {
    return mDevice == o.mDevice && mInode == o.mInode && mSize == o.mSize && mModified.tv_sec == o.mModified.tv_sec &&
           mModified.tv_nsec == o.mModified.tv_nsec && mChanged.tv_sec == o.mChanged.tv_sec &&
           mChanged.tv_nsec == o.mChanged.tv_nsec;
  }
};

SFileIdentity IdentityOf(const std::string& path) {
  SFileIdentity id;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return id;
  id.mDevice = st.st_dev;
  id.mInode = st.st_ino;
  id.mSize = st.st_size;
  id.mModified = st.st_mtim;
  id.mChanged = st.st_ctim;
  return id;
}

// The settings file kept parsed: it is read once, and again only when the file at its name is no longer the
// one read (another program wrote it); a write of ours updates it in place. Every value the game reads costs a
// look-up, not a parse of the whole file.
struct SParsedIni {
  std::mutex mLock;
  std::string mPath;
  SFileIdentity mIdentity;
  bool mValid = false;
  CSimpleIniA mIni;
  // The keys the game asked for or wrote, by section: what is kept of a file that would be too large to read.
  std::set<std::pair<std::string, std::string>> mAsked;

  // The parse of the file at `path`, fresh. Call with mLock held.
  CSimpleIniA& Fresh(const std::string& path) {
    const SFileIdentity now = IdentityOf(path);
    if (!mValid || mPath != path || !(mIdentity == now)) {
      if (mPath != path) mAsked.clear();
      LoadIni(path, mIni);
      mPath = path;
      mIdentity = now;
      mValid = true;
    }
    return mIni;
  }
};

SParsedIni& Parsed() {
  static SParsedIni parsed;
  return parsed;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value as the desktop reads it: outer blanks dropped (by the parser), then one pair of enclosing quotes.
// None when the key is missing.
std::optional<std::string> FindValue(const std::string& path, const std::wstring& section, const std::wstring& key) {
  if (path.empty()) return std::nullopt;
  SParsedIni& parsed = Parsed();
  std::lock_guard hold(parsed.mLock);
  const std::string sectionText = qivcore::ToUtf8(section), keyText = qivcore::ToUtf8(key);
  const char* value = parsed.Fresh(path).GetValue(sectionText.c_str(), keyText.c_str(), nullptr);
  parsed.mAsked.emplace(sectionText, keyText);
  if (!value) return std::nullopt;
  std::string text(value);
  if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front()) text = text.substr(1, text.size() - 2);
  return text;
}

// The file's own sections; a settings file may hold others, kept as long as they leave it readable.
constexpr const char* kOwnSections[] = {"Video", "Game"};

// The text of the settings, one the reader takes: sections without keys are dropped (they hold nothing), and
// when the text would still be larger than the reader reads, the sections but the file's own go, then every
// key the game has not asked for (said in the log). False when the text cannot be made.
bool TextToWrite(CSimpleIniA& ini, const std::set<std::pair<std::string, std::string>>& asked,
                 const std::string& path, std::string& text) {
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const CSimpleIniA::Entry& section : sections) {
    if (ini.GetSectionSize(section.pItem) == 0) ini.Delete(section.pItem, nullptr);
  }
  text.clear();
  if (ini.Save(text) < 0) return false;
  if (text.size() <= kMaxIniBytes) return true;
  const size_t before = text.size();
  sections.clear();
  ini.GetAllSections(sections);
  for (const CSimpleIniA::Entry& section : sections) {
    bool own = false;
    for (const char* name : kOwnSections) own = own || std::string_view(section.pItem) == name;
    if (!own) ini.Delete(section.pItem, nullptr);
  }
  text.clear();
  if (ini.Save(text) < 0) return false;
  if (text.size() > kMaxIniBytes) {
    for (const char* name : kOwnSections) {
      CSimpleIniA::TNamesDepend keys;
      ini.GetAllKeys(name, keys);
      for (const CSimpleIniA::Entry& key : keys) {
        if (!asked.count({name, key.pItem})) ini.Delete(name, key.pItem);
      }
    }
    text.clear();
    if (ini.Save(text) < 0) return false;
  }
  QIV_WARN(L"Settings file %s written whole would have %llu bytes, more than the 1 MB a settings file is read "
           L"from; only the game's own settings are kept (%llu bytes).",
           qivcore::FromUtf8(path), static_cast<unsigned long long>(before),
           static_cast<unsigned long long>(text.size()));
  return true;
}
}  // namespace

CIniFile::CIniFile(const std::wstring& fileName) {
  if (gSavePath.empty() || fileName.empty()) return;
  mPath = qivcore::ToUtf8(gSavePath) + "/" + qivcore::ToUtf8(fileName);
  bool replacedLink = false;
  if (const int fd = qivcore::OpenForWriting(mPath, 0, 0644, &replacedLink); fd >= 0) {
    ::close(fd);
    if (replacedLink)
      QIV_ERROR(L"Settings file %s was a symbolic link; it was replaced by an empty file.", qivcore::FromUtf8(mPath));
  } else {
    QIV_ERROR(L"Settings file %s cannot be created (%s).", qivcore::FromUtf8(mPath),
              qivcore::FromUtf8(std::strerror(errno)));
  }
}

int CIniFile::ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue) const {
  if (mPath.empty()) return 0;
  const std::optional<std::string> value = FindValue(mPath, section, key);
  if (!value || value->empty()) return defaultValue;
  // The leading number of the text; text without one reads as 0.
  return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

float CIniFile::ReadFloat(const std::wstring& section, const std::wstring& key, float defaultValue) const {
  if (mPath.empty()) return 0.0f;
  const std::optional<std::string> value = FindValue(mPath, section, key);
  if (!value || value->empty()) return defaultValue;
  return std::strtof(value->c_str(), nullptr);
}

int CIniFile::ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue, int low,
                      int high) const {
  if (mPath.empty()) return low <= 0 && 0 <= high ? 0 : defaultValue;  // as the plain read, when in range
  const std::optional<std::string> value = FindValue(mPath, section, key);
  if (!value || value->empty()) return defaultValue;
  errno = 0;
  const long n = std::strtol(value->c_str(), nullptr, 10);
  return errno == 0 && n >= low && n <= high ? static_cast<int>(n) : defaultValue;
}

float CIniFile::ReadFloat(const std::wstring& section, const std::wstring& key, float defaultValue, float low,
                          float high) const {
  if (mPath.empty()) return low <= 0.0f && 0.0f <= high ? 0.0f : defaultValue;  // as the plain read, when in range
  const std::optional<std::string> text = FindValue(mPath, section, key);
  if (!text || text->empty()) return defaultValue;
  // Text with no leading number is no value of the range (a volume "abc" is not silence).
  char* end = nullptr;
  const float value = std::strtof(text->c_str(), &end);
  if (end == text->c_str()) return defaultValue;
  return std::isfinite(value) && value >= low && value <= high ? value : defaultValue;
}

std::wstring CIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue) const {
  if (mPath.empty()) return std::wstring();
  const std::optional<std::string> value = FindValue(mPath, section, key);
  std::wstring text = value ? qivcore::FromUtf8(*value) : defaultValue;
  if (text.size() > 199) text.resize(199);  // the desktop reads into a 200-unit buffer
  return text;
}

bool CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int value) const {
  return Write(section, key, std::to_string(value));
}

bool CIniFile::WriteFloat(const std::wstring& section, const std::wstring& key, float value) const {
  return Write(section, key, FloatText(value));
}

bool CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const {
  return Write(section, key, StringText(value));
}

std::string CIniFile::FloatText(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
  return buf;
}

std::string CIniFile::StringText(const std::wstring& value) {
  std::wstring clean;
  clean.reserve(value.size() + 2);
  for (wchar_t c : value)
    if (c != L'\r' && c != L'\n' && c != 0) clean += c;
  // Quoted when it starts or ends with a blank or a quote, so that it reads back whole.
  auto outer = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'"' || c == L'\''; };
  if (!clean.empty() && (outer(clean.front()) || outer(clean.back()))) clean = L'"' + clean + L'"';
  return qivcore::ToUtf8(clean);
}

bool CIniFile::Write(const std::wstring& section, const std::wstring& key, const std::string& value) const {
  return WriteValues(section, {}, {{key, value}});
}

bool CIniFile::WriteValues(const std::wstring& section, const std::vector<std::pair<std::wstring, int>>& values,
                         const std::vector<std::pair<std::wstring, std::string>>& texts) const {
  if (mPath.empty()) return false;
  SParsedIni& parsed = Parsed();
  std::lock_guard hold(parsed.mLock);
  CSimpleIniA& ini = parsed.Fresh(mPath);
  const std::string sectionText = qivcore::ToUtf8(section);
  // The file is replaced only when a value differs from the one it holds: a setting written again as it was
  // costs nothing.
  bool changed = false;
  auto set = [&](const std::wstring& key, const std::string& value) {
    const std::string keyText = qivcore::ToUtf8(key);
    parsed.mAsked.emplace(sectionText, keyText);
    const char* old = ini.GetValue(sectionText.c_str(), keyText.c_str(), nullptr);
    if (old && value == old) return;
    ini.SetValue(sectionText.c_str(), keyText.c_str(), value.c_str());
    changed = true;
  };
  for (const auto& [key, value] : values) set(key, std::to_string(value));
  for (const auto& [key, value] : texts) set(key, value);
  if (!changed) return true;
  std::string text;
  bool ok = TextToWrite(ini, parsed.mAsked, mPath, text);
  if (ok && !qivcore::ReplaceFile(mPath, text, 0644)) {
    QIV_ERROR(L"Settings file %s cannot be written (%s).", qivcore::FromUtf8(mPath),
              qivcore::FromUtf8(std::strerror(errno)));
    ok = false;
  }
  // What failed to be written is not kept: the values read next are the file's.
  parsed.mValid = ok;
  parsed.mIdentity = IdentityOf(mPath);
  return ok;
}
