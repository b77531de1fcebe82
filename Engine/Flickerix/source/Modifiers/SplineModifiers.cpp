// Modifiers driven by curves drawn over the particle's life: colour, opacity and scale.
#include "ModifierCommon.h"

namespace Flickerix {

namespace {
// Appends the curves of every "Spline" child of a block element: one curve each, its "Point" children in
// order, values clamped into [0, 1].
void ReadCurves(TiXmlElement* block, std::vector<SplinePoints>& curves) {
  for (TiXmlElement* s = xml::FirstChild(block, "Spline"); s; s = xml::NextSibling(s, "Spline")) {
    SplinePoints& curve = curves.emplace_back();
    for (TiXmlElement* p = xml::FirstChild(s, "Point"); p; p = xml::NextSibling(p, "Point")) {
      Vector2 point;
      xml::AttrFloat(p, "X", point.mX);
      xml::AttrFloat(p, "Y", point.mY);
      point.mY = xml::Clamp01(point.mY);
      curve.push_back(point);
    }
  }
}
void ReadEveryBlock(TiXmlElement* e, const char* name, std::vector<SplinePoints>& curves) {
  for (TiXmlElement* b = xml::FirstChild(e, name); b; b = xml::NextSibling(b, name)) ReadCurves(b, curves);
}
}  // namespace

CColorSplineModifier::CColorSplineModifier() {
  mType = ColorSplineModifierType;
  mSplines = {{Vector2(0, 0.2f)}, {Vector2(0, 0.4f)}, {Vector2(0, 0.6f)}};
}
int CColorSplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  ReadEveryBlock(e, "SplinesColor", mSplines);
  return 1;
}
void CColorSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.size() != 3) return;
  const float f = Fraction(t, len);
  p->mColor = {EvaluateSpline(mSplines[0], f), EvaluateSpline(mSplines[1], f), EvaluateSpline(mSplines[2], f)};
}
FLICKERIX_MODIFIER_COMMON(CColorSplineModifier)

COpacitySplineModifier::COpacitySplineModifier() {
  mType = OpacitySplineModifierType;
  mSplines = {{Vector2(0, 1), Vector2(1, 0)}};
  mSplinesOverlay = {{}};
}
int COpacitySplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  mSplinesOverlay.clear();
  ReadCurves(xml::FirstChild(e, "SplineOpacity"), mSplines);
  ReadCurves(xml::FirstChild(e, "SplineOpacityOverlay"), mSplinesOverlay);
  return 1;
}
void COpacitySplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float f = Fraction(t, len);
  if (mSplines.empty() || mSplines.front().empty())
    p->mOpacityNormal = 0;
  else
    p->mOpacityNormal *= EvaluateSpline(mSplines.front(), f);
  if (!mSplinesOverlay.empty() && !mSplinesOverlay.front().empty())
    p->mOpacityOverlay *= EvaluateSpline(mSplinesOverlay.front(), f);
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
void CScaleFullSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.empty() || mSplines.front().empty()) return;
  const float v = EvaluateSpline(mSplines.front(), Fraction(t, len));
  p->mScale.x *= v;
  p->mScale.z *= v;
  p->mScale.y = 0;
}
FLICKERIX_MODIFIER_COMMON(CScaleFullSplineModifier)

CScaleSeparateSplineModifier::CScaleSeparateSplineModifier() {
  mType = ScaleSeparateSplineModifierType;
  mSplines = {{Vector2(0, 0.2f)}, {Vector2(0, 0.4f)}};
}
int CScaleSeparateSplineModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  mSplines.clear();
  ReadEveryBlock(e, "SplinesSeparateScale", mSplines);
  return 1;
}
void CScaleSeparateSplineModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  if (mSplines.size() != 2) return;
  const float f = Fraction(t, len);
  if (!mSplines[0].empty()) p->mScale.x *= EvaluateSpline(mSplines[0], f);
  if (!mSplines[1].empty()) p->mScale.z *= EvaluateSpline(mSplines[1], f);
}
FLICKERIX_MODIFIER_COMMON(CScaleSeparateSplineModifier)

}  // namespace Flickerix
