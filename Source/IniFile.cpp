// Private-profile access to game.ini on top of SimpleIni (narrow mode, UTF-8 text).
#include "IniFile.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

const char* FindValue(const std::string& path, const std::wstring& section, const std::wstring& key,
                      CSimpleIniA& ini) {
  if (path.empty()) return nullptr;
  LoadIni(path, ini);
  return ini.GetValue(qivcore::ToUtf8(section).c_str(), qivcore::ToUtf8(key).c_str(), nullptr);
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
  CSimpleIniA ini;
  const char* value = FindValue(mPath, section, key, ini);
  if (!value) return defaultValue;
  // The leading number of the text; text without one reads as 0.
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

float CIniFile::ReadFloat(const std::wstring& section, const std::wstring& key, float defaultValue) const {
  if (mPath.empty()) return 0.0f;
  CSimpleIniA ini;
  const char* value = FindValue(mPath, section, key, ini);
  if (!value || !*value) return defaultValue;
  return std::strtof(value, nullptr);
}

std::wstring CIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue) const {
  if (mPath.empty()) return std::wstring();
  CSimpleIniA ini;
  const char* value = FindValue(mPath, section, key, ini);
  std::wstring text = value ? qivcore::FromUtf8(value) : defaultValue;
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
  clean.reserve(value.size());
  for (wchar_t c : value)
    if (c != L'\r' && c != L'\n' && c != L'[' && c != L']' && c != 0) clean += c;
  return Write(section, key, qivcore::ToUtf8(clean));
}

bool CIniFile::Write(const std::wstring& section, const std::wstring& key, const std::string& value) const {
  if (mPath.empty()) return false;
  CSimpleIniA ini;
  LoadIni(mPath, ini);
  ini.SetValue(qivcore::ToUtf8(section).c_str(), qivcore::ToUtf8(key).c_str(), value.c_str());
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
