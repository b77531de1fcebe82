// The first stretch of the road in the real window under a virtual X display: a saved game (made by a
// headless run to the lake) is continued through the menus, with screenshots at the main menu, in the lake
// and in the jetty's close-up, each checked for its picture. The window runs on the virtual clock (the runner
// gives it the fixed step), so the screenshots fall on the same frames every run; the script clicks through
// the logos, the start screen and the intro again and again until the menu is there.
#include <gtest/gtest.h>

#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace {

struct SShot : SScreenshot {
  // The pixel at a scene point (the 1024 x 768 scene fills the picture's height, centred).
  const unsigned char* At(road::SPoint p) const {
    const float scale = static_cast<float>(height) / 768.0f;
    const int x = static_cast<int>(static_cast<float>(width) / 2 + p.x * scale);
    const int y = static_cast<int>(static_cast<float>(height) / 2 - p.z * scale);
    return &rgb[(static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)) * 3];
  }
  // How much the picture varies: the spread of the grey values of a coarse grid of its pixels.
  int Spread() const {
    int lo = 255 * 3, hi = 0;
    for (int y = 0; y < height; y += height / 16 + 1) {
      for (int x = 0; x < width; x += width / 16 + 1) {
        const unsigned char* c = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        lo = std::min(lo, c[0] + c[1] + c[2]);
        hi = std::max(hi, c[0] + c[1] + c[2]);
      }
    }
    return hi - lo;
  }
};

// The lake's and the close-up's backgrounds are painted in blues: blue well above red.
bool Bluish(const unsigned char* c) { return c[2] > c[0] + 30 && c[2] >= c[1] && c[2] > 90; }
// The lantern (under its warm glow) and the knot are drawn bright.
bool Bright(const unsigned char* c) { return c[0] + c[1] + c[2] > 500; }

TEST(RoadWindow, TheFirstStretchInTheRealWindowShowsTheMenuTheLakeAndTheCloseUp) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // The saved game: the headless road up to the lake.
  const std::string home = MakeTempFolder("road_window");
  {
    road::CScript s;
    road::NewGame(s);
    s.Close();
    SScenario saved;
    saved.mDataHome = home;
    saved.mScript = s.Text();
    saved.mTrace = false;
    const SScenarioResult r = RunScenario(saved);
    ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  }
  const std::string folder = MakeTempFolder("road_window_shots");
  const std::string menu = folder + "/menu.png", lake = folder + "/lake.png", region = folder + "/region.png";
  const road::SPlaces& p = road::Places();
  road::CScript s;
  s.Wait(300);
  for (int i = 0; i < 30; ++i) s.Click({0, 0}).Wait(20);  // the logos, the start screen, the intro skipped
  s.Wait(200).Command("screenshot " + menu);
  s.Click(p.mMainPlay).Wait(road::kFormOpen + 20).Click(p.mPlayMain).Wait(300).Command("screenshot " + lake);
  s.Click(p.mJetty).Wait(150).Command("screenshot " + region).Wait(2).Close();

  SScenario window;
  window.mDataHome = home;
  window.mHeadless = false;
  window.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1600x900x24"};
  window.mEnv["SDL_AUDIODRIVER"] = "dummy";
  window.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  window.mScript = s.Text();
  window.mTimeoutSeconds = 540;
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  SShot atMenu, atLake, inRegion;
  ASSERT_TRUE(atMenu.Load(menu)) << "no screenshot " << menu << "\n" << r.mStdErr;
  ASSERT_TRUE(atLake.Load(lake)) << "no screenshot " << lake;
  ASSERT_TRUE(inRegion.Load(region)) << "no screenshot " << region;
  // The main menu: a picture, not a blank or black screen, and not the lake.
  EXPECT_GT(atMenu.Spread(), 60);
  EXPECT_FALSE(Bluish(atMenu.At({100, 150})) && Bright(atMenu.At(p.mLantern)))
      << "the menu shot shows the lake";
  // The lake: its blue sky around the bright lantern.
  EXPECT_GT(atLake.Spread(), 60);
  EXPECT_TRUE(Bluish(atLake.At({100, 150}))) << Colour(atLake.At({100, 150}));
  EXPECT_TRUE(Bright(atLake.At(p.mLantern))) << Colour(atLake.At(p.mLantern));
  // The close-up over it: its own blue picture in its frame, the bright knot in the middle.
  EXPECT_TRUE(Bright(inRegion.At(p.mKnot))) << Colour(inRegion.At(p.mKnot));
  const road::SPoint inside{-200, 150};
  EXPECT_TRUE(Bluish(inRegion.At(inside))) << Colour(inRegion.At(inside));
  EXPECT_FALSE(Bright(atLake.At(p.mKnot))) << "the knot belongs to the close-up only";
}

}  // namespace
