// Starts that go wrong on a hostile or unlucky machine, as the one who typed the command sees them: a start
// that fails says why on the terminal in one line, naming the log; a trace that cannot be written and a script
// that is no script are said there too, briefly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = QIV_GAME_DIR;

// Steps on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". No hit gives 0.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The real window's device without a screen: no X display, no Wayland one.
void WithoutDisplay(SScenario& s) {
  s.mEnv["QIV_BACKEND"] = "sdlgl";
  s.mEnv["DISPLAY"] = "";
  s.mEnv["WAYLAND_DISPLAY"] = "";
  // SDL's dummy audio driver needs no sound device, so the missing display is what stops the
  // start, even on a machine without sound.
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
}

}  // namespace

TEST(HostileStart, AFailedStartSaysItsCauseAndTheLogOnTheTerminal) {
  std::string config = ReadFileText((kGame / "DataLoc" / "config.xml").string());
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Without this check a changed font path would give replace() an npos position, which throws,
  // and the broken font case would have nothing to break.
  ASSERT_NE(config.find(font), std::string::npos);
  config.replace(config.find(font), font.size(), "Data/broken.ttf");

  enum class EMachine { NoDisplay, BogusBackend, SmallDesktop, BrokenFont, FolderAtTheLock };
  const struct {
    EMachine mMachine;
    const char* mName;
    // Must stand in the same line as the error prefix, not merely somewhere on standard error.
    const char* mCause;
  } cases[] = {
      {EMachine::NoDisplay, "no display", "; set DISPLAY, or QIV_BACKEND=headless for scripted runs"},
      {EMachine::BogusBackend, "QIV_BACKEND=bogus", "; set DISPLAY, or QIV_BACKEND=headless for scripted runs"},
      {EMachine::SmallDesktop, "a desktop of 640x480", "Find display modes: none of at least 800x600"},
      {EMachine::BrokenFont, "a broken font", "Font Data/broken.ttf: not a font file"},
      {EMachine::FolderAtTheLock, "a folder at the lock's name", "Varrowmere.lock is a folder, not the lock file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    SScenario s;
    // Should a start succeed after all, the script closes the game and the exit code check fails
    // at once, with no wait for the timeout.
    s.mScript = "wait 30\nclose\n";
    s.mTimeoutSeconds = 60;
    // Chosen here and not left to the runner, because the lock case has to plant its folder in it
    // before the game runs.
    s.mDataHome = MakeTempFolder("failed_start");
    switch (c.mMachine) {
      case EMachine::NoDisplay: WithoutDisplay(s); break;
      case EMachine::BogusBackend:
        // Comes first, since it sets QIV_BACKEND itself and would overwrite the bogus value. With
        // no display either, the case expects the same cause as NoDisplay.
        WithoutDisplay(s);
        s.mEnv["QIV_BACKEND"] = "bogus";
        break;
      case EMachine::SmallDesktop: s.mEnv["QIV_DESKTOP"] = "640x480"; break;
      case EMachine::BrokenFont:
        s.mWorkDir = GameCopyWith("broken_font", {{"DataLoc/config.xml", config}, {"Data/broken.ttf", "not a font"}});
        break;
      case EMachine::FolderAtTheLock:
        fs::create_directories(s.mDataHome + "/BrenvikEntertainment/Varrowmere.lock");
        WriteFileText(s.mDataHome + "/BrenvikEntertainment/Varrowmere.lock/notes.txt", "kept\n");
        break;
    }
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut);
    EXPECT_EQ(r.mExitCode, 1) << r.mStdErr;
    const std::string line = "[error] the game did not start: ";
    EXPECT_EQ(Count(r.mStdErr, line), 1u) << r.mStdErr;
    const size_t at = r.mStdErr.find(line);
    // Cuts out the one error line. Without the prefix it is empty, so the checks below fail with a
    // message where substr would throw; without a closing newline the length is cut at the end of
    // the text.
    const std::string said = at == std::string::npos ? "" : r.mStdErr.substr(at, r.mStdErr.find('\n', at) - at);
    EXPECT_NE(said.find(c.mCause), std::string::npos) << said;
    EXPECT_NE(said.find("(the log: " + r.mSaveFolder + "/log.html)"), std::string::npos) << said;
    if (c.mMachine == EMachine::BogusBackend) {
      EXPECT_NE(r.mStdErr.find("QIV_BACKEND='bogus' is not valid"), std::string::npos) << r.mStdErr;
    }
    if (c.mMachine == EMachine::FolderAtTheLock) {
      // The start must refuse the folder without deleting or emptying it.
      EXPECT_EQ(ReadFileText(r.mSaveFolder + "/Varrowmere.lock/notes.txt"), "kept\n");
    }
    if (!s.mWorkDir.empty()) fs::remove_all(s.mWorkDir);
  }
}

TEST(HostileStart, ATraceThatCannotBeWrittenIsSaidAndThePlayGoesOn) {
  SScenario s;
  s.mScript = "wait 400\nclose\n";
  // On Linux this device opens normally and fails each write with "No space left on device", so
  // the error arises while writing, not on opening.
  s.mEnv["QIV_TRACE"] = "/dev/full";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_EQ(Count(r.mStdErr, "[error] the trace /dev/full (QIV_TRACE) cannot be written (No space left on device)"),
            1u)
      << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;
}

TEST(HostileStart, AScriptThatIsNoScriptIsSaidInAFewLines) {
  // Two hundred kilobytes of bytes of every value: thousands of "lines", each a bad command.
  std::string junk;
  // A fixed seed gives the same junk on every run. The product wraps at 32 bits and the top byte
  // is taken, as the low bits of such a generator repeat quickly; the first byte is 211.
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    junk += static_cast<char>(x >> 24);
  }
  SScenario s;
  // The newline ends the last junk line, so that close stands on a line of its own and still ends
  // the run.
  s.mScript = junk + "\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr.substr(0, 2000);
  // Exactly ten bad lines are reported singly and the rest share one summary; the size limit below
  // also keeps long junk lines from being quoted at length.
  EXPECT_EQ(Count(r.mStdErr, "[warning] script line "), 10u);
  EXPECT_NE(r.mStdErr.find("more bad lines skipped, not shown one by one"), std::string::npos);
  EXPECT_LT(r.mStdErr.size(), 8000u);
  EXPECT_LT(r.mLog.size(), 200000u);
  EXPECT_TRUE(r.LogHas("Start game [OK].") || r.LogHas("WinApp. OK.")) << r.mLog.substr(0, 2000);
}
