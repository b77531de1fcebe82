// The second kinds scene in the real window: the program on the OpenGL device under a virtual X display goes
// through the hall into the scene of fire, rain, clouds, glints and the imported animation, and takes a
// screenshot of it through its script.
#include <gtest/gtest.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <set>

#include "HallScenario.h"

TEST(KindsWindowScenario, TheSecondKindsSceneIsDrawnInTheRealWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // QIV_KINDS2_SHOT names a file to keep the picture in.
  const char* keep = std::getenv("QIV_KINDS2_SHOT");
  const std::string shot = keep ? std::string(keep) : MakeTempFolder("kinds2_window") + "/kinds2.png";
  SScenario s;
  s.mHeadless = false;
  s.mTestKeys = true;
  s.mTrace = true;
  s.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1600x900x24"};
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
  s.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // Clicks skip the logos the real window shows; then the hall and its door as on the headless device.
  s.mScript = "wait 5\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\nwait 9\nclick 0 0\n" + hall::ToScene("Back_Kinds2") +
              "wait 120\nscreenshot " + shot + "\nwait 2\nclose\n";
  s.mTimeoutSeconds = 540;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;
  int width = 0, height = 0, channels = 0;
  unsigned char* data = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(data, nullptr) << "no screenshot at " << shot << "\n" << r.mStdErr;
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 900);
  // The scene's cells show many colours (a blank or one-colour frame has a handful).
  std::set<int> colours;
  for (int y = 0; y < height; y += 4) {
    for (int x = 0; x < width; x += 4) {
      const unsigned char* p = data + (static_cast<size_t>(y) * width + x) * 3;
      colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  }
  stbi_image_free(data);
  EXPECT_GT(colours.size(), 40u);
  const std::vector<hall::SEvent> events = hall::Events(r);
  EXPECT_GE(hall::Count(events, "episod_mode", "back_fade_in"), 2);  // the hall, then the scene
}
