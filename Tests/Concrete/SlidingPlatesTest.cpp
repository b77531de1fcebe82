// The sliding plates of back 25 played through its demo back: the solution, a drag too short to shift, the
// line blocked at its end, the skip, and a second visit starting afresh.
#include "ConcretePlay.h"

#include <algorithm>
#include <cmath>

#include "Levels/Level_25_MG13.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

using Plates = CLevel_25_MG13;

class SlidingPlates : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    SetStory(L"push", L"B25Zmey", 3);
    mLevel = std::make_unique<CNoted<CLevel_25_MG13>>();  // the scenes are made once the game core is up
    Enter(*mLevel, L"Back_25_MG13");
    mLevel->Update(1.0f / 30, mCursor.get());
  }
  // Shifts a track one spot by dragging one of its plates (off the junction) towards its neighbour.
  void ShiftTrack(int track, bool back) {
    const int count = track == Plates::kRing ? Plates::kRingSpots : Plates::kLineSpots;
    const int junction = track == Plates::kRing ? 0 : 4;
    int spot = -1;
    for (int i = 0; i < count && spot < 0; ++i) {
      if (i != junction && mLevel->PlateAt(track, i) >= 0) spot = i;
    }
    ASSERT_GE(spot, 0);
    const qivmath::Vec3 here = mLevel->SpotPoint(track, spot);
    const bool ring = track == Plates::kRing;
    const int before = ring ? (spot + count - 1) % count : spot - 1;
    const int after = ring ? (spot + 1) % count : spot + 1;
    // Towards the spot before for a back shift; with no spot before, away from the one after.
    qivmath::Vec3 d;
    if (before >= 0) d = mLevel->SpotPoint(track, before) - here;
    else d = here - mLevel->SpotPoint(track, after);
    if (!back) d = -d;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    Drag(*mLevel, here.x, here.z, 30 * d.x / length, 30 * d.z / length);
    for (int i = 0; i < 20 && mLevel->IsAnyPlateMoving(); ++i) mLevel->Update(1.0f / 30, mCursor.get());
    ASSERT_FALSE(mLevel->IsAnyPlateMoving());
  }
  std::vector<int> Line() const {
    std::vector<int> line;
    for (int i = 0; i < Plates::kLineSpots; ++i) line.push_back(mLevel->PlateAt(Plates::kLine, i));
    return line;
  }
  std::unique_ptr<CNoted<CLevel_25_MG13>> mLevel;
};

// Line back four times, ring back, line forward four times, ring forward, line back, ring back, line back
// three times: worked out on the tracks' rules (a shift hands the junction's plate over to the shifted track).
constexpr struct {
  int mTrack;
  bool mBack;
} kSolution[] = {{Plates::kLine, true},  {Plates::kLine, true},  {Plates::kLine, true},  {Plates::kLine, true},
                 {Plates::kRing, true},  {Plates::kLine, false}, {Plates::kLine, false}, {Plates::kLine, false},
                 {Plates::kLine, false}, {Plates::kRing, false}, {Plates::kLine, true},  {Plates::kRing, true},
                 {Plates::kLine, true},  {Plates::kLine, true},  {Plates::kLine, true}};

TEST_F(SlidingPlates, TheKeyPlatesInOrderOnTheLineOpenTheBolt) {
  EXPECT_EQ(Line(), (std::vector<int>{-1, -1, -1, -1, 16, 5, 15, 14, 17}));
  ASSERT_TRUE(mLevel->IsActive());
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_Zasov_open"));
  for (const auto& move : kSolution) ShiftTrack(move.mTrack, move.mBack);
  EXPECT_EQ(Heard(L"25_Fishki_sdvigayutsya"), 15);
  EXPECT_EQ(Line(), (std::vector<int>{17, 16, 15, 14, 8, -1, -1, -1, -1}));
  EXPECT_TRUE(mLevel->IsWon());
  EXPECT_EQ(mLevel->Count(L"a_Back_25_MG13_complete"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Zasov_open"));
  EXPECT_EQ(Finished(L"B25_MG13"), 1);
  EXPECT_GE(mLevel->Count(L"a_sound_peen_b25mg"), 1);
  for (int i = 0; i < 40; ++i) mLevel->Update(1.0f / 30, mCursor.get());
  EXPECT_GT(mLevel->GetBoltOffset(), 0.0f);  // the bolt stays open
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // after the win only the list entry is made sure of
  EXPECT_EQ(mLevel->Count(L"a_Back_25_MG13_complete"), 1);
  EXPECT_EQ(Finished(L"B25_MG13"), 1);
}

TEST_F(SlidingPlates, AShortDragMovesNothingAndTheFullLineDoesNotShiftPastItsEnd) {
  const qivmath::Vec3 p = mLevel->SpotPoint(Plates::kLine, 6);
  Drag(*mLevel, p.x, p.z, 10, 0);  // under 15 units
  EXPECT_EQ(Heard(L"25_Fishki_sdvigayutsya"), 0);
  // Spot 8 holds plate 17 (its model "S_Tarelka_18"): nothing moves, the refusal sounds in place of the
  // shift's sound and that plate shakes a moment off its spot, then stands on it again.
  ShiftTrack(Plates::kLine, false);
  EXPECT_EQ(Heard(L"25_Fishki_sdvigayutsya"), 0);
  EXPECT_EQ(Heard(L"25_Fishki_upirayutsya"), 1);
  EXPECT_EQ(Line(), (std::vector<int>{-1, -1, -1, -1, 16, 5, 15, 14, 17}));
  const auto* end = mLevel->GetStaticObject(L"S_Tarelka_18");
  ASSERT_NE(end, nullptr);
  const float spot = mLevel->SpotPoint(Plates::kLine, 8).x;
  float widest = 0;
  for (int i = 0; i < 30; ++i) {
    mLevel->Update(1.0f / 60, mCursor.get());
    widest = std::max(widest, std::fabs(end->GetPosition3D().x - spot));
  }
  EXPECT_GT(widest, 3.0f) << "the plate that stops the line does not shake";
  EXPECT_NEAR(end->GetPosition3D().x, spot, 0.01f);
  EXPECT_EQ(mLevel->Count(L"a_Back_25_MG13_complete"), 0);
}

TEST_F(SlidingPlates, TheSkipSetsTheSolvedLayoutAndAVisitAfterAHalfSolvedOneStartsAfresh) {
  ShiftTrack(Plates::kLine, true);
  EXPECT_EQ(Line(), (std::vector<int>{-1, -1, -1, 16, 5, 15, 14, 17, -1}));
  ASSERT_EQ(mLevel->Start(1), 1);  // left half solved and entered again
  EXPECT_EQ(Line(), (std::vector<int>{-1, -1, -1, -1, 16, 5, 15, 14, 17}));
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Line(), (std::vector<int>{17, 16, 15, 14, -1, -1, -1, -1, -1}));
  EXPECT_EQ(mLevel->PlateAt(Plates::kRing, 14), 0);
  EXPECT_EQ(mLevel->PlateAt(Plates::kRing, 0), -1);
  EXPECT_EQ(Finished(L"B25_MG13"), 1);
  mLevel->Update(1.0f / 30, mCursor.get());
  EXPECT_EQ(mLevel->Count(L"a_Back_25_MG13_complete"), 1);
  EXPECT_EQ(Finished(L"B25_MG13"), 1);
  // The skipped board's bolt slides open as a won one's does, the whole way.
  for (int i = 0; i < 40; ++i) mLevel->Update(1.0f / 30, mCursor.get());
  EXPECT_NEAR(mLevel->GetBoltOffset(), 100.0f, 0.5f);
}

}  // namespace
}  // namespace concretetest
