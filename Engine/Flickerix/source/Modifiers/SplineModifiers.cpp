// Modifiers driven by curves drawn over the particle's life: colour, opacity and scale.
#include "ModifierCommon.h"

namespace Flickerix {

namespace {
// Appends the curves of every "Spline" child of a block element: one curve each, its "Point" children in
// order, values clamped into [0, 1].
void ReadCurves(TiXmlElement* block, std::vector<SplinePoints>& curves) {
  // Adds to whatever curves already holds, so callers clear the list first when they want a fresh
  // one.
  for (TiXmlElement* s = xml::FirstChild(block, "Spline"); s; s = xml::NextSibling(s, "Spline")) {
    // The curve is added before its points are read, so a Spline without points still takes its
    // place. Curves are told apart by position, and the size checks in the steps count such empty
    // ones too.
    SplinePoints& curve = curves.emplace_back();
    for (TiXmlElement* p = xml::FirstChild(s, "Point"); p; p = xml::NextSibling(p, "Point")) {
      Vector2 point;
      xml::AttrFloat(p, "X", point.mX);
      xml::AttrFloat(p, "Y", point.mY);
      // Only Y is limited. X is kept as read and the points are not sorted, so their order in the
      // file is the order of the curve.
      point.mY = xml::Clamp01(point.mY);
      curve.push_back(point);
    }
  }
}
// Gathers the curves of all blocks with this name into one list: three blocks of one Spline each
// give the same result as one block of three.
void ReadEveryBlock(TiXmlElement* e, const char* name, std::vector<SplinePoints>& curves) {
  for (TiXmlElement* b = xml::FirstChild(e, name); b; b = xml::NextSibling(b, name)) ReadCurves(b, curves);
}
// Each field takes its curve's value at the life fraction, or with `multiply` is multiplied by it (an empty
// curve then leaves its field alone), in the live lanes inside the window.
void CurvesOverFields(const CModifier& m, float dt, const SStreamsView& v, const SplinePoints* curves,
                      const SParticleStreams::EField* fields, int count, bool multiply) {
  using namespace plain;
  ForLiveGroups(m, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    const F f = LaneFraction(w);
    for (int k = 0; k < count; ++k) {
      // Skipping saves the field from being multiplied by the value of a curve without points.
      // When the value is assigned instead, an empty curve is still evaluated, as in the colour
      // step.
      if (multiply && curves[k].empty()) continue;
      const F value = EachLane(w.on, f, [&](float x) { return EvaluateSpline(curves[k], x); });
      const F c = Get(g, fields[k]);
      // The old value c goes back into lanes that are not due, since the whole group is stored.
      Put(g, fields[k], Select(w.on, multiply ? c * value : value, c));
    }
  });
}

}  // namespace

CColorSplineModifier::CColorSplineModifier() {
  mType = ColorSplineModifierType;
  // Three curves of one point each, in the order red, green, blue; Process needs exactly three.
  mSplines = {{Vector2(0, 0.2f)}, {Vector2(0, 0.4f)}, {Vector2(0, 0.6f)}};
}
int CColorSplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  // Drops the constructor's curves, so an element without colour blocks ends with none and the
  // modifier then leaves colours alone.
  mSplines.clear();
  ReadEveryBlock(e, "SplinesColor", mSplines);
  return 1;
}
// Replaces the particle's colour rather than tinting it, so an earlier colour is lost. Any number
// of curves other than three changes nothing.
void CColorSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.size() != 3) return;
  const float f = Fraction(t, len);
  p->mColor = {EvaluateSpline(mSplines[0], f), EvaluateSpline(mSplines[1], f), EvaluateSpline(mSplines[2], f)};
}
void CColorSplineModifier::ProcessStreams(float dt, const SStreamsView& v) {
  if (mSplines.size() != 3) return;
  const SParticleStreams::EField fields[3] = {SParticleStreams::kColorR, SParticleStreams::kColorG,
                                              SParticleStreams::kColorB};
  // The last argument, false, assigns the values as Process does. The order of fields has to match
  // the order of the curves.
  CurvesOverFields(*this, dt, v, mSplines.data(), fields, 3, false);
}
FLICKERIX_MODIFIER_COMMON(CColorSplineModifier)

COpacitySplineModifier::COpacitySplineModifier() {
  mType = OpacitySplineModifierType;
  mSplines = {{Vector2(0, 1), Vector2(1, 0)}};
  // The overlay starts without points, so its opacity is left alone until curves are loaded.
  mSplinesOverlay = {{}};
}
int COpacitySplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  mSplinesOverlay.clear();
  // Only the first block of each name is read, and the steps then use only the first curve in it.
  ReadCurves(xml::FirstChild(e, "SplineOpacity"), mSplines);
  ReadCurves(xml::FirstChild(e, "SplineOpacityOverlay"), mSplinesOverlay);
  return 1;
}
// Multiplies the current opacities, so several such modifiers combine: 0.8 under a curve value of
// 0.5 becomes 0.4.
void COpacitySplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  // The two opacities treat a lacking curve differently: the normal one drops to 0 and hides that
  // pass, while the overlay keeps its value.
  if (mSplines.empty() || mSplines.front().empty())
    p->mOpacityNormal = 0;
  else
    p->mOpacityNormal *= EvaluateSpline(mSplines.front(), f);
  if (!mSplinesOverlay.empty() && !mSplinesOverlay.front().empty())
    p->mOpacityOverlay *= EvaluateSpline(mSplinesOverlay.front(), f);
}
void COpacitySplineModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  using S = SParticleStreams;
  // The curves do not change during the sweep, so both tests are made once. There is no early
  // return, because particles must still get a normal opacity of 0 when that curve is absent.
  const bool normal = !mSplines.empty() && !mSplines.front().empty();
  const bool overlay = !mSplinesOverlay.empty() && !mSplinesOverlay.front().empty();
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    const F f = LaneFraction(w);
    const F o = Get(g, S::kOpacityNormal);
    if (normal) {
      // The curve is evaluated only for lanes in w.on; the others come back as 0 and are discarded
      // by the Select below.
      const F value = EachLane(w.on, f, [&](float x) { return EvaluateSpline(mSplines.front(), x); });
      Put(g, S::kOpacityNormal, Select(w.on, o * value, o));
    } else {
      Put(g, S::kOpacityNormal, Select(w.on, Splat(0.0f), o));
    }
    if (overlay) {
      const F value = EachLane(w.on, f, [&](float x) { return EvaluateSpline(mSplinesOverlay.front(), x); });
      const F p = Get(g, S::kOpacityOverlay);
      Put(g, S::kOpacityOverlay, Select(w.on, p * value, p));
    }
  });
}
FLICKERIX_MODIFIER_COMMON(COpacitySplineModifier)

CScaleFullSplineModifier::CScaleFullSplineModifier() {
  mType = ScaleFullSplineModifierType;
  mSplines = {{Vector2(0, 1), Vector2(1, 0)}};
}
int CScaleFullSplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  ReadCurves(xml::FirstChild(e, "ScaleFullSpline"), mSplines);
  return 1;
}
// Scales X and Z by one common factor, keeping their ratio.
void CScaleFullSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.empty() || mSplines.front().empty()) return;
  const float v = EvaluateSpline(mSplines.front(), Fraction(t, len));
  p->mScale.x *= v;
  p->mScale.z *= v;
  // Y is flattened only when a curve was applied; without one the method has already returned and
  // the scale keeps its Y.
  p->mScale.y = 0;
}
void CScaleFullSplineModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  using S = SParticleStreams;
  // Without a curve there is nothing to write, not even the Y of 0, so the sweep is skipped as a
  // whole.
  if (mSplines.empty() || mSplines.front().empty()) return;
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    const F value = EachLane(w.on, LaneFraction(w), [&](float x) { return EvaluateSpline(mSplines.front(), x); });
    const F x = Get(g, S::kScaleX), z = Get(g, S::kScaleZ);
    Put(g, S::kScaleX, Select(w.on, x * value, x));
    Put(g, S::kScaleZ, Select(w.on, z * value, z));
    Put(g, S::kScaleY, Select(w.on, Splat(0.0f), Get(g, S::kScaleY)));
  });
}
FLICKERIX_MODIFIER_COMMON(CScaleFullSplineModifier)

CScaleSeparateSplineModifier::CScaleSeparateSplineModifier() {
  mType = ScaleSeparateSplineModifierType;
  // One curve for X and one for Z, in that order.
  mSplines = {{Vector2(0, 0.2f)}, {Vector2(0, 0.4f)}};
}
int CScaleSeparateSplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  ReadEveryBlock(e, "SplinesSeparateScale", mSplines);
  return 1;
}
// Scales X and Z by separate curves and leaves Y alone. An empty curve still counts towards the
// two that are needed but leaves its own axis unchanged.
void CScaleSeparateSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.size() != 2) return;
  const float f = Fraction(t, len);
  if (!mSplines[0].empty()) p->mScale.x *= EvaluateSpline(mSplines[0], f);
  if (!mSplines[1].empty()) p->mScale.z *= EvaluateSpline(mSplines[1], f);
}
void CScaleSeparateSplineModifier::ProcessStreams(float dt, const SStreamsView& v) {
  if (mSplines.size() != 2) return;
  const SParticleStreams::EField fields[2] = {SParticleStreams::kScaleX, SParticleStreams::kScaleZ};
  // The last argument, true, multiplies and skips empty curves, which matches the two tests in
  // Process.
  CurvesOverFields(*this, dt, v, mSplines.data(), fields, 2, true);
}
FLICKERIX_MODIFIER_COMMON(CScaleSeparateSplineModifier)

}  // namespace Flickerix
