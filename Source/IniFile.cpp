// Private-profile access to game.ini on top of SimpleIni (narrow mode, UTF-8 text).
#include "IniFile.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Globals.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

std::wstring gIniFileName;

namespace {
// Loads the file; a missing or unreadable file reads as empty.
void LoadIni(const std::string& path, CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.LoadFile(path.c_str());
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
  if (FILE* f = std::fopen(mPath.c_str(), "a+")) {
    std::fclose(f);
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
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
  return Write(section, key, buf);
}

bool CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const {
  std::wstring clean;
  clean.reserve(value.size() + 2);
  for (wchar_t c : value)
    if (c != L'\r' && c != L'\n' && c != 0) clean += c;
  // Quoted when it starts or ends with a blank or a quote, so that it reads back whole.
  auto outer = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'"' || c == L'\''; };
  if (!clean.empty() && (outer(clean.front()) || outer(clean.back()))) clean = L'"' + clean + L'"';
  return Write(section, key, qivcore::ToUtf8(clean));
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
  for (const auto& [key, value] : values)
    ini.SetValue(sectionText.c_str(), qivcore::ToUtf8(key).c_str(), std::to_string(value).c_str());
  for (const auto& [key, value] : texts) ini.SetValue(sectionText.c_str(), qivcore::ToUtf8(key).c_str(), value.c_str());
  std::string text;
  if (ini.Save(text) < 0) return false;
  // Write a sibling file and rename it over the old one.
  const std::string temp = mPath + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    size_t done = 0;
    while (ok && done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
  }
  if (ok) ok = std::rename(temp.c_str(), mPath.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    QIV_ERROR(L"Settings file %s cannot be written.", qivcore::FromUtf8(mPath));
  }
  return ok;
}
