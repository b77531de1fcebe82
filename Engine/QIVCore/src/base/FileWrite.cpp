// No-follow opening, atomic replacement and bounded reading of files in folders the player controls.
#include "qivcore/FileWrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qivcore {

namespace {
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens without following a link and without waiting on a pipe; -1 (errno set) for anything but a regular file.
int OpenRegular(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Creates "<path>.tmp-XXXXXX" with six random characters, as mkstemp does, but with `mode` under the umask.
int CreateTemporary(const std::string& path, mode_t mode, std::string& temp) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint8_t random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    temp = path + ".tmp-";
    for (uint8_t r : random) temp += kChars[r % (sizeof kChars - 1)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
}  // namespace

int OpenForWriting(const std::string& path, int flags, mode_t mode, bool* replacedLink) {
  if (replacedLink) *replacedLink = false;
  // Truncated only once it is known to be a regular file, so that no device or pipe is ever truncated.
  const int openFlags = O_WRONLY | O_CREAT | (flags & O_APPEND);
  int fd = OpenRegular(path, openFlags, mode);
  bool replace = fd < 0 && errno == ELOOP;  // a symbolic link at the name
  // A file that other names share (a hard link) is not written in place either: what is written would land in
  // the file behind those names too. Opened only to make sure it exists, it is kept.
  struct stat st {};
  if (fd >= 0 && (flags & (O_APPEND | O_TRUNC)) && (::fstat(fd, &st) != 0 || st.st_nlink != 1)) {
    ::close(fd);
    fd = -1;
    replace = true;
  }
  if (replace) {
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)) ||
        ::unlink(path.c_str()) != 0)
      return -1;
    if (replacedLink) *replacedLink = true;
    // Exclusive: should a new link appear in the meantime, this fails rather than follows it.
    fd = OpenRegular(path, openFlags | O_EXCL, mode);
  }
  if (fd >= 0 && (flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode, bool* replacedLink) {
  if (replacedLink) *replacedLink = false;
  std::string temp;
  const int fd = CreateTemporary(path, mode, temp);
  if (fd < 0) return false;
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0) old.st_mode = 0;
  const bool keepMode = S_ISREG(old.st_mode);
  bool ok = (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // rename replaces a link at the target itself, never the file it points to.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
  }
  if (ok && replacedLink) *replacedLink = S_ISLNK(old.st_mode);
  return ok;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
  bytes.clear();
  const int fd = OpenRegular(path, O_RDONLY, 0);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= maxBytes;
  if (ok) bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;  // an error, or the file shrank while it was read
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace qivcore
