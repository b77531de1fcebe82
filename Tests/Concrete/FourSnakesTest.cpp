// The four snakes of back 9 played through its demo back: every snake's chips put home and the snakes
// exchanged into their own corners as worked out from the shuffle, a right click, a button while a chip
// moves, actions before the set-up, and the skip solving it all by itself.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelAndRegionPlay.h"
#include "SceneFixture.h"
#include "qivgame/StaticObject3D.h"
#include "Levels/Level_9_MG.h"

namespace concretetest {
namespace {

class FourSnakes : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_9_MG>(L"Back_9_MG");
    mLevel->RunAction(L"b9_mg_start", 0, nullptr, -1);
    Step(*mLevel);
  }
  void Pick(int snake, int chip) { ClickAt(*mLevel, mLevel->ChipPoint(snake, chip)); }
  // Two chips of a snake exchanged along their arcs (2/3 s).
  void Swap(int snake, int a, int b) {
    Pick(snake, a);
    Pick(snake, b);
    Step(*mLevel, 24);
  }
  void Press(int button) {
    ClickZone(*mLevel, fmt::format(L"B_{}_T", button));
    Step(*mLevel, 24);
  }
  std::unique_ptr<CNoted<CLevel_9_MG>> mLevel;
};

TEST_F(FourSnakes, FiveExchangesASnakeAndFourButtonsSolveTheBoard) {
  ASSERT_EQ(mLevel->State(), 1);
  // The shuffle leaves chip 0 on place 5, 1 on 8, 2 on 7, 3 on 4, 4 on 3, 5 on 0, 6 on 2, 7 on 6, 8 on 1:
  // each exchange below puts the first chip home.
  for (int snake = 0; snake < CLevel_9_MG::kSnakes; ++snake) {
    EXPECT_EQ(mLevel->ChipPlace(snake, 2), 7);
    for (auto [a, b] : {std::pair{0, 5}, {1, 8}, {2, 6}, {3, 4}, {6, 7}}) Swap(snake, a, b);
    for (int chip = 0; chip < CLevel_9_MG::kChips; ++chip) EXPECT_EQ(mLevel->ChipPlace(snake, chip), chip) << chip;
    EXPECT_EQ(mLevel->Snake(snake).mState, 4) << snake;
    EXPECT_EQ(Finished(L"B9_MG"), 1);  // the first complete snake already records it
  }
  // The snakes lie in corners 3, 2, 1, 0: buttons 1 (corners 1 and 3), 3 (0 and 2), 4 (0 and 1), 2 (2 and 3).
  EXPECT_EQ(mLevel->SnakeIn(0), 3);
  for (int button : {1, 3, 4}) Press(button);
  EXPECT_EQ(mLevel->Count(L"B9_MG_final_effect"), 0);
  Press(2);
  for (int corner = 0; corner < CLevel_9_MG::kSnakes; ++corner) EXPECT_EQ(mLevel->SnakeIn(corner), corner);
  EXPECT_EQ(mLevel->State(), 4);
  EXPECT_EQ(mLevel->Count(L"B9_MG_final_effect"), 1);
  EXPECT_TRUE(Playing(L"Back_9_MG_win"));
  EXPECT_EQ(mLevel->Count(L"B9_MG_push_button_2"), 1);
  EXPECT_EQ(Heard(L"09_Klikaem_po_knopke"), 4);
  EXPECT_EQ(Heard(L"09_Fishki_menyayutsya"), 20);
  EXPECT_EQ(Finished(L"B9_MG"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 10);
  EXPECT_EQ(mLevel->Count(L"B9_MG_final_effect"), 1);
}

TEST_F(FourSnakes, ARightClickDropsTheChoiceAButtonWaitsForMovingChipsAndTheSkipSolvesItself) {
  Pick(0, 0);
  RightClick(*mLevel);
  Pick(0, 5);  // a new first choice, not an exchange
  Step(*mLevel, 24);
  EXPECT_EQ(mLevel->ChipPlace(0, 0), 5);
  Pick(0, 5);  // the same chip again deselects it
  Pick(0, 1);
  Pick(0, 8);  // chips 1 and 8 move ...
  Press(1);    // ... so the button does nothing
  EXPECT_EQ(mLevel->SnakeIn(1), 2);
  EXPECT_EQ(mLevel->Count(L"B9_MG_push_button_1"), 0);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B9_MG"), 1);
  Step(*mLevel, 600);
  for (int snake = 0; snake < CLevel_9_MG::kSnakes; ++snake) {
    for (int chip = 0; chip < CLevel_9_MG::kChips; ++chip) EXPECT_EQ(mLevel->ChipPlace(snake, chip), chip);
  }
  for (int corner = 0; corner < CLevel_9_MG::kSnakes; ++corner) EXPECT_EQ(mLevel->SnakeIn(corner), corner);
  EXPECT_EQ(mLevel->Count(L"B9_MG_final_effect"), 1);
}

TEST_F(FourSnakes, BeforeTheSetUpOfAVisitTheStartAndTheSkipAreIgnored) {
  SetStory(L"find", L"B9_MG_is_active", 0);
  mLevel->OnAction(L"a_back_start", AC_RUN);  // not active: counted as solved, nothing is made
  EXPECT_EQ(mLevel->State(), 4);
  mLevel->RunAction(L"b9_mg_start", 0, nullptr, -1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 5);
  EXPECT_EQ(mLevel->State(), 4);
  EXPECT_EQ(mLevel->Count(L"B9_MG_final_effect"), 0);
}

// The picture says the goal: each corner is framed for its own snake, and every chip shows its ninth of its
// snake's picture (a snake's nine chips share one picture, each snake its own).
TEST_F(FourSnakes, EachCornerIsFramedAndEveryChipShowsItsPartOfItsSnake) {
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  for (int corner = 1; corner <= 4; ++corner) EXPECT_TRUE(Has(drawn, fmt::format("S_Ugol_{}", corner).c_str())) << corner;
  std::vector<std::wstring> pictures;
  for (int snake = 1; snake <= 4; ++snake) {
    for (int chip = 1; chip <= 9; ++chip) {
      const qivgame::CStaticObject3D* o = mLevel->GetStaticObject(fmt::format(L"S_Zmey{}_0{}", snake, chip));
      ASSERT_TRUE(o && o->GetMesh()) << snake << " " << chip;
      const std::wstring picture = o->GetMesh()->GetTexture(0).GetName();
      EXPECT_FALSE(picture.empty());
      if (chip == 1) pictures.push_back(picture);
      EXPECT_EQ(picture, pictures.back()) << snake << " " << chip;
    }
  }
  std::sort(pictures.begin(), pictures.end());
  EXPECT_EQ(std::unique(pictures.begin(), pictures.end()), pictures.end());
}

}  // namespace
}  // namespace concretetest
