// The desktop services' front end: the rules of what may be opened, set or copied, the documents folder,
// and the copy itself; the device carries out links and desktop pictures (platform/DesktopShell.h).
#include "qivcore/DesktopServices.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/DesktopShell.h"
#include "platform/Spawn.h"
#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {

// Link and wallpaper requests are tested here first, and only a string that passes IsWebLink or a
// path that leads to an existing regular file goes on to the device that Shell picks. Creating
// folders and copying files bypass that device and work on the real file system, in headless runs
// too. Wide paths go through Native before they reach a system call. Nothing is remembered between
// calls, so the functions can be called in any order.
constexpr size_t kMaxLinkLength = 2048;
constexpr int kUserDirTimeoutMs = 2000;

IDesktopShell& Shell() { return IsHeadless() ? GetHeadlessDesktopShell() : GetSdlDesktopShell(); }

// Plain ASCII ranges, because the answer of iswalpha would change with the locale.
bool IsAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The part between "//" and the first '/', '?' or '#': a host name or bracketed IPv6 address, then an
// optional port.
bool IsAuthority(std::wstring_view a) {
  if (a.empty()) return false;
  size_t hostEnd = 0;
  if (a[0] == L'[') {
    hostEnd = a.find(L']');
    // A closing bracket at index 1 means "[]", an address with nothing in it.
    if (hostEnd == std::wstring_view::npos || hostEnd < 2) return false;
    for (size_t i = 1; i < hostEnd; ++i)
      if (!(IsDigit(a[i]) || (a[i] >= L'a' && a[i] <= L'f') || (a[i] >= L'A' && a[i] <= L'F') || a[i] == L':'))
        return false;
    // Steps past the bracket so that both branches leave hostEnd on the first character after the
    // host: for "[::1]:80" it goes from 4 to 5, the colon.
    ++hostEnd;
  } else {
    while (hostEnd < a.size() && a[hostEnd] != L':') {
      const wchar_t c = a[hostEnd];
      if (!(IsAlpha(c) || IsDigit(c) || c == L'-' || c == L'.')) return false;
      ++hostEnd;
    }
    if (hostEnd == 0 || a[0] == L'.' || a[0] == L'-') return false;
  }
  if (hostEnd == a.size()) return true;
  // A colon must be followed by one to five characters, which the loop below requires to be
  // digits. For "example.com:8080" hostEnd is 11 and 16 - 11 - 1 = 4 digits remain.
  if (a[hostEnd] != L':' || hostEnd + 1 == a.size() || a.size() - hostEnd - 1 > 5) return false;
  for (size_t i = hostEnd + 1; i < a.size(); ++i)
    if (!IsDigit(a[i])) return false;
  return true;
}

std::string Native(const std::wstring& path) { return ToNativeSeparators(path); }

std::string HomeFolder() {
  // HOME counts only as an absolute path; otherwise the user's entry in the password database is
  // asked, under the same condition. Empty when neither gives one.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

bool IsFolder(const std::string& path) {
  // stat follows links, so a link to a folder counts as a folder.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than offered, so the loop moves on by what was taken. A signal
    // only repeats the call, while a result of 0 counts as failure so that the loop cannot spin.
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IsWebLink(std::wstring_view url) {
  if (url.empty() || url.size() > kMaxLinkLength) return false;
  for (wchar_t c : url)
    if (c <= 0x20 || c >= 0x7F) return false;  // printable ASCII only
  size_t schemeEnd = 0;
  if (url.size() > 7 && EqualsNoCase(url.substr(0, 7), L"http://")) schemeEnd = 7;
  else if (url.size() > 8 && EqualsNoCase(url.substr(0, 8), L"https://")) schemeEnd = 8;
  else return false;
  const std::wstring_view rest = url.substr(schemeEnd);
  const std::wstring_view authority = rest.substr(0, rest.find_first_of(L"/?#"));
  if (authority.find(L'@') != std::wstring_view::npos) return false;  // no user name or password
  if (authority.find(L'\\') != std::wstring_view::npos) return false;
  return IsAuthority(authority);
}

bool OpenWebLink(std::wstring_view url) {
  if (!IsWebLink(url)) {
    QIV_ERROR(L"Open link: \"%s\" is not an http or https link; not opened.", std::wstring(url));
    return false;
  }
  return Shell().OpenLink(ToUtf8(url));
}

std::wstring GetDocumentsFolder() {
  std::string output;
  // The answer is used only when the run returns 0 and leaves one absolute line that names an
  // existing folder; anything else falls through to the home folder.
  if (spawn::Run({"xdg-user-dir", "DOCUMENTS"}, &output, kUserDirTimeoutMs) == 0) {
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (!output.empty() && output[0] == '/' && output.find('\n') == std::string::npos && IsFolder(output))
      return FromUtf8(output);
  }
  // The fallback is not tested for existence, so a caller may have to create it. The result is
  // empty when no home folder is known.
  const std::string home = HomeFolder();
  return home.empty() ? std::wstring() : FromUtf8(home + "/Documents");
}

bool SetDesktopWallpaper(const std::wstring& picture) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(Native(picture), error);
  struct stat st {};
  if (picture.empty() || error || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    QIV_ERROR(L"Set desktop wallpaper: %s is not a picture file.", picture);
    return false;
  }
  // The device expects an absolute path. Normalizing works on the text alone: "/a/./b/../c.png"
  // becomes "/a/c.png".
  return Shell().SetWallpaper(path.lexically_normal().string());
}

bool CreateFolder(const std::wstring& folder) {
  if (folder.empty()) return false;
  const std::string path = Native(folder);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The outcome is judged by what is there now, because create_directories also returns false for
  // a folder that already existed.
  if (IsFolder(path)) return true;
  QIV_ERROR(L"Create folder %s: %s", folder, FromUtf8(error ? error.message() : "not a folder"));
  return false;
}

bool CopyFileNoOverwrite(const std::wstring& source, const std::wstring& target) {
  const std::string from = Native(source), to = Native(target);
  const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    QIV_ERROR(L"Copy %s: cannot open it (%s).", source, FromUtf8(std::strerror(errno)));
    return false;
  }
  struct stat st {};
  // fstat asks about the descriptor already open, so the type checked is that of the very file
  // that is read below.
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    QIV_ERROR(L"Copy %s: not a regular file.", source);
    close(in);
    return false;
  }
  // O_EXCL with O_CREAT fails on anything at the target, a dangling link included, and never follows one.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    // Kept at once, since later calls may change errno before the message is built.
    const int why = errno;
    if (why == EEXIST) QIV_INFO(L"Copy %s to %s: the target exists; kept as it is.", source, target);
    else QIV_ERROR(L"Copy %s to %s: cannot create the target (%s).", source, target, FromUtf8(std::strerror(why)));
    close(in);
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  // Some file systems report a failed write only on close, so its result decides about the copy as
  // well.
  if (close(out) != 0) ok = false;
  close(in);
  if (!ok) {
    QIV_ERROR(L"Copy %s to %s: the copy failed; the partial target is removed.", source, target);
    // O_EXCL guarantees that this call created the target, so no earlier file is deleted here.
    unlink(to.c_str());
  }
  return ok;
}

}  // namespace qivcore
