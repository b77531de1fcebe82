/*
 * Modifiers are run by hand on single particles with a chosen age and life, without emitters or a
 * device. CorrectTime first cuts a step down to the part inside the modifier's time window, and
 * Process then changes the particle's colour, opacity, scale, speed, rotation or frame. Many
 * checks pass a step of 0, which shows that the result follows from the particle's age and not
 * from the step. The later tests cover the owning list of modifiers and cloning.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <vector>

#include "flickerix/Modifiers.h"
#include "qivcore/Log.h"

using namespace Flickerix;

namespace {
// Sets only what the time window needs; the rest keeps the particle's defaults. At the default
// life of 2 an age of 1 is halfway.
CParticleTexture LiveParticle(float age, float life = 2) {
  CParticleTexture p;
  p.mIsLive = true;
  p.mAge = age;
  p.mLifeTime = life;
  return p;
}
}  // namespace

// A step runs from the particle's age to age + dt, and an end time of 0 stands for the end of its
// life. In the first case the step covers 0.4 to 0.6 and the window opens at 0.5, so 0.1 of the
// step is left, the time in the window is 0 and the length is 2 - 0.5 = 1.5.
TEST(ModifierWindow, ClipsTheStepToTheWindow) {
  struct Case {
    float start, end, age, dt;
    bool acts;
    float clippedDt, timeInWindow, length;
  };
  const Case cases[] = {
      {0.5f, 0, 0.4f, 0.2f, true, 0.1f, 0, 1.5f},   // opens inside the step
      {0, 1.0f, 0.9f, 0.2f, true, 0.1f, 0.9f, 1},   // closes inside the step
      {0, 1.0f, 1.05f, 0.1f, false, 0, 0, 0},       // closed before the step
      {0.5f, 0, 0.1f, 0.2f, false, 0, 0, 0},        // not open yet
      {0, 0, 0.5f, 0.1f, true, 0.1f, 0.5f, 2},      // whole life
  };
  for (const Case& c : cases) {
    CColorModifier m;
    m.mStartTime = c.start;
    m.mEndTime = c.end;
    CParticleTexture p = LiveParticle(c.age);
    // CorrectTime shortens dt in place and fills in the other two; the -1 values cannot be
    // mistaken for results.
    float dt = c.dt, t = -1, len = -1;
    ASSERT_EQ(m.CorrectTime(dt, t, len, &p), c.acts) << c.start << " " << c.end << " " << c.age;
    // When the modifier does not act its outputs are not looked at, so the zeros in those rows are
    // only fillers.
    if (!c.acts) continue;
    EXPECT_NEAR(dt, c.clippedDt, 1e-6);
    EXPECT_NEAR(t, c.timeInWindow, 1e-6);
    EXPECT_NEAR(len, c.length, 1e-6);
  }
}

TEST(ModifierWindow, AWindowOfNoLengthCountsAsComplete) {
  // StartTime equal to the particle's life: the fraction would divide by zero; it is taken as 1.
  CColorModifier m;
  m.mStartTime = 1;
  CParticleTexture p = LiveParticle(1.5f, 1);
  m.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mColor.mRed, 1);
  EXPECT_FALSE(std::isnan(p.mColor.mGreen));
}

TEST(ColorModifier, IsHalfwayAtHalfTheWindow) {
  CColorModifier m;
  CParticleTexture p = LiveParticle(1, 2);
  m.Process(0.01f, &p);
  EXPECT_FLOAT_EQ(p.mColor.mRed, 0.5f);
  EXPECT_FLOAT_EQ(p.mColor.mBlue, 0.5f);
}

// At age 1 of 2 an acting modifier would bring red to 0.5, as in the test above, so a red of 1
// shows that the particle was not touched.
TEST(Modifiers, DisabledOrDeadParticlesAreLeftAlone) {
  CColorModifier m;
  m.mEnabled = false;
  CParticleTexture p = LiveParticle(1, 2);
  m.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mColor.mRed, 1);
  m.mEnabled = true;
  p.mIsLive = false;
  m.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mColor.mRed, 1);
}

TEST(OpacityModifier, AllZeroLeavesBothOpacities) {
  COpacityModifier m;
  // With both values at 0 the modifier does nothing, instead of making the particle invisible.
  m.mInitialOpacity = m.mUltimateOpacity = 0;
  CParticleTexture p = LiveParticle(1, 2);
  p.mOpacityNormal = 0.7f;
  p.mOpacityOverlay = 0.3f;
  m.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mOpacityNormal, 0.7f);
  EXPECT_FLOAT_EQ(p.mOpacityOverlay, 0.3f);
  COpacityModifier fade;
  fade.Process(0.1f, &p);
  // Halfway through, the default fade takes the particle's 0.7 to half of it, 0.35, and does not
  // touch the overlay opacity.
  EXPECT_FLOAT_EQ(p.mOpacityNormal, 0.35f);
  EXPECT_FLOAT_EQ(p.mOpacityOverlay, 0.3f);
}

TEST(OpacityInterpolator, FadesOutAndBackWithItsDefaults) {
  COpacityInterpolatorModifier m;
  for (auto [age, expected] : {std::pair{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}, {2.0f, 1.0f}}) {
    CParticleTexture p = LiveParticle(age, 2.0f);
    // Puts the end of life just past the age, so that the last sample falls at the very end but
    // still within the life. Floats near 2 lie about 2.4e-7 apart, so adding 1e-6 does change the
    // value.
    if (age == 2.0f) p.mLifeTime = 2.0f + 1e-6f;
    m.Process(0, &p);
    EXPECT_NEAR(p.mOpacityNormal, expected, 1e-4) << age;
  }
}

// The two-point modifier takes X from 2 to 1 at half life and leaves Y at 3. The merge modifier
// moves Y as well, a twentieth of the way from 1 to 0.3, which gives 0.965.
TEST(ScaleModifiers, TwoPointScalesOnlyXAndZWhileMergeBlendsAll) {
  CScaleModifier s;
  CParticleTexture p = LiveParticle(1, 2);
  p.mScale = {2, 3, 2};
  s.Process(0, &p);
  EXPECT_FLOAT_EQ(p.mScale.x, 1);
  EXPECT_FLOAT_EQ(p.mScale.y, 3);
  CScaleMergeModifier m;
  p.mScale = {1, 1, 1};
  m.Process(0, &p);  // t = 1 s: k = 0.05
  EXPECT_FLOAT_EQ(p.mScale.y, 1 * 0.95f + 0.3f * 0.05f);
}

TEST(OscillatorModifier, StartsAtTheMean) {
  COpacityOscillatorModifier m;
  CParticleTexture p = LiveParticle(0, 2);
  m.Process(0.01f, &p);
  EXPECT_FLOAT_EQ(p.mOpacityNormal, 0.5f);
}

TEST(SplineCurve, InterpolatesInFileOrder) {
  const SplinePoints line = {{0, 1}, {1, 0}};
  EXPECT_FLOAT_EQ(EvaluateSpline(line, 0), 1);
  EXPECT_FLOAT_EQ(EvaluateSpline(line, 0.25f), 0.75f);
  EXPECT_FLOAT_EQ(EvaluateSpline(line, 1), 0);
  // Past the last point the curve holds that point's value, and a curve of one point has the same
  // value everywhere.
  EXPECT_FLOAT_EQ(EvaluateSpline(line, 3), 0);
  EXPECT_FLOAT_EQ(EvaluateSpline({{0, 0}, {0.5f, 0.8f}, {1, 0}}, 0.5f), 0.8f);
  EXPECT_FLOAT_EQ(EvaluateSpline({{0.3f, 0.4f}}, 0.9f), 0.4f);
  // The points are not sorted first: 0.25 lies before the first listed point at 0.5, so that
  // point's value 0.2 is returned. Sorted points joined by straight lines would give 0.6.
  EXPECT_FLOAT_EQ(EvaluateSpline({{0.5f, 0.2f}, {0, 1}, {1, 0}}, 0.25f), 0.2f);
}

TEST(SplineModifiers, ReadCurvesAndClampValues) {
  TiXmlDocument doc;
  doc.Parse(R"(<Modifier><splineOpacity><Spline><Point X="0" Y="1.5"/><Point X="1" Y="0"/></Spline></splineOpacity>
               <SplinesColor><Spline><Point X="0" Y="1"/></Spline><Spline><Point X="0" Y="0.5"/></Spline></SplinesColor>
               </Modifier>)");
  COpacitySplineModifier o;
  o.LoadContent(doc.RootElement());
  ASSERT_EQ(o.mSplines.size(), 1u);
  // The 1.5 in the file is clamped to 1 on loading. At age 0.5 of 2 the curve is read at 0.25,
  // which gives the 0.75 below; unclamped it would have been 1.125.
  EXPECT_FLOAT_EQ(o.mSplines[0][0].mY, 1);
  EXPECT_TRUE(o.mSplinesOverlay.empty());
  CParticleTexture p = LiveParticle(0.5f, 2);
  p.mOpacityOverlay = 0.4f;
  o.Process(0, &p);
  EXPECT_FLOAT_EQ(p.mOpacityNormal, 0.75f);
  EXPECT_FLOAT_EQ(p.mOpacityOverlay, 0.4f);

  CColorSplineModifier c;  // two curves: not a colour, nothing happens
  c.LoadContent(doc.RootElement());
  p.mColor = {0.1f, 0.1f, 0.1f};
  c.Process(0, &p);
  EXPECT_FLOAT_EQ(p.mColor.mRed, 0.1f);

  // A modifier with no normal opacity curve sets that opacity to 0, unlike a missing overlay
  // curve, which leaves the overlay value alone.
  COpacitySplineModifier missing;
  TiXmlDocument empty;
  empty.Parse("<Modifier/>");
  missing.LoadContent(empty.RootElement());
  missing.Process(0, &p);
  EXPECT_EQ(p.mOpacityNormal, 0);
}

TEST(ForceModifiers, ChangeOnlyTheVelocityInThePicturePlane) {
  CParticleTexture p = LiveParticle(0, 10);
  CLinearGravityModifier g;
  EXPECT_EQ(g.mName, L"LinearGravityModifier");
  p.mSpeed = {1, 2, 3};
  g.Process(0.1f, &p);
  // Z falls from 3 to 2 in 0.1 s, so the default gravity is -10 a second along Z.
  EXPECT_EQ(p.mSpeed, (qivmath::Vec3{1, 2, 2}));

  CSpeedClampModifier clamp;
  p.mSpeed = {30, 7, 40};
  clamp.Process(0.1f, &p);
  // Speed is measured in X and Z only: 30 and 40 give 50, which is cut to 10 with the direction
  // kept, hence 6 and 8. Y takes no part.
  EXPECT_NEAR(p.mSpeed.x, 6, 1e-5);
  EXPECT_NEAR(p.mSpeed.z, 8, 1e-5);
  EXPECT_FLOAT_EQ(p.mSpeed.y, 7);

  CRectangleForceModifier r;  // x from 0 to 20, z from 5 to 15
  p.mSpeed = {0, 0, 0};
  // X = 0 is exactly on the left edge, which counts as outside, so no force acts; X = 10 is inside
  // and gains 100 in 0.1 s.
  p.mPosition = {0, 0, 10};
  r.Process(0.1f, &p);
  EXPECT_EQ(p.mSpeed, (qivmath::Vec3{0, 0, 0}));
  p.mPosition = {10, 0, 10};
  r.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mSpeed.x, 100);
  EXPECT_FLOAT_EQ(r.Left(), 0);
  // Bottom is the larger Z of the rectangle, so Z grows downwards in the picture.
  EXPECT_FLOAT_EQ(r.Bottom(), 15);

  CRadialForceModifier radial;  // only the X distance counts
  p.mSpeed = {0, 0, 0};
  p.mPosition = {12, 0, 5000};
  radial.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mSpeed.z, 100);

  CRadialGravityModifier pull;
  p.mSpeed = {0, 0, 0};
  p.mPosition = {10, 0, 10};  // exactly at the centre: nothing
  pull.Process(0.1f, &p);
  EXPECT_EQ(p.mSpeed, (qivmath::Vec3{0, 0, 0}));
  p.mPosition = {10, 0, 60};  // at the outer radius: nothing
  pull.Process(0.1f, &p);
  EXPECT_EQ(p.mSpeed, (qivmath::Vec3{0, 0, 0}));
  // This is 25 from the centre at Z = 10, half of the outer radius of 50, and the pull back
  // towards the centre makes the Z speed negative.
  p.mPosition = {10, 0, 35};
  pull.Process(0.1f, &p);
  EXPECT_LT(p.mSpeed.z, 0);
}

TEST(RotationModifiers, SetTheAngle) {
  CParticleTexture p = LiveParticle(0, 10);
  CTrajectoryRotationModifier t;
  // With the offset at 0 the angle is that of the velocity alone: 0 along +X and -pi/2 along -Z.
  t.mRotationOffset = 0;
  p.mSpeed = {5, 0, 0};
  t.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mRotation, 0);
  p.mSpeed = {0, 0, -5};
  t.Process(0.1f, &p);
  EXPECT_FLOAT_EQ(p.mRotation, -1.5707964f);
  CRotationRateModifier rate;
  CParticleTexture q = LiveParticle(5, 10);
  rate.Process(0, &q);
  EXPECT_FLOAT_EQ(q.mRotation, 0.5f);
}

namespace {
// Returns the frame shown before the first step and after each one, so the list has steps + 1
// entries. The particle is new on each call, but the modifier is the caller's and keeps its
// settings. The age moves on after Process, so a step starts at the age the particle had before
// it.
std::vector<int> Frames(CCadrAnimModifier& m, int start, int steps, float dt) {
  CParticleTexture p = LiveParticle(0, 100);
  p.mCadr = start;
  std::vector<int> shown{p.mCadr + p.mCadrOffset};
  for (int i = 0; i < steps; ++i) {
    m.Process(dt, &p);
    p.mAge += dt;
    shown.push_back(p.mCadr + p.mCadrOffset);
  }
  return shown;
}
}  // namespace

TEST(CadrAnimModifier, StepsThroughTheStripOneFramePerInterval) {
  CCadrAnimModifier m;
  m.mDeltaTimeCadr = 0.1f;
  m.UpdateTextureCadr(4);
  m.mBLoop = true;
  // dt slightly above the interval so every step crosses exactly one boundary despite rounding.
  EXPECT_EQ(Frames(m, 2, 4, 0.1001f), (std::vector<int>{2, 3, 0, 1, 2}));
  // Without looping the strip stops at its last frame, 3, and in reverse at frame 0. Looping in
  // reverse wraps from 0 to 3.
  m.mBLoop = false;
  EXPECT_EQ(Frames(m, 2, 3, 0.1001f), (std::vector<int>{2, 3, 3, 3}));
  m.mBReverse = true;
  EXPECT_EQ(Frames(m, 0, 2, 0.1001f), (std::vector<int>{0, 0, 0}));
  m.mBLoop = true;
  EXPECT_EQ(Frames(m, 0, 2, 0.1001f), (std::vector<int>{0, 3, 2}));
}

TEST(CadrAnimModifier, AdvancesAtMostOneFramePerStepAndNoneWithoutInterval) {
  CCadrAnimModifier m;
  m.mDeltaTimeCadr = 0.1f;
  m.UpdateTextureCadr(8);
  // The step of 0.35 spans three whole intervals of 0.1, yet the strip moves on by a single frame.
  EXPECT_EQ(Frames(m, 0, 1, 0.35f), (std::vector<int>{0, 1}));
  m.mDeltaTimeCadr = 0;
  EXPECT_EQ(Frames(m, 0, 3, 0.35f), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ModifierCollection, RemoveDropsEveryEntryAndDeletesOnlyAListedModifier) {
  ModifierCollection list;
  // Add hands these raw pointers to the list, so the test does not delete them; after the Remove
  // below, a must not be used again.
  auto* a = new CRotationModifier;
  auto* b = new CDampingModifier;
  list.Add(a);
  list.Add(b);
  list.Add(a);
  list.Remove(a);  // both entries go, it is deleted once (the sanitizer build checks)
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], b);
  // One the list does not hold stays its owner's, alive and whole; the refusal is logged.
  CColorModifier foreign;
  foreign.mName = L"foreign";
  const int warnings = qivcore::GetLogCount(qivcore::ELogLevel::Warning);
  // The foreign modifier lives on the stack, so deleting it here would be an error in itself.
  list.Remove(&foreign);
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Warning), warnings + 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(foreign.mName, L"foreign");
}

TEST(ModifierClone, KeepsBaseSettingsAndParameters) {
  CScaleInterpolatorModifier m;
  m.mName = L"grow";
  m.mEnabled = false;
  m.mStartTime = 0.2f;
  m.mEndTime = 0.8f;
  m.mMiddleScale = 3;
  // Clone returns a raw pointer to the base class that the caller must own. The cast then shows
  // that the copy has the full derived type, without which mMiddleScale would be lost.
  std::unique_ptr<CModifier> copy(m.Clone());
  auto* c = dynamic_cast<CScaleInterpolatorModifier*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mName, L"grow");
  EXPECT_FALSE(c->mEnabled);
  EXPECT_EQ(c->mType, ScaleInterpolatorModifierType);
  EXPECT_FLOAT_EQ(c->mEndTime, 0.8f);
  EXPECT_FLOAT_EQ(c->mMiddleScale, 3);
}
