// Desktop services: the measured desktop through the backend's device, the cursor's display counter and the
// single-instance lock (flock on a file in the save folder; the bring-to-front request travels as SIGUSR1
// to the process that holds the lock).
#include "qivcore/Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "WindowDevice.h"
#include "qivcore/FileWrite.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"

namespace qivcore {

IDesktopDevice& GetDesktopDevice() { return IsHeadless() ? GetHeadlessDesktopDevice() : GetSdlDesktopDevice(); }

SDesktopInfo MeasureDesktop() { return GetDesktopDevice().Measure(); }

SRectI WorkAreaOf(const SDesktopInfo& desktop) {
  SRectI area{0, 0, desktop.width, desktop.height};
  const SRectI& bar = desktop.taskbar;
  if (bar.Width() <= 0 || bar.Height() <= 0) return area;
  // A bar that starts at the top (left) edge takes from the top (left), any other from the bottom (right).
  if (bar.Width() >= bar.Height()) {
    if (bar.top <= 0) area.top = std::clamp(bar.bottom, 0, desktop.height);
    else area.bottom = std::clamp(bar.top, 0, desktop.height);
  } else {
    if (bar.left <= 0) area.left = std::clamp(bar.right, 0, desktop.width);
    else area.right = std::clamp(bar.left, 0, desktop.width);
  }
  return area;
}

std::vector<SDisplayMode> GetDisplayModes() {
  std::vector<SDisplayMode> modes = GetDesktopDevice().Modes();
  if (modes.empty()) {
    const SDesktopInfo desktop = MeasureDesktop();
    modes.push_back({desktop.width, desktop.height, {60}});
  }
  std::sort(modes.begin(), modes.end(), [](const SDisplayMode& a, const SDisplayMode& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return modes;
}

// --- system cursor -----------------------------------------------------------------------------------

namespace {
std::mutex gCursorMutex;
int gCursorCount = 0;
bool gCursorWanted = true;
bool gCursorShownOnDevice = true;
}  // namespace

int ShowCursor(bool show) {
  int count;
  {
    std::lock_guard lock(gCursorMutex);
    count = (gCursorCount += show ? 1 : -1);
  }
  ApplySystemCursor(false);
  return count;
}

bool IsCursorShown() {
  std::lock_guard lock(gCursorMutex);
  return gCursorCount >= 0;
}

void SetSystemCursorWanted(bool wanted) {
  std::lock_guard lock(gCursorMutex);
  gCursorWanted = wanted;
}

void ApplySystemCursor(bool force) {
  bool visible;
  {
    std::lock_guard lock(gCursorMutex);
    visible = gCursorWanted && gCursorCount >= 0;
    if (!force && visible == gCursorShownOnDevice) return;
    gCursorShownOnDevice = visible;
  }
  GetDesktopDevice().ShowSystemCursor(visible);
}

// --- single instance ---------------------------------------------------------------------------------

namespace {
int gLockFd = -1;
std::string gLockPath;
int gReplacedLockFd = -1;  // an unwritable lock file that ours replaced, kept locked
volatile sig_atomic_t gFrontRequested = 0;

void OnFrontSignal(int) { gFrontRequested = 1; }

// The lock file's path; the name is reduced to characters that cannot leave the folder.
std::string LockPath(const std::wstring& folder, const std::wstring& name) {
  std::string dir = ToUtf8(folder);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  if (dir.empty()) dir = ".";
  std::string file;
  for (const char c : ToUtf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || (c == '.' && !file.empty());
    file += plain ? c : '_';
  }
  if (file.empty()) file = "instance";
  return dir + "/" + file + ".lock";
}

// The process id written in a lock file: decimal digits, optionally followed by white space; 0 otherwise.
pid_t ReadLockPid(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  long value = 0;
  ssize_t i = 0;
  for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0x3FFFFFFF) return 0;
  }
  if (i == 0) return 0;
  for (; i < got; ++i)
    if (text[i] != '\n' && text[i] != ' ' && text[i] != '\r' && text[i] != '\t') return 0;
  return static_cast<pid_t>(value);
}

// True when process pid has the file (device, inode) open: only then is it the instance that locked it.
bool ProcessHoldsFile(pid_t pid, const struct stat& file) {
  std::error_code ec;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (std::filesystem::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (stat(it->path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
  }
  return false;
}

// Takes the lock on an open lock file: 1 taken, 0 another process holds it, -1 it cannot be locked (errno set).
int TryLock(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

const wchar_t* KindOfEntry(mode_t mode) {
  if (S_ISDIR(mode)) return L"a folder";
  if (S_ISFIFO(mode)) return L"a named pipe";
  if (S_ISSOCK(mode)) return L"a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return L"a device";
  return L"no file";
}

// What lies at the lock's name but is neither a file nor a link (a named pipe, a socket, a device node, a
// folder) cannot carry the lock, and opening it could wait or touch a device: it is removed, so that a file
// of our own takes its place. A folder is removed only when empty; what a folder holds is never deleted.
// True when the name is free for a file (or holds one, or a link); false when the entry stays (logged).
bool ClearOtherEntry(const std::string& path) {
  struct stat at {};
  if (lstat(path.c_str(), &at) != 0 || S_ISREG(at.st_mode) || S_ISLNK(at.st_mode)) return true;
  const bool removed = S_ISDIR(at.st_mode) ? rmdir(path.c_str()) == 0 : unlink(path.c_str()) == 0;
  if (!removed) {
    QIV_ERROR(L"Single instance: %s is %s, not the lock file, and cannot be removed (%s); remove it to start the "
              L"game.",
              FromUtf8(path), KindOfEntry(at.st_mode), FromUtf8(std::strerror(errno)));
    return false;
  }
  QIV_WARN(L"Single instance: the lock file %s was %s; it was replaced by a file.", FromUtf8(path),
           KindOfEntry(at.st_mode));
  return true;
}

// The bring-to-front handler goes in before our process id is visible in the lock file, so that a request can
// never find us unprepared.
void InstallFrontHandler() {
  struct sigaction action {};
  action.sa_handler = OnFrontSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
}

// Our process id into the lock file, for a second copy to find us by.
void WritePid(int fd, const std::string& path) {
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    QIV_WARN(L"Single instance: cannot write the process id into %s.", FromUtf8(path));
}

void KeepLock(int fd, const std::string& path) {
  if (gLockFd >= 0) close(gLockFd);
  gLockFd = fd;
  gLockPath = path;
}

// A lock file this account may not write: mode 0444, or another account's (a run under sudo leaves one). A
// lock needs only a file opened for reading: the old file is locked so, when it can be read, and so a copy
// holding it is found. Then a file of our own takes its name, so that our process id can be written; the old
// one stays open and locked, so that a copy that opened it before it was replaced finds it held too. 1 when
// the lock is ours, 0 when another process holds it, -1 when no lock can be had at all (logged), 2 when
// another copy made a lock file at the name meanwhile (the claim is made again).
int ClaimUnwritable(const std::string& path, int openError) {
  struct stat at {};
  const bool exists = lstat(path.c_str(), &at) == 0;
  int old = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (old >= 0) {
    struct stat st {};
    const int locked = fstat(old, &st) == 0 && S_ISREG(st.st_mode) ? TryLock(old) : -1;
    if (locked == 0) {
      close(old);
      return 0;
    }
    if (locked != 1) {
      close(old);
      old = -1;
    }
  }
  int fd = -1;
  int error = openError;
  if (unlink(path.c_str()) == 0 || errno == ENOENT) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0 && errno == EEXIST) {
      if (old >= 0) close(old);
      return 2;
    }
  }
  if (fd < 0) error = errno;
  int locked = fd >= 0 ? TryLock(fd) : -1;
  if (locked == 0) {
    // A copy starting at the same moment opened the new file and locked it first.
    close(fd);
    if (old >= 0) close(old);
    return 0;
  }
  if (locked != 1 && fd >= 0) {
    error = errno;
    close(fd);
    fd = -1;
  }
  if (fd < 0 && old < 0 && !exists) {
    // No file at all, and none can be made: nothing can be written in the folder, a second copy's saves no more
    // than ours.
    QIV_WARN(L"Single instance: cannot create the lock file %s (%s); running without the check.", FromUtf8(path),
             FromUtf8(std::strerror(error)));
    return 1;
  }
  if (fd < 0 && old < 0) {
    QIV_ERROR(L"Single instance: the lock file %s can be neither locked nor replaced (%s); remove it to start the "
              L"game.",
              FromUtf8(path), FromUtf8(std::strerror(error)));
    return -1;
  }
  InstallFrontHandler();
  if (fd < 0) {
    QIV_WARN(L"Single instance: the lock file %s cannot be written or replaced (%s); the check holds, but a second "
             L"copy cannot bring this one to the front.",
             FromUtf8(path), FromUtf8(std::strerror(error)));
    KeepLock(old, path);
    return 1;
  }
  QIV_WARN(L"Single instance: this account may not write the lock file %s (%s); it was replaced by a file of its "
           L"own.",
           FromUtf8(path), FromUtf8(std::strerror(openError)));
  WritePid(fd, path);
  KeepLock(fd, path);
  if (old >= 0) {
    if (gReplacedLockFd >= 0) close(gReplacedLockFd);
    gReplacedLockFd = old;
  }
  return 1;
}

// flock cannot be had on the save folder's file system at all: another copy that wrote its process id into the
// lock file and still holds the file open runs there. True when one does (it is not us).
bool RunningCopyHolds(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const pid_t pid = ReadLockPid(fd);
  const bool held =
      pid > 1 && pid != getpid() && kill(pid, 0) == 0 && fstat(fd, &st) == 0 && ProcessHoldsFile(pid, st);
  close(fd);
  return held;
}

int ClaimOnce(const std::string& path) {
  if (!ClearOtherEntry(path)) return -1;
  // A running instance holds the lock on the file at the name: that is asked first, so that its lock file is
  // never replaced. A link at the name (symbolic, or a second name of another file) is replaced by a file of
  // our own and the lock taken on that: the file behind the link is not written, and the check stays on.
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) return ClaimUnwritable(path, errno);
  struct stat st {};
  int locked = -1;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    locked = TryLock(fd);
    if (locked == 0) {
      close(fd);
      return 0;
    }
  }
  if (fd >= 0 && (locked != 1 || st.st_nlink != 1)) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    // Opened to be written (so that a hard link is replaced too) but not truncated: an instance starting at the
    // same moment may have locked it and written its process id already.
    bool replaced = false;
    fd = OpenForWriting(path, O_APPEND, 0600, &replaced);
    if (fd < 0) {
      if (errno == EACCES || errno == EPERM) return ClaimUnwritable(path, errno);
      QIV_WARN(L"Single instance: cannot open the lock file %s (%s); running without the check.", FromUtf8(path),
               FromUtf8(std::strerror(errno)));
      return 1;
    }
    if (replaced) QIV_WARN(L"Single instance: the lock file %s was a link; it was replaced by a file.", FromUtf8(path));
    locked = TryLock(fd);
  }
  if (locked != 1) {
    const int err = errno;
    if (locked == 0 || RunningCopyHolds(path)) {
      close(fd);
      return 0;
    }
    // No lock on this file system: the process id written below still lets a second copy find this one.
    QIV_WARN(L"Single instance: cannot lock %s (%s); a second copy is kept out only by the process id in it.",
             FromUtf8(path), FromUtf8(std::strerror(err)));
  }
  InstallFrontHandler();
  WritePid(fd, path);
  KeepLock(fd, path);
  return 1;
}
}  // namespace

int ClaimSingleInstance(const std::wstring& folder, const std::wstring& name) {
  const std::string path = LockPath(folder, name);
  if (gLockFd >= 0 && path == gLockPath) return 1;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Made again only when another copy put a lock file at the name while an unwritable one was being replaced.
  int claim = 2;
  for (int attempt = 0; attempt < 3 && claim == 2; ++attempt) claim = ClaimOnce(path);
  return claim == 2 ? 0 : claim;
}

bool AskFirstInstanceToFront(const std::wstring& folder, const std::wstring& name) {
  const std::string path = LockPath(folder, name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    QIV_WARN(L"Single instance: no lock file %s to find the first instance by.", FromUtf8(path));
    return false;
  }
  bool sent = false;
  const pid_t pid = ReadLockPid(fd);
  struct stat file {};
  if (pid <= 1 || pid == getpid()) {
    QIV_WARN(L"Single instance: the lock file %s holds no usable process id.", FromUtf8(path));
  } else if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    QIV_WARN(L"Single instance: the lock file %s is stale (nobody holds it).", FromUtf8(path));
  } else if (fstat(fd, &file) != 0 || !ProcessHoldsFile(pid, file)) {
    QIV_WARN(L"Single instance: process %i does not hold %s; it is not asked.", static_cast<int>(pid),
             FromUtf8(path));
  } else if (kill(pid, SIGUSR1) == 0) {
    QIV_INFO(L"Single instance: asked process %i to come to the front.", static_cast<int>(pid));
    sent = true;
  } else {
    QIV_WARN(L"Single instance: cannot signal process %i (%s).", static_cast<int>(pid),
             FromUtf8(std::strerror(errno)));
  }
  close(fd);
  return sent;
}

bool TakeBringToFrontRequest() {
  if (!gFrontRequested) return false;
  gFrontRequested = 0;
  return true;
}

}  // namespace qivcore
