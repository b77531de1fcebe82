// The two rings of segments of back 47 played through its demo back: every scrambled pair exchanged by
// parking segments beyond the rings and turning the rings, the win at the last release; the centre, the
// skip and the story's solved start.
#include <cmath>

#include "HeldButtonPlay.h"
#include "Levels/Level_47_MG.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kOuter = 234, kInner = 164;
// Ring ends on the line through the centre and the parking places of the demo back.
constexpr float kOuterLeft = -250, kInnerLeft = -180, kNearLeft = -325, kFarLeft = -395;
constexpr float kInnerRight = 148, kFarRight = 363;

class SegmentRings : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_47_MG>>();
    Enter(*mLevel, L"Back_47_MG");
    Frames(*mLevel, 1);
  }
  static qivmath::Vec3 OnRing(float radius, float angle) {
    const qivmath::Vec3 c = CLevel_47_MG::Centre();
    return {c.x + radius * std::cos(angle), 0, c.z + radius * std::sin(angle)};
  }
  // An attached segment of the ring off the line through the centre, to grab the ring by.
  float GrabAngle(bool outer) {
    const float radius = outer ? kOuter : kInner;
    for (int slot : {3, 9, 2, 4, 8, 10, 1, 5, 7, 11}) {
      const qivmath::Vec3 p = OnRing(radius, slot * kPi / 6);
      for (int k = 0; k < CLevel_47_MG::kSegments; ++k) {
        const Fishka& s = mLevel->Segment(outer, k);
        if (!s.mDetached && qivmath::Length(s.mModel->GetPosition3D() - p) < 5) return slot * kPi / 6;
      }
    }
    ADD_FAILURE() << "no segment to grab";
    return 0;
  }
  // Grabs the ring and carries the mouse round the centre by that many twelfths, then lets go.
  void Turn(bool outer, int slots) {
    if (slots == 0) return;
    const float radius = outer ? kOuter : kInner, from = GrabAngle(outer), turn = slots * kPi / 6;
    Hover(OnRing(radius, from).x, OnRing(radius, from).z);
    mInput.mPressed = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    mInput.mPressed = false;
    mHeldInput.mHeld = true;
    const int steps = static_cast<int>(std::ceil(std::fabs(turn) / 0.1f));
    for (int i = 1; i <= steps; ++i) {
      const qivmath::Vec3 p = OnRing(radius, from + turn * static_cast<float>(i) / static_cast<float>(steps));
      Hover(p.x, p.z);
      mLevel->Update(1.0f / 30, mCursor.get());
    }
    mHeldInput.mHeld = false;
    mInput.mReleased = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
    Frames(*mLevel, 8);  // the snap: a fifth of a second
  }
  // Turns the ring to a net turn of `to` twelfths from the start, the short way round.
  void TurnTo(bool outer, int to) {
    int& at = outer ? mOuterAt : mInnerAt;
    const int by = ((to - at) % 12 + 18) % 12 - 6;
    Turn(outer, by);
    at = to;
  }
  void Slide(float x) {
    ASSERT_TRUE(mLevel->IsReady());
    Tap(*mLevel, x, 64, 4);  // a slide lasts a tenth of a second
  }
  int mOuterAt = 0, mInnerAt = 0;
  std::unique_ptr<CHeard<CLevel_47_MG>> mLevel;
};

bool AllHome(CLevel_47_MG& level) {
  for (bool outer : {true, false}) {
    for (int k = 0; k < CLevel_47_MG::kSegments; ++k) {
      const Fishka& s = level.Segment(outer, k);
      if (qivmath::Length(s.mModel->GetPosition3D() - s.mHome) > 1) return false;
    }
  }
  return true;
}

TEST_F(SegmentRings, ParkingAndTurningExchangeEveryScrambledPairAndWin) {
  // The start exchanges the outer places 3-6, 0-9, 1-7, 2-5, 4-10 and the inner places 3-4, 0-8 (place n
  // stands n twelfths of a turn round at the start; the left end of a ring is six twelfths round, the right
  // end zero). Two segments change places by parking both and bringing each in at the other's place.
  EXPECT_FALSE(AllHome(*mLevel));
  for (const auto& pair : {std::array<int, 2>{3, 6}, {0, 9}, {1, 7}, {2, 5}, {4, 10}}) {
    const int a = pair[0], b = pair[1];
    TurnTo(true, 6 - a), Slide(kOuterLeft);  // out to the far place (the far place is free)
    TurnTo(true, 6 - b), Slide(kOuterLeft);  // out to the near place
    TurnTo(true, 6 - a), Slide(kNearLeft);   // b's segment into a's place
    TurnTo(true, 6 - b), Slide(kFarLeft);    // a's segment into b's place
  }
  TurnTo(true, 0);
  for (const auto& pair : {std::array<int, 2>{3, 4}, {0, 8}}) {
    const int a = pair[0], b = pair[1];
    TurnTo(false, 6 - a), Slide(kInnerLeft);  // inner and outer out together on the left
    TurnTo(false, -b), Slide(kInnerRight);    // and on the right
    TurnTo(false, 6 - b), Slide(kFarLeft);    // a's segment into b's place, the outer back in its own
    TurnTo(false, -a), Slide(kFarRight);      // b's segment into a's place
  }
  TurnTo(false, 0);
  EXPECT_TRUE(AllHome(*mLevel));
  EXPECT_TRUE(mLevel->IsSolvedNow());
  EXPECT_EQ(mLevel->Count(L"a_Back_47_MG_complete"), 1);
  EXPECT_EQ(Heard(L"Back_47_MG_win"), 1);
  EXPECT_EQ(Finished(L"B47_MG"), 1);
  EXPECT_GT(Heard(L"47_Sdvigaem_1"), 0);
  EXPECT_GT(Heard(L"47_Sdvigaem_2"), 0);
  EXPECT_GT(Heard(L"47_Otpuskaem_disk"), 0);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won: no second completion
  EXPECT_EQ(mLevel->Count(L"a_Back_47_MG_complete"), 1);
}

TEST_F(SegmentRings, EachSegmentIsDrawnOnceWithTheAnchorUntilSolved) {
  for (bool solved : {false, true}) {
    if (solved) mLevel->RunAction(L"a_skip", 0, nullptr, -1);
    std::map<std::wstring, int> drawn = Drawn(*mLevel);
    for (int n = 1; n <= CLevel_47_MG::kSegments; ++n) {
      const std::wstring number = (n < 10 ? L"0" : L"") + std::to_wstring(n);
      EXPECT_EQ(drawn[L"S_SegBig_" + number], 1) << n << solved;
      EXPECT_EQ(drawn[L"S_SegSmall_" + number], 1) << n << solved;
    }
    EXPECT_EQ(drawn[L"A_PuhLetaet_01"], 1);
  }
}

TEST_F(SegmentRings, TheCentreTurnsNothingZoneLessSegmentsAreLeftOutAndTheSkipCompletesOnce) {
  const float from = GrabAngle(true);
  const qivmath::Vec3 grab = OnRing(kOuter, from);
  Hover(grab.x, grab.z);
  mInput.mPressed = true;
  mLevel->Update(1.0f / 30, mCursor.get());
  mInput.mPressed = false;
  mHeldInput.mHeld = true;
  for (const qivmath::Vec3& p : {CLevel_47_MG::Centre(), OnRing(kOuter, from + 0.05f), CLevel_47_MG::Centre(),
                                 OnRing(kOuter, from + 0.1f)}) {
    Hover(p.x, p.z);
    mLevel->Update(1.0f / 30, mCursor.get());
  }
  mHeldInput.mHeld = false;
  for (int k = 0; k < CLevel_47_MG::kSegments; ++k) {
    const qivmath::Vec3 p = mLevel->Segment(true, k).mModel->GetPosition3D();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << k;
  }
  mInput.mReleased = true;
  Frames(*mLevel, 10);  // snaps back to the start
  EXPECT_EQ(Heard(L"47_Otpuskaem_disk"), 1);

  EXPECT_EQ(mLevel->IsSolved(), 0);
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) mLevel->Segment(true, k).mZone = nullptr;
  for (int k : {0, 3, 4, 8}) mLevel->Segment(false, k).mZone = nullptr;
  EXPECT_EQ(mLevel->IsSolved(), 1);  // every segment that has a zone is home
  ASSERT_EQ(mLevel->Start(1), 1);

  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mLevel->Count(L"a_Back_47_MG_complete"), 1);
  EXPECT_EQ(Finished(L"B47_MG"), 1);
  EXPECT_FALSE(AllHome(*mLevel));  // the skip moves no segment
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mLevel->Count(L"a_Back_47_MG_complete"), 1);

  SetStory(L"find", L"B47FakeMiniGameComplete", 1);  // done in the story: solved from the start, no entry
  gUser.mFinishedMiniGames.clear();
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_TRUE(mLevel->IsSolvedNow());
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B47_MG"), 0);
  EXPECT_EQ(mLevel->Count(L"a_Back_47_MG_complete"), 1);
}

}  // namespace
}  // namespace concretetest
