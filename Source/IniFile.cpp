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
#include <optional>
#include <set>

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

// Said once a run for each file and reason: the file is read anew at every value.
void ReportUnread(const std::string& path, const wchar_t* why) {
  static std::set<std::string> reported;
  if (!reported.insert(path + '\n' + qivcore::ToUtf8(why)).second) return;
  QIV_ERROR(L"Settings file %s %s; it is not read and the defaults are used.", qivcore::FromUtf8(path),
            std::wstring(why));
}

// Loads the file; a missing or unreadable file, or anything but a regular file, reads as empty, and so does a
// file too large or not text (said in the log): it is replaced by the defaults at the next write.
void LoadIni(const std::string& path, CSimpleIniA& ini) {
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

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value as the desktop reads it: outer blanks dropped (by the parser), then one pair of enclosing quotes.
// None when the key is missing.
std::optional<std::string> FindValue(const std::string& path, const std::wstring& section, const std::wstring& key) {
  if (path.empty()) return std::nullopt;
  CSimpleIniA ini;
  LoadIni(path, ini);
  const char* value = ini.GetValue(qivcore::ToUtf8(section).c_str(), qivcore::ToUtf8(key).c_str(), nullptr);
  if (!value) return std::nullopt;
  std::string text(value);
  if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front()) text = text.substr(1, text.size() - 2);
  return text;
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
  CSimpleIniA ini;
  LoadIni(mPath, ini);
  const std::string sectionText = qivcore::ToUtf8(section);
  // The file is replaced only when a value differs from the one it holds: a setting written again as it was
  // costs nothing.
  bool changed = false;
  auto set = [&](const std::wstring& key, const std::string& value) {
    const std::string keyText = qivcore::ToUtf8(key);
    const char* old = ini.GetValue(sectionText.c_str(), keyText.c_str(), nullptr);
    if (old && value == old) return;
    ini.SetValue(sectionText.c_str(), keyText.c_str(), value.c_str());
    changed = true;
  };
  for (const auto& [key, value] : values) set(key, std::to_string(value));
  for (const auto& [key, value] : texts) set(key, value);
  if (!changed) return true;
  std::string text;
  if (ini.Save(text) < 0) return false;
  if (!qivcore::ReplaceFile(mPath, text, 0644)) {
    QIV_ERROR(L"Settings file %s cannot be written (%s).", qivcore::FromUtf8(mPath),
              qivcore::FromUtf8(std::strerror(errno)));
    return false;
  }
  return true;
}
