// The real window: a scene's pictures are read from their files when the scene is first drawn, so its very
// first frame must already show them, not a white model or nothing while the pictures come in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace {

// The picture's brightness in blocks of 16 x 16 pixels: enough to tell a painting from a blank.
std::vector<double> Blocks(const SScreenshot& shot) {
  std::vector<double> out;
  for (int y = 0; y + 16 <= shot.height; y += 16) {
    for (int x = 0; x + 16 <= shot.width; x += 16) {
      double sum = 0;
      for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 16; ++dx) {
          const unsigned char* p = shot.Pixel(x + dx, y + dy);
          sum += p[0] + p[1] + p[2];
        }
      }
      out.push_back(sum);
    }
  }
  return out;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= static_cast<double>(a.size());
  mb /= static_cast<double>(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

TEST(RealWindow, ASceneEnteredForTheFirstTimeShowsItsPicturesInItsFirstFrame) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-window runs are the normal build's";
#endif
  const std::string folder = MakeTempFolder("window_first_frame");
  SScenario s;
  s.mHeadless = false;
  s.mTestKeys = true;  // 1 makes a player, B opens the bonus hall, a scene never entered before
  s.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1280x800x24"};
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
  s.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // The menu fades to black after the key, the hall fades in from black: every frame of the change is kept.
  constexpr int kFrames = 45;
  // Past the loading (which grows with the scenes), the start screen: a click starts the intro, a second one
  // (there is a player) skips it.
  std::string script = "wait " + std::to_string(road::kLoaded) + "\nkey 1\nwait 34\nclick 0 0\nwait 69\nclick 0 0\n" +
                       "wait 60\nkey b\n";
  for (int i = 0; i < kFrames; ++i) script += "screenshot " + folder + "/f" + std::to_string(i) + ".png\nwait 1\n";
  script += "wait 150\nscreenshot " + folder + "/settled.png\nwait 2\nclose\n";
  s.mScript = script;
  s.mTimeoutSeconds = 900;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;

  SScreenshot settled;
  ASSERT_TRUE(settled.Load(folder + "/settled.png")) << r.mStdErr;
  const std::vector<double> hall = Blocks(settled);
  // The black between the two scenes, then the hall's first frame: dim, but already the hall's painting.
  int black = -1;
  for (int i = 0; i < kFrames && black < 0; ++i) {
    SScreenshot shot;
    ASSERT_TRUE(shot.Load(folder + "/f" + std::to_string(i) + ".png")) << i;
    const unsigned char* p = shot.Pixel(shot.width / 2, shot.height / 3);
    double sum = 0;
    for (double b : Blocks(shot)) sum += b;
    if (sum < 0.01 * 255 * 3 * shot.width * shot.height && p[0] + p[1] + p[2] == 0) black = i;
  }
  ASSERT_GE(black, 0) << "no black frame between the menu and the hall";
  ASSERT_LT(black + 1, kFrames);
  SScreenshot first;
  ASSERT_TRUE(first.Load(folder + "/f" + std::to_string(black + 1) + ".png"));
  EXPECT_GT(Correlation(Blocks(first), hall), 0.85) << "the hall's first frame is not its painting";
}
