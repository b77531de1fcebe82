// Spawning the game for scenario tests.
#include "ScenarioRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

// Runs the game as a child process and turns what it leaves on disk into a result that tests can
// check. StartScenario writes the script, builds the environment and forks; WaitScenario polls the
// child up to a deadline, then Collect reads the log, output and trace back. RunScenario chains
// the two, while StartRunning hands back a live process once its log shows the start. Between
// start and wait the result's mStdErr carries the run folder's path, so both calls need the same
// result object. Folders from MakeTempFolder are registered in one locked list, which decides what
// is removed or moved when the tests end.
extern char** environ;

// A file that cannot be opened gives an empty string, the same as an empty file. WaitUntilRunning
// relies on this while the log does not exist yet.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

namespace {
// Every folder a test made (save folders, scripts, logs, traces, screenshots), removed when the test program
// ends. They lie in the shared memory folder, which a failed test must not fill: when a test failed they are
// moved into the test program's own temporary folder, which is kept and named then (QIV_KEEP_SCENARIO=1
// keeps them all where they are, and names them).
struct STempFolders {
  std::mutex mLock;
  std::vector<std::string> mPaths;
  ~STempFolders() {
    if (std::getenv("QIV_KEEP_SCENARIO")) return;
    std::error_code ignored;
    for (const auto& path : mPaths) std::filesystem::remove_all(path, ignored);
  }
};
STempFolders gTempFolders;

// Runs once every test has run, before the program's temporary folder is judged at its exit.
class CKeepFailedRuns : public ::testing::Environment {
 public:
  void TearDown() override {
    namespace fs = std::filesystem;
    std::lock_guard<std::mutex> hold(gTempFolders.mLock);
    if (gTempFolders.mPaths.empty()) return;
    const fs::path first = gTempFolders.mPaths.front();
    if (std::getenv("QIV_KEEP_SCENARIO")) {
      std::fprintf(stderr, "QIV_KEEP_SCENARIO: the scenarios' folders are kept in %s (%s*)\n",
                   first.parent_path().c_str(), ScenarioPrefix().c_str());
      return;
    }
    // After a pass the list is left as it is, and the destructor of gTempFolders removes the
    // folders at program exit.
    if (::testing::UnitTest::GetInstance()->Passed()) return;
    const char* own = std::getenv("TEST_TMPDIR");
    if (!own || !*own || first.parent_path() == fs::path(own)) return;
    std::vector<std::string> left;
    for (const std::string& path : gTempFolders.mPaths) {
      std::error_code error;
      // symlink_status looks at the entry itself, so a path that a test already removed is skipped
      // without an error.
      if (!fs::exists(fs::symlink_status(path, error))) continue;
      const fs::path target = fs::path(own) / fs::path(path).filename();
      fs::rename(path, target, error);
      if (error) {  // another file system: copied (links as links), then removed
        error.clear();
        fs::copy(path, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error) {
          left.push_back(path);
          continue;
        }
        fs::remove_all(path, error);
      }
    }
    gTempFolders.mPaths = left;
    if (!left.empty())
      std::fprintf(stderr, "%zu scenario folders could not be moved; they are kept in %s (%s*)\n", left.size(),
                   first.parent_path().c_str(), ScenarioPrefix().c_str());
  }

  // The process id keeps test programs that run at the same time out of each other's folders. The
  // messages above print the same prefix that MakeTempFolder uses, so the pattern they name
  // matches the real folders.
  static std::string ScenarioPrefix() { return "qivscenario-" + std::to_string(::getpid()) + "-"; }
};
// Registered during static initialisation, before any test runs. GoogleTest takes ownership of the
// environment and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const gKeepFailedRuns =
    ::testing::AddGlobalTestEnvironment(new CKeepFailedRuns);
}  // namespace

namespace {
bool UsableFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// The root is chosen on the first call and kept, so a later change of TMPDIR has no effect. An
// unset or empty TMPDIR falls back to /tmp.
const std::string& TempRoot() {
  static const std::string root = [] {
    if (UsableFolder("/dev/shm")) return std::string("/dev/shm");
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp");
  }();
  return root;
}
}  // namespace

// Reading an unrecorded trace fails the test, because an empty trace would let every check that
// something did not happen pass. mReported limits this to one failure per object, however many
// frames a test looks at.
const std::vector<std::string>& CTraceLines::Lines() const {
  if (!mRecorded && !mReported) {
    mReported = true;
    ADD_FAILURE() << "the trace of a run without one is read: set SScenario::mTrace";
  }
  return mLines;
}

// An unrecorded trace has no lines to index, so a static empty string is returned, which outlives
// the call as the reference requires. For a recorded trace the frame must be below the number of
// lines, as it is not checked here.
const std::string& CTraceLines::operator[](size_t frame) const {
  static const std::string kNone;
  const std::vector<std::string>& lines = Lines();
  return mRecorded ? lines[frame] : kNone;
}

// The running counter makes names unique even for equal tags: under /dev/shm in process 1234, a
// first call with "run" gives /dev/shm/qivscenario-1234-run-0 and the next one ends in -1.
// Anything left at that path by an earlier process with the same id is cleared first.
std::string MakeTempFolder(const std::string& tag) {
  static std::atomic<int> counter{0};
  const std::string& root = TempRoot();
  std::string path = root + "/" + CKeepFailedRuns::ScenarioPrefix() + tag + "-" + std::to_string(counter++);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directories(path, ignored);
  std::lock_guard<std::mutex> hold(gTempFolders.mLock);
  gTempFolders.mPaths.push_back(path);
  return path;
}

// Builds a game folder of real directories and symbolic links to the game's files, with the
// entries of `files` replaced. Keys are paths relative to the game folder with forward slashes; an
// empty text leaves that file out of the copy. The links store the path as iterated, so
// QIV_GAME_DIR has to be absolute.
std::string GameCopyWith(const std::string& tag, const std::map<std::string, std::string>& files) {
  namespace fs = std::filesystem;
  const fs::path game = QIV_GAME_DIR;
  const fs::path folder = MakeTempFolder(tag);
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const fs::path relative = fs::relative(entry.path(), game);
    if (entry.is_directory()) {
      fs::create_directories(folder / relative);
    } else if (!files.count(relative.generic_string())) {
      // Replaced files get no link, since writing their text through one would overwrite the real
      // game's file.
      fs::create_symlink(entry.path(), folder / relative);
    }
  }
  for (const auto& [path, text] : files) {
    if (!text.empty()) {
      fs::create_directories((folder / path).parent_path());
      WriteFileText((folder / path).string(), text);
    }
  }
  return folder.string();
}

namespace {
std::string DecodeEntities(std::string s) {
  const std::pair<const char*, const char*> table[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  // The ampersand comes last so that text is decoded only once: "&amp;lt;" becomes "&lt;" and not
  // "<". Moving past each replacement keeps its result from being matched again.
  for (const auto& [from, to] : table) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
      s.replace(at, std::strlen(from), to);
      at += std::strlen(to);
    }
  }
  return s;
}

void Collect(const SScenario& scenario, SScenarioResult& result, const std::string& traceFile,
             const std::string& errFile) {
  result.mLog = ReadFileText(result.mSaveFolder + "/log.html");
  result.mStdErr = ReadFileText(errFile);
  result.mTrace.Reset(!traceFile.empty());
  if (!traceFile.empty()) {
    std::istringstream in(ReadFileText(traceFile));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) result.mTrace.Add(std::move(line));
  }
  (void)scenario;
}
}  // namespace

std::vector<std::string> SScenarioResult::LogMessages() const {
  // Rows look like <tr class="info"><td>time</td><td>type</td><td>message</td><td>file</td><td>line</td></tr>
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = mLog.find("<tr class=", at)) != std::string::npos) {
    size_t cell = at;
    // Each search starts one character past the previous cell, so three rounds step over time and
    // type and stop at the message. The 4 below is the length of "<td>".
    for (int i = 0; i < 3 && cell != std::string::npos; ++i) cell = mLog.find("<td>", cell + 1);
    if (cell == std::string::npos) break;
    const size_t end = mLog.find("</td>", cell);
    out.push_back(DecodeEntities(mLog.substr(cell + 4, end - cell - 4)));
    at = end;
  }
  return out;
}

// Compares whole decoded messages, so a part of a message does not match.
bool SScenarioResult::LogHas(const std::string& text) const {
  for (const auto& m : LogMessages())
    if (m == text) return true;
  return false;
}

// The script's key press needs mTestKeys. On failure the test is marked failed and an empty string
// returned, which callers should check before using it as a home.
std::string HomeWithNewPlayer(const std::string& tag) {
  SScenario made;
  made.mDataHome = MakeTempFolder(tag);
  made.mScript = "wait 400\nkey 1\nwait 5\nclose\n";
  made.mTestKeys = true;
  const SScenarioResult r = RunScenario(made);
  if (r.mExitCode == 0) return made.mDataHome;
  ADD_FAILURE() << "the player was not made: " << r.mStdErr;
  return {};
}

std::string HomeSavedBy(const std::string& tag, const std::string& script) {
  SScenario saved;
  saved.mDataHome = MakeTempFolder(tag);
  saved.mScript = script;
  const SScenarioResult r = RunScenario(saved);
  if (r.mExitCode == 0) return saved.mDataHome;
  ADD_FAILURE() << "the saved game was not made: " << r.mStdErr;
  return {};
}

// The wrapper's -a lets xvfb-run pick a free display number, so several window tests can run side
// by side. Callers may still change the returned scenario before running it.
SScenario RealWindowScenario(const std::string& script, const std::string& dataHome) {
  SScenario window;
  window.mDataHome = dataHome;
  window.mHeadless = false;
  window.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1600x900x24"};
  window.mEnv["SDL_AUDIODRIVER"] = "dummy";
  window.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  window.mScript = script;
  window.mTimeoutSeconds = 540;
  return window;
}

int StartScenario(const SScenario& scenario, SScenarioResult& result) {
  if (!scenario.mHeadless) {
    // ctest starts the tests of the real window first, picked by their names (Tests/Scenarios/CMakeLists.txt).
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    if (name.find("RealWindow") == std::string::npos)
      ADD_FAILURE() << name << " opens the real window: its name must say RealWindow, so that ctest starts it first";
  }
  result.mDataHome = scenario.mDataHome.empty() ? MakeTempFolder("home") : scenario.mDataHome;
  result.mSaveFolder = result.mDataHome + "/BrenvikEntertainment";
  const std::string runDir = MakeTempFolder("run");
  const std::string scriptFile = runDir + "/script.txt";
  WriteFileText(scriptFile, scenario.mScript);

  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Inherited QIV_ variables are dropped so that settings in the developer's shell cannot change
    // a run. Splitting at the first equals sign keeps later ones in the value: "A=b=c" gives name
    // A and value "b=c".
    if (eq && std::strncmp(*e, "QIV_", 4) != 0) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  env["XDG_DATA_HOME"] = result.mDataHome;
  env["QIV_BACKEND"] = scenario.mHeadless ? "headless" : "sdlgl";
  env["QIV_SCRIPT"] = scriptFile;
  if (scenario.mTrace) env["QIV_TRACE"] = runDir + "/trace.jsonl";
  if (!env.count("QIV_SEED")) env["QIV_SEED"] = "1000";
  if (scenario.mTestKeys) env["QIV_TEST_KEYS"] = "1";
  if (!scenario.mHeadless) {
    // A window run follows the fixed step too: no frame limiter waits, and its screenshots fall on the same
    // frames every run. The software renderer gets two threads, so a dozen window tests at once do not each
    // start one a core; a count the suite gives is kept (the sanitizer preset's 0: its leak check at exit
    // crashed now and then among the renderer's threads).
    env["QIV_FIXED_DT"] = "1/60";
    env.emplace("LP_NUM_THREADS", "2");
  }
  // Applied last, so a scenario can override anything set above, the seed and XDG_DATA_HOME
  // included. result.mDataHome does not follow such an override: the scenario must set mDataHome
  // to where the log will really be.
  for (const auto& [k, v] : scenario.mEnv) env[k] = v;

  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  // Pointers are taken only once envText is complete, as a growing vector would move its strings
  // and leave them dangling.
  std::vector<char*> envp;
  for (auto& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);

  const std::string workDir = scenario.mWorkDir.empty() ? std::string(QIV_GAME_DIR) : scenario.mWorkDir;
  const std::string errFile = runDir + "/stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) _exit(127);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) {
      ::dup2(err, 2);
      ::dup2(err, 1);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    // The wrapper's words come before the program, so argv[0] is the wrapper if there is one and
    // the game otherwise.
    std::vector<std::string> args = scenario.mWrapper;
    args.push_back(QIV_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // execvp passes on environ, so replacing it here gives the child the prepared environment
    // without touching the test program's own.
    environ = envp.data();
    ::execvp(argv[0], argv.data());
    // _exit skips the static destructors; a plain exit in the child would run that of gTempFolders
    // and delete the parent's folders.
    _exit(127);
  }
  result.mStdErr = runDir;  // remembered until WaitScenario collects the files
  return pid;
}

void WaitScenario(int pid, const SScenario& scenario, SScenarioResult& result) {
  const std::string runDir = result.mStdErr;
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSlowdown = 4;  // the sanitizer build of the game runs several times slower
#else
  constexpr int kSlowdown = 1;
#endif
  // Counted from this call, not from the fork. A limit of 540 seconds becomes 2160 in the
  // sanitizer build.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(scenario.mTimeoutSeconds * kSlowdown);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.mTimedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A timeout or a death by signal gives -1, so a crash cannot look like a normal exit code.
  result.mExitCode = (!result.mTimedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  Collect(scenario, result, scenario.mTrace ? runDir + "/trace.jsonl" : std::string(), runDir + "/stderr.txt");
}

SScenarioResult RunScenario(const SScenario& scenario) {
  SScenarioResult result;
  const int pid = StartScenario(scenario, result);
  if (pid > 0) WaitScenario(pid, scenario, result);
  return result;
}

bool WaitUntilRunning(const SScenarioResult& started) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadFileText(started.mSaveFolder + "/log.html").find("Start game [OK].") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// A positive return means the game is still running, and the caller must end it and pass the same
// result to WaitScenario. On -1 after a failed start-up the child is already reaped and its log
// and output are in the result.
int StartRunning(const SScenario& scenario, SScenarioResult& result) {
  const int pid = StartScenario(scenario, result);
  if (pid <= 0) return -1;
  if (WaitUntilRunning(result)) return pid;
  ::kill(pid, SIGKILL);
  WaitScenario(pid, scenario, result);
  return -1;
}
