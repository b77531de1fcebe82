// The arrow chip chain of back 50 played through its demo back: the one chain that lights every chip, the
// resets of a wrong code or a chip away from the chain, the markers and arrows, the skip.
#include "SceneFixture.h"
#include "Levels/Level_50_MG.h"

namespace concretetest {
namespace {

class ArrowChain : public SceneFixture<CLevel_50_MG> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    SetStory(L"find", L"B50MG_ActiveNow", 1);
    Enter(Level(), L"Back_50_MG");
  }
  // A click on the chip numbered as in its names (1..24): the press, and the release a frame later.
  void ClickChip(int number) {
    const qivmath::Vec3 p = Level().ChipPoint(number - 1);
    Click(Level(), p.x, p.z);
    Frames(Level(), 1);
  }
};

// Worked out on the board: from the only code-0 chip whose chain reaches every chip, neighbour by neighbour
// with the codes 0, 1, 2, 3 in turn.
const int kChain[] = {24, 23, 22, 21, 20, 15, 11, 12, 16, 17, 18, 19, 14, 13, 9, 10, 5, 4, 3, 8, 7, 6, 1, 2};

TEST_F(ArrowChain, TheChainThroughEveryChipWinsOnce) {
  ASSERT_TRUE(Level().IsActive());
  EXPECT_TRUE(Level().IsMarkerOn(0));
  for (int n : kChain) ClickChip(n);
  EXPECT_EQ(Level().LitCount(), 24);
  EXPECT_EQ(Heard(L"50_Nazhimaem_na_fishku"), 24);
  EXPECT_EQ(Heard(L"50_Fishki_sbrasyvayutsya"), 0);
  EXPECT_EQ(Level().Count(L"a_Back_50_MG_complete"), 1);
  EXPECT_EQ(Heard(L"Back_50_MG_win"), 1);
  EXPECT_TRUE(Level().IsObjectVisible(L"S_Chain_done"));
  EXPECT_EQ(Finished(L"B50_MG"), 1);
  EXPECT_FALSE(Level().IsActive());
  Frames(Level(), 5);
  EXPECT_EQ(Level().Count(L"a_Back_50_MG_complete"), 1);
}

TEST_F(ArrowChain, AWrongCodeOrAChipAwayFromTheChainPutsEveryChipOut) {
  ClickChip(2);  // code 3: with nothing lit only chips of code 0 react
  EXPECT_EQ(Level().LitCount(), 0);
  ClickChip(24);
  EXPECT_TRUE(Level().IsMarkerOn(1));
  // The arrows point at the dark neighbours: up (19) and left (23).
  EXPECT_TRUE(Level().IsArrowOn(0));
  EXPECT_TRUE(Level().IsArrowOn(1));
  EXPECT_FALSE(Level().IsArrowOn(2));
  EXPECT_FALSE(Level().IsArrowOn(3));
  ClickChip(24);  // a lit chip does not react
  EXPECT_EQ(Level().LitCount(), 1);
  ClickChip(19);  // a neighbour, but code 3 where 1 is wanted
  EXPECT_EQ(Level().LitCount(), 0);
  EXPECT_FALSE(Level().IsLit(23));
  EXPECT_TRUE(Level().IsMarkerOn(0));
  EXPECT_FALSE(Level().IsMarkerOn(2));
  ClickChip(24);
  ClickChip(23);
  ClickChip(9);  // code 2 as wanted, but not beside chip 23
  EXPECT_EQ(Level().LitCount(), 0);
  EXPECT_EQ(Heard(L"50_Fishki_sbrasyvayutsya"), 2);
  EXPECT_EQ(Level().Count(L"a_Back_50_MG_complete"), 0);
}

TEST_F(ArrowChain, TheSkipEndsTheGameWithoutItsCompletionAndAVisitStartsAfresh) {
  ClickChip(24);
  ASSERT_EQ(Level().Start(1), 1);
  EXPECT_EQ(Level().LitCount(), 0);
  EXPECT_EQ(Level().CurrentChip(), -1);
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B50_MG"), 1);
  EXPECT_FALSE(Level().IsActive());
  Frames(Level(), 3);
  EXPECT_EQ(Level().Count(L"a_Back_50_MG_complete"), 0);
  ClickChip(24);
  EXPECT_EQ(Level().LitCount(), 0);
}

}  // namespace
}  // namespace concretetest
