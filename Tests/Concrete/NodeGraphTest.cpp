// The coloured chips of back 10 played through its demo back: every colour into its column, a chip that
// cannot move, the skip, and a second visit starting afresh.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "ConcretePlay.h"
#include "Levels/Level_10_MG.h"
#include "SceneFixture.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

class NodeGraph : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mLevel = std::make_unique<CNoted<CLevel_10_MG>>();
    Enter(*mLevel, L"Back_10_MG");
    mLevel->RunAction(L"b10_mg_start", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void ClickChip(int chip) {
    const qivmath::Vec3 p = mLevel->ChipPoint(chip);
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 8);
    ASSERT_FALSE(mLevel->IsSliding());
  }
  std::vector<int> Board() const {
    std::vector<int> board;
    for (int n = 0; n < CLevel_10_MG::kNodes; ++n) board.push_back(mLevel->ChipOn(n));
    return board;
  }
  std::unique_ptr<CNoted<CLevel_10_MG>> mLevel;
};

// The scrambled board: the chip on each node, node 16 free.
const std::vector<int> kScrambled{1, 0, 15, 11, 14, 13, 3, 7, 9, 8, 12, 6, 10, 5, 4, 2, -1};

TEST_F(NodeGraph, EveryChipInTheColumnOfItsColourWinsOnceTheLastSlideEnds) {
  EXPECT_EQ(Board(), kScrambled);
  // Worked out on the graph with its single free node: each click moves that chip into the free node.
  for (int chip : {7, 3, 12, 4, 5, 10, 9, 8, 4, 5, 10, 9, 8, 4, 13, 14, 1, 0, 14, 12, 15, 14, 12, 1, 0, 12, 1, 13,
                   5, 6, 3, 15, 6, 10, 2, 3, 15, 7}) {
    ClickChip(chip);
  }
  for (int n = 0; n < 16; ++n) EXPECT_EQ(mLevel->ChipOn(n) % 4, n % 4) << n;
  EXPECT_EQ(Heard(L"10_Klikaem_po_fishke"), 38);
  EXPECT_EQ(Heard(L"10_Vse_vystavleno_pravilno_1"), 1);
  EXPECT_EQ(mLevel->Count(L"a_Back_10_MG_complete"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Graph_done"));
  EXPECT_EQ(Finished(L"B10_MG"), 1);
  Frames(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_10_MG_complete"), 1);
}

TEST_F(NodeGraph, AChipAwayFromTheFreeNodeStaysAndTheSkipShowsTheChipsHomeWithoutACompletion) {
  ClickChip(0);  // on node 1, far from the free node 16
  EXPECT_EQ(Board(), kScrambled);
  ClickChip(7);
  EXPECT_NE(Board(), kScrambled);
  ASSERT_EQ(mLevel->Start(1), 1);  // left half solved and entered again
  EXPECT_EQ(Board(), kScrambled);
  mLevel->RunAction(L"b10_mg_start", 0, nullptr, -1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B10_MG"), 1);
  for (int chip = 0; chip < CLevel_10_MG::kChips; ++chip) {
    const qivmath::Vec3 p = mLevel->ChipPoint(chip), home = mLevel->NodePoint(chip);
    EXPECT_FLOAT_EQ(p.x, home.x);
    EXPECT_FLOAT_EQ(p.z, home.z);
  }
  Frames(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_10_MG_complete"), 0);
  EXPECT_EQ(Heard(L"10_Vse_vystavleno_pravilno_1"), 0);
}

// What a player reads from the board: under each grid column a band, drawn before the board's lines and the
// chips, that runs the column's height and stands where the column's chips stand, its picture named for its
// column (the window test compares its colour with the chips').
TEST_F(NodeGraph, EachColumnHasABandUnderItsChipsDrawnFirst) {
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  const auto at = [&](const std::string& name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
  const long firstChip = std::min({at("S_red_01"), at("S_Blue_01"), at("S_Green_01"), at("S_Yelow_01")});
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const std::string name = fmt::format("S_B10Column_{:02d}", c + 1);
    ASSERT_LT(at(name), static_cast<long>(drawn.size()));
    EXPECT_LT(at(name), at("S_Path_00_01"));
    EXPECT_LT(at(name), firstChip);
    const qivgame::CStaticObject3D* band = mLevel->GetStaticObject(qivcore::FromUtf8(name));
    ASSERT_TRUE(band && band->GetMesh());
    const qivmath::Vec3 top = mLevel->NodePoint(c), bottom = mLevel->NodePoint(12 + c);
    EXPECT_NEAR(band->GetPosition3D().x, top.x, 0.5f);
    const qivmath::AABBox box = band->GetMesh()->GetBox();
    EXPECT_GT(band->GetPosition3D().z + box.max.z, top.z + 30);
    EXPECT_LT(band->GetPosition3D().z + box.min.z, bottom.z - 30);
  }
}

}  // namespace
}  // namespace concretetest
