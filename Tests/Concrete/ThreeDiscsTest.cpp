// The three discs of back 11 played through its demo back: each disc turned round the centre to its
// solution, the completion waiting for the story's leave, a turn that snaps to the wrong tenth, the skip.
#include <cmath>

#include "ConcretePlay.h"
#include "Levels/Level_11_MG.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

constexpr float kPi = 3.14159265f;

class ThreeDiscs : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mLevel = std::make_unique<CNoted<CLevel_11_MG>>();
    Enter(*mLevel, L"Back_11_MG");
    mLevel->RunAction(L"a_can_rotate_b11mg", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void At(float radius, float angle) {
    const qivmath::Vec3 c = CLevel_11_MG::Centre();
    Hover(c.x + radius * std::cos(angle), c.z + radius * std::sin(angle));
  }
  // Grabs the disc at that radius and moves the mouse round the centre by `turn`, then lets go.
  void TurnDisc(float radius, float turn) {
    float angle = 0.8f;
    At(radius, angle);
    mInput.mPressed = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    const int steps = static_cast<int>(std::ceil(std::fabs(turn) / 0.1f));
    for (int i = 1; i <= steps; ++i) {
      At(radius, angle + turn * static_cast<float>(i) / static_cast<float>(steps));
      mLevel->Update(1.0f / 30, mCursor.get());
    }
    mInput.mPressed = false;
    mInput.mReleased = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
    Frames(*mLevel, 10);  // the ease
  }
  std::unique_ptr<CNoted<CLevel_11_MG>> mLevel;
};

TEST_F(ThreeDiscs, EachDiscAtItsSolutionCompletesOnceTheStoryAllowsIt) {
  // From the start angles to the solutions: blue -0.4 pi to -1.9 pi, green -1.3 pi to -0.7 pi, red -1.8 pi
  // to -1.2 pi.
  TurnDisc(30, -1.5f * kPi);
  TurnDisc(80, 0.6f * kPi);
  TurnDisc(170, 0.6f * kPi);
  for (int j = 0; j < CLevel_11_MG::kDiscs; ++j) EXPECT_NEAR(mLevel->GetAngle(j), mLevel->GetSolution(j), 1e-3f) << j;
  EXPECT_EQ(Heard(L"11_Beremsya_za_disk"), 3);
  EXPECT_EQ(Heard(L"11_Otpuskaem_disk"), 3);
  EXPECT_EQ(mLevel->Count(L"a_text_mg_b11_mg"), 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_11_MG_complete"), 0);  // not before the story's leave
  mLevel->RunAction(L"a_can_finish_b11mg", 0, nullptr, -1);
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->Count(L"a_Back_11_MG_complete"), 1);
  EXPECT_EQ(Heard(L"11_Tri_diska_vystavleny"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Discs_done"));
  EXPECT_EQ(Finished(L"B11_MG"), 1);
  Frames(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_11_MG_complete"), 1);
}

// The direction on the screen (X right, Z up) that the disc's picture shows its own X axis in.
float ScreenAngle(const qivgame::CStaticObject3D* sprite) {
  const qivmath::Mat4& m = sprite->GetOrientationMatrix3D();
  return std::atan2(m.m[0][2], m.m[0][0]);
}

float Wrapped(float a) { return std::remainder(a, 2 * kPi); }

TEST_F(ThreeDiscs, ADiscTurnsWithThePointerThatDragsIt) {
  // Each disc dragged a fifth of a turn counter-clockwise and then back by a tenth: its picture turns the
  // pointer's way both times, and its angle is the picture's.
  const float radii[] = {30, 80, 170};
  const wchar_t* sprites[] = {L"S_KrygBlue", L"S_KrygGreen", L"S_KrygRed"};
  for (int j = 0; j < CLevel_11_MG::kDiscs; ++j) {
    const qivgame::CStaticObject3D* sprite = mLevel->GetStaticObject(sprites[j]);
    ASSERT_NE(sprite, nullptr) << j;
    for (float turn : {0.4f * kPi, -0.2f * kPi}) {
      const float before = ScreenAngle(sprite);
      TurnDisc(radii[j], turn);
      EXPECT_NEAR(Wrapped(ScreenAngle(sprite) - before), turn, 1e-3f) << j << " turned by " << turn;
      EXPECT_NEAR(Wrapped(ScreenAngle(sprite) - mLevel->GetAngle(j)), 0, 1e-3f) << j;
    }
  }
}

TEST_F(ThreeDiscs, AWrongTurnSnapsToAnotherTenthAndTheSkipEasesEveryDiscHome) {
  mLevel->RunAction(L"a_can_finish_b11mg", 0, nullptr, -1);
  TurnDisc(30, 0.33f * kPi);  // -0.4 pi turned by a third: snaps to -0.1 pi
  EXPECT_NEAR(mLevel->GetAngle(0), -0.1f * kPi, 1e-3f);
  EXPECT_EQ(mLevel->Count(L"a_Back_11_MG_complete"), 0);
  At(0, 0);  // a press on the centre itself gives no direction
  mInput.mPressed = true;
  Frames(*mLevel, 2);
  EXPECT_FALSE(std::isnan(mLevel->GetAngle(0)));
  Frames(*mLevel, 2);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B11_MG"), 1);
  Frames(*mLevel, 20);
  EXPECT_TRUE(mLevel->IsEasing(0));  // 0.75 a second: about 1.33 s
  Frames(*mLevel, 30);
  for (int j = 0; j < CLevel_11_MG::kDiscs; ++j) EXPECT_NEAR(mLevel->GetAngle(j), mLevel->GetSolution(j), 1e-3f) << j;
  EXPECT_EQ(mLevel->Count(L"a_Back_11_MG_complete"), 1);
  EXPECT_EQ(Finished(L"B11_MG"), 1);
  ASSERT_EQ(mLevel->Start(1), 1);  // entered again: the start angles, grabbable again
  EXPECT_NEAR(mLevel->GetAngle(0), -0.4f * kPi, 1e-4f);
  mLevel->RunAction(L"a_can_rotate_b11mg", 0, nullptr, -1);
  TurnDisc(30, 0.2f * kPi);
  EXPECT_NEAR(mLevel->GetAngle(0), -0.2f * kPi, 1e-3f);
}

}  // namespace
}  // namespace concretetest
