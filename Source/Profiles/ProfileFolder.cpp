// Disk operations of the profile folder: listing, whole-file reads, atomic writes, moving damaged files aside.
#include "Profiles/ProfileFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "qivcore/FileWrite.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kExtension = ".dat";
constexpr std::string_view kTempMark = ".tmp-";  // followed by six random characters
constexpr size_t kTempRandom = 6;
constexpr size_t kMaxPlainStemBytes = 200;  // leaves room for suffixes within the 255 bytes of a file name
constexpr size_t kHashedPrefixBytes = 160;

std::wstring Wide(const std::string& s) { return qivcore::FromUtf8(s); }
std::wstring ErrorText(int error) { return qivcore::FromUtf8(std::strerror(error)); }

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    const char a = s[s.size() - tail.size() + i], b = tail[i];
    if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != b) return false;
  }
  return true;
}

bool IsSafeChar(wchar_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  if (CProfileFolder::IsHiddenChar(c)) return false;  // a file name shows what it is, the right way round
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (static_cast<uint32_t>(c) > 0x10FFFF) return false;
  return std::wstring_view(L"/\\:*?\"<>|%~").find(c) == std::wstring_view::npos;
}

void AppendEscaped(std::string& out, wchar_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char b : qivcore::ToUtf8(std::wstring_view(&c, 1))) {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
}

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

bool CProfileFolder::Ensure(bool* created) const {
  if (created) *created = false;
  std::error_code ec;
  // Profiles are written only inside the save folder: a link in the folder's place is not followed.
  if (fs::is_symlink(fs::symlink_status(mPath, ec))) {
    QIV_ERROR(L"Profile folder %s is a symbolic link; no profile is read or written through it.", Wide(mPath.string()));
    return false;
  }
  if (fs::is_directory(mPath, ec)) return true;
  if (fs::exists(fs::symlink_status(mPath, ec))) {
    QIV_ERROR(L"Profile folder %s is not a folder.", Wide(mPath.string()));
    return false;
  }
  fs::create_directories(mPath, ec);
  if (ec || !fs::is_directory(mPath)) {
    QIV_ERROR(L"Cannot create the profile folder %s: %s", Wide(mPath.string()), qivcore::FromUtf8(ec.message()));
    return false;
  }
  if (created) *created = true;
  return true;
}

std::vector<std::string> CProfileFolder::ListAll() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(mPath, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

std::vector<std::string> CProfileFolder::ListProfileFiles() const {
  std::vector<std::string> names;
  for (const std::string& name : ListAll()) {
    std::error_code ec;
    if (IsProfileFileName(name) && fs::is_regular_file(mPath / name, ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void CProfileFolder::RemoveStaleTemporaries() const {
  for (const std::string& name : ListAll()) {
    std::error_code ec;
    if (!IsTemporaryFileName(name) || !fs::is_regular_file(fs::symlink_status(mPath / name, ec))) continue;
    if (fs::remove(mPath / name, ec)) QIV_INFO(L"Removed the unfinished profile write %s.", Wide(name));
  }
}

CProfileFolder::EReadResult CProfileFolder::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  // Non-blocking so that a pipe under a profile's name cannot hang the start.
  const int fd = ::open((mPath / name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return EReadResult::CannotOpen;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EReadResult::CannotOpen;
  }
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return EReadResult::TooLarge;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;  // an error, or the file shrank while it was read
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok ? EReadResult::Ok : EReadResult::Failed;
}

bool CProfileFolder::SyncFolder() const {
  const int dir = ::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  // Some file systems cannot sync a folder; the rename is then as durable as they make it.
  const bool ok = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(dir);
  return ok;
}

bool CProfileFolder::WriteFile(const std::string& name, std::span<const uint8_t> bytes) const {
  const fs::path target = mPath / name;
  // A rewritten profile keeps its file's permissions; a new one gets the usual ones under the umask.
  bool replacedLink = false;
  if (!qivcore::ReplaceFile(target.string(),
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644,
                            &replacedLink)) {
    QIV_ERROR(L"Cannot write the profile file %s: %s", Wide(target.string()), ErrorText(errno));
    return false;
  }
  if (replacedLink) QIV_WARN(L"The profile file %s was a symbolic link; it was replaced by a file.", Wide(name));
  if (!SyncFolder()) {
    QIV_ERROR(L"Cannot sync the profile folder after writing %s: %s", Wide(name), ErrorText(errno));
    return false;
  }
  return true;
}

bool CProfileFolder::MoveAside(const std::string& name, std::string& newName) const {
  for (int i = 1; i <= 1000; ++i) {
    const std::string candidate = i == 1 ? name + ".bad" : name + "." + std::to_string(i) + ".bad";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(mPath / candidate, ec))) continue;
    // A link never replaces an existing entry, so nothing is overwritten even if a file appears meanwhile.
    if (::link((mPath / name).c_str(), (mPath / candidate).c_str()) != 0) {
      if (errno == EEXIST) continue;
      // File systems without hard links: a plain rename of a name that was free a moment ago.
      if (::rename((mPath / name).c_str(), (mPath / candidate).c_str()) != 0) break;
    } else if (::unlink((mPath / name).c_str()) != 0) {
      break;
    }
    (void)SyncFolder();
    newName = candidate;
    return true;
  }
  QIV_ERROR(L"Cannot move the damaged profile file %s aside: %s", Wide(name), ErrorText(errno));
  return false;
}

bool CProfileFolder::Remove(const std::string& name) const {
  if (::unlink((mPath / name).c_str()) != 0) {
    QIV_ERROR(L"Cannot remove the profile file %s: %s", Wide(name), ErrorText(errno));
    return false;
  }
  (void)SyncFolder();
  return true;
}

std::string CProfileFolder::MakeFileStem(std::wstring_view playerName) {
  bool plain = !playerName.empty() && playerName.front() != L'.' && playerName.front() != L' ' &&
               playerName.back() != L'.' && playerName.back() != L' ';
  for (wchar_t c : playerName) plain = plain && IsSafeChar(c);
  if (plain) {
    std::string stem = qivcore::ToUtf8(playerName);
    if (stem.size() <= kMaxPlainStemBytes) return stem;
  }

  std::string stem;
  for (size_t i = 0; i < playerName.size(); ++i) {
    const wchar_t c = playerName[i];
    const bool edge = (i == 0 && (c == L'.' || c == L' ')) || (i + 1 == playerName.size() && (c == L'.' || c == L' '));
    if (IsSafeChar(c) && !edge) stem += qivcore::ToUtf8(std::wstring_view(&c, 1));
    else AppendEscaped(stem, c);
  }
  if (playerName.empty()) stem = "%";  // never reached by stored profiles, which always have a name
  if (stem.size() <= kMaxPlainStemBytes) return stem;

  // Cut at a whole character (never inside %XX or a UTF-8 sequence), then make the stem unique.
  size_t cut = kHashedPrefixBytes;
  while (cut > 0 && ((static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)) --cut;
  if (cut >= 1 && stem[cut - 1] == '%') cut -= 1;
  else if (cut >= 2 && stem[cut - 2] == '%') cut -= 2;
  stem.resize(cut);
  static const char kHex[] = "0123456789abcdef";
  uint64_t h = Fnv1a64(qivcore::ToUtf8(qivcore::ToLower(playerName)));
  std::string hash(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) hash[static_cast<size_t>(i)] = kHex[h & 0xF];
  return stem + "~" + hash;
}

bool CProfileFolder::IsHiddenChar(wchar_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || c == 0x200B || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool CProfileFolder::IsBlankLooking(wchar_t c) {
  return c == L' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0x2800 || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || IsHiddenChar(c);
}

bool CProfileFolder::IsProfileFileName(std::string_view name) {
  return name.size() > kExtension.size() && EndsWithNoCase(name, kExtension);
}

bool CProfileFolder::IsTemporaryFileName(std::string_view name) {
  const size_t tail = kTempMark.size() + kTempRandom;
  if (name.size() <= tail) return false;
  return name.substr(name.size() - tail, kTempMark.size()) == kTempMark &&
         IsProfileFileName(name.substr(0, name.size() - tail));
}

std::wstring CProfileFolder::ToDisplay(const std::string& name) { return Wide(name); }

bool CProfileFolder::SameFileName(const std::string& a, const std::string& b) {
  return a == b || qivcore::EqualsNoCase(Wide(a), Wide(b));
}
