// The snake ring of back 3 played through its demo back: the shuffle undone with both snakes as worked out
// from the end-place rule (pairs six apart for the straight snake, four for the curved one, and the pair of
// places 6 and 8 through place 12), a release at a stop the other snake holds, a later visit, the skip, and
// a snake whose spline file has one point or cannot be read.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "LevelAndRegionPlay.h"
#include "TempFolder.h"
#include "Levels/Level_3_MG3.h"

namespace concretetest {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSector = kPi / 6;

class SnakeRing : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_3_MG3>(L"Back_3_MG3");
    mLevel->RunAction(L"a_start_mg_b3mg", 0, nullptr, -1);
    Step(*mLevel);
  }
  // Where a snake's body lies at radius 100: the straight one along its length on the side away from the
  // curved one, the curved one at the middle of its body (a little more than half a sector clockwise of its
  // angle; at angle 0 it bends from place 9 out to place 5).
  float GrabDirection(int snake) const {
    const float curved = mLevel->Snake(1).GetRelative() - 0.534f;
    if (snake == 1) return curved;
    const float mine = mLevel->Snake(snake).GetRelative() + kPi / 2;
    const float gap = std::fabs(std::remainder(mine - curved, 2 * kPi));
    return gap < kPi / 2 ? mine + kPi : mine;
  }
  // Drags the snake round the centre by `turn` and waits out its snap.
  void Turn(int snake, float turn) {
    const float from = GrabDirection(snake);
    DragThrough(*mLevel, Arc(CLevel_3_MG3::Centre(), 100, from, from + turn));
    Step(*mLevel, 15);
  }
  // Clicks the chip under the snake's first end and waits out the carry.
  void Carry(int snake) {
    const int place = mLevel->Snake(snake).EndPlace(0);
    ClickAt(*mLevel, mLevel->ChipPoint(mLevel->ChipOn(place)));
    Step(*mLevel, 20);
  }
  void ExpectEnds(int snake, int a, int b) {
    EXPECT_EQ(mLevel->Snake(snake).EndPlace(0), a);
    EXPECT_EQ(mLevel->Snake(snake).EndPlace(1), b);
  }
  std::unique_ptr<CNoted<CLevel_3_MG3>> mLevel;
};

TEST_F(SnakeRing, TenTurnsAndNineCarriesPutEveryChipHome) {
  // The start: the straight snake at -pi/6 over places 10 and 4, the curved one at 0 over 9 and 5 (0-based).
  ExpectEnds(0, 10, 4);
  ExpectEnds(1, 9, 5);
  EXPECT_EQ(mLevel->ChipOn(4), 10);
  Carry(0);  // 4 <-> 10
  EXPECT_EQ(mLevel->ChipOn(4), 4);
  EXPECT_EQ(mLevel->ChipOn(10), 10);
  EXPECT_EQ(Heard(L"03_Klikaem_po_fishke2"), 1);
  Turn(0, -2 * kSector);  // -pi/2: places 0 and 6
  ExpectEnds(0, 0, 6);
  Carry(0);
  Turn(0, -2 * kSector);  // -5pi/6: places 2 and 8
  ExpectEnds(0, 2, 8);
  Carry(0);
  Turn(1, -4 * kSector);  // -2pi/3: places 1 and 9
  ExpectEnds(1, 1, 9);
  Carry(1);
  Turn(1, -2 * kSector - 0.06f);  // past -pi, which is the stop pi: places 3 and 11
  ExpectEnds(1, 3, 11);
  Carry(1);
  for (int place : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11}) EXPECT_EQ(mLevel->ChipOn(place), place) << place;
  // Places 5 and 7 through place 11: the curved snake steps aside, the straight one swaps 5 and 11, steps
  // aside, the curved one swaps 11 and 7, steps aside, the straight one swaps 5 and 11 again.
  Turn(1, 5 * kSector);  // -pi/6: places 10 and 6
  Turn(0, -3 * kSector);  // 2pi/3: places 5 and 11
  ExpectEnds(0, 5, 11);
  Carry(0);
  Turn(0, 3 * kSector);  // -5pi/6 again
  Turn(1, -kSector);     // -pi/3: places 11 and 7
  ExpectEnds(1, 11, 7);
  Carry(1);
  Turn(1, kSector);
  Turn(0, -3 * kSector);
  EXPECT_EQ(mLevel->Count(L"a_Back_3_MG3_complete"), 0);
  Carry(0);
  for (int place = 0; place < CLevel_3_MG3::kPlaces; ++place) EXPECT_EQ(mLevel->ChipOn(place), place) << place;
  EXPECT_EQ(mLevel->Count(L"a_Back_3_MG3_complete"), 1);
  EXPECT_EQ(Finished(L"B3_MG3"), 1);
  EXPECT_TRUE(Playing(L"Back_3_MG3_win"));
  EXPECT_EQ(Heard(L"03_Beremsya_za_zmeyu"), 10);
  EXPECT_EQ(Heard(L"03_Otpuskaem_zmeyu"), 10);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_3_MG3_complete"), 1);
}

TEST_F(SnakeRing, AStopTheOtherSnakeHoldsIsPassedOverALaterVisitTurnsItsSplineAfreshAndTheSkipSendsChipsHome) {
  // The curved snake released just past -pi/6 would put its ends on 10 and 6, and 10 is under the straight
  // snake: it takes the nearest stop that is free, -pi/3.
  Turn(1, -kSector - 0.05f);
  EXPECT_NEAR(mLevel->Snake(1).GetRelative(), -2 * kSector, 1e-4f);
  ExpectEnds(1, 11, 7);
  Turn(0, -2 * kSector);  // the straight snake to places 0 and 6, then the scene entered again
  ASSERT_EQ(mLevel->Start(1), 1);
  mLevel->RunAction(L"a_start_mg_b3mg", 0, nullptr, -1);
  Step(*mLevel);
  ExpectEnds(0, 10, 4);
  Carry(0);  // the carry runs along the spline as it lies now: chip 5 ends on place 5
  EXPECT_EQ(mLevel->ChipOn(4), 4);
  const qivmath::Vec3 home = mLevel->ChipPoint(4);
  EXPECT_NEAR(home.x, 16 + 150 * std::cos(kPi - 4 * kSector), 0.5f);
  EXPECT_NEAR(home.z, 88 + 150 * std::sin(kPi - 4 * kSector), 0.5f);
  // A press on a chip away from either end starts nothing.
  ClickAt(*mLevel, mLevel->ChipPoint(mLevel->ChipOn(1)));
  Step(*mLevel, 20);
  EXPECT_EQ(mLevel->ChipOn(1), 9);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B3_MG3"), 1);
  EXPECT_FALSE(mLevel->IsActive());
  for (int place = 0; place < CLevel_3_MG3::kPlaces; ++place) EXPECT_EQ(mLevel->ChipOn(place), place) << place;
  EXPECT_EQ(mLevel->Count(L"a_Back_3_MG3_complete"), 0);  // the story's skip completes it
  EXPECT_EQ(CSpinObj::IsAnyDragging(), 0);
}

// The straight snake's spline replaced by a file of one point, or one that is no model at all, in a folder
// searched before the game's.
struct SSplineFile {
  const char* mName;
  const char* mText;
};
void PrintTo(const SSplineFile& f, std::ostream* os) { *os << f.mName; }

class SnakeRingShortSpline : public LevelAndRegionPlay, public ::testing::WithParamInterface<SSplineFile> {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    const std::filesystem::path& folder = mFolder.Path();
    std::ofstream(folder / "Back_3_MG3_zmeyaRovnaya.QIVP") << GetParam().mText;
    mEngine.files->InsertPath(folder.wstring(), 1, qivfile::FK_MODELS);
    mLevel = EnterLevel<CLevel_3_MG3>(L"Back_3_MG3");
    mLevel->RunAction(L"a_start_mg_b3mg", 0, nullptr, -1);
    Step(*mLevel);
  }
  void TearDown() override {
    mLevel.reset();
    LevelAndRegionPlay::TearDown();
  }
  testsupport::CTempFolder mFolder{"short_spline"};
  std::unique_ptr<CNoted<CLevel_3_MG3>> mLevel;
};

TEST_P(SnakeRingShortSpline, ItsEndChipsStayWhereTheyAreAndTheOtherSnakeStillCarries) {
  // The start: the straight snake over places 10 and 4, the curved one over 9 and 5 (0-based).
  ASSERT_EQ(mLevel->ChipOn(4), 10);
  for (int place : {4, 10}) {
    ClickAt(*mLevel, mLevel->ChipPoint(mLevel->ChipOn(place)));
    Step(*mLevel, 20);
  }
  EXPECT_EQ(mLevel->ChipOn(4), 10);
  EXPECT_FALSE(mLevel->Snake(0).IsCarrying());
  const int on9 = mLevel->ChipOn(9), on5 = mLevel->ChipOn(5);
  ClickAt(*mLevel, mLevel->ChipPoint(on9));
  Step(*mLevel, 20);
  EXPECT_EQ(mLevel->ChipOn(9), on5);
  EXPECT_EQ(mLevel->ChipOn(5), on9);
  EXPECT_EQ(Heard(L"03_Klikaem_po_fishke"), 1);   // the curved snake's carry
  EXPECT_EQ(Heard(L"03_Klikaem_po_fishke2"), 0);  // the straight snake's
}

// One point (0, 0, -150) as the demo's spline files store points.
constexpr const char* kOnePoint =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"P_zmeyaRovnaya","mesh":0}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":0}]}],"accessors":[{"bufferView":0,)"
    R"("componentType":5126,"count":1,"type":"VEC3","min":[0,0,-150],"max":[0,0,-150]}],"bufferViews":[{"buffer":0,)"
    R"("byteLength":12}],"buffers":[{"byteLength":12,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAABbD"}]})";

INSTANTIATE_TEST_SUITE_P(Spline, SnakeRingShortSpline,
                         ::testing::Values(SSplineFile{"OnePoint", kOnePoint}, SSplineFile{"Unreadable", "not a model"}),
                         [](const ::testing::TestParamInfo<SSplineFile>& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace concretetest
