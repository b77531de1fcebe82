// The program's first run on the headless device: start-up and shutdown in order, the working-folder rule,
// and one game per save folder.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "MenuScript.h"
#include "RoadScript.h"
#include "ScenarioRunner.h"

namespace {
// The start-up and shutdown milestones of an ordinary run, in the order they must appear.
const std::vector<std::string> kStartupLines = {
    "WinMain. Beg.",         "GameApp Constructor",      "New Game Ok.",           "New App. OK.",
    "Init. Beg",             "Read info for ini. Beg",   "Read info for ini. OK.", "FindMode. OK.",
    "Init window [OK].",     "Init render [OK].",        "Init input [OK].",       "Init sound [OK].",
    "Init video [OK].",      "Init. OK.",                "Init Load Progress. OK.", "Game init [OK].",
    "Start game [OK].",      "Update game: the game has quit.", "Release No Window Beg.", "Game Release OK.",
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
  // The terminal has one line of it: that it started, and where its log is.
  EXPECT_EQ(r.mStdErr, "[info] Varrowmere started; its log: " + r.mSaveFolder + "/log.html\n");
}

// The scripts of the tests press their first key at road::kLoaded (or "wait 400"), taking the start screen
// to be there; the loading grows with the scenes (two frames each). Past that frame every such test fails in
// its own way; this one says what to change.
TEST(Startup, TheStartScreenComesBeforeTheFrameTheTestScriptsWaitFor) {
  SScenario s;
  s.mScript = "wait 600\nclose\n";
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const int loaded = FirstFrameOfState(r, 16);
  ASSERT_GE(loaded, 0) << "no start screen";
  EXPECT_LT(loaded, road::kLoaded) << "the loading ends at frame " << loaded
                                   << ": raise road::kLoaded (RoadScript.h) and the scripts' \"wait 400\" before "
                                      "their first key";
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
  // The first one must run its main loop first: a second instance started before the first holds the lock
  // would simply be the first.
  const int pid = StartRunning(first, firstResult);
  ASSERT_GT(pid, 0) << "the first instance never reached its main loop";
  SScenario second;
  second.mScript = "wait 5\nclose\n";
  second.mDataHome = firstResult.mDataHome;
  const SScenarioResult r = RunScenario(second);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  // The log is the first one's alone: the second says on the terminal that it gave way and opens no log.
  EXPECT_NE(r.mStdErr.find("[info] a copy of the game runs with the save folder " + r.mSaveFolder +
                           "; it was asked to come to the front, and this one ends"),
            std::string::npos)
      << r.mStdErr;
  EXPECT_EQ(r.mStdErr.find("[error]"), std::string::npos) << r.mStdErr;

  // A termination request is a close request: the first one still shuts down in order.
  ::kill(pid, SIGTERM);
  WaitScenario(pid, first, firstResult);
  EXPECT_EQ(firstResult.mExitCode, 0) << firstResult.mStdErr;
  EXPECT_TRUE(firstResult.LogHas("WinApp. OK.")) << firstResult.mLog;
  const std::vector<std::string> messages = firstResult.LogMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "WinMain. Beg."), 1) << firstResult.mLog;
  for (const char* log : {"/log.html", "/soundlog.html", "/videolog.html"}) {
    const std::string text = ReadFileText(firstResult.mSaveFolder + log);
    size_t headers = 0;
    for (size_t at = text.find("<!DOCTYPE html>"); at != std::string::npos; at = text.find("<!DOCTYPE html>", at + 1))
      ++headers;
    EXPECT_EQ(headers, 1u) << log;
  }
  bool raised = false;
  for (const auto& line : firstResult.mTrace) raised = raised || line.find("\"bring_to_front\"") != std::string::npos;
  EXPECT_TRUE(raised) << "the first instance was not asked to come to the front";
}

// Two copies started at the same moment, over and over: whichever gives way, the one that plays keeps its three
// logs whole, a header and its own rows in each, and the one that gives way writes nothing into them.
TEST(Startup, OfTwoCopiesStartedAtOnceThePlayingOneKeepsItsLogs) {
  constexpr int kRounds = 12;
  int overlapped = 0;
  const std::string gaveWay = "[info] a copy of the game runs with the save folder ";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SScenario s;
    s.mDataHome = MakeTempFolder("at_once");
    s.mScript = "wait 3000\nclose\n";  // long enough that the two runs overlap on a loaded machine
    SScenarioResult a, b;
    const int pidA = StartScenario(s, a);
    const int pidB = StartScenario(s, b);
    ASSERT_GT(pidA, 0);
    ASSERT_GT(pidB, 0);
    WaitScenario(pidA, s, a);
    WaitScenario(pidB, s, b);
    EXPECT_EQ(a.mExitCode, 0) << a.mStdErr;
    EXPECT_EQ(b.mExitCode, 0) << b.mStdErr;
    const bool aGaveWay = a.mStdErr.find(gaveWay) != std::string::npos;
    const bool bGaveWay = b.mStdErr.find(gaveWay) != std::string::npos;
    EXPECT_FALSE(aGaveWay && bGaveWay) << "both gave way:\n" << a.mStdErr << "\n--\n" << b.mStdErr;
    // On a loaded machine the second may start only once the first has ended: then both play, one after the
    // other, and the logs are the second one's alone.
    overlapped += aGaveWay != bGaveWay;
    // The save folder's logs once both have ended, whichever copy played: its rows from its start to its end.
    SScenarioResult played;
    played.mSaveFolder = a.mSaveFolder;
    played.mLog = ReadFileText(played.mSaveFolder + "/log.html");
    const std::vector<std::string> messages = played.LogMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "WinMain. Beg."), 1) << played.mLog;
    for (const char* line : {"Init window [OK].", "Start game [OK].", "WinApp. OK."})
      EXPECT_TRUE(played.LogHas(line)) << line << " in\n" << played.mLog;
    for (const char* log : {"/log.html", "/soundlog.html", "/videolog.html"}) {
      const std::string text = ReadFileText(played.mSaveFolder + log);
      EXPECT_EQ(text.find("<!DOCTYPE html>"), 0u) << log;
      EXPECT_EQ(text.find("<!DOCTYPE html>", 1), std::string::npos) << log;
      EXPECT_NE(text.find("<tr class=\"info\">"), std::string::npos) << log << " has no rows:\n" << text;
    }
    for (const SScenarioResult* run : {&a, &b})
      EXPECT_EQ(run->mStdErr.find("is written by a running copy of the game"), std::string::npos) << run->mStdErr;
  }
  EXPECT_GT(overlapped, 0) << "no round had the two copies running at once";
}

TEST(Startup, ARunThatChangesNoSettingLeavesGameIniUntouched) {
  // The first run writes the settings it found missing; a second one, changing none, writes nothing.
  SScenario s;
  s.mDataHome = MakeTempFolder("ini_once");
  s.mScript = "wait 600\nclose\n";
  const SScenarioResult first = RunScenario(s);
  ASSERT_EQ(first.mExitCode, 0) << first.mStdErr;
  const std::string ini = first.mSaveFolder + "/game.ini";
  const std::string written = ReadFileText(ini);
  for (const char* key : {"[Video]", "FullScreen", "RefreshRate", "[Game]", "SoundVolume", "PlayerName"})
    EXPECT_NE(written.find(key), std::string::npos) << key << " in\n" << written;
  struct stat before {};
  ASSERT_EQ(::stat(ini.c_str(), &before), 0);
  const SScenarioResult second = RunScenario(s);
  ASSERT_EQ(second.mExitCode, 0) << second.mStdErr;
  struct stat after {};
  ASSERT_EQ(::stat(ini.c_str(), &after), 0);
  // Every write replaces the file with a new one: the same file is one never written.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFileText(ini), written);
}

TEST(Startup, TheLoadingBarsCoverIsCutToTheShareStillToLoad) {
  // Clicks skip the logos; the loading screen then shows the bar uncovered from the left as loading goes on,
  // the cover cut (its picture kept at its scale, not squashed) and drawn at most 25 times a second.
  SScenario s;
  s.mScript = "wait 5\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\nwait 400\nclose\n";
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"load_cover\"";
  std::vector<double> lefts;
  std::vector<size_t> frames;
  double right = -1;
  for (size_t i = 0; i < r.mTrace.size(); ++i) {
    const std::string& frame = r.mTrace[i];
    const size_t at = frame.find(key);
    if (at == std::string::npos) continue;
    frames.push_back(i);
    const std::string record = frame.substr(at, frame.find('}', at) - at);
    EXPECT_NE(record.find("\"style\":\"truncate\""), std::string::npos) << record;
    const size_t rect = record.find("\"rect\":[") + 8;
    lefts.push_back(std::stod(record.substr(rect)));
    const double r2 = std::stod(record.substr(record.find(',', record.find(',', rect) + 1) + 1));
    if (right >= 0) {
      EXPECT_NEAR(r2, right, 0.5) << "the cover keeps its right end";
    }
    right = r2;
  }
  ASSERT_GE(lefts.size(), 10u) << "the loading screen was hardly drawn";
  EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << "the cover only ever shrinks";
  EXPECT_LT(lefts.front(), right - 100);
  EXPECT_NEAR(lefts.back(), right, 0.5) << "loaded: nothing left covered";
  // While loading (a part still covered), a sixtieth-of-a-second step draws at most every 0.04 seconds.
  for (size_t k = 1; k < lefts.size() && lefts[k] < right - 0.5; ++k) EXPECT_GE(frames[k] - frames[k - 1], 3u);
}

TEST(Startup, ALogoPictureBrokenPastItsHeaderGivesWayToTheOtherPictureOfItsNumber) {
  // The first logo as a JPEG whose header reads but whose frame uses a quantisation table it never defines
  // (every component's table byte set to 3), beside the demo's Logo001.tga.
  std::string jpeg = ReadFileText(std::string(QIV_GAME_DIR) + "/DataLoc/Wallpapers/Zelquax_wallpaper_02_1024x768.jpg");
  ASSERT_GT(jpeg.size(), 4u);
  bool patched = false;
  for (size_t at = 2; at + 10 < jpeg.size() && static_cast<uint8_t>(jpeg[at + 1]) != 0xDA;) {
    const size_t length = static_cast<size_t>(static_cast<uint8_t>(jpeg[at + 2])) << 8 | static_cast<uint8_t>(jpeg[at + 3]);
    if (static_cast<uint8_t>(jpeg[at + 1]) == 0xC0) {
      for (int c = 0; c < jpeg[at + 9]; ++c) jpeg[at + 10 + c * 3 + 2] = 3;
      patched = true;
    }
    at += 2 + length;
  }
  ASSERT_TRUE(patched);
  SScenario s;
  s.mWorkDir = GameCopyWith("broken_logo", {{"DataLoc/Logo/Logo001.jpg", jpeg}});
  s.mScript = "wait 40\nclose\n";
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  std::error_code ignored;
  std::filesystem::remove_all(s.mWorkDir, ignored);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Load texture DataLoc\\Logo\\Logo001.jpg: a broken JPEG (Quantization table 0x03 was not defined)"))
      << r.mLog;
  int tga = 0;
  for (const std::string& frame : r.mTrace) {
    EXPECT_EQ(frame.find("Logo001.jpg"), std::string::npos) << frame;
    if (frame.find("Logo001.tga\"") != std::string::npos) ++tga;
  }
  EXPECT_GT(tga, 0) << "the splash shows the TGA picture";
}
