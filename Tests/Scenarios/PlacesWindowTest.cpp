// Where the tutorial's items go, as a new player sees it in the real window at 16:10, 16:9 and 4:3: the
// car's place on the wall of the sofa's search and the bow's place in the green room are drawn (their
// outline and its glow) while the item is carried; the car taken from the scene is drawn on the cursor, the
// bow from the strip beside it and inside the picture, also when the cursor stands in a corner or in the
// frame beside the picture; the charged hint's stars, used in the green room, reach the bow's place and
// circle it. A saved game (made by a headless run of an expert player, so no tutorial box stands in the way
// of the hint button, and long enough in the sofa's room for the hint to charge) is continued from there;
// where things are drawn comes from the run's own trace, what they look like from the screenshots' pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"
#include "WindowShots.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using feedback::SRect;

struct SScreen {
  int mWidth, mHeight;
  const char* mName;
};
void PrintTo(const SScreen& s, std::ostream* os) { *os << s.mName; }

// The 2D space is 768 units high on these screens; it is as wide as the screen's shape makes it, and the
// panel's right side stands at the edge of that width, up to 1280 units.
float PanelRightShift(const SScreen& screen) {
  const float width2D = 768.0f * static_cast<float>(screen.mWidth) / static_cast<float>(screen.mHeight);
  return (std::min(width2D, 1280.0f) - 1024) / 2;
}

struct SShot : SScreenshot {
  // The pixels within `r` of the centre (x, y), at a distance from `inner` to `outer`, that pass `test`.
  template <typename F>
  int CountRing(double x, double y, double inner, double outer, F test) const {
    int n = 0;
    for (int py = static_cast<int>(y - outer); py <= static_cast<int>(y + outer); ++py)
      for (int px = static_cast<int>(x - outer); px <= static_cast<int>(x + outer); ++px) {
        const double d = std::hypot(px - x, py - y);
        if (d >= inner && d <= outer && px >= 0 && py >= 0 && px < width && py < height && test(Pixel(px, py))) ++n;
      }
    return n;
  }
  template <typename F>
  int Count(const SRect& r, F test) const {
    int n = 0;
    for (int py = static_cast<int>(r.top); py < static_cast<int>(r.bottom); ++py)
      for (int px = static_cast<int>(r.left); px < static_cast<int>(r.right); ++px)
        if (test(Pixel(px, py))) ++n;
    return n;
  }
};

// The light outline of a place's picture.
bool Outline(const unsigned char* c) { return c[0] > 225 && c[1] > 210 && c[2] > 150; }
// A hint star: pale gold, brighter than anything on the rooms' walls.
bool Star(const unsigned char* c) { return c[0] > 200 && c[1] > 180 && c[0] + c[1] + c[2] > 560; }

class PlacesRealWindow : public ::testing::TestWithParam<SScreen> {};

TEST_P(PlacesRealWindow, TheItemsPlacesAreDrawnTheCarriedItemStaysInThePictureTheHintReachesItsTarget) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-window runs are the normal build's";
#endif
  const SScreen screen = GetParam();
  const road::SPlaces& p = road::Places();
  // The saved game: an expert's start, the first room and its close-up, then a minute and more in the sofa's
  // room, where the hint button charges.
  road::CScript start;
  road::FirstStart(start);
  road::Intro(start);
  start.Wait(road::kTutorialForm).Click(p.mExpert).Wait(road::kTutorialHint).Click(p.mHandle);
  start.Wait(road::kTutorialHandle + road::kTutorialHint2).Click(p.mSpot).Wait(road::kTutorialCloseUp);
  road::UseFromStrip(start, p.mLock, "handle_taken");
  start.Wait(road::kTutorialSofaRoom + road::kHintCharge).Close();
  const std::string home = HomeSavedBy(std::string("places_window_") + screen.mName, start.Text());
  ASSERT_FALSE(home.empty());

  const std::string folder = shots::ShotFolder(std::string("places_") + screen.mName);
  auto shot = [&](const char* name) { return folder + "/" + name + ".png"; };
  const road::SPoint hint{p.mHint.x - road::kPanelRightSide.x + PanelRightShift(screen), p.mHint.z};
  const road::SPoint corner{505, 375}, beside{-700, -300}, middle{-300, 100};
  road::CScript s;
  road::Continue(s);
  s.Wait(120).Click(p.mSofa).Wait(road::kTutorialSearch);
  s.Click(p.mMagnet).Wait(road::kTutorialRed).Click({0, 0}).Wait(road::kTutorialCar);
  s.Click(p.mCar).Wait(5).Move(middle).Wait(10).Command("screenshot " + shot("car")).Mark("car");
  s.Move(corner).Wait(3).Command("screenshot " + shot("car_corner")).Mark("car_corner");
  s.Move(p.mCarPlace).Wait(5).Click(p.mCarPlace).Wait(road::kTutorialRoomAgain);
  s.Click(p.mWoman).Wait(road::kTutorialBow).Click(p.mDoor).Wait(road::kTutorialBowRoom);
  s.Command("screenshot " + shot("bow_room")).Mark("bow_room");
  // The hint: its stars first show the bow in the strip, then fly to the bow's place and circle it there.
  s.Move(hint).Wait(5).Click(hint).Wait(190).Command("screenshot " + shot("hint")).Mark("hint").Wait(90);
  const road::SPoint slot = road::kFirstSlot;
  s.Move(slot).Wait(road::kStripOpen).Click(slot).Wait(5).Move(middle).Wait(10);
  s.Command("screenshot " + shot("bow")).Mark("bow");
  s.Move(beside).Wait(3).Command("screenshot " + shot("bow_beside")).Mark("bow_beside");
  s.Move(p.mBowPlace).Wait(5).Click(p.mBowPlace).Wait(30).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mWrapper.back() = "-screen 0 " + std::to_string(screen.mWidth) + "x" + std::to_string(screen.mHeight) + "x24";
  window.mTrace = true;
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  // A screenshot shows the frame drawn before its command's (its mark follows the command).
  auto placed = [&](const char* mark) { return feedback::FrameOf(r, s.MarkOf(mark) - 2); };
  SShot car, carCorner, bowRoom, atHint, bow, bowBeside;
  ASSERT_TRUE(car.Load(shot("car"))) << r.mStdErr;
  ASSERT_TRUE(carCorner.Load(shot("car_corner")) && bowRoom.Load(shot("bow_room")) && atHint.Load(shot("hint")) &&
              bow.Load(shot("bow")) && bowBeside.Load(shot("bow_beside")));

  // The item's place, drawn while the item is carried: its light outline, and its glow pulsing over it.
  auto expectPlace = [&](const SShot& picture, const SFrame& f, const std::string& item) {
    SCOPED_TRACE(item + "'s place");
    const SItem* socket = f.Find(item + "Socket");
    ASSERT_NE(socket, nullptr) << "the place is not drawn";
    EXPECT_GT(picture.Count(socket->mRect, Outline), 40) << "no outline to see";
    const SItem* glow = f.Find(item + "Glint");
    ASSERT_NE(glow, nullptr) << "the place does not glow";
    EXPECT_GT(glow->mAlpha, 0.1);
  };
  // The item on the cursor: the bow, an item of the strip, beside the cursor's point (to its lower right,
  // unless that would leave the picture) and wholly inside the picture; the car, a thing of the scene, on the
  // point whose click puts it in its place (near the picture's corner at least its middle inside it).
  auto expectCarried = [&](const SShot& picture, const SFrame& f, const std::string& item, const char* file,
                           road::SPoint at, bool beside) {
    SCOPED_TRACE(item + " carried at " + std::to_string(at.x) + ", " + std::to_string(at.z));
    const SItem* back = f.Find("fon", "mesh");
    const SItem* carried = nullptr;
    for (const SItem& i : f.mDraws)
      if (i.mName == item && i.mFile.find(file) != std::string::npos) carried = &i;  // the last: on top
    ASSERT_TRUE(back && carried) << "nothing carried";
    if (beside) {
      EXPECT_TRUE(carried->mRect.Inside(back->mRect)) << feedback::Describe(carried->mRect) << " leaves the picture "
                                                      << feedback::Describe(back->mRect);
    } else {
      EXPECT_TRUE(back->mRect.Contains(carried->mRect.CentreX(), carried->mRect.CentreY()))
          << feedback::Describe(carried->mRect) << " leaves the picture " << feedback::Describe(back->mRect);
    }
    // Both items are red: the car's body, the bow's ribbon.
    EXPECT_GT(picture.Count(carried->mRect, [](const unsigned char* c) { return c[0] > c[1] + 60; }), 100)
        << "the item's red is not to be seen at " << feedback::Describe(carried->mRect);
    if (std::abs(at.x) < 400 && std::abs(at.z) < 300) {
      // Scene units to pixels: the picture spans 1024 units across, 768 down.
      const double unit = back->mRect.Width() / 1024;
      const double dx = beside ? 60 : 0, dz = beside ? -45 : 0;
      const double x = back->mRect.left + (at.x + dx + 512) * unit, y = back->mRect.top + (384 - (at.z + dz)) * unit;
      EXPECT_NEAR(carried->mRect.CentreX(), x, 4 * unit) << (beside ? "not beside the cursor" : "not on the cursor");
      EXPECT_NEAR(carried->mRect.CentreY(), y, 4 * unit) << (beside ? "not beside the cursor" : "not on the cursor");
    }
  };

  expectPlace(car, placed("car"), "H2Car");
  expectCarried(car, placed("car"), "H2Car", "Back_2_Hog", middle, false);
  expectCarried(carCorner, placed("car_corner"), "H2Car", "Back_2_Hog", corner, false);
  expectPlace(bow, placed("bow"), "H4Bant");
  expectCarried(bow, placed("bow"), "H4Bant", "H4Bant.qivm", middle, true);
  expectCarried(bowBeside, placed("bow_beside"), "H4Bant", "H4Bant.qivm", beside, true);

  {
    SCOPED_TRACE("the hint's stars circle the bow's place");
    const feedback::SFrame room = placed("bow_room");
    const SItem* socket = room.Find("H4BantSocket");
    const SItem* fon = room.Find("fon");
    ASSERT_NE(socket, nullptr);
    ASSERT_NE(fon, nullptr);
    const double x = socket->mRect.CentreX(), y = socket->mRect.CentreY();
    const double unit = fon->mRect.Width() / 1024;
    // The stars circle inside the place, on an orbit of its smaller half-side (at most the usual 75 units).
    const double orbit = std::min(std::min(socket->mRect.Width(), socket->mRect.Height()) / 2, 75 * unit);
    const int before = bowRoom.CountRing(x, y, 0.6 * orbit, 1.5 * orbit, Star);
    const int during = atHint.CountRing(x, y, 0.6 * orbit, 1.5 * orbit, Star);
    EXPECT_GT(during, before + 30) << "stars about the place: " << during << " with the hint, " << before << " before";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacesRealWindow,
                         ::testing::Values(SScreen{1280, 800, "16x10"}, SScreen{1280, 720, "16x9"},
                                           SScreen{1024, 768, "4x3"}),
                         [](const ::testing::TestParamInfo<SScreen>& info) { return std::string(info.param.mName); });

}  // namespace
