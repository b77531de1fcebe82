// The code close-ups of backs 12, 24 and 9 opened over their levels and played through their demo backs: each
// code entered as worked out from its order, a wrong entry, the code not yet given, and the skip.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include "LevelAndRegionPlay.h"
#include "SceneFixture.h"
#include "Levels/Region_12_2.h"
#include "Levels/Region_24_1.h"
#include "Levels/Region_9_1.h"

namespace concretetest {
namespace {

// Plays three code close-ups, each opened over its level, by clicking their named zones and
// reading back the pressed state, the counts of actions run, the sounds and the draws. The six
// buttons want an order and answer at the wrong press, the bricks want a certain set pushed in,
// and the last code wants three presses in order and wins after a delay. Story values decide
// whether a code may win, so a test that changes one sends a_back_start for the region to start
// again with it. Zone names count from 1, the state queries from 0.
class SixButtons : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mRegion12 = EnterRegion<CRegion_12_2>(L"Back_12_reg_2", L"Back_12");
  }
  // The tests read the result right after this click, with no further frame, unlike the bricks'
  // Toggle.
  void Press(int number) { ClickZone(*mRegion12, fmt::format(L"TM_Knopka{}", number)); }
  std::unique_ptr<CNoted<CRegion_12_2>> mRegion12;
};

TEST_F(SixButtons, TheSixButtonsInTheirOrderWinAtTheSixthPress) {
  ASSERT_TRUE(mRegion12->CanWin());  // the demo's first visit gives the note
  EXPECT_TRUE(Has(Drawn(*mEngine.core, *mRegion12), "S_Zapiska"));  // and shows it beside the buttons
  // Five right presses of the order 6, 2, 4, 5, 1, 3 stay in without winning; the sixth wins in
  // its own click, with no added frame.
  for (int number : {6, 2, 4, 5, 1}) Press(number);
  for (int number : {6, 2, 4, 5, 1}) EXPECT_TRUE(mRegion12->IsPressed(number - 1)) << number;
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 0);
  Press(3);
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 1);
  EXPECT_TRUE(Playing(L"Back_12_reg_2_win"));
  EXPECT_TRUE(mRegion12->IsObjectVisible(L"S_Code_done"));
  EXPECT_EQ(Heard(L"12_Utaplivaem_knopku"), 6);
  mRegion12->RunAction(L"a_skip_buttons_b12_reg2", 0, nullptr, -1);  // won already
  // A skip from an unsolved board wins within 20 frames, so 30 are enough for a second win to
  // show.
  Step(*mRegion12, 30);
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 1);
}

TEST_F(SixButtons, AWrongPressSpringsBackIgnoringPressesAndTheSkipPressesEveryButton) {
  Press(6);
  Press(1);  // the second is button 2
  Press(2);  // ignored while the buttons spring back
  EXPECT_FALSE(mRegion12->IsPressed(1));
  // The return sound has played after 16 frames; the buttons are checked as out one frame later.
  Step(*mRegion12, 16);
  EXPECT_EQ(Heard(L"12_Knopki_vozvraschayutsya"), 1);
  Step(*mRegion12);
  for (int b = 0; b < CRegion_12_2::kButtons; ++b) EXPECT_FALSE(mRegion12->IsPressed(b)) << b;
  mRegion12->RunAction(L"a_skip_buttons_b12_reg2", 0, nullptr, -1);
  Step(*mRegion12, 10);
  // Showing the code and winning are separate steps of the skip: after ten frames the buttons are
  // in and the win is still pending, after twenty it has run.
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 0);
  for (int b = 0; b < CRegion_12_2::kButtons; ++b) EXPECT_TRUE(mRegion12->IsPressed(b)) << b;
  Step(*mRegion12, 10);
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 1);
}

TEST_F(SixButtons, WithoutTheNoteEveryPressSpringsBackAndTheSkipOnlyStopsThePuzzle) {
  SetStory(L"find", L"test_zapiska_mg_b12", 0);
  mRegion12->OnAction(L"a_back_start", AC_RUN);
  ASSERT_TRUE(mRegion12->IsActive());
  // Button 6 is the right first press, so it springs back for want of the note and not because of
  // the order.
  Press(6);
  EXPECT_EQ(mRegion12->Count(L"a_dont_nowmgb12"), 1);
  Step(*mRegion12, 17);
  EXPECT_FALSE(mRegion12->IsPressed(5));
  mRegion12->RunAction(L"a_skip_buttons_b12_reg2", 0, nullptr, -1);
  Step(*mRegion12, 30);
  EXPECT_FALSE(mRegion12->IsActive());
  EXPECT_EQ(mRegion12->Count(L"a_win_game_b12r2"), 0);
  // A note with the story's "not now" disables the buttons.
  SetStory(L"find", L"test_zapiska_mg_b12", 1);
  // The note is given again just above, so this second value alone keeps the puzzle inactive.
  SetStory(L"find", L"test_dont_win_game_b12r2", 3);
  mRegion12->OnAction(L"a_back_start", AC_RUN);
  EXPECT_FALSE(mRegion12->IsActive());
}

class Bricks : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mRegion24 = EnterRegion<CRegion_24_1>(L"Back_24_reg_1", L"Back_24");
  }
  // The same call pushes a brick in or pulls it out. Without the extra frame, IsIn would still
  // give the state before the click.
  void Toggle(int number) {
    ClickZone(*mRegion24, fmt::format(L"T_Kirpich_{:02d}", number));
    Step(*mRegion24);  // taken on the release
  }
  std::unique_ptr<CNoted<CRegion_24_1>> mRegion24;
};

TEST_F(Bricks, BricksFourFiveSevenAndEightInWinOnTheFollowingFrame) {
  EXPECT_TRUE(Has(Drawn(*mEngine.core, *mRegion24), "S_Zapiska"));  // the note's sketch of the wall
  Toggle(1);  // a wrong brick in, and out again
  EXPECT_TRUE(mRegion24->IsIn(0));
  Toggle(1);
  EXPECT_FALSE(mRegion24->IsIn(0));
  EXPECT_EQ(Heard(L"24_Kirpichi_vozvraschayutsya"), 1);
  // Given out of numerical order on purpose: what counts is which bricks are in.
  for (int number : {8, 4, 7, 5}) Toggle(number);
  Step(*mRegion24);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 1);
  EXPECT_TRUE(Playing(L"Back_24_reg_1_win"));
  // Brick 1 going in once and the four code bricks make five; pulling brick 1 out played the other
  // sound.
  EXPECT_EQ(Heard(L"24_Nazhimaem_na_kirpich"), 5);
  EXPECT_EQ(mRegion24->Count(L"a_test_text_b24r1"), 0);
  mRegion24->RunAction(L"a_skip_buttons_b24r1", 0, nullptr, -1);
  Step(*mRegion24, 30);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 1);
}

// The frame that wins still answers the bricks: the highlight of the brick under the cursor rises there.
TEST_F(Bricks, TheWinningFrameStillLightsTheBrickUnderTheCursor) {
  for (int number : {8, 4, 7}) Toggle(number);
  ClickZone(*mRegion24, L"T_Kirpich_05");
  Step(*mRegion24);  // the release: the last brick goes in
  // The win must still be pending here, or the next frame would not be the winning one.
  ASSERT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 0);
  const qivmath::Vec3 first = Seen(*mRegion24, L"T_Kirpich_01");
  // The cursor moves before the step, so a glow on brick 1 (index 0) can come from the winning
  // frame alone.
  Hover(first.x, first.z);
  Step(*mRegion24);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 1);
  EXPECT_GT(mRegion24->Glow(0), 0.0f) << "the winning frame skipped the bricks";
}

// Each frame a brick pulled out is drawn twice, then its highlight over it (under the cursor); one pushed in
// once, as its pushed-in picture.
TEST_F(Bricks, AnOutBrickIsDrawnTwiceUnderItsHighlightAndAnInBrickOnceAsPushedIn) {
  Toggle(4);
  const qivmath::Vec3 first = Seen(*mRegion24, L"T_Kirpich_01");
  Hover(first.x, first.z);
  Step(*mRegion24, 5);
  ASSERT_GT(mRegion24->Glow(0), 0.0f);
  // The region is rendered by itself between Begin and End, so that the draws counted below are
  // its own.
  qivcore::CRenderSystem* render = mEngine.core->GetRender();
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  (void)mRegion24->Render();
  render->End();
  for (int n = 1; n <= CRegion_24_1::kBricks; ++n) {
    SCOPED_TRACE(n);
    const std::wstring out = fmt::format(L"S_Kirpich_{:02d}", n), in = fmt::format(L"S_KirpichPush_{:02d}", n);
    std::vector<std::string> outDraws;
    int inDraws = 0;
    for (const qivcore::SDrawRecord& d : render->GetLastFrameDraws()) {
      if (d.mKind != "mesh") continue;
      // Styles are kept in draw order, so the comparison below checks the sequence as well as the
      // number: brick 1 gives two plain draws, then the overlay.
      if (d.mName == out) outDraws.push_back(d.mStyle);
      inDraws += d.mName == in;
    }
    if (n == 4) {
      EXPECT_TRUE(outDraws.empty());
      EXPECT_EQ(inDraws, 1);
    } else {  // the highlight only on the brick under the cursor
      const std::vector<std::string> twice = {"", ""}, lit = {"", "", "overlay"};
      EXPECT_EQ(outDraws, n == 1 ? lit : twice);
      EXPECT_EQ(inDraws, 0);
    }
  }
}

TEST_F(Bricks, WithoutTheCodeAClickTogglesAndTellsNoHighlightRisesAndTheSkipWinsOnlyWithIt) {
  SetStory(L"find", L"test_zapiska_mg_b24r1", 0);
  mRegion24->OnAction(L"a_back_start", AC_RUN);
  // These are the winning bricks, so the missing code alone holds back the win; each of the four
  // clicks tells its text.
  for (int number : {4, 5, 7, 8}) Toggle(number);
  Step(*mRegion24, 3);
  EXPECT_TRUE(mRegion24->IsIn(3));
  EXPECT_EQ(mRegion24->Count(L"a_test_text_b24r1"), 4);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 0);
  Hover(Seen(*mRegion24, L"T_Kirpich_02").x, Seen(*mRegion24, L"T_Kirpich_02").z);
  Step(*mRegion24, 5);
  EXPECT_EQ(mRegion24->Glow(1), 0.0f);
  mRegion24->RunAction(L"a_skip_buttons_b24r1", 0, nullptr, -1);
  Step(*mRegion24, 30);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 0);
  SetStory(L"find", L"test_zapiska_mg_b24r1", 1);
  mRegion24->OnAction(L"a_back_start", AC_RUN);
  // Brick 2 is not in the code, so the skip has to take it out as well as push the others in.
  Toggle(2);
  mRegion24->RunAction(L"a_skip_buttons_b24r1", 0, nullptr, -1);
  Step(*mRegion24, 20);
  EXPECT_EQ(mRegion24->Count(L"a_win_game_b24r1"), 1);
  // Counted from 0, indices 3, 4 and from 6 up stand for bricks 4, 5, 7 and 8.
  for (int b = 0; b < CRegion_24_1::kBricks; ++b) EXPECT_EQ(mRegion24->IsIn(b), b == 3 || b == 4 || b >= 6) << b;
}

class ButtonCode : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mRegion9 = EnterRegion<CRegion_9_1>(L"Back_9_reg_1", L"Back_9");
    mRegion9->RunAction(L"a_run_minigame_scale_b9_reg1", 0, nullptr, -1);
  }
  void Press(int number) { ClickZone(*mRegion9, fmt::format(L"T_Knopka_{:02d}", number)); }
  std::unique_ptr<CNoted<CRegion_9_1>> mRegion9;
};

TEST_F(ButtonCode, TwoFiveFourOpensTheWayHalfASecondLater) {
  EXPECT_TRUE(Has(Drawn(*mEngine.core, *mRegion9), "S_Zapiska"));  // the note with the code's symbols
  Press(2);
  Press(5);
  Press(4);
  EXPECT_EQ(Heard(L"09_Nazhimaem_knopku"), 3);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 0);
  // The third press leaves the win pending; these 16 frames cover its delay.
  Step(*mRegion9, 16);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 1);
  EXPECT_TRUE(Playing(L"Back_9_reg_1_win"));
  EXPECT_FALSE(mRegion9->IsPlaying());
  mRegion9->RunAction(L"a_skip_buttons_b9_reg1", 0, nullptr, -1);  // won already
  Step(*mRegion9, 30);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 1);
}

TEST_F(ButtonCode, AWrongOrderSpringsBackWithItsTextAndTheCounterStartsAgain) {
  // The right three buttons in the wrong order. The counter is back at 0 at once, while the
  // buttons need more frames to come out.
  Press(5);
  Press(2);
  Press(4);
  EXPECT_EQ(mRegion9->Count(L"a_dont_now_text1_b9r1"), 1);
  EXPECT_EQ(mRegion9->PressCount(), 0);
  Press(1);  // ignored while the buttons spring back
  EXPECT_FALSE(mRegion9->IsPressed(0));
  Step(*mRegion9, 16);
  EXPECT_EQ(Heard(L"09_Knopki_vozvratilis"), 1);
  for (int b = 0; b < CRegion_9_1::kButtons; ++b) EXPECT_FALSE(mRegion9->IsPressed(b)) << b;
  // A press left over in the counter would shift this second try, so its win shows that counting
  // began again.
  Press(2);
  Press(5);
  Press(4);
  Step(*mRegion9, 16);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 1);
}

TEST_F(ButtonCode, ARightCodeThatCannotWinSpringsBackAndTheSkipWaitsThenShowsTheCodePressed) {
  SetStory(L"find", L"test_pudru_visipali_b9", 0);
  mRegion9->OnAction(L"a_back_start", AC_RUN);
  mRegion9->RunAction(L"a_run_minigame_scale_b9_reg1", 0, nullptr, -1);
  Press(2);
  Press(5);
  Press(4);
  // Longer than the 16 frames a win takes, and long enough for the buttons to be out before the
  // next presses.
  Step(*mRegion9, 20);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 0);
  // The sum covers both texts: a right code that cannot win springs back without either.
  EXPECT_EQ(mRegion9->Count(L"a_dont_now_text1_b9r1") + mRegion9->Count(L"a_dont_now_text2_b9r1"), 0);
  EXPECT_EQ(mRegion9->PressCount(), 0);
  for (int b = 0; b < CRegion_9_1::kButtons; ++b) EXPECT_FALSE(mRegion9->IsPressed(b)) << b;
  Press(1);
  Press(2);
  Press(3);
  EXPECT_EQ(mRegion9->Count(L"a_dont_now_text2_b9r1"), 1);
  mRegion9->RunAction(L"a_skip_buttons_b9_reg1", 0, nullptr, -1);
  Step(*mRegion9, 30);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 0);  // waits for winning to be allowed
  // Not the action sent at the start, which has "scale" in its name. This one releases the waiting
  // skip: a frame later buttons 2, 4 and 5 are in, and the win follows within 16 more.
  mRegion9->RunAction(L"a_run_minigame_b9_reg1", 0, nullptr, -1);
  Step(*mRegion9);
  for (int b = 0; b < CRegion_9_1::kButtons; ++b) EXPECT_EQ(mRegion9->IsPressed(b), b == 1 || b == 3 || b == 4) << b;
  Step(*mRegion9, 16);
  EXPECT_EQ(mRegion9->Count(L"a_win_game_b9r1"), 1);
}

}  // namespace
}  // namespace concretetest
