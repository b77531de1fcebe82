// The shell as a desktop citizen: game.ini, the windowed size on a small desktop, Alt+Enter, losing and
// regaining the focus, a close request while loading, and the loading bar's reference file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "ScenarioRunner.h"

namespace {
// The window states the trace recorded, in order ("WxH full" or "WxH window").
std::vector<std::string> WindowStates(const SScenarioResult& r) {
  std::vector<std::string> out;
  // The three fields must stand side by side in this order, so a window event with a field added
  // between them would drop out of the list unnoticed.
  const std::regex state(R"re("type":"window","width":(\d+),"height":(\d+),"fullscreen":(true|false))re");
  // One trace line can hold several window events, so each line is searched to its end and the
  // matches are appended in order.
  for (const auto& line : r.mTrace)
    for (std::sregex_iterator it(line.begin(), line.end(), state), end; it != end; ++it)
      out.push_back((*it)[1].str() + "x" + (*it)[2].str() + ((*it)[3] == "true" ? " full" : " window"));
  return out;
}

// Returns the first match in the whole text, whatever section it stands in. The key goes into the
// pattern unescaped, so it must hold no regex characters.
std::string IniValue(const std::string& ini, const std::string& key) {
  // The key must start a line, so "Width" is not found inside a longer key. Spaces around the
  // equals sign are optional, and the value stops before a carriage return or line feed.
  const std::regex line("(^|\\n)" + key + " *= *([^\\r\\n]*)");
  std::smatch m;
  // A key that is present with no value gives an empty string, so a missing key needs this
  // separate marker.
  return std::regex_search(ini, m, line) ? m[2].str() : std::string("<none>");
}

// True for a folder as well as a file, since only the success of stat counts.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

TEST(Display, AFreshSaveFolderGetsTheVideoSettings) {
  SScenario s;
  s.mScript = "wait 900\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string ini = ReadFileText(r.mSaveFolder + "/game.ini");
  EXPECT_EQ(IniValue(ini, "Antialising"), "0");
  EXPECT_EQ(IniValue(ini, "FullScreen"), "1");
  EXPECT_EQ(IniValue(ini, "Width"), "1920");
  EXPECT_EQ(IniValue(ini, "Height"), "1080");
  EXPECT_EQ(IniValue(ini, "RefreshRate"), "60");
  EXPECT_EQ(IniValue(ini, "Wide"), "0");
  // Values are compared as text, so the number format matters too: "1" or "1.0" would fail here.
  EXPECT_EQ(IniValue(ini, "SoundVolume"), "1.000000");
}

TEST(Display, AWindowedModeOnASmallDesktopOpensTheLargestWindowThatFits) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("small");
  ::mkdir((s.mDataHome + "/BrenvikEntertainment").c_str(), 0755);
  // Written before the run, so the game finds these settings at its start.
  WriteFileText(s.mDataHome + "/BrenvikEntertainment/game.ini", "[Video]\nFullScreen=0\nWidth=1280\nHeight=960\n");
  s.mEnv = {{"QIV_DESKTOP", "1366x768"}, {"QIV_TASKBAR", "bottom:40"}};
  s.mScript = "wait 100\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const auto states = WindowStates(r);
  // Calling front() on an empty list is undefined, so the test must stop here if no window state
  // was traced.
  ASSERT_FALSE(states.empty()) << r.mLog;
  // The taskbar leaves 768 - 40 = 728 rows, fewer than the 960 asked for. The expected size is
  // 16:9, not the 4:3 of the settings: 600 * 16 / 9 = 1066.7, rounded to 1067.
  EXPECT_EQ(states.front(), "1067x600 window");
}

TEST(Display, AltEnterSwitchesToAWindowAndBackAndTheChoiceIsKept) {
  SScenario s;
  s.mTrace = true;
  // Three switches, an odd number, end in the window. Two would end in full screen again, and the
  // saved FullScreen could not be told from the value a fresh folder gets.
  s.mScript = "wait 100\naltenter\nwait 5\naltenter\nwait 5\naltenter\nwait 5\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const auto states = WindowStates(r);
  // The starting state and one for each switch. The whole lists are compared, so an extra or
  // repeated window event fails as well.
  const std::vector<std::string> expected = {"1920x1080 full", "1280x960 window", "1920x1080 full",
                                             "1280x960 window"};
  EXPECT_EQ(states, expected) << r.mLog;
  EXPECT_TRUE(r.LogHas("End ChangeScreenModeForAltEnter"));
  const std::string ini = ReadFileText(r.mSaveFolder + "/game.ini");
  EXPECT_EQ(IniValue(ini, "FullScreen"), "0");
  EXPECT_EQ(IniValue(ini, "Width"), "1280");
}

TEST(Display, LosingTheFocusPausesAndRegainingItResumes) {
  SScenario s;
  s.mTrace = true;
  // Pumps are counted from the first loading step, so the waits leave loading well behind.
  // (Loading, with its logos and every form, ends near frame 360.)
  s.mScript = "wait 450\nactivate 0\nwait 100\nactivate 1\nwait 100\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Activate. Active = 0"));
  EXPECT_TRUE(r.LogHas("Beg UnPause"));
  // Frames are drawn before and after the pause, none while it lasts.
  int drawnBefore = 0, drawnDuring = 0, drawnAfter = 0;
  // The script drops the focus after 450 pumps, regains it at about 550 and closes at about 650.
  // The counted ranges start 10 and 15 frames after those changes and stop 5 short of the next, so
  // a small drift does not matter.
  for (size_t i = 0; i < r.mTrace.size(); ++i) {
    // An empty draw list marks a frame without drawing; the bool adds 0 or 1 to the counters
    // below.
    const bool drew = r.mTrace[i].find("\"draws\":[]") == std::string::npos;
    const size_t frame = i + 1;
    if (frame >= 410 && frame < 450) drawnBefore += drew;
    if (frame >= 460 && frame < 545) drawnDuring += drew;
    if (frame >= 565 && frame < 650) drawnAfter += drew;
  }
  // The range 410 to 449 has 40 frames and the one after the pause 85, so the limits of 30 and 60
  // tolerate some frames without drawing.
  EXPECT_GT(drawnBefore, 30);
  EXPECT_EQ(drawnDuring, 0);
  EXPECT_GT(drawnAfter, 60);
}

TEST(Display, AClosedWindowDuringLoadingEndsCleanlyWithoutTheLoadTimes) {
  SScenario s;
  // The first pump is the game's first loading step; the close comes in the second, while content loads.
  s.mScript = "wait 1\nclose\nwait 5\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Start game: the window was closed while loading.")) << r.mLog;
  EXPECT_FALSE(r.LogHas("Start game [OK]."));
  EXPECT_TRUE(r.LogHas("WinApp. OK.")) << r.mLog;
  EXPECT_FALSE(FileExists(r.mSaveFolder + "/progressInfo"));
}

TEST(Display, ALoadedRunLeavesTheLoadTimesForTheNextOne) {
  SScenario s;
  s.mScript = "wait 900\nclose\n";
  const SScenarioResult first = RunScenario(s);
  ASSERT_EQ(first.mExitCode, 0);
  const std::string times = ReadFileText(first.mSaveFolder + "/progressInfo");
  // Checked first because an empty file would pass the division by four below.
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.size() % 4, 0u);
  // The second run reads them and writes its own.
  s.mDataHome = first.mDataHome;
  const SScenarioResult second = RunScenario(s);
  ASSERT_EQ(second.mExitCode, 0);
  // Only the sizes are compared, as measured times may differ from run to run.
  EXPECT_EQ(ReadFileText(second.mSaveFolder + "/progressInfo").size(), times.size());
  EXPECT_FALSE(second.LogHas("more load progress points detected!"));
}

TEST(Display, AWindowClosedWhileLoadingKeepsTheLastPlayerAndTheVolumes) {
  // Closed in the game's first loading step, and later while content loads.
  for (const char* script : {"close\nwait 5\nclose\n", "wait 3\nclose\nwait 5\nclose\n"}) {
    // A new scenario and folder for each script, so the second pass cannot inherit files the first
    // one left.
    SScenario s;
    s.mDataHome = MakeTempFolder("closed_loading");
    const std::string save = s.mDataHome + "/BrenvikEntertainment";
    std::filesystem::create_directories(save + "/Users");
    const std::string corpus =
        (std::filesystem::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();
    ASSERT_TRUE(WriteFileText(save + "/Users/Anna.dat", ReadFileText(corpus + "/profile/full.dat")));
    // The volumes differ from each other, and SoundVolume from the 1.000000 of a fresh folder, so
    // swapped values or a default written over it would show.
    ASSERT_TRUE(WriteFileText(save + "/game.ini", "[Game]\nSoundVolume=0.300000\nMusikVolume=0.400000\n"
                                                  "EffectVolume=0.500000\nPlayerName=Anna\n"));
    s.mScript = script;
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut);
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    // Shows that the close really came before loading ended; otherwise the checks below would say
    // nothing about an interrupted start.
    EXPECT_FALSE(r.LogHas("Start game [OK].")) << script;
    const std::string ini = ReadFileText(save + "/game.ini");
    EXPECT_EQ(IniValue(ini, "PlayerName"), "Anna") << script << ini;
    EXPECT_EQ(IniValue(ini, "SoundVolume"), "0.300000") << script;
    EXPECT_EQ(IniValue(ini, "MusikVolume"), "0.400000") << script;
    EXPECT_EQ(IniValue(ini, "EffectVolume"), "0.500000") << script;
  }
}
