// The road in the real window under a virtual X display: a saved game (made by a headless run to the lake) is
// continued through the menus, with screenshots at the main menu, in the lake, in the jetty's close-up, at the
// gate, in the lock's frame and in the shed, each checked for its picture (and, through shots::, for what a
// player sees: no scene half one colour, every object to click standing out). The window runs on the virtual
// clock (the runner gives it the fixed step), so the screenshots fall on the same frames every run; the script
// clicks through the logos, the start screen and the intro again and again until the menu is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"
#include "WindowShots.h"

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
// Two points of the pictures show clearly different colours.
bool Differs(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 80;
}

TEST(RoadWindow, EveryStageOfTheRoadInTheRealWindowIsPaintedForThePlayer) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // The saved game: the headless road up to the lake.
  road::CScript start;
  road::NewGame(start);
  start.Close();
  const std::string home = HomeSavedBy("road_window", start.Text());
  ASSERT_FALSE(home.empty());
  const std::string folder = shots::ShotFolder("road");
  const std::string menu = folder + "/menu.png", lake = folder + "/lake.png", region = folder + "/region.png";
  const std::string gate = folder + "/gate.png", lock = folder + "/lock.png", shed = folder + "/shed.png";
  const std::string open = folder + "/gate_open.png";
  const std::string closing = folder + "/closing.png";
  const road::SPlaces& p = road::Places();
  road::CScript s;
  std::vector<std::string> taken;
  auto shoot = [&](const std::string& file) {
    taken.push_back(file);
    s.Command("screenshot " + file);
  };
  s.Wait(300);
  for (int i = 0; i < 30; ++i) s.Click({0, 0}).Wait(20);  // the logos, the start screen, the intro skipped
  s.Wait(200);
  shoot(menu);
  s.Click(p.mMainPlay).Wait(road::kFormOpen + 20).Click(p.mPlayMain).Wait(300);
  shoot(lake);
  s.Click(p.mJetty).Wait(150);
  shoot(region);
  // On along the road: the rope, the lantern, the path to the gate, its lamps lit by the lantern and the lock's
  // frame, the rope tying the gate back, the shed.
  s.Click(p.mKnot).Wait(30).Click(p.mRegionClose).Wait(90).Click(p.mLantern).Wait(30).Click(p.mPath).Wait(150);
  road::UseFromStrip(s, p.mLamps[0], "lantern", 0, 2);
  s.Wait(20).Click(p.mLamps[1]).Wait(20);
  shoot(gate);  // two lamps lit, the third still dark
  s.Click(p.mLamps[2]).Wait(20).Wait(130);
  shoot(lock);
  s.Click(p.mFrameClose).Wait(90);
  road::UseFromStrip(s, p.mHook, "rope");
  s.Wait(40);
  shoot(open);  // the gate tied back, open
  s.Wait(road::kGateToShed - 40);
  shoot(shed);
  // The search, the letter, and the story's first closing words over the shed.
  for (int n = 1; n <= road::kShedPieces; ++n) s.Click(road::ShedPiece(n)).Wait(8);
  s.Wait(road::kLetter + 90);
  shoot(closing);
  s.Wait(2).Close();

  std::map<std::string, int> at;  // the frame of each screenshot
  const std::vector<int> frames = shots::ScreenshotFrames(s.Text());
  for (size_t i = 0; i < taken.size() && i < frames.size(); ++i) at[taken[i]] = frames[i];
  SScenario window = shots::WindowRun(s.Text());
  window.mDataHome = home;
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  SShot atMenu, atLake, inRegion;
  ASSERT_TRUE(atMenu.Load(menu)) << "no screenshot " << menu << "\n" << r.mStdErr;
  ASSERT_TRUE(atLake.Load(lake)) << "no screenshot " << lake;
  ASSERT_TRUE(inRegion.Load(region)) << "no screenshot " << region;
  // The main menu: a picture, not a blank or black screen, and not the lake.
  EXPECT_GT(atMenu.Spread(), 60);
  EXPECT_FALSE(Bluish(atMenu.At({100, 150})) && !Differs(atMenu.At(p.mLantern), atLake.At(p.mLantern)))
      << "the menu shot shows the lake";
  // The lake: its blue sky, the lantern standing out from what lies beside it.
  EXPECT_GT(atLake.Spread(), 60);
  EXPECT_TRUE(Bluish(atLake.At({100, 150}))) << Colour(atLake.At({100, 150}));
  const road::SPoint besideLantern{p.mLantern.x + 60, p.mLantern.z};
  EXPECT_TRUE(Differs(atLake.At(p.mLantern), atLake.At(besideLantern)))
      << Colour(atLake.At(p.mLantern)) << " beside " << Colour(atLake.At(besideLantern));
  // The way on is marked: a wooden signpost at the foot of the path on the right, its board pointing there.
  const unsigned char* board = atLake.At({310, 15});
  EXPECT_TRUE(board[0] > board[2] + 60 && board[0] > board[1]) << "no signpost at the path: " << Colour(board);
  // The close-up over it: its own picture in its frame (the knot standing out in it is judged below).
  const road::SPoint inside{-200, 150};
  EXPECT_TRUE(Differs(inRegion.At(inside), atLake.At(inside))) << "the close-up shows its own picture";

  // What a player sees of each stage.
  EXPECT_GT(shots::ExpectScenePainted("Back_Lake", lake, r, at[lake]), 0);
  EXPECT_GT(shots::ExpectScenePainted("Back_Lake_reg_1", region, r, at[region]), 0);
  // The gate's lamps are lit where their click zones are (the lantern is used there): the lit ones stand out.
  EXPECT_GT(shots::ExpectPainted("Data\\Level\\Back_Gate.qivm", {"lamp_1", "lamp_2", "gate"}, gate, r, at[gate]), 0);
  EXPECT_GT(shots::ExpectPainted("MGButtons.qivm", {"mg_lock", "mg_close", "mg_skip", "mg_hint"}, lock, r, at[lock]), 0);
  EXPECT_GT(shots::ExpectScenePainted("Back_Gate", open, r, at[open]), 0);
  EXPECT_GT(shots::ExpectScenePainted("Back_Shed_Hog", shed, r, at[shed]), 0);
  // After the letter the story is not over yet: the shed is drawn again and says its closing words (the
  // clip's own length sets when, so they are looked for from the search on).
  bool said = false;
  for (int f = at[shed]; f <= at[closing] + 1 && !said; ++f)
    said = road::WroteStarting(r, f, "The letter was") && road::Drew(r, f, "fon", "Back_Shed_Hog.qivm");
  EXPECT_TRUE(said) << "no closing words over the shed in the real window";
  SShot atClosing;
  ASSERT_TRUE(atClosing.Load(closing)) << "no screenshot " << closing;
  EXPECT_GT(atClosing.Spread(), 60) << "the closing words' screen is blank";
}

}  // namespace
