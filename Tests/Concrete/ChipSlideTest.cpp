// The chip slide of back 1 played through its demo back: the scrambled board, the solution, a chip that
// cannot move, the skip, and a second visit starting afresh.
#include "ConcretePlay.h"
#include "Levels/Level_1_MG.h"

namespace concretetest {
namespace {

class ChipSlide : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    SetStory(L"find", L"B1MGActiveNow", 1);
    mLevel = std::make_unique<CNoted<CLevel_1_MG>>();
    Enter(*mLevel, L"Back_1_MG");
    Frames(*mLevel, 1);
  }
  std::vector<int> Board() const {
    std::vector<int> board;
    for (int s = 0; s < CLevel_1_MG::kSlots; ++s) board.push_back(mLevel->ChipOn(s));
    return board;
  }
  // A click on the chip, then the frames of its slide.
  void ClickChip(int chip) {
    int slot = -1;
    for (int s = 0; s < CLevel_1_MG::kSlots; ++s) {
      if (mLevel->ChipOn(s) == chip) slot = s;
    }
    ASSERT_GE(slot, 0);
    const qivmath::Vec3 p = mLevel->SlotPoint(slot);
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 14);
    ASSERT_FALSE(mLevel->IsSliding());
  }
  std::unique_ptr<CNoted<CLevel_1_MG>> mLevel;
};

const std::vector<int> kScrambled{3, 5, 1, 6, 2, 4, 0};

TEST_F(ChipSlide, EveryChipSlidHomeWinsOnce) {
  EXPECT_EQ(Board(), kScrambled);
  ASSERT_TRUE(mLevel->IsActive());
  // Worked out on the board's connections: each click slides a chip next to the free place into it.
  for (int chip : {3, 2, 6, 5, 3, 2, 6, 5, 2, 4, 1, 3, 2, 4, 6, 1, 6}) ClickChip(chip);
  EXPECT_EQ(Board(), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(Heard(L"01_Fishka_peremeschaetsya"), 17);
  EXPECT_EQ(Heard(L"01_Mini-igra_proidena_2"), 1);
  EXPECT_EQ(mLevel->Count(L"a_Back_1_MG_complete"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Board_done"));
  EXPECT_EQ(Finished(L"B1_MG"), 1);
  EXPECT_FALSE(mLevel->IsActive());
  Frames(*mLevel, 5);
  EXPECT_EQ(mLevel->Count(L"a_Back_1_MG_complete"), 1);
}

TEST_F(ChipSlide, AChipWithNoFreePlaceStaysAndTheSkipEndsThePuzzleWithoutItsCompletion) {
  const qivmath::Vec3 p = mLevel->SlotPoint(4);  // place 4 reaches places 0 and 3 only, both taken
  Click(*mLevel, p.x, p.z);
  Frames(*mLevel, 14);
  EXPECT_EQ(Board(), kScrambled);
  EXPECT_EQ(Heard(L"01_Fishka_peremeschaetsya"), 0);
  ClickChip(3);  // a move, then leave half solved and come back
  EXPECT_NE(Board(), kScrambled);
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_EQ(Board(), kScrambled);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B1_MG"), 1);
  EXPECT_FALSE(mLevel->IsActive());
  Frames(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_1_MG_complete"), 0);
}

}  // namespace
}  // namespace concretetest
