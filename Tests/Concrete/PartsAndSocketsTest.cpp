// The parts and sockets of back 40 played through its demo back: every part carried into its socket in an
// order the unlock table allows, a locked part, drops by either button, a part on its way back, the skip, and
// a game whose parts were all seated before.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "HeldButtonPlay.h"
#include "Levels/Level_40_MG25.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {
namespace {

class PartsAndSockets : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_40_MG25>>();
    Enter(*mLevel, L"Back_40_MG25");
    mLevel->RunAction(L"B40_MG_25_start", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  qivmath::Vec3 Zone(const wchar_t* prefix, int k) {
    return mLevel->GetTriangleObject(fmt::format(L"{}_{:02d}", prefix, CLevel_40_MG25::kNumbers[k]))->GetPosition3D();
  }
  void Carry(int k) {
    Tap(*mLevel, Zone(L"TK_B", k));
    ASSERT_EQ(mLevel->GetHeld(), k);
    Tap(*mLevel, Zone(L"TK_F", k), 12);  // the flight: 2000 units a second
  }
  std::unique_ptr<CHeard<CLevel_40_MG25>> mLevel;
};

TEST_F(PartsAndSockets, EveryPartSeatedInAnOrderTheUnlocksAllowCompletesOnce) {
  // Part 3 (number 3) is free; seating it frees 4, 5, 6, 7, 8; 5 frees 1; 1 frees 0 and 2; 7 frees 9; 8 frees 10.
  for (int k : {3, 4, 5, 6, 7, 8, 1, 0, 2, 9, 10}) {
    ASSERT_EQ(mLevel->GetState(k), CLevel_40_MG25::kUnlocked) << k;
    Carry(k);
    ASSERT_EQ(mLevel->GetState(k), CLevel_40_MG25::kSeated) << k;
    EXPECT_EQ(mLevel->Count(fmt::format(L"B40_MG25_used_part_{:02d}", k + 1)), 1) << k;
  }
  EXPECT_EQ(mLevel->Count(L"B40_MG25_complete"), 1);
  EXPECT_EQ(Heard(L"Back_40_MG25_win"), 1);
  EXPECT_EQ(Heard(L"40_Vstavlyaem_detal"), 11);
  EXPECT_EQ(Heard(L"40_Berem_detal"), 11);
  Frames(*mLevel, 5);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 5);
  EXPECT_EQ(mLevel->Count(L"B40_MG25_complete"), 1);
}

TEST_F(PartsAndSockets, LockedOrDroppedPartsFallBackAndAFallingPartCannotBePicked) {
  const qivmath::Vec3 home = mLevel->PartPosition(0);
  Tap(*mLevel, Zone(L"TK_B", 0));  // locked: carried, but its socket drops it
  ASSERT_EQ(mLevel->GetHeld(), 0);
  Tap(*mLevel, Zone(L"TK_F", 0));
  EXPECT_EQ(mLevel->GetHeld(), CLevel_40_MG25::kNone);
  EXPECT_EQ(Heard(L"40_Detal_padaet"), 1);
  EXPECT_TRUE(mLevel->IsFlying(0));
  Tap(*mLevel, Zone(L"TK_B", 0));  // on its way back: not picked
  EXPECT_EQ(mLevel->GetHeld(), CLevel_40_MG25::kNone);
  Frames(*mLevel, 12);
  EXPECT_EQ(mLevel->PartPosition(0), home);
  Tap(*mLevel, Zone(L"TK_B", 3));
  mHeldInput.mRightDown = true;  // the right button drops the carried part; with empty hands it does nothing
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->GetHeld(), CLevel_40_MG25::kNone);
  Frames(*mLevel, 1);
  mHeldInput.mRightDown = false;
  EXPECT_EQ(Heard(L"40_Detal_padaet"), 2);
  Frames(*mLevel, 12);
  Tap(*mLevel, Zone(L"TK_B", 3));  // dropped where it lies: a flight of no length lands at once
  Tap(*mLevel, Zone(L"TK_B", 3));
  Frames(*mLevel, 1);
  EXPECT_FALSE(mLevel->IsFlying(3));
  EXPECT_TRUE(std::isfinite(mLevel->PartPosition(3).x));
  EXPECT_EQ(mLevel->GetState(3), CLevel_40_MG25::kUnlocked);
}

TEST_F(PartsAndSockets, TheSkipWaitsForTheStartAndAGameSeatedBeforeCompletesOnce) {
  ASSERT_EQ(mLevel->Start(1), 1);  // not started yet
  const qivmath::Vec3 home = mLevel->PartPosition(5);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 20);
  EXPECT_EQ(mLevel->PartPosition(5), home);
  mLevel->RunAction(L"B40_MG_25_start", 0, nullptr, -1);
  Frames(*mLevel, 20);
  for (int k = 0; k < CLevel_40_MG25::kParts; ++k) EXPECT_EQ(mLevel->GetState(k), CLevel_40_MG25::kSeated) << k;
  EXPECT_EQ(mLevel->Count(L"B40_MG25_complete"), 1);
  EXPECT_EQ(mLevel->Count(L"B40_MG25_used_part_06"), 1);

  for (int k = 1; k <= CLevel_40_MG25::kParts; ++k) SetStory(L"find", fmt::format(L"B40_MG25_apply_part_{:02d}", k), 3);
  SetStory(L"find", L"B40D_MG25_in_work", 1);
  ASSERT_EQ(mLevel->Start(1), 1);
  Frames(*mLevel, 5);
  EXPECT_TRUE(mLevel->IsSolved());
  EXPECT_EQ(mLevel->Count(L"B40_MG25_complete"), 2);  // once for this visit
  EXPECT_EQ(mLevel->Count(L"B40_MG25_used_part_06"), 1);  // seated before: no report
}

}  // namespace
}  // namespace concretetest
