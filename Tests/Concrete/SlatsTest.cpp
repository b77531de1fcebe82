// The sliding slats of back 27 played through its demo back: each slat dragged home along the grid once the
// puzzle is started, a release between two grid points, the bounds, and the skip in the middle of a drag.
#include "LevelAndRegionPlay.h"
#include "Levels/Level_27_MG14.h"

namespace concretetest {
namespace {

class Slats : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_27_MG14>(L"Back_27_MG14");
    Step(*mLevel);
  }
  // Grabs the slat at its middle, moves it by dx in steps and lets go; the snap takes a quarter second.
  void Slide(int slat, float dx) {
    const qivmath::Vec3 p{mLevel->SlatX(slat), 0, 100.0f - 100.0f * static_cast<float>(slat)};
    std::vector<qivmath::Vec3> path;
    for (int i = 0; i <= 10; ++i) path.push_back(p + qivmath::Vec3{dx * static_cast<float>(i) / 10, 0, 0});
    DragThrough(*mLevel, path);
    Step(*mLevel, 10);
  }
  std::unique_ptr<CNoted<CLevel_27_MG14>> mLevel;
};

TEST_F(Slats, EverySlatDraggedHomeCompletesOnceStarted) {
  mLevel->RunAction(L"a_starto_27_mg_14", 0, nullptr, -1);
  // Moved off home at the start by -8, +3 and +6 steps of 33.
  EXPECT_FLOAT_EQ(mLevel->SlatX(0), mLevel->HomeX(0) - 264);
  Slide(0, 250);  // released 14 short: the grid point at home
  EXPECT_FLOAT_EQ(mLevel->SlatX(0), mLevel->HomeX(0));
  EXPECT_EQ(mLevel->Count(L"a_flash_b27mg14_01"), 1);
  Slide(1, -99);
  Slide(2, -190);
  EXPECT_EQ(mLevel->Count(L"a_flash_b27mg14_02"), 1);
  EXPECT_EQ(mLevel->Count(L"a_flash_b27mg14_03"), 1);
  Step(*mLevel);
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG14_complete"), 1);
  EXPECT_TRUE(Playing(L"Back_27_MG14_win"));
  EXPECT_EQ(Heard(L"27_Beremsya_za_reiku"), 3);
  EXPECT_EQ(Heard(L"27_Otpuskaem_reiku"), 3);
  EXPECT_EQ(mLevel->Count(L"a_ya_ne_znayu_chto_delat_b27mg14"), 0);
  EXPECT_TRUE(gUser.mFinishedMiniGames.empty());  // the slats keep no finished-list entry
  EXPECT_FALSE(mLevel->IsActive());
}

TEST_F(Slats, AHalfwayReleaseTakesTheLowerPointTheBoundsHoldAndTheSkipEndsADrag) {
  Slide(1, 16.5f);  // halfway between two grid points: the left one
  EXPECT_FLOAT_EQ(mLevel->SlatX(1), mLevel->HomeX(1) + 99);
  EXPECT_EQ(mLevel->Count(L"a_ya_ne_znayu_chto_delat_b27mg14"), 1);  // not started: the scene only tells
  Slide(2, 300);  // held back at the right bound
  EXPECT_FLOAT_EQ(mLevel->SlatX(2), 194);
  // The first slat is held when the skip comes.
  Hover(mLevel->SlatX(0), 100);
  Step(*mLevel);
  mInput.mPressed = true;
  Step(*mLevel);
  ASSERT_EQ(mLevel->Dragged(), 0);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mLevel->Dragged(), -1);
  Step(*mLevel, 10);
  for (int s = 0; s < CLevel_27_MG14::kSlats; ++s) EXPECT_TRUE(mLevel->IsHome(s)) << s;
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG14_complete"), 0);  // not before the start
  Slide(0, 100);  // no longer grabbed
  EXPECT_TRUE(mLevel->IsHome(0));
  mLevel->RunAction(L"a_starto_27_mg_14", 0, nullptr, -1);
  Step(*mLevel);
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG14_complete"), 1);
}

}  // namespace
}  // namespace concretetest
