// The program's first run on the headless device: start-up and shutdown in order, the working-folder rule,
// and one game per save folder.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ScenarioRunner.h"

namespace {
// The start-up and shutdown milestones of an ordinary run, in the order they must appear.
const std::vector<std::string> kStartupLines = {
    "WinMain. Beg.",         "GameApp Constructor",      "New Game Ok.",           "New App. OK.",
    "Init. Beg",             "Read info for ini. Beg",   "Read info for ini. OK.", "FindMode. OK.",
    "Init window [OK].",     "Init render [OK].",        "Init input [OK].",       "Init sound [OK].",
    "Init video [OK].",      "Init. OK.",                "Init Load Progress. OK.", "Game init [OK].",
    "Start game [OK].",      "Update game.",             "Release No Window Beg.", "Game Release OK.",
    "App Release Beg.",      "GameCore Release OK.",     "WinApp. OK."};

// True when `expected` appears in `messages` in order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& messages, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const auto& line : expected) {
    while (at < messages.size() && messages[at] != line) ++at;
    if (at == messages.size()) return ::testing::AssertionFailure() << "missing or out of order: " << line;
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// Waits until a started run is in its main loop (a loaded machine can take long to get there); false when it
// never got there.
bool WaitUntilRunning(const SScenarioResult& r) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadFileText(r.mSaveFolder + "/log.html").find("Start game [OK].") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}
}  // namespace

TEST(Startup, RunsAndQuitsCleanlyWithTheMilestonesInOrder) {
  SScenario s;
  s.mScript = "# start, run past the loading, close the window\nwait 900\nclose\n";
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(InOrder(r.LogMessages(), kStartupLines)) << r.mLog;
  EXPECT_GE(r.mTrace.size(), 120u);
}

TEST(Startup, ChangesToItsOwnFolderWhenTheDataIsNotReachable) {
  SScenario s;
  s.mScript = "wait 900\nclose\n";
  s.mWorkDir = MakeTempFolder("elsewhere");
  const SScenarioResult r = RunScenario(s);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;
  // It says where it runs from, and that folder has the whole game: the files beside Data/ and DataLoc/ too.
  EXPECT_NE(r.mStdErr.find("running from the program's folder"), std::string::npos) << r.mStdErr;
  for (const std::string& line : r.LogMessages()) EXPECT_EQ(line.find("kvx.xml"), std::string::npos) << line;
}

TEST(Startup, EveryThreadOfTheGameMayRunOnEveryProcessorItWasGiven) {
  // A game pinned to one processor takes all its threads there (a thread's mask is inherited), and every copy
  // of it on the machine the same processor.
  cpu_set_t given;
  ASSERT_EQ(::sched_getaffinity(0, sizeof given, &given), 0);
  SScenario s;
  s.mScript = "wait 10000000\n";
  SScenarioResult r;
  const int pid = StartScenario(s, r);
  ASSERT_GT(pid, 0);
  const bool running = WaitUntilRunning(r);
  int threads = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    cpu_set_t mask;
    ASSERT_EQ(::sched_getaffinity(std::stoi(task.path().filename().string()), sizeof mask, &mask), 0);
    EXPECT_TRUE(CPU_EQUAL(&mask, &given)) << "thread " << task.path().filename().string() << " may run on "
                                          << CPU_COUNT(&mask) << " of the " << CPU_COUNT(&given) << " processors";
    ++threads;
  }
  ::kill(pid, SIGTERM);
  WaitScenario(pid, s, r);
  EXPECT_TRUE(running) << "the game never reached its main loop";
  EXPECT_GE(threads, 2);  // the frame limiter's beside the main thread
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
}

TEST(Startup, AScriptEndsTheRunWhereItRunsOutAndACommentAfterACommandIsOnlyAComment) {
  SScenario s;
  s.mTrace = true;
  s.mScript = "wait 300 # past the loading\njump 1 2\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_GE(r.mTrace.size(), 300u) << "the commented wait was not waited";
  EXPECT_TRUE(r.LogHas("The script has ended without close: the window is closed.")) << r.mLog;
  EXPECT_TRUE(r.LogHas("WinApp. OK.")) << r.mLog;
  // The bad line is said where the one who wrote the script looks, not only in the log.
  EXPECT_NE(r.mStdErr.find("script line 2 skipped"), std::string::npos) << r.mStdErr;
}

TEST(Startup, AScriptThatCannotBeReadIsAFailedStart) {
  for (const std::string& script : {std::string("/nonexistent/script.txt"), MakeTempFolder("script_folder")}) {
    SCOPED_TRACE(script);
    SScenario s;
    s.mEnv["QIV_SCRIPT"] = script;
    s.mTimeoutSeconds = 60;
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 1) << r.mStdErr;
    EXPECT_NE(r.mStdErr.find("the script " + script + " (QIV_SCRIPT) cannot be read"), std::string::npos)
        << r.mStdErr;
    EXPECT_TRUE(r.LogHas("Init game app!!!")) << r.mLog;
  }
}

TEST(Startup, AMissingDataFolderIsCreatedWithItsParentsBeforeTheLogOpens) {
  // A fresh account: the application-data folder and its parents do not exist yet.
  SScenario s;
  s.mDataHome = MakeTempFolder("fresh") + "/not/yet/there";
  s.mScript = "wait 900\nclose\n";
  const SScenarioResult r = RunScenario(s);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("WinMain. Beg.")) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mStdErr;
  EXPECT_EQ(r.mStdErr.find("cannot"), std::string::npos) << r.mStdErr;
  EXPECT_NE(ReadFileText(r.mSaveFolder + "/game.ini").find("FullScreen"), std::string::npos);
}

TEST(Startup, ASecondInstanceBringsTheFirstToTheFrontAndExits) {
  SScenario first;
  first.mScript = "wait 10000000\n";  // runs until told to stop (the longest wait a script takes)
  first.mTrace = true;
  SScenarioResult firstResult;
  const int pid = StartScenario(first, firstResult);
  ASSERT_GT(pid, 0);
  // The first one must run its main loop first: a second instance started before the first holds the lock
  // would simply be the first.
  if (!WaitUntilRunning(firstResult)) {
    ::kill(pid, SIGKILL);
    WaitScenario(pid, first, firstResult);
    FAIL() << "the first instance never reached its main loop";
  }
  SScenario second;
  second.mScript = "wait 5\nclose\n";
  second.mDataHome = firstResult.mDataHome;
  const SScenarioResult r = RunScenario(second);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Init game app!!!")) << r.mLog;
  EXPECT_NE(r.mLog.find("to come to the front"), std::string::npos) << r.mLog;

  // A termination request is a close request: the first one still shuts down in order.
  ::kill(pid, SIGTERM);
  WaitScenario(pid, first, firstResult);
  EXPECT_EQ(firstResult.mExitCode, 0) << firstResult.mStdErr;
  EXPECT_TRUE(firstResult.LogHas("WinApp. OK.")) << firstResult.mLog;
  bool raised = false;
  for (const auto& line : firstResult.mTrace) raised = raised || line.find("\"bring_to_front\"") != std::string::npos;
  EXPECT_TRUE(raised) << "the first instance was not asked to come to the front";
}
