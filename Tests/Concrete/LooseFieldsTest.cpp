// The two loose fields played through their demo backs: the raking spot of back 38 (flicks, the clamp, the
// cover reports, the skip) and the floating pool of back 36 (shoves with neighbours, chips taken from the
// gaps, the closing phase, the skip), with a boundary of no length that must not give a NaN bounce.
#include <cmath>

#include "HeldButtonPlay.h"
#include "Levels/Level_36_Hog.h"
#include "Levels/Level_38_MG.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {
namespace {

const qivmath::Vec3 kTargets[] = {{58, 0, 105}, {91, 0, 108}, {139, 0, 114}, {186, 0, 119}, {218, 0, 124},
                                  {250, 0, 133}};

class LooseField : public HeldButtonPlay {
 protected:
  // A press on (x, z) and the mouse moved by (dx, dz) in the next frame; LetGo releases the button.
  void Flick(qivgame::CBaseObject& scene, float x, float z, float dx, float dz) {
    mInput.mPixel = Pixel(x, z);
    mInput.mPressed = true;
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mPressed = false;
    mInput.mPixel = Pixel(x + dx, z + dz);
    scene.Update(1.0f / 30, mCursor.get());
  }
  void LetGo(qivgame::CBaseObject& scene) {
    mInput.mReleased = true;
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
  }
  static bool Finite(const qivmath::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

class Raking : public LooseField {
 protected:
  void SetUp() override {
    LooseField::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_38_MG>>();
    Enter(*mLevel, L"Back_38_MG");
    Frames(*mLevel, 1);
  }
  SLooseItem& Item(int k) { return mLevel->Field().Items()[static_cast<size_t>(k)]; }
  std::unique_ptr<CHeard<CLevel_38_MG>> mLevel;
};

TEST_F(Raking, FlickedOffTheSpotTheItemsSlideAwayAndTheUncoveredSpotIsReportedOnce) {
  ASSERT_FALSE(mLevel->Field().Boundary().empty());
  EXPECT_FALSE(mLevel->CanFind());
  EXPECT_EQ(mLevel->Count(L"a_b38_can_not_find"), 0);  // covered from the start: no change to report
  std::vector<int> covering;
  for (int k = 0; k < CLevel_38_MG::kItems; ++k) {
    for (const qivmath::Vec3& p : kTargets) {
      if (concrete::PicksPoint(Item(k).mZone, p)) {
        covering.push_back(k);
        break;
      }
    }
  }
  ASSERT_FALSE(covering.empty());
  std::vector<float> startZ;
  for (int k : covering) {
    const qivmath::Vec3 at = Item(k).mPosition;
    startZ.push_back(at.z);
    Flick(*mLevel, at.x, at.z, 0, -10);
    EXPECT_EQ(Item(k).mForce.z, -1500.0f) << k;  // 600 times the movement, limited
    LetGo(*mLevel);
  }
  Frames(*mLevel, 90);
  for (size_t i = 0; i < covering.size(); ++i) {  // a flick slides an item about 41 units
    EXPECT_NEAR(Item(covering[i]).mPosition.z, startZ[i] - 41.4f, 1.0f) << covering[i];
  }
  for (int k : covering) EXPECT_TRUE(Finite(Item(k).mPosition)) << k;
  EXPECT_EQ(mLevel->Count(L"a_b38_can_find"), 1);
  EXPECT_EQ(Heard(L"Back_38_MG_win"), 1);
  EXPECT_TRUE(mLevel->IsFinished());  // raking ends: no more grabs
  const qivmath::Vec3 before = Item(47).mPosition;
  Flick(*mLevel, before.x, before.z, 10, 0);
  EXPECT_EQ(Item(47).mForce.x, 0.0f);
  LetGo(*mLevel);
}

TEST_F(Raking, EveryItemIsDrawnOnceInTheEntryOfTheFirst) {
  std::map<std::wstring, int> drawn = Drawn(*mLevel);
  for (int n = 1; n <= CLevel_38_MG::kItems; ++n) EXPECT_EQ(drawn[L"S_Predmet" + std::to_wstring(n)], 1) << n;
}

TEST_F(Raking, AShortMoveShovesNothingPushesAreLimitedAndTheSkipThrowsTheSpotClear) {
  struct SCase {
    int mItem;
    float mDx, mDz;
    qivmath::Vec3 mForce;
  } cases[] = {{0, 0.5f, 0, {}}, {1, -3, 4, {}}, {2, 10, 0, {1500, 0, 0}}, {3, 2, -5, {1200, 0, -1500}}};
  for (const SCase& c : cases) {  // items of the top row, away from the spot's points
    const qivmath::Vec3 at = Item(c.mItem).mPosition;
    Flick(*mLevel, at.x, at.z, c.mDx, c.mDz);
    EXPECT_EQ(Item(c.mItem).mForce, c.mForce) << c.mItem;
    LetGo(*mLevel);
  }
  // A boundary of one point thrice: the bounce has no normal and the item stops, with no NaN.
  SLooseItem& item = Item(20);
  const std::vector<qivmath::Vec3> saved = mLevel->Field().Boundary();
  mLevel->Field().Boundary().assign(3, item.mZone->GetPosition3D());
  item.mVelocity = {0, 0, -100};
  item.mForce = {0, 0, -100};
  mLevel->Field().Tick(item, 0.01f);
  EXPECT_TRUE(Finite(item.mVelocity) && Finite(item.mForce));
  EXPECT_EQ(item.mVelocity, qivmath::Vec3{});
  mLevel->Field().Boundary() = saved;

  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 90);
  EXPECT_EQ(mLevel->Count(L"a_b38_can_find"), 1);
  EXPECT_LT(Item(40).mPosition.z, -250);  // thrown off in -z, stopped dead at the boundary (z -300)
  EXPECT_GT(Item(40).mPosition.z, -300);
  EXPECT_EQ(Item(40).mVelocity, qivmath::Vec3{});
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 2);
  EXPECT_EQ(mLevel->Count(L"a_b38_can_find"), 1);

  SetStory(L"find", L"B38MGRazgrebComplete", 1);  // raked before: the spot's items lie aside, nothing runs
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_TRUE(mLevel->IsDone());
  EXPECT_FLOAT_EQ(Item(40).mModel->GetPosition3D().x, Item(40).mPosition.x - 200);
  Frames(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_b38_can_find"), 1);
}

class Pool : public LooseField {
 protected:
  void SetUp() override {
    LooseField::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_36_Hog>>();
    Enter(*mLevel, L"Back_36_Hog");
    Frames(*mLevel, 1);
  }
  qivmath::Vec3 ChipAt(int i) {
    return mLevel->GetTriangleObject(L"T_Fishka_" + std::wstring(i < 9 ? L"0" : L"") + std::to_wstring(i + 1))
        ->GetPosition3D();
  }
  std::unique_ptr<CHeard<CLevel_36_Hog>> mLevel;
};

TEST_F(Pool, EveryChipClickedInTheGapsFliesToTheCornerAndWinsOnce) {
  EXPECT_TRUE(mLevel->HasRipple());
  for (int i = 0; i < CLevel_36_Hog::kChips; ++i) {
    const qivmath::Vec3 c = ChipAt(i);
    Tap(*mLevel, c.x, c.z);
    ASSERT_NE(mLevel->GetChipState(i), CLevel_36_Hog::kWaiting) << i;
  }
  EXPECT_EQ(Heard(L"36_Klikaem_po_fishke"), 12);
  Frames(*mLevel, 8);
  EXPECT_EQ(mLevel->Count(L"a_Back_36Hog_complete"), 0);  // the closing half second runs with the flights
  Frames(*mLevel, 8);
  for (int i = 0; i < CLevel_36_Hog::kChips; ++i) {
    EXPECT_EQ(mLevel->GetChipState(i), CLevel_36_Hog::kLanded);
    const qivmath::Vec3 p = mLevel->GetStaticObject(L"S_Fishka_" + std::wstring(i < 9 ? L"0" : L"") +
                                                    std::to_wstring(i + 1))->GetPosition3D();
    EXPECT_TRUE(p.x >= -480 && p.x <= -440 && p.z >= -4 && p.z <= 36) << i;
  }
  Frames(*mLevel, 4);
  EXPECT_EQ(mLevel->Count(L"a_Back_36Hog_complete"), 1);
  EXPECT_EQ(Heard(L"Back_36_Hog_win"), 1);
  EXPECT_EQ(Finished(L"B36_HOG"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won: the skip changes nothing
  Frames(*mLevel, 40);
  EXPECT_EQ(mLevel->Count(L"a_Back_36Hog_complete"), 1);
}

TEST_F(Pool, ATakenChipIsDrawnOverTheItemsAndAWaitingOneInItsPlaceOnceEach) {
  const qivmath::Vec3 c = ChipAt(2);
  Tap(*mLevel, c.x, c.z);
  std::map<std::wstring, int> drawn = Drawn(*mLevel);
  for (int n = 1; n <= CLevel_36_Hog::kChips; ++n) {
    EXPECT_EQ(drawn[L"S_Fishka_" + std::wstring(n < 10 ? L"0" : L"") + std::to_wstring(n)], 1) << n;
  }
  EXPECT_EQ(drawn[L"S_Predmet_01"], 1);
}

TEST_F(Pool, AShoveMovesTheItemAndAtMostSevenNeighboursAndACoveredChipIsNotTaken) {
  SLooseItem& item = mLevel->Field().Items()[30];
  const qivmath::Vec3 start = item.mPosition;
  Flick(*mLevel, start.x, start.z, 10, 0);
  EXPECT_EQ(item.mForce.x, 2000.0f);  // 200 times the movement
  int pushed = 0;
  for (const SLooseItem& other : mLevel->Field().Items()) pushed += &other != &item && other.mForce.x > 0;
  EXPECT_GE(pushed, 1);
  EXPECT_LE(pushed, 7);
  LetGo(*mLevel);
  Frames(*mLevel, 30);
  EXPECT_GT(item.mPosition.x, start.x + 20);
  EXPECT_TRUE(Finite(item.mPosition));
  const qivmath::Vec3 chip = ChipAt(0);
  Tap(*mLevel, chip.x + 11, chip.z + 11);  // the chip's covered corner: the item above takes the press
  EXPECT_EQ(mLevel->GetChipState(0), CLevel_36_Hog::kWaiting);
}

TEST_F(Pool, TheSkipFliesEveryChipAndCompletesOnceAndAPoolDoneBeforeIgnoresIt) {
  const qivmath::Vec3 c = ChipAt(3);
  Tap(*mLevel, c.x, c.z);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B36_HOG"), 1);
  Frames(*mLevel, 60);
  for (int i = 0; i < CLevel_36_Hog::kChips; ++i) EXPECT_EQ(mLevel->GetChipState(i), CLevel_36_Hog::kLanded);
  EXPECT_EQ(mLevel->Count(L"a_Back_36Hog_complete"), 1);  // not again at the end of the closing phase
  EXPECT_EQ(Finished(L"B36_HOG"), 1);
  SetStory(L"find", L"B36HogCompleted", 1);
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_TRUE(mLevel->IsFinished());
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 60);
  EXPECT_EQ(mLevel->Count(L"a_Back_36Hog_complete"), 1);
  EXPECT_EQ(mLevel->GetChipState(0), CLevel_36_Hog::kWaiting);
}

}  // namespace
}  // namespace concretetest
