// The desktop services on the headless device: the virtual desktop and its work area from the settings, the
// display modes, the cursor's display counter and the single-instance lock across processes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempFolder.h"
#include "qivcore/Desktop.h"
#include "qivcore/Settings.h"
#include "qivcore/WindowSystem.h"

using namespace qivcore;

namespace {

void UseDesktop(const char* desktop, const char* taskbar, const char* dpi) {
  static const char* sDesktop;
  static const char* sTaskbar;
  static const char* sDpi;
  sDesktop = desktop;
  sTaskbar = taskbar;
  sDpi = dpi;
  OverrideEngineSettings(ParseEngineSettings([](const char* key) -> const char* {
    const std::string k = key;
    if (k == "QIV_BACKEND") return "headless";
    if (k == "QIV_DESKTOP") return sDesktop;
    if (k == "QIV_TASKBAR") return sTaskbar;
    if (k == "QIV_DPI") return sDpi;
    return nullptr;
  }));
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST(PlatformDesktop, VirtualDesktopFollowsTheSettings) {
  struct SCase {
    const char* desktop;
    const char* taskbar;
    const char* dpi;
    SDesktopInfo expected;
    SRectI workArea;
  };
  const SCase cases[] = {
      {nullptr, nullptr, nullptr, {1920, 1080, {0, 1040, 1920, 1080}, 96, 96}, {0, 0, 1920, 1040}},
      {"1366x768", "bottom:40", "120", {1366, 768, {0, 728, 1366, 768}, 120, 120}, {0, 0, 1366, 728}},
      {"1280x1024", "top:30", nullptr, {1280, 1024, {0, 0, 1280, 30}, 96, 96}, {0, 30, 1280, 1024}},
      {"1600x900", "left:60", nullptr, {1600, 900, {0, 0, 60, 900}, 96, 96}, {60, 0, 1600, 900}},
      {"1600x900", "right:60", nullptr, {1600, 900, {1540, 0, 1600, 900}, 96, 96}, {0, 0, 1540, 900}},
      {"1024x768", "bottom:0", nullptr, {1024, 768, {}, 96, 96}, {0, 0, 1024, 768}},
      // Bad values keep the defaults (and are logged by the settings).
      {"huge", "middle:5", "7", {1920, 1080, {0, 1040, 1920, 1080}, 96, 96}, {0, 0, 1920, 1040}},
      // A taskbar larger than half the desktop is cut to half.
      {"800x600", "bottom:500", nullptr, {800, 600, {0, 300, 800, 600}, 96, 96}, {0, 0, 800, 300}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.desktop ? c.desktop : "defaults");
    UseDesktop(c.desktop, c.taskbar, c.dpi);
    const SDesktopInfo d = MeasureDesktop();
    EXPECT_EQ(d.width, c.expected.width);
    EXPECT_EQ(d.height, c.expected.height);
    EXPECT_EQ(d.taskbar, c.expected.taskbar);
    EXPECT_EQ(d.dpiX, c.expected.dpiX);
    EXPECT_EQ(d.dpiY, c.expected.dpiY);
    EXPECT_EQ(WorkAreaOf(d), c.workArea);
  }
}

TEST(PlatformDesktop, DisplayModesAreTheCommonSizesThatFitTheDesktop) {
  UseDesktop("1366x768", nullptr, nullptr);
  const std::vector<SDisplayMode> modes = GetDisplayModes();
  ASSERT_FALSE(modes.empty());
  bool haveDesktop = false, have800 = false;
  for (size_t i = 0; i < modes.size(); ++i) {
    EXPECT_LE(modes[i].width, 1366);
    EXPECT_LE(modes[i].height, 768);
    EXPECT_EQ(modes[i].refreshRates, std::vector<int>{60});
    if (i > 0) {
      EXPECT_TRUE(modes[i - 1].width < modes[i].width ||
                  (modes[i - 1].width == modes[i].width && modes[i - 1].height < modes[i].height));
    }
    haveDesktop = haveDesktop || (modes[i].width == 1366 && modes[i].height == 768);
    have800 = have800 || (modes[i].width == 800 && modes[i].height == 600);
  }
  EXPECT_TRUE(haveDesktop);
  EXPECT_TRUE(have800);
  // An odd desktop size is offered as well.
  UseDesktop("1000x700", nullptr, nullptr);
  const auto odd = GetDisplayModes();
  EXPECT_EQ(odd.back().width, 1000);
  EXPECT_EQ(odd.back().height, 700);
}

TEST(PlatformDesktop, WindowSystemReportsTheDesktopAndTurnsItWhenRotated) {
  UseDesktop("1920x1080", "bottom:40", "144");
  CWindowSystem window;
  int full = 1;
  ASSERT_EQ(window.Init(L"c", L"t", 0, 1920, 1080, full, nullptr, nullptr), 1);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(window.GetDesktopWidth(), 1920);
  EXPECT_EQ(window.GetWorkArea(), (SRectI{0, 0, 1920, 1040}));
  EXPECT_EQ(window.GetDesktopDpi(), 144);
  window.UpdateSizeDesktop(1);
  EXPECT_EQ(window.GetDesktopWidth(), 1080);
  EXPECT_EQ(window.GetDesktopHeight(), 1920);
  window.UpdateSizeDesktop(0);
  EXPECT_EQ(window.GetDesktopWidth(), 1920);
}

TEST(PlatformDesktop, CursorCounterShowsFromZeroUp) {
  UseDesktop(nullptr, nullptr, nullptr);
  EXPECT_TRUE(IsCursorShown());
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_FALSE(IsCursorShown());
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_TRUE(IsCursorShown());
}

TEST(PlatformDesktop, SingleInstanceLockAdmitsOneProcessAndAsksItToTheFront) {
  UseDesktop(nullptr, nullptr, nullptr);
  const testsupport::CTempFolder temp("qiv-desktop-lock");
  const std::filesystem::path& folder = temp.Path();
  int result[2], release[2];
  ASSERT_EQ(pipe(result), 0);
  ASSERT_EQ(pipe(release), 0);

  // The first instance: claims, reports, then waits for a bring-to-front request and for the end.
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(release[1]);  // so that the parent's close is the end of the pipe
    char ok = ClaimSingleInstance(folder.wstring(), L"Varrowmere") == 1 ? '1' : '0';
    if (write(result[1], &ok, 1) != 1) _exit(10);
    char front = 'N';
    for (int i = 0; i < 500 && front == 'N'; ++i) {
      if (TakeBringToFrontRequest()) front = 'F';
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (write(result[1], &front, 1) != 1) _exit(11);
    char end;
    if (read(release[0], &end, 1) < 0) _exit(12);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(result[0], &answer, 1), 1);
  EXPECT_EQ(answer, '1');

  // An innocent process must never be signalled, even when the lock file names it. It takes the default
  // of SIGUSR1 and SIGTERM (this process may hold the lock's and the window's handlers from other tests)
  // and says when it has.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t innocent = fork();
  ASSERT_GE(innocent, 0);
  if (innocent == 0) {
    signal(SIGUSR1, SIG_DFL);  // SIGUSR1 would end it
    signal(SIGTERM, SIG_DFL);
    if (write(ready[1], "r", 1) != 1) _exit(10);
    pause();
    _exit(0);
  }
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  const auto lockFile = folder / "Varrowmere.lock";
  std::string firstPid;
  std::getline(std::ifstream(lockFile), firstPid);
  EXPECT_EQ(firstPid, std::to_string(first));
  std::ofstream(lockFile, std::ios::trunc) << innocent << "\n";
  EXPECT_FALSE(AskFirstInstanceToFront(folder.wstring(), L"Varrowmere"));
  std::ofstream(lockFile, std::ios::trunc) << "12ab\n";
  EXPECT_FALSE(AskFirstInstanceToFront(folder.wstring(), L"Varrowmere"));
  // A SIGUSR1 sent above is pending before this SIGTERM and, the lower number, is taken first: the process
  // ends by SIGTERM only if it was never signalled.
  kill(innocent, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(innocent, &status, 0), innocent);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  close(ready[0]);
  close(ready[1]);
  std::ofstream(lockFile, std::ios::trunc) << first << "\n";

  // A second instance is refused and asks the first to the front.
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    const bool claimed = ClaimSingleInstance(folder.wstring(), L"Varrowmere") != 0;
    const bool asked = AskFirstInstanceToFront(folder.wstring(), L"Varrowmere");
    _exit((claimed ? 1 : 0) | (asked ? 2 : 0));
  }
  EXPECT_EQ(ExitCodeOf(second), 2);
  ASSERT_EQ(read(result[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'F');

  // Once the first has ended, its lock is gone with it: a new start is the first again, and a request to
  // the stale file goes nowhere.
  close(release[1]);
  EXPECT_EQ(ExitCodeOf(first), 0);
  EXPECT_FALSE(AskFirstInstanceToFront(folder.wstring(), L"Varrowmere"));
  const pid_t third = fork();
  ASSERT_GE(third, 0);
  if (third == 0) _exit(ClaimSingleInstance(folder.wstring(), L"Varrowmere") == 1 ? 1 : 0);
  EXPECT_EQ(ExitCodeOf(third), 1);
  close(result[0]);
  close(result[1]);
  close(release[0]);
  std::filesystem::remove_all(folder);
}

TEST(PlatformDesktop, LockNameCannotLeaveTheFolder) {
  UseDesktop(nullptr, nullptr, nullptr);
  const testsupport::CTempFolder temp("qiv-desktop-name");
  const std::filesystem::path& folder = temp.Path();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(ClaimSingleInstance(folder.wstring(), L"../../evil/name") == 1 ? 1 : 0);
  EXPECT_EQ(ExitCodeOf(child), 1);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"_._.._evil_name.lock"});
  std::filesystem::remove_all(folder);
}

// Whatever lies at the lock's name, the check stays on: a named pipe, a socket or an empty folder is replaced by
// a lock file, so a second start is still turned away; a folder with something in it refuses the start and
// keeps what it holds.
TEST(PlatformDesktop, SingleInstanceCheckSurvivesWhatLiesAtTheLocksName) {
  UseDesktop(nullptr, nullptr, nullptr);
  enum class EKind { Pipe, Socket, EmptyFolder, FullFolder };
  const struct {
    EKind mKind;
    const char* mName;
  } kinds[] = {{EKind::Pipe, "pipe"}, {EKind::Socket, "socket"}, {EKind::EmptyFolder, "empty-folder"},
               {EKind::FullFolder, "full-folder"}};
  for (const auto& k : kinds) {
    const testsupport::CTempFolder temp(std::string("qiv-desktop-kind-") + k.mName);
    const std::filesystem::path& folder = temp.Path();
    const auto lock = folder / "Varrowmere.lock";
    switch (k.mKind) {
      case EKind::Pipe: ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); break;
      case EKind::Socket: {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(lock.string().size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, lock.c_str());
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
        break;
      }
      case EKind::EmptyFolder: std::filesystem::create_directory(lock); break;
      case EKind::FullFolder:
        std::filesystem::create_directory(lock);
        std::ofstream(lock / "keep.txt") << "kept\n";
        break;
    }
    int toParent[2], release[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      close(release[1]);
      const char claimed = static_cast<char>('1' + ClaimSingleInstance(folder.wstring(), L"Varrowmere"));
      if (write(toParent[1], &claimed, 1) != 1) _exit(10);
      char end;
      if (read(release[0], &end, 1) < 0) _exit(11);
      _exit(0);
    }
    close(release[0]);
    char claimed = 0;
    ASSERT_EQ(read(toParent[0], &claimed, 1), 1);
    if (k.mKind == EKind::FullFolder) {
      EXPECT_EQ(claimed, '0') << k.mName;  // -1: refused
      EXPECT_TRUE(std::filesystem::is_regular_file(lock / "keep.txt"));
    } else {
      EXPECT_EQ(claimed, '2') << k.mName;  // 1: the first instance
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock))) << k.mName;
      const pid_t second = fork();
      ASSERT_GE(second, 0);
      if (second == 0) _exit(ClaimSingleInstance(folder.wstring(), L"Varrowmere") + 1);
      EXPECT_EQ(ExitCodeOf(second), 1) << k.mName << ": a second start was let in";
    }
    close(release[1]);
    EXPECT_EQ(ExitCodeOf(first), 0);
    close(toParent[0]);
    close(toParent[1]);
    std::filesystem::remove_all(folder);
  }
}
