// The real window: the program runs on the OpenGL device under a virtual X display, takes a screenshot
// through its script and shuts down cleanly; the picture shows what the frame drew.
#include <gtest/gtest.h>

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
  // The wide-screen frame's wood at the left edge: a warm brown, red above blue.
  const unsigned char* edge = picture.Pixel(10, picture.height / 2);
  EXPECT_GT(edge[0], 50) << "left edge pixel " << int(edge[0]) << "," << int(edge[1]) << "," << int(edge[2]);
  EXPECT_GT(edge[0], edge[2] + 20);
  // The middle of the picture is the start screen's dark curtain.
  const unsigned char* middle = picture.Pixel(picture.width / 2 - 200, picture.height / 2 + 200);
  EXPECT_LT(middle[0] + middle[1] + middle[2], 60);
}
