// Sparkles and glows of a back: one emitter per sparkle, the spread of their delays with their number, a
// glow's fade in, fade out and removal, the back's alpha reaching both, and a release forgetting them.
#include <gtest/gtest.h>

#include <memory>

#include "SceneTestBack.h"
#include "SceneEngine.h"
#include "qivcore/Rand.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/TriangleObject3D.h"

namespace scenetest {
namespace {

class BackEffects : public ::testing::Test {
 protected:
  BackEffects() : mSystem(mEngine.core.get()) { mSystem.Init(100); }
  // A back with `count` zones, each with a click zone object.
  void AddZones(int count) {
    for (int i = 0; i < count; ++i) {
      const int r = mBack.AddRecord(L"m" + std::to_wstring(i), L"T_" + std::to_wstring(i));
      mBack.mObjects[r].mTriangle = new qivgame::CTriangleObject3D(nullptr);
      mBack.mObjects[r].mTriangleVisible = 1;
    }
    mBack.SetParticles(nullptr, &mSystem);
  }
  SEngine mEngine;
  qivgame::CParticleSystem mSystem;
  CTestBack mBack;
};

TEST_F(BackEffects, ASparkleIsAddedOnceAndEndsItsEmitterWhenRemoved) {
  AddZones(1);
  mBack.AddSparkle(0, 1);
  mBack.AddSparkle(0, 1);
  EXPECT_EQ(mBack.GetSparkles().size(), 1u);
  EXPECT_EQ(mSystem.GetEmiterCount(), 1);
  mBack.RemoveSparkle(0, 1);
  EXPECT_TRUE(mBack.GetSparkles().empty());
  EXPECT_EQ(mSystem.GetEmiterState(0), -1);  // ended at once with its particles
  mBack.mObjects[0].mTriangleVisible = 0;  // a zone that is off gets none
  mBack.AddSparkle(0, 1);
  EXPECT_TRUE(mBack.GetSparkles().empty());
}

TEST_F(BackEffects, TheMoreSparklesTheWiderTheirStartsSpread) {
  struct SCase {
    int mCount;
    float mLongest;
  };
  for (const SCase c : {SCase{1, 5}, SCase{2, 2 + 14 * 2.0f / 7}, SCase{7, 16}}) {
    SCOPED_TRACE(c.mCount);
    CTestBack back;
    for (int i = 0; i < c.mCount; ++i) {
      const int r = back.AddRecord(L"m" + std::to_wstring(i), L"T_" + std::to_wstring(i));
      back.mObjects[r].mTriangle = new qivgame::CTriangleObject3D(nullptr);
      back.mObjects[r].mTriangleVisible = 1;
    }
    back.SetParticles(nullptr, &mSystem);
    for (int i = 0; i < c.mCount; ++i) back.AddSparkle(i, 1);
    float longest = 0, shortest = 100;
    for (int round = 0; round < 200; ++round) {
      back.UpdateSparkles(0);  // phase 0 chooses the delays
      for (const SSparkle& s : back.GetSparkles()) {
        longest = std::max(longest, s.mTimer);
        shortest = std::min(shortest, s.mTimer);
      }
      back.UpdateSparkles(100);  // delays over: bursting
      back.UpdateSparkles(100);  // bursts over: choosing again
    }
    EXPECT_GE(shortest, 2.0f);
    EXPECT_LE(longest, c.mLongest + 1e-4f);
    EXPECT_GT(longest, c.mLongest - 0.5f);
  }
}

TEST_F(BackEffects, AGlowFadesInWhileHoveredAndOutWhenLeftAndIsRemovedAfterItsFade) {
  AddZones(2);
  mBack.AddGlow(0, 1);
  ASSERT_EQ(mBack.GetGlows().size(), 1u);
  EXPECT_EQ(mBack.mObjects[1].mCustomRender, 1);
  for (int i = 0; i < 10; ++i) {  // a third of a second hovered
    mBack.PulseGlow(0);
    mBack.UpdateGlows(1.0f / 30);
  }
  EXPECT_EQ(mBack.GetGlows()[0].mPhase, 1);
  mBack.PulseGlow(0);
  mBack.UpdateGlows(1.0f / 30);
  EXPECT_EQ(mBack.GetGlows()[0].mPhase, 2);  // lit
  EXPECT_EQ(mBack.mObjects[1].mVisible, 1);
  mBack.UpdateGlows(1.0f / 30);  // the cursor left
  EXPECT_EQ(mBack.GetGlows()[0].mPhase, -1);
  mBack.RemoveGlow(0);
  EXPECT_EQ(mBack.GetGlows().size(), 1u);  // it fades out first
  for (int i = 0; i < 11; ++i) mBack.UpdateGlows(1.0f / 30);
  EXPECT_TRUE(mBack.GetGlows().empty());
  EXPECT_EQ(mBack.mObjects[1].mVisible, 0);
  EXPECT_EQ(mBack.mObjects[1].mCustomRender, 0);
  // An idle glow goes at once.
  mBack.AddGlow(0, 1);
  mBack.RemoveGlow(0);
  EXPECT_TRUE(mBack.GetGlows().empty());
}

TEST_F(BackEffects, TheBacksAlphaReachesItsSparklesAndGlowsAndAReleaseForgetsThem) {
  AddZones(3);
  mBack.AttachModel(1);
  mBack.AddSparkle(0, 1);
  mBack.AddGlow(0, 1);
  mBack.AddGlow(2, 1);
  mBack.SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(mSystem.GetAlpha(), 0.25f);
  for (const SGlow& g : mBack.GetGlows()) EXPECT_FLOAT_EQ(g.mAlphaFactor, 0.25f);
  EXPECT_FLOAT_EQ(mBack.mObjects[1].mObject->GetAlpha(), 0.25f);
  mBack.Release(0);
  EXPECT_TRUE(mBack.GetSparkles().empty());
  EXPECT_TRUE(mBack.GetGlows().empty());
  EXPECT_EQ(mSystem.GetEmiterCount(), 1);  // the panel's system is not asked: it may be gone at exit
}

}  // namespace
}  // namespace scenetest
