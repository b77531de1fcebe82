// Program entry, start-up and shutdown.
#include "WinMain.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "AppConfig.h"
#include "AppSetting.h"
#include "GameApp.h"
#include "Globals.h"
#include "LoadProgress.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/Clock.h"
#include "qivcore/Desktop.h"
#include "qivcore/Log.h"
#include "qivcore/Rand.h"
#include "qivcore/Strings.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"
#include "qivgame/GameLight.h"
#include "qivgame/MouseCursor.h"
#include "qivsound/Sound.h"
#include "qivvideo/VideoPlayer.h"

namespace {
constexpr const wchar_t* kCompanyFolder = L"BrenvikEntertainment";
constexpr size_t kMaxSavePath = 259;  // characters
// File systems count bytes: at most NAME_MAX of them in one name, PATH_MAX in a path. The save folder must leave
// room below it for the longest path the game makes there ("Users/" and a file name of up to NAME_MAX bytes).
constexpr size_t kLongestPathInside = 7 + NAME_MAX;
// How many fixed names in the temporary folder are tried for an account without a home to save in.
constexpr int kTempFolderNames = 8;

// The folder and any missing parents (a fresh account has no application-data folder yet).
bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

bool FolderIsWritable(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

std::wstring CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? qivcore::FromUtf8(buf) : std::wstring();
}

// The player closed the window while the game started: a quit, not a failed start.
bool ClosedWhileStarting() { return gLoadProgress && gLoadProgress->mCloseRequested; }

// The temporaries of whole-file writes that a kill or a power cut interrupted ("game.ini.tmp-XXXXXX",
// "progressInfo.tmp-XXXXXX"); the profiles' own are removed by the profile list. Run once this instance is
// the only one, so that no write of another is cut.
void RemoveUnfinishedWrites(const std::wstring& saveFolder) {
  namespace fs = std::filesystem;
  constexpr std::string_view kMark = ".tmp-";
  constexpr size_t kRandom = 6;
  std::error_code error;
  const fs::path folder(qivcore::ToUtf8(saveFolder));
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    bool ours = false;
    for (std::string_view target : {"game.ini", "progressInfo"}) {
      ours = ours || (name.size() == target.size() + kMark.size() + kRandom && name.starts_with(target) &&
                      std::string_view(name).substr(target.size(), kMark.size()) == kMark);
    }
    std::error_code ignored;
    if (!ours || !fs::is_regular_file(fs::symlink_status(it->path(), ignored))) continue;
    if (fs::remove(it->path(), ignored)) QIV_INFO(L"Removed the unfinished write %s.", qivcore::FromUtf8(name));
  }
}

// A failed start says so on the terminal as well as in the log: one line with its first error and where the
// log lies, since the log alone is not where a player who started the game from a terminal looks.
void ReportFailedStart() {
  std::string cause = qivcore::ToUtf8(qivcore::GetFirstErrorSinceMark());
  if (cause.empty()) cause = "start-up failed";
  while (!cause.empty() && (cause.back() == '.' || cause.back() == ' ')) cause.pop_back();
  const std::string log = qivcore::ToUtf8(qivcore::GetLogPath());
  std::fprintf(stderr, "[error] the game did not start: %s (the log: %s)\n", cause.c_str(),
               log.empty() ? "none could be written" : log.c_str());
}

}  // namespace

void SplitModulePath(const std::wstring& fullPath, std::wstring& folder, std::wstring& file) {
  std::wstring drive, dir, name, ext;
  SplitPath(fullPath, &drive, &dir, &name, &ext);
  folder += drive + dir;
  file += name + ext;
}

namespace {
// A folder of the account's own: a folder (not a link), owned by the account, that no other account may write in.
bool IsOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The first of `path` and the folders above it that another account may change: one it may write in (a bit
// for the group or for others) without the sticky bit that keeps it from renaming or removing what is ours in
// it. Such an account could swap a link in for our folder after we checked it. Empty when there is none.
std::string FolderOthersMayChange(const std::string& path) {
  char real[PATH_MAX];
  if (!::realpath(path.c_str(), real)) return {};
  for (std::string folder = real;;) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
      return folder;
    if (folder == "/") return {};
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

// A home below which the application-data folder is or can be made: the deepest of the home, its ".local"
// and its ".local/share" that exists is a folder the account may write in. Accounts of services often name a
// home that does not exist ("nobody" has /nonexistent) or that they may not write in.
bool IsWritableHome(const std::string& home) {
  for (const std::string& path : {home + "/.local/share", home + "/.local", home}) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
  }
  return false;
}
}  // namespace

namespace {
// AppDataFolder, but empty when the temporary folder is needed and other accounts may change it (said on
// standard error).
std::wstring AppDataFolderOrNone(const char* xdgDataHome, const char* home, const char* accountHome,
                                 const std::string& tempFolder, bool* lasting) {
  if (lasting) *lasting = true;
  if (xdgDataHome && xdgDataHome[0] == '/') return qivcore::FromUtf8(xdgDataHome);
  // Without a usable HOME, the account's home from the password database: never a folder other users share.
  if (!home || home[0] != '/') home = accountHome;
  if (home && home[0] == '/') {
    if (IsWritableHome(home)) return qivcore::FromUtf8(home) + L"/.local/share";
    std::fprintf(stderr, "[info] the home %s cannot be written in: this account saves in the temporary folder\n",
                 home);
  }
  // No home at all (an account the password database does not know), or none to write in: a folder of the
  // account's own in the temporary folder. Its name must be the same at every start, or the next start finds
  // none of this one's saves: the fixed name first, then a short fixed row of others after it. A name that is
  // another account's, that others may write in, or that is a link (its target is never touched) is passed
  // over; the first that is ours, or that we can make, is taken.
  const std::string own = tempFolder + "/BrenvikEntertainment-" + std::to_string(::getuid());
  if (const std::string open = FolderOthersMayChange(tempFolder); !open.empty()) {
    std::fprintf(stderr, "[warning] the temporary folder %s is not used to save in: other accounts may change %s "
                 "(it has no sticky bit)\n", tempFolder.c_str(), open.c_str());
    return {};
  }
  for (int i = 0; i < kTempFolderNames; ++i) {
    const std::string candidate = i == 0 ? own : own + "-" + std::to_string(i);
    const bool made = ::mkdir(candidate.c_str(), 0700) == 0;
    const int error = errno;
    if (made || IsOwnPrivateFolder(candidate)) {
      if (i > 0) std::fprintf(stderr, "[info] this account saves in %s\n", candidate.c_str());
      return qivcore::FromUtf8(candidate);
    }
    if (error != EEXIST) break;  // no folder can be made there at all (a missing or read-only temporary folder)
    std::fprintf(stderr, "[warning] %s is not a folder of this account's own; it is passed over\n",
                 candidate.c_str());
  }
  // Every fixed name is taken by others: a folder of a random name keeps this run's saves, but no later start
  // can find it again. The player is told so in the game.
  if (lasting) *lasting = false;
  std::string fresh = own + "-XXXXXX";
  if (::mkdtemp(fresh.data())) {
    std::fprintf(stderr, "[error] no folder of this account's own in %s: this run saves in %s, which no later "
                 "start finds\n", tempFolder.c_str(), fresh.c_str());
    return qivcore::FromUtf8(fresh);
  }
  std::fprintf(stderr, "[error] no home and no folder of this account's own in %s: nothing is saved\n",
               tempFolder.c_str());
  return L"/dev/null";  // no folder can be made below it
}
}  // namespace

std::wstring AppDataFolder(const char* xdgDataHome, const char* home, const char* accountHome,
                           const std::string& tempFolder, bool* lasting) {
  const std::wstring folder = AppDataFolderOrNone(xdgDataHome, home, accountHome, tempFolder, lasting);
  if (!folder.empty()) return folder;
  if (lasting) *lasting = false;
  return L"/dev/null";
}

std::wstring GetAppDataFolder(bool* lasting) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const char* accountHome = nullptr;
  if ((!xdg || xdg[0] != '/') && (!home || home[0] != '/')) {
    if (const passwd* pw = ::getpwuid(::getuid())) accountHome = pw->pw_dir;
  }
  const char* temp = std::getenv("TMPDIR");
  const std::string tempFolder = temp && temp[0] == '/' ? temp : "/tmp";
  const std::wstring folder = AppDataFolderOrNone(xdg, home, accountHome, tempFolder, lasting);
  if (!folder.empty()) return folder;
  // A temporary folder that other accounts may change is no place for saves: /tmp (sticky) is tried instead.
  if (tempFolder != "/tmp") return AppDataFolder(xdg, home, accountHome, "/tmp", lasting);
  if (lasting) *lasting = false;
  return L"/dev/null";
}

std::wstring BuildSavePath(const std::wstring& appDataFolder, const std::wstring& saveDir) {
  std::wstring path = appDataFolder + L"/" + kCompanyFolder;
  if (!saveDir.empty()) path += L"/" + saveDir;
  return path;
}

ESaveDirUse ChooseSavePath(const std::wstring& appDataFolder, const std::wstring& configuredSaveDir,
                           std::wstring& path) {
  if (!configuredSaveDir.empty() && !IsPlainFolderName(configuredSaveDir)) {
    path = BuildSavePath(appDataFolder, L"");
    return ESaveDirUse::NotPlain;
  }
  path = BuildSavePath(appDataFolder, configuredSaveDir);
  const bool tooLong = path.size() > kMaxSavePath || qivcore::ToUtf8(configuredSaveDir).size() > NAME_MAX ||
                       qivcore::ToUtf8(path).size() + kLongestPathInside >= PATH_MAX;
  if (tooLong && !configuredSaveDir.empty()) {
    path = BuildSavePath(appDataFolder, L"");
    return ESaveDirUse::TooLong;
  }
  return ESaveDirUse::Used;
}

void CreateEngineCore() {
  gGameCore = new qivgame::CGameCore();
  gWindowSys = gGameCore->GetWindowSystem();
  gInputSys = gGameCore->GetInput();
  gRenderSys = gGameCore->GetRender();
  gSoundSys = gGameCore->GetSound();
  gTextManager = gGameCore->GetTextManager();
  gVideoPlayer = gGameCore->GetVideoPlayer();
  gParticleStateManager = gGameCore->GetParticleStateManager();
  gFileSystem = gGameCore->GetFileSystem();
  gLoadProgress = new CLoadProgress();
  gLight = new qivgame::CGameLight(gGameCore);
  gMouseCursor = new qivgame::CMouseCursor(gGameCore);
  gCamera = new qivgame::CCamera(gGameCore);
}

int WinMain() {
  // 1. The main thread is not pinned to one processor. Pinning served timers that differ between cores; the
  // clock here (CLOCK_MONOTONIC) is the same on every processor. And a thread's processor mask is inherited
  // by every thread it starts: the renderer's, the sound's and the frame limiter's would all share the first
  // processor with it, and every copy of the game on the machine (a test suite runs a dozen) the same one.

  // 2. A file-size limit (ulimit -f) must not kill the game as its log or a save reaches it: with the signal
  // ignored the write fails (EFBIG) as on a full disk, and each writer says so and goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  gDefaultAppName = L"Varrowmere";
  gStartingUp = 1;
  ResetShellGlobals();
  qivcore::InitTextLocale();

  // 3. When the data is not reachable from here, run from the program's own folder (a build links the whole
  // game there); said on standard error, as a player who started it elsewhere may not expect it.
  std::wstring leftFolder;
  if (::access("DataLoc/config.xml", F_OK) != 0) {
    leftFolder = CurrentFolder();
    char exe[5000];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      exe[n] = 0;
      std::wstring folder, file;
      SplitModulePath(qivcore::FromUtf8(exe), folder, file);
      if (!folder.empty() && folder.back() != L'/') folder += L'/';
      if (::chdir(qivcore::ToUtf8(folder).c_str()) != 0) {
        // Start-up goes on; the missing configuration is logged once the log is open.
      }
    }
    std::fprintf(stderr, "[info] no DataLoc/config.xml in %s: running from the program's folder %s\n",
                 qivcore::ToUtf8(leftFolder).c_str(), qivcore::ToUtf8(CurrentFolder()).c_str());
  }
  // 4.
  gStartFolder = CurrentFolder();
  // 5. A missing or unreadable file leaves the defaults.
  const bool configLoaded = ConfigApp.Load(L"DataLoc\\config.xml");

  // 6. The save folder.
  bool lasting = true;
  const ESaveDirUse saveDirUse = ChooseSavePath(GetAppDataFolder(&lasting), ConfigApp.mSaveDir, gSavePath);
  const bool saveFolderMade = MakeFolder(qivcore::ToUtf8(gSavePath));
  const bool saveFolderWritable = saveFolderMade && FolderIsWritable(qivcore::ToUtf8(gSavePath));
  // A folder that cannot be written is told at the first save that fails, as any failed save is.
  gSaveFolderLasts = lasting;

  // One game per save folder, claimed before the logs open: a copy that gives way to a running one must
  // never open, truncate or lock the logs that copy writes, however close together the two start. A claim
  // that fails for another reason is made again once the log is open (the window's start), and logged there.
  if (qivcore::ClaimSingleInstance(gSavePath, gDefaultAppName) == 0) {
    const bool asked = qivcore::AskFirstInstanceToFront(gSavePath, gDefaultAppName);
    std::fprintf(stderr, "[info] a copy of the game runs with the save folder %s; %s\n",
                 qivcore::ToUtf8(gSavePath).c_str(),
                 asked ? "it was asked to come to the front, and this one ends" : "this one ends");
    return 0;
  }

  // 7. The logs.
  qivcore::InitDebugSystem(gSavePath, L"log.html");
  qivsound::InitDebugSystemSound(gSavePath, L"soundlog.html");
  qivvideo::InitDebugSystemVideo(gSavePath, L"videolog.html");
  QIV_INFO(L"WinMain. Beg.");
  if (!leftFolder.empty())
    QIV_INFO(L"No DataLoc\\config.xml in %s: running from the program's folder %s.", leftFolder, gStartFolder);
  if (!configLoaded) QIV_ERROR(L"Config file %s not loaded; defaults are used.", std::wstring(L"DataLoc\\config.xml"));
  if (saveDirUse == ESaveDirUse::NotPlain)
    QIV_ERROR(L"SaveDir '%s' is not a plain folder name; it is ignored.", ConfigApp.mSaveDir);
  if (saveDirUse == ESaveDirUse::TooLong)
    QIV_ERROR(L"SaveDir '%s' makes the save path too long; it is ignored.", ConfigApp.mSaveDir);
  if (!saveFolderWritable) QIV_ERROR(L"Save folder %s cannot be created or written.", gSavePath);
  if (!lasting && saveFolderWritable)
    QIV_ERROR(L"Save folder %s is this run's alone: a later start does not find what is saved in it.", gSavePath);
  // From here on the first error is what a failed start names as its cause (the ones above are not fatal).
  qivcore::MarkFirstError();

  // 8.
  CreateEngineCore();
  // 9.
  qivcore::SRand(static_cast<uint32_t>(qivcore::WallClockSeconds()));
  // 10.
  gGameApp = new CGameApp();
  QIV_INFO(L"New App. OK.");
  // 11. A start-up that fails ends the process with a non-zero code, so that a launcher or script can tell; a
  // second instance that hands over to the first one has done its job.
  bool started = false;
  if (gGameApp->Init(L"game.ini")) {
    RemoveUnfinishedWrites(gSavePath);
    if (gGameApp->InitGame()) {
      started = gGameApp->Run() || ClosedWhileStarting();
      gGameApp->ReleaseGame();
    } else {
      QIV_ERROR(L"Init game!!!");
      started = ClosedWhileStarting();
      gGameApp->ReleaseGame();
    }
  } else if (gGameApp->HandedToFirstInstance()) {
    QIV_INFO(L"Handed over to the copy of the game that is running.");
    started = true;
  } else {
    QIV_ERROR(L"Init game app!!!");
  }
  // 12.
  delete gGameApp;
  gGameApp = nullptr;
  QIV_INFO(L"WinApp. OK.");
  // 13.
  RestoreDesktopMode();
  if (!started) ReportFailedStart();
  return started ? 0 : 1;
}
