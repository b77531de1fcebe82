// The colour chip sorting of back 38 played through its demo back, and the board place record it stands on.
#include "HeldButtonPlay.h"
#include "Levels/Chip.h"
#include "Levels/Level_38_MG22.h"
#include "Levels/PiecePlace.h"
#include "qivgame/GameCore.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {
namespace {

TEST(PiecePlace, AZoneLessPlaceIsNeverUnderTheCursorAndOwnPiecesCompareExactly) {
  SPiecePlace place;
  place.TakeZonePosition();
  EXPECT_EQ(place.GetPosition(), qivmath::Vec3{});
  EXPECT_FALSE(place.IsUnderCursor(nullptr));
  qivgame::CStaticObject3D sprite(nullptr), other(nullptr);
  SChip a, b;
  a.Init(&sprite, nullptr);  // home (0, 0, 0)
  b.Init(&other, nullptr);
  place.mPosition = {10, 0, 20};
  place.SetPiece(&a);
  EXPECT_EQ(sprite.GetPosition3D(), (qivmath::Vec3{10, 0, 20}));
  EXPECT_FALSE(place.HoldsOwnPiece());
  a.mHome = {10, 0, 20};
  EXPECT_TRUE(place.HoldsOwnPiece());
  a.mHome.z = 20.0001f;
  EXPECT_FALSE(place.HoldsOwnPiece());
  place.SetPiece(&b);  // replaces the link; the old piece stays where it stood
  place.SetPiece(nullptr);
  EXPECT_TRUE(place.IsFree());
  EXPECT_EQ(sprite.GetPosition3D(), (qivmath::Vec3{10, 0, 20}));
  EXPECT_EQ(other.GetPosition3D(), (qivmath::Vec3{10, 0, 20}));
}

class ChipSorting : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_38_MG22>>();
    Enter(*mLevel, L"Back_38_MG22");
    mLevel->RunAction(L"a_start_mg_b38mg22", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  // A chip picked on one cell and put on another, and the third of a second of its slide.
  void Move(int from, int to) {
    Tap(*mLevel, mLevel->CellPosition(from));
    Tap(*mLevel, mLevel->CellPosition(to), 12);
  }
  std::unique_ptr<CHeard<CLevel_38_MG22>> mLevel;
};

TEST_F(ChipSorting, TwentyTwoMovesSortEveryColourIntoItsRowAndCompleteOnce) {
  // Rows 0..3 belong to red, blue, violet and green; gates 0, 4, 8, 12 and the hub 16 start free. Found by a
  // search over the board's rules (a chip with a free neighbour, the cells on its way free).
  const int moves[][2] = {{9, 12}, {10, 4}, {1, 10}, {2, 9}, {3, 8}, {12, 3}, {13, 2}, {14, 1},
                          {15, 0}, {4, 15}, {5, 14}, {6, 13}, {7, 12}, {8, 7},  {9, 6},  {0, 9},
                          {1, 8},  {2, 5},  {8, 2},  {12, 8}, {13, 1}, {8, 13}};
  for (const auto& m : moves) {
    ASSERT_TRUE(mLevel->IsMovable(m[0])) << m[0];
    ASSERT_TRUE(mLevel->CanMove(m[0], m[1])) << m[0] << " to " << m[1];
    const int colour = mLevel->ColourAt(m[0]);
    Move(m[0], m[1]);
    ASSERT_EQ(mLevel->ColourAt(m[1]), colour) << m[0] << " to " << m[1];
    ASSERT_EQ(mLevel->ColourAt(m[0]), -1);
  }
  Frames(*mLevel, 2);
  EXPECT_EQ(mLevel->GetHomeCount(), 12);
  EXPECT_EQ(mLevel->Count(L"a_Back_38_MG22_complete"), 1);
  EXPECT_EQ(Heard(L"Back_38_MG22_win"), 1);
  EXPECT_EQ(Heard(L"38_Fishka_peremeschaetsya"), 22);
  EXPECT_EQ(Finished(L"B38_MG22"), 1);
  EXPECT_FALSE(mLevel->IsActive());
}

TEST_F(ChipSorting, OnlyChipsNextToAFreeCellMoveAndTheSkipEndsTheGameWithoutItsCompletion) {
  for (int c = 0; c < CLevel_38_MG22::kCells; ++c) EXPECT_EQ(mLevel->IsMovable(c), c % 4 == 1 && c < 16) << c;
  Tap(*mLevel, mLevel->CellPosition(2));  // no free neighbour: not selected
  EXPECT_EQ(mLevel->GetSelected(), -1);
  Tap(*mLevel, mLevel->CellPosition(1));
  EXPECT_EQ(mLevel->GetSelected(), 1);
  Tap(*mLevel, mLevel->CellPosition(5));  // another movable chip takes the selection
  EXPECT_EQ(mLevel->GetSelected(), 5);
  Tap(*mLevel, mLevel->CellPosition(5));
  EXPECT_EQ(mLevel->GetSelected(), -1);
  EXPECT_EQ(Heard(L"38_Klikaem_po_fishke_0"), 1);
  Move(1, 4);  // the hub is free: through it into row 1's gate
  EXPECT_EQ(mLevel->ColourAt(4), 2);
  Move(9, 16);  // the hub taken now: row 0's gate is out of reach from row 2
  EXPECT_FALSE(mLevel->CanMove(5, 0));
  EXPECT_FALSE(mLevel->CanMove(3, 0));  // a chip cannot pass another of its row
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 2);
  EXPECT_EQ(Finished(L"B38_MG22"), 1);
  EXPECT_FALSE(mLevel->IsActive());
  EXPECT_EQ(mLevel->Count(L"a_Back_38_MG22_complete"), 0);
  ASSERT_EQ(mLevel->Start(1), 1);  // entered again: the start board
  EXPECT_EQ(mLevel->ColourAt(1), 2);
  EXPECT_EQ(mLevel->ColourAt(4), -1);
}

}  // namespace
}  // namespace concretetest
