// The options' volume knob and the shed's hidden-object search as the player sees them, in the real window
// under a virtual X display (1600 x 900, its 2D space as high): the music knob dragged along its track, the
// burst of a found piece spreading over the piece, and the panel keeping its colours and its readable "Objects
// left" line through the find and the diary, with the guide's button clear of the list. Where things stand
// is read from the run's own trace (the same frames), what they look like from the screenshots' pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FeedbackTrace.h"
#include "HallScenario.h"
#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using feedback::SRect;

int Distance(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}
int Luma(const unsigned char* c) { return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000; }

struct SShot : SScreenshot {
  const unsigned char* At(double x, double y) const { return Pixel(static_cast<int>(x), static_cast<int>(y)); }
  template <typename F>
  void Each(const SRect& r, F f) const {
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(height, static_cast<int>(r.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(width, static_cast<int>(r.right)); ++x) f(x, y, Pixel(x, y));
  }
  // The colour most of the rectangle shows: what lies behind a line of text.
  std::vector<unsigned char> Ground(const SRect& r) const {
    std::map<std::vector<unsigned char>, int> seen;
    Each(r, [&](int, int, const unsigned char* c) { ++seen[{c[0], c[1], c[2]}]; });
    std::vector<unsigned char> best{0, 0, 0};
    int most = 0;
    for (const auto& [colour, n] : seen)
      if (n > most) most = n, best = colour;
    return best;
  }
  // Pixels of the rectangle that stand out from its ground by at least `luma` in brightness, either way.
  int Letters(const SRect& r, int luma) const {
    const std::vector<unsigned char> ground = Ground(r);
    int n = 0;
    Each(r, [&](int, int, const unsigned char* c) { n += std::abs(Luma(c) - Luma(ground.data())) >= luma; });
    return n;
  }
};

TEST(FindRealWindow, TheKnobFollowsTheDragTheBurstCoversTheFindAndThePanelStaysReadable) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // A player made beforehand: the menu's intro can be skipped.
  const std::string home = HomeWithNewPlayer("find_window_home");
  ASSERT_FALSE(home.empty());
  const std::string folder = MakeTempFolder("find_window");
  auto shot = [&](const char* name) { return folder + "/" + name + ".png"; };
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::Menu(s);
  // Options: the music knob, at the track's right end, taken and dragged left; the options are cancelled.
  const road::SPoint options = road::FormControl("Data/Interface/MainMenu.xml", "B_options", road::kMainMenuRest);
  const road::SPoint cancel = road::FormControl("Data/Interface/OptionsMenu.xml", "BCancel", road::kFormRest);
  const road::SPoint track = road::ControlPlace("Data/Interface/OptionsMenu.xml", "SlayderMusik");
  s.Click(options).Wait(road::kFormOpen + 10).Command("screenshot " + shot("options")).Mark("options");
  const road::SPoint knob{track.x + 150, track.z};
  s.Command("down " + std::to_string(knob.x) + " " + std::to_string(knob.z)).Wait(3);
  for (float x : {knob.x - 50, knob.x - 100}) s.Command("move " + std::to_string(x) + " " + std::to_string(knob.z)).Wait(3);
  s.Command("up " + std::to_string(knob.x - 100) + " " + std::to_string(knob.z)).Wait(5);
  s.Command("screenshot " + shot("dragged")).Mark("dragged").Click(cancel).Wait(road::kFormClosed + 10);
  // The bonus chapter's hall, its door to the shed; the cursor rests in the scene, away from the panel.
  const std::string shed = hall::Door("Back_Shed_Hog");  // its place moves as doors are added
  s.Key("b").Wait(120).Command(shed.substr(0, shed.size() - 1), 2).Wait(74).Move({0, 100}).Wait(60);
  s.Command("screenshot " + shot("shed")).Mark("shed");
  // The first piece found: its burst a few frames on, the panel once its name has landed.
  s.Click(road::ShedPiece(1)).Wait(4).Command("screenshot " + shot("burst")).Mark("burst");
  s.Wait(60).Command("screenshot " + shot("found")).Mark("found");
  // The diary opened from the panel (which slides away under it), then closed.
  const road::SPoint diary{p.mDiary.x, p.mDiary.z - road::PanelDown(900)};
  s.Move(diary).Wait(40).Click(diary).Wait(80).Command("screenshot " + shot("diary")).Mark("diary");
  s.Click(p.mDiaryClose).Wait(90).Move({0, 100}).Wait(40).Command("screenshot " + shot("after")).Mark("after");
  s.Wait(2).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mTrace = true;     // where the knob, the piece, its burst and the panel's parts were drawn
  window.mTestKeys = true;  // the bonus chapter by its key
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  // A screenshot shows the frame drawn before its command's (its mark follows the command).
  auto placed = [&](const char* mark) { return feedback::FrameOf(r, s.MarkOf(mark) - 2); };
  std::map<std::string, SShot> shots;
  for (const char* name : {"options", "dragged", "shed", "burst", "found", "diary", "after"})
    ASSERT_TRUE(shots[name].Load(shot(name))) << "no screenshot " << name << "\n" << r.mStdErr;

  {
    SCOPED_TRACE("the music knob dragged");
    const SFrame open = placed("options"), dragged = placed("dragged");
    const SItem* before = open.Find("mn_thumb");  // the music knob, the first of the three
    const SItem* after = dragged.Find("mn_thumb");
    ASSERT_TRUE(before && after);
    ASSERT_LT(after->mRect.CentreX(), before->mRect.CentreX() - 60) << "the trace has the knob where it was";
    const SShot& was = shots["options"];
    const SShot& now = shots["dragged"];
    const double y = before->mRect.top + 5;  // the knob's top, above the track and the cursor
    const unsigned char* knobColour = was.At(before->mRect.CentreX(), y);
    // The knob's picture is at its new place, and the track shows where it was.
    EXPECT_LT(Distance(now.At(after->mRect.CentreX(), y), knobColour), 40)
        << Colour(now.At(after->mRect.CentreX(), y)) << " where the knob went, the knob is " << Colour(knobColour);
    EXPECT_GT(Distance(now.At(before->mRect.CentreX(), y), knobColour), 100)
        << "the knob still shows where it was: " << Colour(now.At(before->mRect.CentreX(), y));
  }
  {
    SCOPED_TRACE("the burst over the found piece");
    const SFrame f = placed("burst");
    const SItem* piece = f.Find("HK_shed_01");
    ASSERT_NE(piece, nullptr);
    // The burst's sparks about the piece: what has grown much brighter since the shot before the find,
    // leaving out the piece (it grows as it goes) and the cursor (it was elsewhere).
    const SShot& burst = shots["burst"];
    const SShot& before = shots["shed"];
    const SRect around{piece->mRect.left - 120, piece->mRect.top - 120, piece->mRect.right + 120, piece->mRect.bottom + 120};
    const SRect grown{piece->mRect.left - 10, piece->mRect.top - 10, piece->mRect.right + 10, piece->mRect.bottom + 10};
    const SItem* cursor = f.Find(f.Cursor(), "cursor");
    ASSERT_NE(cursor, nullptr);
    double sx = 0, sy = 0;
    int n = 0, left = 0, right = 0;
    burst.Each(around, [&](int x, int y, const unsigned char* c) {
      if (grown.Contains(x, y) || cursor->mRect.Contains(x, y) || Luma(c) < Luma(before.Pixel(x, y)) + 60) return;
      sx += x, sy += y, ++n;
      left += x < piece->mRect.left;
      right += x > piece->mRect.right;
    });
    ASSERT_GT(n, 100) << "no burst about the piece " << feedback::Describe(piece->mRect);
    EXPECT_NEAR(sx / n, piece->mRect.CentreX(), 12) << "the burst's sparks stand beside the piece";
    EXPECT_NEAR(sy / n, piece->mRect.CentreY(), 12);
    EXPECT_GT(right, n / 5) << left << " sparks left of the piece, " << right << " right of it";
    EXPECT_GT(left, n / 5) << left << " sparks left of the piece, " << right << " right of it";
  }
  {
    SCOPED_TRACE("the panel through the find and the diary");
    const SFrame f = placed("shed");
    const SItem* line = f.Text("Objects left: 16");
    const SItem* list = f.Find("panel_hog");
    const SItem* guide = f.Find("b_strategy");
    ASSERT_TRUE(line && list && guide);
    const SShot& shed = shots["shed"];
    const std::vector<unsigned char> strip = shed.Ground(line->mRect), paper = shed.Ground(list->mRect);
    const int letters = shed.Letters(line->mRect, 40);
    // The count's light letters stand out on the gold strip.
    EXPECT_GT(letters, 100) << "the count is lost on its strip " << Colour(strip.data());
    // The guide's button stands clear of the list: the first entry's dark red letters are seen.
    for (const SItem& t : f.mTexts)
      EXPECT_FALSE(guide->mRect.Overlaps(t.mRect)) << "the guide's button covers " << t.mName;
    const SItem* first = f.Text("Hammer");
    ASSERT_NE(first, nullptr);
    int red = 0;
    shed.Each(first->mRect, [&](int, int, const unsigned char* c) { red += c[0] > 110 && c[1] < 60 && c[2] < 60; });
    EXPECT_GT(red, 100) << "the list's first entry is hidden";

    for (const char* mark : {"found", "diary", "after"}) {
      SCOPED_TRACE(mark);
      const SFrame g = placed(mark);
      const SItem* count = g.Text("Objects left: 15");
      ASSERT_NE(count, nullptr);
      const SShot& now = shots[mark];
      const std::vector<unsigned char> ground = now.Ground(count->mRect);
      EXPECT_LT(Distance(ground.data(), strip.data()), 20) << "the strip is " << Colour(ground.data()) << ", was " << Colour(strip.data());
      EXPECT_GT(now.Letters(count->mRect, 40), letters * 7 / 10) << "the count's letters fade into the strip";
      // The list's ground keeps its colour where it is seen (the diary slides the panel under the screen).
      if (const SItem* under = g.Find("panel_hog"); under && under->mRect.bottom <= now.height) {
        const std::vector<unsigned char> seen = now.Ground(under->mRect);
        EXPECT_LT(Distance(seen.data(), paper.data()), 20) << "the list is " << Colour(seen.data()) << ", was " << Colour(paper.data());
      }
    }
  }
}

}  // namespace
