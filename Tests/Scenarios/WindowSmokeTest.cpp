// The real window: the program runs on the OpenGL device under a virtual X display, takes a screenshot
// through its script and shuts down cleanly; the picture shows what the frame drew. The main menu shows its
// pictures again after a return from play. A sound device that does not open is said on the terminal.
#include <gtest/gtest.h>

#include <utility>

#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

TEST(RealWindow, DrawsAFrameAndSavesAScreenshot) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string folder = MakeTempFolder("window");
  const std::string shot = folder + "/shot.png";
  SScenario s;
  s.mHeadless = false;
  // A wide virtual screen: the wide-screen frame shows beside the 4:3 picture.
  s.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1600x900x24"};
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
  s.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // Clicks skip the logos; past the loading screen the main menu's start screen shows.
  s.mScript = "wait 5\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\nwait 450\nscreenshot " + shot +
              "\nwait 2\nclose\n";
  s.mTimeoutSeconds = 540;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;
  EXPECT_TRUE(r.LogHas("Init render [OK].")) << r.mLog;

  SScreenshot picture;
  ASSERT_TRUE(picture.Load(shot)) << "no screenshot at " << shot << "\n" << r.mStdErr;
  EXPECT_EQ(picture.width, 1600);
  EXPECT_EQ(picture.height, 900);
  // Beside the 4:3 picture the start screen's own wide picture, over the wide-screen frame: painted, not
  // the black of nothing drawn.
  const unsigned char* edge = picture.Pixel(10, picture.height / 2);
  EXPECT_GT(edge[0] + edge[1] + edge[2], 60)
      << "left edge pixel " << int(edge[0]) << "," << int(edge[1]) << "," << int(edge[2]);
  // Below the middle of the picture, the start screen's lake at night: dark.
  const unsigned char* middle = picture.Pixel(picture.width / 2 - 200, picture.height / 2 + 200);
  EXPECT_LT(middle[0] + middle[1] + middle[2], 160);
}

TEST(RealWindow, TheMainMenuShowsItsPicturesAgainAfterAReturnFromPlay) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // The way into play lets the menu's pictures go; back through the Esc menu's exit they are drawn again,
  // the dusk sky as at the first visit instead of the white of a picture gone.
  const std::string folder = MakeTempFolder("window_menu");
  const std::string fresh = folder + "/fresh.png", back = folder + "/back.png";
  SScenario s;
  s.mHeadless = false;
  s.mTestKeys = true;  // 1 makes a player, B starts the bonus hall, X leaves the Esc menu for the main menu
  s.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1600x900x24"};
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
  s.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // Past the loading (which grows with the scenes), the start screen: a click starts the intro, a second one
  // (there is a player) skips it.
  s.mScript = "wait " + std::to_string(road::kLoaded) + "\nkey 1\nwait 34\nclick 0 0\nwait 69\nclick 0 0\nwait 60\nscreenshot " + fresh +
              "\nwait 1\nkey b\nwait 90\nkey esc\nwait 5\nkey x\nwait 150\nscreenshot " + back + "\nwait 2\nclose\n";
  s.mTimeoutSeconds = 900;  // a loaded machine draws the software window slowly
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;

  SScreenshot first, again;
  ASSERT_TRUE(first.Load(fresh)) << "no screenshot at " << fresh << "\n" << r.mStdErr;
  ASSERT_TRUE(again.Load(back)) << "no screenshot at " << back;
  // Scene points of the picture below the sky (the 1024 x 768 scene fills the picture's height, centred).
  for (const auto& [x, z] : {std::pair{150, 50}, std::pair{300, 0}}) {
    const int px = again.width / 2 + x * again.height / 768, py = again.height / 2 - z * again.height / 768;
    const unsigned char* was = first.Pixel(px, py);
    const unsigned char* is = again.Pixel(px, py);
    const std::string colour = std::to_string(is[0]) + "," + std::to_string(is[1]) + "," + std::to_string(is[2]);
    // The painted dusk's hills there: neither the black of no picture nor the white of an untextured model.
    EXPECT_GT(was[0] + was[1] + was[2], 60) << "the first visit's picture is drawn";
    EXPECT_LT(was[0] + was[1] + was[2], 600) << "the first visit's picture is drawn";
    EXPECT_GT(is[0] + is[1] + is[2], 60) << "the picture after play is " << colour;
    EXPECT_LT(is[0] + is[1] + is[2], 600) << "the picture after play is " << colour;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(is[c], was[c], 30) << colour;
  }
}

// A player who started the game from a terminal and hears nothing is told why there, once, before the line
// that says it started; the game plays on (its menu shows its no-sound notice).
TEST(RealWindow, ASoundDeviceThatDoesNotOpenIsSaidOnTheTerminal) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  SScenario s = RealWindowScenario("wait " + std::to_string(road::kLoaded) + "\nclose\n", "");
  s.mEnv["SDL_AUDIODRIVER"] = "qiv-no-such-driver";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;
  const std::string silent =
      "[warning] the sound device did not open (Audio target 'qiv-no-such-driver' not available): the game plays "
      "silent\n";
  const size_t said = r.mStdErr.find(silent);
  EXPECT_NE(said, std::string::npos) << r.mStdErr;
  EXPECT_EQ(r.mStdErr.find(silent, said + 1), std::string::npos) << "said once: " << r.mStdErr;
  EXPECT_LT(said, r.mStdErr.find("[info] Varrowmere started; its log: " + r.mSaveFolder + "/log.html\n"))
      << r.mStdErr;
}
