// The clock hands of back 1 played through its demo back: both hands dragged round to their targets, the
// text of a grab before winning is allowed, a release between two stops, and the skip in the middle of a drag.
#include "LevelAndRegionPlay.h"
#include "Levels/Level_1_1.h"

namespace concretetest {
namespace {

constexpr float kPi = 3.14159265f;
const qivmath::Vec3 kCentre{0, 0, 40};

class ClockHands : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_1_1>(L"Back_1_1");
    Step(*mLevel);
  }
  // Drags a hand round the centre at that radius from one screen angle to another and waits out its snap.
  // The angel hand reaches out to 130, the heart hand to 70 (and is updated first where they overlap).
  void Turn(float radius, float from, float to) {
    DragThrough(*mLevel, Arc(kCentre, radius, from, to));
    Step(*mLevel, 15);
  }
  std::unique_ptr<CNoted<CLevel_1_1>> mLevel;
};

TEST_F(ClockHands, TheAngelAtAThirdOfPiAndTheHeartAtMinusAThirdWinOnceWinningIsAllowed) {
  // The hands lie along the screen's x axis: relative to their base angle pi/2 that is -pi/2.
  EXPECT_NEAR(mLevel->HandAngle(0), -kPi / 2, 1e-4f);
  SetStory(L"find", L"B1CanWinArrows", 0);
  mLevel->OnAction(L"a_back_start", AC_RUN);  // the story does not allow winning yet
  ASSERT_FALSE(CLevel_1_1::CanWin());
  Turn(110, 0, 5 * kPi / 6);  // relative pi/3
  Turn(50, 0, kPi / 6);       // relative -pi/3
  EXPECT_NEAR(mLevel->HandAngle(0), kPi / 3, 1e-4f);
  EXPECT_NEAR(mLevel->HandAngle(1), -kPi / 3, 1e-4f);
  EXPECT_EQ(mLevel->Count(L"a_show_text_b1_1mg_no"), 2);  // one a grab
  EXPECT_EQ(Heard(L"01_Beremsya_za_strelku"), 2);
  EXPECT_EQ(Heard(L"01_Otpuskaem_strelku"), 2);
  EXPECT_EQ(mLevel->Count(L"a_final_clock_minigame_b1_1"), 0);
  mLevel->RunAction(L"a_can_win_arr_b1_1", 0, nullptr, -1);
  Step(*mLevel);
  EXPECT_EQ(mLevel->Count(L"a_final_clock_minigame_b1_1"), 1);
  EXPECT_EQ(Heard(L"01_Mini-igra_proidena"), 1);
  EXPECT_TRUE(Playing(L"Back_1_1_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Clock_done"));
  EXPECT_TRUE(gUser.mFinishedMiniGames.empty());  // the clock keeps no finished-list entry
  EXPECT_FALSE(mLevel->CanRotate());
  Step(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_final_clock_minigame_b1_1"), 1);
}

TEST_F(ClockHands, AReleaseBetweenStopsSnapsToTheNearerAndTheSkipEndsADragAndEasesBothHome) {
  ASSERT_TRUE(CLevel_1_1::CanWin());
  Turn(110, 0, 0.3f);  // relative -1.27: -pi/3 is nearer than -pi/2
  EXPECT_NEAR(mLevel->HandAngle(0), -kPi / 3, 1e-4f);
  EXPECT_EQ(mLevel->Count(L"a_show_text_b1_1mg_no"), 0);
  EXPECT_EQ(mLevel->Count(L"a_final_clock_minigame_b1_1"), 0);
  // The heart hand is held when the skip comes.
  Hover(kCentre.x + 50, kCentre.z);
  Step(*mLevel);
  mInput.mPressed = true;
  Step(*mLevel);
  ASSERT_EQ(CSpinObj::IsAnyDragging(), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(CSpinObj::IsAnyDragging(), 0);
  Step(*mLevel, 2);
  EXPECT_NE(mLevel->HandAngle(1), -kPi / 3);  // eased, not jumped
  Step(*mLevel, 15);
  EXPECT_NEAR(mLevel->HandAngle(0), kPi / 3, 1e-4f);
  EXPECT_NEAR(mLevel->HandAngle(1), -kPi / 3, 1e-4f);
  EXPECT_EQ(mLevel->Count(L"a_final_clock_minigame_b1_1"), 1);
  EXPECT_TRUE(Playing(L"Back_1_1_win"));
}

}  // namespace
}  // namespace concretetest
