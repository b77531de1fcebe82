// Colour, opacity and scale modifiers: two-point lines, three-point lines, oscillations and merges.
#include <cmath>

#include "ModifierCommon.h"

namespace Flickerix {

namespace {
// Changes the colour, opacity and scale of particles over a time window. Each LoadContent reads
// the base keys and then its own; each Process asks Begin whether the particle is to be changed
// and for its time, then applies a curve. Colour curves replace the colour, opacity and scale
// curves multiply the value already there, and merges blend it towards a target, so the order of
// modifiers in an emitter matters. The opacity and scale oscillators also have a streams step,
// which does the same work on groups of lanes and must agree with Process.
float Line(float a, float b, float f) { return a + f * (b - a); }
// Through the middle value at position m; 1.000001 keeps the second half finite when m is 1.
float ThreePoint(float a, float mid, float m, float fin, float f) {
  // With a 0, mid 1 and m 0.25, f = 0.125 gives 0.5. The strict comparison sends f = 0 with m = 0
  // to the second half, which avoids a division by zero.
  if (f < m) return a + f * (mid - a) / m;
  // At m = 1 and f = 1 this is zero over a tiny number, so the result is mid rather than NaN.
  return mid + (fin - mid) * (f - m) / (1.000001f - m);
}
// Maps the sine from -1..1 onto lo..hi. With lo 0.2 and hi 0.8 it starts at 0.5 for t = 0, peaks
// at 0.8 and dips to 0.2. One full swing takes 2π / (3 * frequency) of t.
float Oscillate(float lo, float hi, float frequency, float t) {
  return lo + (hi - lo) * (std::sin(3 * frequency * t) + 1) / 2;
}
// Oscillate in the lanes of `on`, over the time in the window.
lanes::F LaneOscillate(float lo, float hi, float frequency, const plain::SLaneWindow& w) {
  using namespace lanes;
  // The sine is the scalar std::sin applied to single lanes, and the arithmetic is grouped as in
  // Oscillate: 3 * frequency first, the division by 2 last. Regrouping either one could change the
  // rounding, and particles would then differ between the two paths.
  const F s = EachLane(w.on, Splat(3 * frequency) * w.timeInWindow, [](float x) { return std::sin(x); });
  return Splat(lo) + Splat(hi - lo) * (s + Splat(1.0f)) / Splat(2.0f);
}
}  // namespace

// --- colour ---

CColorModifier::CColorModifier() { mType = ColorModifierType; }
int CColorModifier::LoadContent(TiXmlElement* e) {
  // The base call reads the name, the enabled flag and the start and end times; without it those
  // keys would be ignored.
  CModifier::LoadContent(e);
  xml::KeyColor(e, "InitialColor", mInitialColor, false);
  xml::KeyColor(e, "UltimateColor", mUltimateColor, false);
  return 1;
}
void CColorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  // The old colour is overwritten, so colour changes by earlier modifiers are lost for this
  // particle. Red going from 1 to 0 is 0.75 at f = 0.25.
  p->mColor = {Line(mInitialColor.mRed, mUltimateColor.mRed, f), Line(mInitialColor.mGreen, mUltimateColor.mGreen, f),
               Line(mInitialColor.mBlue, mUltimateColor.mBlue, f)};
}
FLICKERIX_MODIFIER_COMMON(CColorModifier)

CColorInterpolatorModifier::CColorInterpolatorModifier() { mType = ColorInterpolatorModifierType; }
int CColorInterpolatorModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyColor(e, "InitialColor", mInitialColor, false);
  xml::KeyColor(e, "MiddleColor", mMiddleColor, false);
  // Compared directly with the fraction f in ThreePoint, so it is a share of the window and not a
  // time.
  xml::KeyFloat(e, "MiddlePosition", mMiddlePosition);
  xml::KeyColor(e, "FinalColor", mFinalColor, false);
  return 1;
}
void CColorInterpolatorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  const float m = mMiddlePosition;
  p->mColor = {ThreePoint(mInitialColor.mRed, mMiddleColor.mRed, m, mFinalColor.mRed, f),
               ThreePoint(mInitialColor.mGreen, mMiddleColor.mGreen, m, mFinalColor.mGreen, f),
               ThreePoint(mInitialColor.mBlue, mMiddleColor.mBlue, m, mFinalColor.mBlue, f)};
}
FLICKERIX_MODIFIER_COMMON(CColorInterpolatorModifier)

CColorMergeModifier::CColorMergeModifier() { mType = ColorMergeModifierType; }
int CColorMergeModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyColor(e, "MergeColor", mMergeColor, false);
  return 1;
}
void CColorMergeModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // The weight grows with the time and not with the fraction of the window. At t = 0 the colour is
  // unchanged; at t = 2, k is 0.14, and a red of 1 merging towards 0 becomes 0.86. What earlier
  // modifiers set keeps the weight 1 - k.
  const float k = 0.07f * t;
  p->mColor.mRed = p->mColor.mRed * (1 - k) + mMergeColor.mRed * k;
  p->mColor.mGreen = p->mColor.mGreen * (1 - k) + mMergeColor.mGreen * k;
  p->mColor.mBlue = p->mColor.mBlue * (1 - k) + mMergeColor.mBlue * k;
}
FLICKERIX_MODIFIER_COMMON(CColorMergeModifier)

// --- opacity ---

COpacityModifier::COpacityModifier() { mType = OpacityModifierType; }
int COpacityModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat01(e, "InitialOpacity", mInitialOpacity);
  xml::KeyFloat01(e, "UltimateOpacity", mUltimateOpacity);
  xml::KeyFloat01(e, "InitialOpacityOverlay", mInitialOpacityOverlay);
  xml::KeyFloat01(e, "UltimateOpacityOverlay", mUltimateOpacityOverlay);
  return 1;
}
void COpacityModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  // A line from 0 to 0 counts as not given and leaves the opacity alone instead of hiding the
  // particle. One zero end still fades: from 1 to 0 at f = 0.25, an opacity of 0.8 becomes 0.6.
  if (mInitialOpacity != 0 || mUltimateOpacity != 0) p->mOpacityNormal *= Line(mInitialOpacity, mUltimateOpacity, f);
  // Tested separately, so a modifier can drive the overlay opacity without touching the normal
  // one, or the reverse.
  if (mInitialOpacityOverlay != 0 || mUltimateOpacityOverlay != 0)
    p->mOpacityOverlay *= Line(mInitialOpacityOverlay, mUltimateOpacityOverlay, f);
}
FLICKERIX_MODIFIER_COMMON(COpacityModifier)

COpacityInterpolatorModifier::COpacityInterpolatorModifier() { mType = OpacityInterpolatorModifierType; }
int COpacityInterpolatorModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat01(e, "InitialOpacity", mInitialOpacity);
  xml::KeyFloat01(e, "MiddleOpacity", mMiddleOpacity);
  xml::KeyFloat01(e, "MiddlePosition", mMiddlePosition);
  xml::KeyFloat01(e, "FinalOpacity", mFinalOpacity);
  xml::KeyFloat01(e, "InitialOpacityOverlay", mInitialOpacityOverlay);
  xml::KeyFloat01(e, "MiddleOpacityOverlay", mMiddleOpacityOverlay);
  xml::KeyFloat01(e, "MiddlePositionOverlay", mMiddlePositionOverlay);
  xml::KeyFloat01(e, "FinalOpacityOverlay", mFinalOpacityOverlay);
  return 1;
}
void COpacityInterpolatorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  // One nonzero value of the three is enough: 0, 1, 0 with the middle at 0.5 gives a factor of 0.5
  // at f = 0.25. The middle position takes no part in the test.
  if (mInitialOpacity != 0 || mMiddleOpacity != 0 || mFinalOpacity != 0)
    p->mOpacityNormal *= ThreePoint(mInitialOpacity, mMiddleOpacity, mMiddlePosition, mFinalOpacity, f);
  // The overlay has its own middle position, so it can peak at a different moment from the normal
  // opacity.
  if (mInitialOpacityOverlay != 0 || mMiddleOpacityOverlay != 0 || mFinalOpacityOverlay != 0)
    p->mOpacityOverlay *= ThreePoint(mInitialOpacityOverlay, mMiddleOpacityOverlay, mMiddlePositionOverlay,
                                     mFinalOpacityOverlay, f);
}
FLICKERIX_MODIFIER_COMMON(COpacityInterpolatorModifier)

COpacityOscillatorModifier::COpacityOscillatorModifier() { mType = OpacityOscillatorModifierType; }
int COpacityOscillatorModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "Frequency", mFrequency);
  xml::KeyFloat01(e, "MinimumOpacity", mMinimumOpacity);
  xml::KeyFloat01(e, "MaximumOpacity", mMaximumOpacity);
  xml::KeyFloat(e, "FrequencyOverlay", mFrequencyOverlay);
  xml::KeyFloat01(e, "MinimumOpacityOverlay", mMinimumOpacityOverlay);
  xml::KeyFloat01(e, "MaximumOpacityOverlay", mMaximumOpacityOverlay);
  return 1;
}
void COpacityOscillatorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // Oscillate gets the time t itself, not the fraction, so a longer window gives more swings and
  // not slower ones.
  if (mMinimumOpacity != 0 || mMaximumOpacity != 0)
    p->mOpacityNormal *= Oscillate(mMinimumOpacity, mMaximumOpacity, mFrequency, t);
  if (mMinimumOpacityOverlay != 0 || mMaximumOpacityOverlay != 0)
    p->mOpacityOverlay *= Oscillate(mMinimumOpacityOverlay, mMaximumOpacityOverlay, mFrequencyOverlay, t);
}
// RunProcessorsStreams may run this modifier through ProcessAll instead, when it stands between
// modifiers that have no streams step. Any change here therefore needs the same change in Process.
void COpacityOscillatorModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  using S = SParticleStreams;
  // The same zero tests as in Process. They depend on the settings alone, so they are made once,
  // before the loop over the groups.
  const bool normal = mMinimumOpacity != 0 || mMaximumOpacity != 0;
  const bool overlay = mMinimumOpacityOverlay != 0 || mMaximumOpacityOverlay != 0;
  if (!normal && !overlay) return;
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    if (normal) {
      const F o = Get(g, S::kOpacityNormal);
      // Put gets a value for the whole group, so Select hands back the old opacity in the lanes
      // that are not on. Without it, particles that should be left alone would be changed too.
      Put(g, S::kOpacityNormal, Select(w.on, o * LaneOscillate(mMinimumOpacity, mMaximumOpacity, mFrequency, w), o));
    }
    if (overlay) {
      const F o = Get(g, S::kOpacityOverlay);
      const F value = LaneOscillate(mMinimumOpacityOverlay, mMaximumOpacityOverlay, mFrequencyOverlay, w);
      Put(g, S::kOpacityOverlay, Select(w.on, o * value, o));
    }
  });
}
FLICKERIX_MODIFIER_COMMON(COpacityOscillatorModifier)

// --- scale ---

CScaleModifier::CScaleModifier() { mType = ScaleModifierType; }
int CScaleModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "InitialScale", mInitialScale);
  xml::KeyFloat(e, "UltimateScale", mUltimateScale);
  return 1;
}
void CScaleModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float v = Line(mInitialScale, mUltimateScale, Fraction(t, len));
  // Multiplies x and z and leaves y as it is. Going from 1 to 3 at f = 0.5 gives a factor of 2,
  // which turns an x of 2 into 4.
  p->mScale.x *= v;
  p->mScale.z *= v;
}
FLICKERIX_MODIFIER_COMMON(CScaleModifier)

CScaleInterpolatorModifier::CScaleInterpolatorModifier() { mType = ScaleInterpolatorModifierType; }
int CScaleInterpolatorModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "InitialScale", mInitialScale);
  xml::KeyFloat(e, "MiddleScale", mMiddleScale);
  xml::KeyFloat(e, "MiddlePosition", mMiddlePosition);
  xml::KeyFloat(e, "FinalScale", mFinalScale);
  return 1;
}
void CScaleInterpolatorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // One factor serves both axes, so the ratio of x to z is kept unless the factor is 0.
  const float v = ThreePoint(mInitialScale, mMiddleScale, mMiddlePosition, mFinalScale, Fraction(t, len));
  p->mScale.x *= v;
  p->mScale.z *= v;
}
FLICKERIX_MODIFIER_COMMON(CScaleInterpolatorModifier)

CScaleOscillatorModifier::CScaleOscillatorModifier() { mType = ScaleOscillatorModifierType; }
int CScaleOscillatorModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "Frequency", mFrequency);
  xml::KeyFloat(e, "MinimumScale", mMinimumScale);
  xml::KeyFloat(e, "MaximumScale", mMaximumScale);
  return 1;
}
void CScaleOscillatorModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // There is no exception for zeros as with opacity: a minimum and maximum of 0 do scale x and z
  // to 0. With 1 and 3 the factor starts at 2, halfway between them.
  const float v = Oscillate(mMinimumScale, mMaximumScale, mFrequency, t);
  p->mScale.x *= v;
  p->mScale.z *= v;
}
void CScaleOscillatorModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  using S = SParticleStreams;
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    // Computed once and used for both axes, as in Process, which also saves a second round of
    // sines.
    const F value = LaneOscillate(mMinimumScale, mMaximumScale, mFrequency, w);
    const F x = Get(g, S::kScaleX), z = Get(g, S::kScaleZ);
    // Lanes that are not on get their old scale back.
    Put(g, S::kScaleX, Select(w.on, x * value, x));
    Put(g, S::kScaleZ, Select(w.on, z * value, z));
  });
}
FLICKERIX_MODIFIER_COMMON(CScaleOscillatorModifier)

CScaleMergeModifier::CScaleMergeModifier() { mType = ScaleMergeModifierType; }
int CScaleMergeModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "MergeScale", mMergeScale);
  xml::KeyFloat(e, "MergeCoefficient", mMergeCoefficient);
  return 1;
}
void CScaleMergeModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // The speed of the merge comes from the settings here, while the colour merge has a fixed 0.07.
  // A coefficient of 0 leaves the scale unchanged.
  const float k = mMergeCoefficient * t;
  p->mScale.x = p->mScale.x * (1 - k) + mMergeScale * k;
  // Unlike the other scale modifiers, this one includes y, so all three axes move towards the same
  // size. With k = 0.5 and a target of 2, a scale of 4 becomes 3.
  p->mScale.y = p->mScale.y * (1 - k) + mMergeScale * k;
  p->mScale.z = p->mScale.z * (1 - k) + mMergeScale * k;
}
FLICKERIX_MODIFIER_COMMON(CScaleMergeModifier)

}  // namespace Flickerix
