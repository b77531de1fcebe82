// Ways a game ends, through the real program on the headless device: a termination signal (the session
// ending, the terminal closed, Ctrl+C) quits as the window's close does, with the quit's save; a quit while the
// display-mode question waits keeps the mode that was confirmed; a quit is no error in the log.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

// A player saved in the lake, just come there: its data home, made once.
const std::string& ComeToTheLake() {
  static const std::string home = [] {
    const std::string h = MakeTempFolder("quit_lake");
    road::CScript s;
    road::NewGame(s);
    s.Wait(30).Close();
    const SScenarioResult r = road::Play(h, s.Text());
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    return h;
  }();
  return home;
}

std::string CopyOfHome(const std::string& home, const std::string& tag) {
  const std::string copy = MakeTempFolder(tag);
  fs::copy(home, copy, fs::copy_options::recursive);
  return copy;
}

// The frames a started run has traced so far.
size_t TracedFrames(const SScenarioResult& started) {
  const std::string trace = ReadFileText(started.mStdErr + "/trace.jsonl");  // the run's folder until it ends
  return static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n'));
}

// Waits until a started run has traced `frames` frames; false when it never got there in five minutes.
bool WaitForFrame(const SScenarioResult& started, size_t frames) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < until) {
    if (TracedFrames(started) >= frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string IniValue(const std::string& ini, const std::string& key) {
  const std::regex line("(^|\\n)" + key + " *= *([^\\r\\n]*)");
  std::smatch m;
  return std::regex_search(ini, m, line) ? m[2].str() : std::string("<none>");
}

// The error rows of a log (their message texts).
std::vector<std::string> Errors(const SScenarioResult& r) {
  std::vector<std::string> out;
  const std::string row = "<tr class=\"error\">";
  for (size_t at = r.mLog.find(row); at != std::string::npos; at = r.mLog.find(row, at + 1)) {
    size_t cell = at;
    for (int i = 0; i < 3 && cell != std::string::npos; ++i) cell = r.mLog.find("<td>", cell + 1);
    if (cell == std::string::npos) break;
    out.push_back(r.mLog.substr(cell + 4, r.mLog.find("</td>", cell) - cell - 4));
  }
  return out;
}

}  // namespace

// The rope taken in the lake since the last scene change is kept whichever way the game is told to end; a
// broken pipe (a closed log reader) ends nothing.
TEST(QuitScenario, ATerminationSignalQuitsWithTheSaveAsTheWindowsCloseDoes) {
  const std::string lake = ComeToTheLake();
  ASSERT_FALSE(lake.empty());
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    SScenario s;
    s.mTrace = true;
    s.mDataHome = CopyOfHome(lake, "quit_signal");
    road::CScript script;
    road::Continue(script);
    const road::SPlaces& p = road::Places();
    script.Wait(150).Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(30).Click(p.mRegionClose).Wait(90);
    const int ropeTaken = script.Frame();
    script.Wait(10000000);
    s.mScript = script.Text();
    SScenarioResult r;
    const int pid = StartScenario(s, r);
    ASSERT_GT(pid, 0);
    const bool reached = WaitForFrame(r, static_cast<size_t>(ropeTaken));
    if (reached) {
      ::kill(pid, SIGPIPE);
      ::kill(pid, signal);
    }
    WaitScenario(pid, s, r);
    ASSERT_TRUE(reached) << "the run never took the rope";
    EXPECT_FALSE(r.mTimedOut);
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    const SUserInfo user = road::Profile(r, L"Player");
    EXPECT_TRUE(user.HasPredmet(L"rope")) << "the rope is saved";
    EXPECT_TRUE(r.LogHas("WinApp. OK.")) << r.mLog;
  }
}

// Closed while the question after a display change counts down, the game keeps the mode it had: the new one was
// never kept. Kept with Yes, the new mode stays.
TEST(QuitScenario, AQuitDuringTheDisplayModeQuestionKeepsTheConfirmedMode) {
  const std::string home = HomeWithNewPlayer("quit_display");
  ASSERT_FALSE(home.empty());
  const road::SPoint options = road::FormControl("Data/Interface/MainMenu.xml", "B_options", road::kMainMenuRest);
  const road::SPoint full = road::ControlPlace("Data/Interface/OptionsMenu.xml", "CheckFull");
  const road::SPoint apply = road::FormControl("Data/Interface/OptionsMenu.xml", "BApply", road::kFormRest);
  const road::SPoint yes = road::FormControl("Data/Interface/SaveOptionsMenu.xml", "BYes", road::kFormRest);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "closed during the question");
    SScenario s;
    s.mDataHome = CopyOfHome(home, "quit_display");
    road::CScript script;
    road::Menu(script);
    script.Click(options).Wait(road::kFormOpen).Click(full).Wait(5).Click(apply).Wait(road::kFormClosed + 60);
    if (keep) script.Click(yes).Wait(road::kFormClosed + 10);
    script.Close();
    s.mScript = script.Text();
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    const std::string ini = ReadFileText(r.mSaveFolder + "/game.ini");
    EXPECT_EQ(IniValue(ini, "FullScreen"), keep ? "0" : "1") << ini;
    EXPECT_EQ(road::Profile(r, L"Player 1").mVideoFullScreen, keep ? 0 : 1);
  }
}

// A quit from the menu and a close while the game loads are what the player asked for: no error rows.
TEST(QuitScenario, AQuitIsNoErrorInTheLog) {
  const road::SPlaces& p = road::Places();
  road::CScript quit;
  quit.Wait(road::kLoaded).Wait(road::kStartClick).Click({0, 0}).Wait(road::kMenuIntro);
  quit.Click(p.mMainQuit).Wait(road::kFormOpen).Click(p.mExitYes).Wait(60);
  for (const std::string& script : {quit.Text(), std::string("wait 3\nclose\nwait 5\nclose\n")}) {
    SScenario s;
    s.mScript = script;
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    EXPECT_TRUE(r.LogHas("WinApp. OK.")) << r.mLog;
    EXPECT_EQ(Errors(r), std::vector<std::string>{}) << script;
  }
}
