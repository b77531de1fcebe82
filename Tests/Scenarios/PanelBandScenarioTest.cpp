// The panel's band and strip as the hall's puzzles change them: the band's titles (Inventory, Tips, Objects
// left) share one place, so that a change of mode must never show two of them at once, on any screen shape;
// and the scene after a puzzle or a search gets the panel as it shows it, closed under a cursor away from
// it, not the open strip of the scene before sliding down over it. And the hint button's charging cover
// stands out from the button. Headless runs through the bonus hall's doors; the trace says what was drawn
// where.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FeedbackTrace.h"
#include "HallFrame.h"
#include "HallScenario.h"
#include "RoadScript.h"

namespace {

using feedback::SFrame;
using feedback::SItem;

const road::SPoint kToHall{-435, 352};  // the way back in every scene behind a door
const road::SPoint kAway{0, 0};         // a cursor over the picture, far from the panel

road::CScript& ToHall(road::CScript& s) {
  return s.Wait(road::kLoaded).Key("1").Wait(2).Key("b").Wait(120).Move(kAway).Wait(30);
}
road::CScript& ThroughDoor(road::CScript& s, const std::string& back) {
  const std::string door = hall::Door(back);
  return s.Command(door.substr(0, door.size() - 1), 2).Wait(150);
}
road::CScript& BackToHall(road::CScript& s) { return s.Move(kToHall).Wait(3).Click(kToHall).Wait(150); }

SScenarioResult PlayHall(const road::CScript& s, const std::string& desktop = {}) {
  SScenario run;
  run.mScript = s.Text();
  run.mTestKeys = true;
  run.mTrace = true;
  if (!desktop.empty()) run.mEnv["QIV_DESKTOP"] = desktop;
  SScenarioResult r = RunScenario(run);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

bool Seen(const SItem& text) { return text.mAlpha > 0.02; }

class PanelBandScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelBandScenario, NoTitleIsEverDrawnOverAnother) {
  // A mini-game, a search and a close-up over the hall, each left by its way back.
  road::CScript s;
  ToHall(s);
  ThroughDoor(s, "Back_1_MG");
  BackToHall(s);
  ThroughDoor(s, "Back_Shed_Hog");
  BackToHall(s);
  ThroughDoor(s, "Back_10_reg_1").Click({0, 300}).Wait(120).Close();
  const SScenarioResult r = PlayHall(s, GetParam());
  ASSERT_GE(r.mTrace.size(), static_cast<size_t>(s.Frame() - 5)) << hall::Problems(r);

  std::vector<std::string> titles;
  int overlaps = 0;
  for (size_t f = 0; f < r.mTrace.size(); ++f) {
    const SFrame frame = feedback::ParseFrame(r.mTrace[f]);
    for (size_t i = 0; i < frame.mTexts.size(); ++i) {
      const SItem& a = frame.mTexts[i];
      if (!Seen(a)) continue;
      if (a.mName == "Tips" || a.mName.rfind("Objects left", 0) == 0) titles.push_back(a.mName.substr(0, 4));
      for (size_t j = i + 1; j < frame.mTexts.size(); ++j) {
        const SItem& b = frame.mTexts[j];
        if (Seen(b) && a.mRect.Overlaps(b.mRect) && ++overlaps <= 3) {
          ADD_FAILURE() << "frame " << f << ": \"" << a.mName << "\" " << feedback::Describe(a.mRect) << " and \""
                        << b.mName << "\" " << feedback::Describe(b.mRect) << " are drawn one over the other";
        }
      }
    }
  }
  EXPECT_EQ(overlaps, 0);
  // The route showed the mini-games' and the search's titles at all.
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Tips"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Obje"), titles.end());
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelBandScenario, ::testing::Values("1024x768", "1280x800", "1280x720"),
                         [](const auto& info) { return std::string("Screen") + info.param; });

// Whether a frame shows the hall alone: every scene picture it draws is the hall's.
bool HallAlone(const SFrame& frame) {
  bool hall = false;
  for (const SItem& d : frame.mDraws) {
    if (d.mFile.find("Data\\Level\\") == std::string::npos && d.mFile.find("Data\\Regions\\") == std::string::npos)
      continue;
    if (d.mFile.find("Back_Hall.") == std::string::npos) return false;
    hall = true;
  }
  return hall;
}

struct SWayOut {
  const char* mName;
  const char* mBack;
  std::function<void(road::CScript&)> mLeave;  // from the scene at rest, the cursor away from the panel
};
void PrintTo(const SWayOut& w, std::ostream* os) { *os << w.mName; }

class PanelHallScenario : public ::testing::TestWithParam<SWayOut> {};

TEST_P(PanelHallScenario, TheHallShowsItsClosedPanelAtOnceAfterAScene) {
  road::CScript s;
  ToHall(s).Mark("hall");
  ThroughDoor(s, GetParam().mBack).Mark("scene");
  GetParam().mLeave(s);
  s.Wait(150).Close();
  const SScenarioResult r = PlayHall(s);
  ASSERT_GE(r.mTrace.size(), static_cast<size_t>(s.Frame() - 5)) << hall::Problems(r);

  const SFrame before = feedback::FrameOf(r, s.MarkOf("hall")), scene = feedback::FrameOf(r, s.MarkOf("scene"));
  // The band over the strip slides with it (and with the strip's arrows, where the mode has them).
  const SItem* closed = before.Find("gp_verh");
  const SItem* open = scene.Find("gp_verh");
  ASSERT_TRUE(closed && open) << "the panel's band is not drawn";
  ASSERT_GT(closed->mRect.top, open->mRect.top + 40) << "the panel is not open in the scene, closed in the hall";
  int hallFrames = 0;
  for (int f = s.MarkOf("scene"); f < static_cast<int>(r.mTrace.size()); ++f) {
    const SFrame frame = feedback::ParseFrame(r.mTrace[static_cast<size_t>(f)]);
    if (!HallAlone(frame)) continue;
    ++hallFrames;
    const SItem* band = frame.Find("gp_verh");
    ASSERT_TRUE(band) << f;
    ASSERT_NEAR(band->mRect.top, closed->mRect.top, 1)
        << "frame " << f << ": the hall shows the panel's strip and arrows, open as the scene left it";
  }
  EXPECT_GT(hallFrames, 100);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, PanelHallScenario,
    ::testing::Values(SWayOut{"MiniGameByItsWayBack", "Back_1_MG", [](road::CScript& s) { BackToHall(s); }},
                      SWayOut{"SearchByItsWayBack", "Back_Shed_Hog", [](road::CScript& s) { BackToHall(s); }},
                      // The skip, ready a minute in, on the panel's right side; the cursor then leaves it.
                      SWayOut{"MiniGameBySkip", "Back_22MG11",
                              [](road::CScript& s) { s.Wait(3640).Click({488, -338}).Move(kAway).Wait(200); }}),
    [](const auto& info) { return std::string(info.param.mName); });

// The hall starts with the hint charging: the cover drawn over the ready plate must read as a cover, a
// picture of its own hiding nearly all of the plate, not the plate merely a little darker.
TEST(PanelScenario, TheHintsChargingCoverStandsOutFromItsButton) {
  road::CScript s;
  ToHall(s).Mark("charging").Wait(2).Close();
  const SScenarioResult r = PlayHall(s);
  const SFrame f = feedback::FrameOf(r, s.MarkOf("charging"));
  const SItem* plate = f.Last("B_hint_def");
  const SItem* cover = f.Last("Alpha_hint");
  ASSERT_TRUE(plate && cover) << hall::Problems(r);
  EXPECT_GT(cover->mOrder, plate->mOrder) << "the cover is drawn under the plate";
  hall::SPicture ready, covering;
  ASSERT_TRUE(ready.Load(plate->mTexture)) << plate->mTexture;
  ASSERT_FALSE(cover->mTexture.empty()) << "the charging cover is a plain dark shade of alpha " << cover->mAlpha;
  ASSERT_TRUE(covering.Load(cover->mTexture)) << cover->mTexture;
  ASSERT_EQ(covering.mWidth, ready.mWidth);
  ASSERT_EQ(covering.mHeight, ready.mHeight);
  // Over the plate's own shape (its opaque pixels), how much of it the cover hides.
  double hidden = 0;
  int shape = 0;
  for (int y = 0; y < ready.mHeight; ++y) {
    for (int x = 0; x < ready.mWidth; ++x) {
      if (ready.At(x, y)[3] < 200) continue;
      hidden += covering.At(x, y)[3] / 255.0;
      ++shape;
    }
  }
  ASSERT_GT(shape, 0);
  EXPECT_GT(cover->mAlpha * hidden / shape, 0.8) << "the charging cover lets the plate show through";
}

}  // namespace
