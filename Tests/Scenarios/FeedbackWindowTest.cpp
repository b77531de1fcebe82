// The interface's feedback as the player sees it, in the real window under a virtual X display: a saved
// game (made by a headless run into the tutorial) is continued through the menus, with screenshots of the
// player list over the menu, the tutorial's hint box, the magnifier over the lake's jetty with the hint
// button recharging, and the Esc menu over the lake. Where things stand is read from the run's own trace (the
// same frames), what they look like from the screenshots' pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using feedback::SRect;

struct SShot : SScreenshot {
  bool Has(double x, double y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  const unsigned char* At(double x, double y) const {
    const int px = std::clamp(static_cast<int>(x), 0, width - 1), py = std::clamp(static_cast<int>(y), 0, height - 1);
    return &rgb[(static_cast<size_t>(py) * width + px) * 3];
  }
  int Grey(double x, double y) const {
    const unsigned char* c = At(x, y);
    return c[0] + c[1] + c[2];
  }
  // The share of the rectangle's pixels within `tolerance` of the colour.
  double Share(const SRect& r, const unsigned char* colour, int tolerance) const {
    int near = 0, all = 0;
    for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y) {
      for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x) {
        const unsigned char* c = At(x, y);
        ++all;
        if (std::abs(c[0] - colour[0]) + std::abs(c[1] - colour[1]) + std::abs(c[2] - colour[2]) <= tolerance) ++near;
      }
    }
    return all ? static_cast<double>(near) / all : 0;
  }
};

TEST(FeedbackRealWindow, TheListTheHintBoxTheCursorTheRechargeAndTheEscMenuLookRight) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const road::SPlaces& p = road::Places();
  // The saved game: a new player's start, the opening cut-scene and the difficulty choice; the tutorial's
  // room waits with its first hint, and the hint button has been charging for ten seconds of its thirty.
  road::CScript start;
  road::FirstStart(start);
  road::Intro(start);
  start.Wait(road::kTutorialForm).Click(p.mCasual).Wait(600).Close();
  const std::string home = HomeSavedBy("feedback_window", start.Text());
  ASSERT_FALSE(home.empty());
  const std::string folder = MakeTempFolder("feedback_window_shots");
  auto shot = [&](const char* name) { return folder + "/" + name + ".png"; };
  road::CScript s;
  road::Menu(s);
  s.Command("screenshot " + shot("menu")).Mark("menu");
  s.Click(p.mMainChange).Wait(road::kFormOpen).Command("screenshot " + shot("players")).Mark("players");
  s.Click(p.mListCancel).Wait(road::kFormClosed + 10);
  road::PlayMain(s);
  s.Wait(120).Command("screenshot " + shot("hint")).Mark("hint");
  // The rest of the tutorial, its first room's clicks replayed. The window's full screen of 1600 x 900 has a
  // 2D space as high, so the panel's strip stands at the screen's bottom edge, below the scene's.
  road::TutorialFrom(s, road::ERoom::First, road::EDifficulty::Casual, road::PanelDown(900));
  s.Wait(30).Move(p.mJetty).Wait(3).Command("screenshot " + shot("jetty")).Mark("jetty");
  s.Key("escape").Wait(road::kFormOpen).Command("screenshot " + shot("esc")).Mark("esc").Wait(2).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mTrace = true;
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  // A screenshot shows the frame drawn before its command's (its mark follows the command): the trace of that
  // frame places what it shows.
  auto placed = [&](const char* mark) { return feedback::FrameOf(r, s.MarkOf(mark) - 2); };

  SShot menu, players, hint, jetty, esc;
  std::string problems;
  for (const std::string& m : r.LogMessages())
    if (m.find("creenshot") != std::string::npos || m.find("rror") != std::string::npos) problems += m + "\n";
  ASSERT_TRUE(menu.Load(shot("menu"))) << r.mStdErr << problems;
  ASSERT_TRUE(players.Load(shot("players")) && hint.Load(shot("hint")) && jetty.Load(shot("jetty")) &&
              esc.Load(shot("esc")));

  {
    SCOPED_TRACE("the player list darkens the menu and marks the current player");
    const SFrame f = placed("players");
    const SItem* panel = f.Find("Back", "form");
    const SItem* mark = f.Find("ListName", "form");
    ASSERT_TRUE(panel && mark);
    // Left of the list's panel the menu shows through, darkened.
    const double x = panel->mRect.left / 2, y = panel->mRect.CentreY();
    EXPECT_LT(players.Grey(x, y), menu.Grey(x, y) * 0.6 + 10) << Colour(players.At(x, y)) << " was " << Colour(menu.At(x, y));
    // The marked row stands out from an empty row below it.
    const double mx = mark->mRect.right - 8, below = mark->mRect.CentreY() + 3 * mark->mRect.Height();
    const unsigned char* row = players.At(mx, mark->mRect.CentreY());
    const unsigned char* empty = players.At(mx, below);
    EXPECT_GT(std::abs(row[0] - empty[0]) + std::abs(row[1] - empty[1]) + std::abs(row[2] - empty[2]), 60)
        << Colour(row) << " against " << Colour(empty);
  }
  {
    SCOPED_TRACE("the hint box's title on the box");
    const SFrame f = placed("hint");
    const SItem* box = f.Find("hm_back");
    const SItem* title = f.Text("Tutorial");
    ASSERT_TRUE(box && title);
    ASSERT_TRUE(hint.Has(box->mRect.left + 4, box->mRect.top + 4));
    // The box's own colour, at its corner, fills most of the title's line around the letters.
    const unsigned char* paper = hint.At(box->mRect.left + 4, box->mRect.top + 4);
    EXPECT_GT(hint.Share(title->mRect, paper, 40), 0.4) << "paper " << Colour(paper) << " title " << feedback::Describe(title->mRect);
    // Its letters stand out from the paper: some of the title's pixels are far darker than it.
    int darkest = 3 * 255;
    for (double y = title->mRect.top; y < title->mRect.bottom; ++y)
      for (double x = title->mRect.left; x < title->mRect.right; ++x) darkest = std::min(darkest, hint.Grey(x, y));
    EXPECT_LT(darkest, hint.Grey(box->mRect.left + 4, box->mRect.top + 4) - 300) << "the title's letters are lost on the paper";
  }
  {
    SCOPED_TRACE("the magnifier over the jetty");
    const SFrame f = placed("jetty");
    EXPECT_EQ(f.Cursor(), "cur_lupa");
    const SItem* cursor = f.Find("cur_lupa", "cursor");
    ASSERT_NE(cursor, nullptr);
    // The magnifier's gold rim round its lens, whose middle is the hot spot (12, 12 of its 32 pixels): the rim
    // crosses the column of the hot spot between pixels 4 and 5.
    const double x = cursor->mRect.left + cursor->mRect.Width() * 12 / 32, y = cursor->mRect.top + cursor->mRect.Height() * 4.5 / 32;
    const unsigned char* lens = jetty.At(x, y);
    EXPECT_TRUE(lens[0] > 170 && lens[1] > 150 && lens[0] > lens[2] + 60) << Colour(lens);
  }
  {
    SCOPED_TRACE("the hint button recharging under its cover");
    const SFrame f = placed("jetty");
    const SItem* button = f.Find("B_hint_dis");
    const SItem* cover = f.Find("Alpha_hint");
    ASSERT_TRUE(button && cover);
    ASSERT_TRUE(jetty.Has(cover->mRect.left, cover->mRect.top) && jetty.Has(cover->mRect.right, cover->mRect.bottom))
        << "the cover is off the screen: " << feedback::Describe(cover->mRect);
    ASSERT_GT(button->mRect.bottom - cover->mRect.bottom, 6) << "nothing uncovered yet";
    const double x = button->mRect.CentreX();
    const int covered = jetty.Grey(x, cover->mRect.top + 3), uncovered = jetty.Grey(x, button->mRect.bottom - 3);
    EXPECT_GT(uncovered, covered * 1.6) << Colour(jetty.At(x, cover->mRect.top + 3)) << " over "
                                        << Colour(jetty.At(x, button->mRect.bottom - 3));
  }
  {
    SCOPED_TRACE("the Esc menu darkens the lake");
    const SFrame f = placed("esc");
    const SItem* panel = f.Find("Back", "form");
    ASSERT_NE(panel, nullptr);
    const double x = panel->mRect.left / 2 + 100, y = panel->mRect.CentreY();
    EXPECT_LT(esc.Grey(x, y), jetty.Grey(x, y) * 0.6 + 10) << Colour(esc.At(x, y)) << " was " << Colour(jetty.At(x, y));
  }
}

}  // namespace
