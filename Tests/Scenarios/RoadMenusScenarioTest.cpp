// The main menu's screens that open over it, as a player meets them on the headless device: the more-games
// banner and the options darken what waits behind them, and the banner's way back stands clear of the main
// menu's buttons, which take no clicks while it is up.
#include <gtest/gtest.h>

#include <string>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "RoadTrace.h"

namespace {

// The screen behind a form waits darkened: the dark overlay, at its resting alpha, drawn before the form.
void ExpectDarkenedUnder(const feedback::SFrame& f, const std::string& form) {
  const feedback::SItem* dim = f.Find("Alpha_ekran");
  const feedback::SItem* top = f.Find(form, "");
  ASSERT_NE(top, nullptr) << form << " is not drawn";
  ASSERT_NE(dim, nullptr) << "nothing darkens what lies under " << form;
  EXPECT_NEAR(dim->mAlpha, 0.7, 0.02);
  EXPECT_LT(dim->mOrder, top->mOrder) << "the darkening is drawn over " << form;
}

TEST(RoadMenusScenario, MoreGamesAndTheOptionsDarkenTheMenuAndTheWayBackStandsClearOfItsButtons) {
  const std::string home = HomeWithNewPlayer("road_menus");
  ASSERT_FALSE(home.empty());
  const road::SPoint more = road::FormControl("Data/Interface/MainMenu.xml", "B_moregames", road::kMainMenuRest);
  const road::SPoint back = road::FormControl("Data/Interface/MoreGames.xml", "BOk");
  const road::SPoint options = road::FormControl("Data/Interface/MainMenu.xml", "B_options", road::kMainMenuRest);
  road::CScript s;
  road::Menu(s);
  s.Click(more).Wait(road::kFormOpen + 10).Mark("more").Click(back).Wait(road::kFormClosed + 20).Mark("menu_again");
  s.Click(options).Wait(road::kFormOpen + 10).Mark("options").Close();
  const SScenarioResult r = road::Play(home, s.Text());
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << "the run ended early";

  const feedback::SFrame atMore = feedback::FrameOf(r, s.MarkOf("more"));
  ExpectDarkenedUnder(atMore, "mg_banner");
  const feedback::SItem* way = atMore.Find("BOk", "");
  ASSERT_NE(way, nullptr) << "no way back from the banner";
  for (const char* button : {"B_play", "B_options", "B_changePlayer", "B_quit"}) {
    const feedback::SItem* under = atMore.Find(button, "");
    ASSERT_NE(under, nullptr) << button;
    EXPECT_FALSE(way->mRect.Overlaps(under->mRect)) << "the way back stands over the menu's " << button << " "
                                                     << feedback::Describe(way->mRect);
  }
  EXPECT_FALSE(road::Drew(r, s.MarkOf("menu_again"), "mg_banner")) << "the way back does not close the banner";
  ExpectDarkenedUnder(feedback::FrameOf(r, s.MarkOf("options")), "SlayderMusik");
}

}  // namespace
