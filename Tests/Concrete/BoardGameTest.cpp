// The close-ups of back 10 opened and updated as their level updates an open region: the board
// game carried piece by piece to its targets, a drop refused, the skip;
// the mouth moving at its random intervals.
#include "ConcretePlay.h"
#include "Levels/Region_10_1.h"
#include "Levels/Region_10_1nardi.h"
#include "qivgame/TriangleObject3D.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace concretetest {
namespace {

template <typename TRegion>
class RegionPlay : public ConcretePlay {
 protected:
  void Open(const std::wstring& back) {
    mRegion = std::make_unique<CNoted<TRegion>>();
    ASSERT_EQ(mRegion->LoadBack(L"Data\\Regions\\" + back + L".xml"), 1);
    mRegion->SetName(back + L".xml");
    ASSERT_EQ(mRegion->Load(0), 1);
    mRegion->SetOpenTarget(0, 0, 0);  // opened from the middle of its level
    ASSERT_EQ(mRegion->Start(1), 1);
    for (int i = 0; i < 40 && mRegion->GetOpenState() != CBaseRegion::kOpen; ++i) Step();
    ASSERT_EQ(mRegion->GetOpenState(), CBaseRegion::kOpen);
  }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mCursor->UpdatePosition();
      mRegion->SetWorldMatrixAll();  // as the level places its open region
      mRegion->Update(1.0f / 30, mCursor.get());  // the open region's frame, which runs its hook
      mInput.mReleased = mInput.mPressed;
      mInput.mPressed = false;
    }
  }
  void Press(const qivmath::Vec3& p) {
    Hover(p.x, p.z);
    mInput.mPressed = true;
    Step();
  }
  // Where a board point is seen: its zone's place through the open window's matrix.
  qivmath::Vec3 Seen(int point) const {
    const auto* zone = mRegion->GetTriangleObject(fmt::format(L"T_Fish_{:02d}", point + 1));
    return zone ? zone->GetTempMatrix3D().GetTranslation() : qivmath::Vec3{};
  }
  std::unique_ptr<CNoted<TRegion>> mRegion;
};

using BoardGame = RegionPlay<CRegion_10_1nardi>;
using Mouth = RegionPlay<CRegion_10_1>;

TEST_F(BoardGame, EveryPieceOnATargetWinsOnTheFollowingFrame) {
  Open(L"Back_10_reg_1");
  mRegion->RunAction(L"a_run_nardi_game_b10", 0, nullptr, -1);
  ASSERT_TRUE(mRegion->IsActive());
  // Targets taken in an order that frees each one first: piece 0 to 11, 1 to 0, 2 to 3, 5 to 14, 6 to 13,
  // 3 to 22, 7 to 6, 4 to 23.
  const int moves[][2] = {{0, 11}, {1, 0}, {2, 3}, {5, 14}, {6, 13}, {3, 22}, {7, 6}, {4, 23}};
  for (const auto& m : moves) {
    Press(this->Seen(mRegion->PointOf(m[0])));
    ASSERT_TRUE(mRegion->IsCarrying()) << m[0];
    Step();
    Press(this->Seen(m[1]));
    ASSERT_FALSE(mRegion->IsCarrying()) << m[0];
    EXPECT_EQ(mRegion->PointOf(m[0]), m[1]);
    Step();
  }
  EXPECT_EQ(Heard(L"10_Berem_nardy"), 8);
  EXPECT_EQ(Heard(L"10_Stavim_nardy"), 8);
  Step(2);
  EXPECT_EQ(mRegion->Count(L"a_win_nardi_game_b10"), 1);
  mRegion->RunAction(L"a_skip_nardi_game_b10", 0, nullptr, -1);  // won: no second win
  Step(3);
  EXPECT_EQ(mRegion->Count(L"a_win_nardi_game_b10"), 1);
}

TEST_F(BoardGame, AnOccupiedPointRefusesTheDropAndAPendingSkipWinsOverALaterStart) {
  Open(L"Back_10_reg_1");
  mRegion->RunAction(L"a_run_nardi_game_b10", 0, nullptr, -1);
  Press(Seen(0));  // piece 0
  Step();
  Press(Seen(1));  // piece 1 stands there
  EXPECT_TRUE(mRegion->IsCarrying());
  EXPECT_EQ(mRegion->PointOf(0), 0);
  mRegion->RunAction(L"a_back_start", 0, nullptr, -1);  // entered again: the start position
  mRegion->RunAction(L"a_skip_nardi_game_b10", 0, nullptr, -1);
  mRegion->RunAction(L"a_run_nardi_game_b10", 0, nullptr, -1);  // the skip asked first wins
  EXPECT_FALSE(mRegion->IsActive());
  EXPECT_FALSE(mRegion->IsCarrying());
  Step(2);
  EXPECT_EQ(mRegion->Count(L"a_win_nardi_game_b10"), 1);
}

TEST_F(Mouth, TheMouthMovesAtIntervalsOfOneAndAHalfToFiveAndAHalfSeconds) {
  Open(L"Back_10_1_reg_1");
  EXPECT_GE(mRegion->GetMouthTimer(), 1.5f);
  EXPECT_LE(mRegion->GetMouthTimer(), 5.5f);
  Step(30 * 6);
  EXPECT_GE(mRegion->Count(L"B10_1_motion_mouth"), 1);
  EXPECT_LE(mRegion->Count(L"B10_1_motion_mouth"), 4);
}

}  // namespace
}  // namespace concretetest
