// Rotation and force modifiers, and the texture-frame animation. Forces change only the X and Z velocity:
// particles move in the scene's picture plane.
#include <cmath>

#include "ModifierCommon.h"

namespace Flickerix {

// Each step here turns a particle, changes its velocity or advances its texture frame. LoadContent
// lets the base class read its part first, then fills this class's own parameters. Process
// declares t and len, lets Begin fill them and leaves the particle alone if Begin refuses it.
// Results are written straight into the particle, so modifiers that touch the same field depend on
// the order they run in. Three classes also carry a hand-written ProcessStreams, which does the
// same arithmetic over lanes and has to be changed together with Process.
CRotationModifier::CRotationModifier() { mType = RotationModifierType; }
int CRotationModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "RotationRate", mRotationRate);
  return 1;
}
void CRotationModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  p->mRotation += mRotationRate * dt;
}
FLICKERIX_MODIFIER_COMMON(CRotationModifier)

CRotationRateModifier::CRotationRateModifier() { mType = RotationRateModifierType; }
int CRotationRateModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "InitialRate", mInitialRate);
  xml::KeyFloat(e, "FinalRate", mFinalRate);
  return 1;
}
// Sets the angle outright instead of adding to it, so a rotation written earlier in the same step
// is lost. The value runs linearly over the window: from 0 to 2, a fraction of 0.25 gives 0.5. The
// step length does not enter the formula.
void CRotationRateModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  p->mRotation = mInitialRate + Fraction(t, len) * (mFinalRate - mInitialRate);
}
FLICKERIX_MODIFIER_COMMON(CRotationRateModifier)

CTrajectoryRotationModifier::CTrajectoryRotationModifier() { mType = TrajectoryRotationModifierType; }
int CTrajectoryRotationModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "RotationOffset", mRotationOffset);
  return 1;
}
// Points the particle along its velocity in the X/Z plane, in radians, and replaces the old
// rotation. Steps that change the velocity must run earlier for the angle to follow them in the
// same step.
void CTrajectoryRotationModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  float a = std::atan2(p->mSpeed.z, p->mSpeed.x) + mRotationOffset;
  // atan2 stays within half a turn either way, so one correction is enough while the offset is no
  // larger than a full turn. A heading of 3.0 with an offset of 1.0 gives 4.0, which wraps to
  // -2.283185.
  if (a > 3.141593f)
    a -= 6.283185f;
  else if (a < -3.141593f)
    a += 6.283185f;
  p->mRotation = a;
}
void CTrajectoryRotationModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  using S = SParticleStreams;
  // The lane form of Process: atan2 runs per lane through the C library, while the offset and the
  // wrap are done on whole groups.
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    const F heading = EachLane(w.on, Get(g, S::kSpeedZ), Get(g, S::kSpeedX),
                               [](float z, float x) { return std::atan2(z, x); });
    const F a = heading + Splat(mRotationOffset);
    // Both wrapped values are computed for each lane and Select picks one, in place of the if and
    // else of Process.
    const F wrapped = Select(a > Splat(3.141593f), a - Splat(6.283185f),
                             Select(a < Splat(-3.141593f), a + Splat(6.283185f), a));
    // Lanes outside w.on get their old rotation written back, because Put stores a whole group at
    // once.
    Put(g, S::kRotation, Select(w.on, wrapped, Get(g, S::kRotation)));
  });
}
FLICKERIX_MODIFIER_COMMON(CTrajectoryRotationModifier)

CDampingModifier::CDampingModifier() { mType = DampingModifierType; }
int CDampingModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "DampingCoefficient", mDampingCoefficient);
  return 1;
}
void CDampingModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float k = -mDampingCoefficient * dt;
  p->mSpeed.x += p->mImpulse.x * k;
  p->mSpeed.z += p->mImpulse.z * k;
}
FLICKERIX_MODIFIER_COMMON(CDampingModifier)

CLinearGravityModifier::CLinearGravityModifier() {
  // The one constructor in these motion classes that also sets mName.
  mType = LinearGravityModifierType;
  mName = L"LinearGravityModifier";
}
int CLinearGravityModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyVec3(e, "Gravity", mGravity);
  return 1;
}
// Adds acceleration times time, so the particle's velocity change is the same wherever it is; the
// Y part of mGravity is loaded but not applied here.
void CLinearGravityModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  p->mSpeed.x += mGravity.x * dt;
  p->mSpeed.z += mGravity.z * dt;
}
FLICKERIX_MODIFIER_COMMON(CLinearGravityModifier)

CRadialForceModifier::CRadialForceModifier() { mType = RadialForceModifierType; }
int CRadialForceModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyVec3(e, "Position", mPosition);
  xml::KeyVec3(e, "Force", mForce);
  xml::KeyFloat(e, "Radius", mRadius);
  xml::KeyFloat(e, "Strength", mStrength);
  return 1;
}
// Pushes with a constant force inside the area, without any falloff towards its edge.
void CRadialForceModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float dx = mPosition.x - p->mPosition.x;
  // Only the X distance is compared, so the area is a strip of twice the radius, unbounded in Z.
  // With a centre at 5 and a radius of 2, an X of 6.5 is pushed and an X of exactly 7 is not.
  if (dx * dx < mRadius * mRadius) {
    const float k = mStrength * dt;
    p->mSpeed.x += mForce.x * k;
    p->mSpeed.z += mForce.z * k;
  }
}
FLICKERIX_MODIFIER_COMMON(CRadialForceModifier)

CRadialGravityModifier::CRadialGravityModifier() { mType = RadialGravityModifierType; }
int CRadialGravityModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyVec3(e, "Position", mPosition);
  xml::KeyFloat(e, "Radius", mRadius);
  xml::KeyFloat(e, "InnerRadius", mInnerRadius);
  xml::KeyFloat(e, "Strength", mStrength);
  return 1;
}
// Pulls towards mPosition when mStrength is positive and pushes away when it is negative, with a
// force that falls with the square of the distance and equals mStrength at the outer radius.
void CRadialGravityModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float dx = mPosition.x - p->mPosition.x;
  const float dz = mPosition.z - p->mPosition.z;
  const float r2 = dx * dx + dz * dz;
  // Both bounds are strict. The lower one also keeps r2 above zero, which the divisions below rely
  // on, even with an inner radius of 0.
  if (mInnerRadius * mInnerRadius < r2 && r2 < mRadius * mRadius) {
    // The last division turns (dx, dz) into a unit direction. With a radius of 10, an offset of
    // (3, 4), a strength of 1 and a dt of 0.1, k is 0.1 * 4 / 5 = 0.08, so the velocity gains
    // (0.24, 0.32).
    const float k = mStrength * dt * (mRadius * mRadius / r2) / std::sqrt(r2);
    p->mSpeed.x += k * dx;
    p->mSpeed.z += k * dz;
  }
}
FLICKERIX_MODIFIER_COMMON(CRadialGravityModifier)

CRectangleForceModifier::CRectangleForceModifier() { mType = RectangleForceModifierType; }
int CRectangleForceModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyVec3(e, "Position", mPosition);
  xml::KeyVec3(e, "Force", mForce);
  xml::KeyFloat(e, "Width", mWidth);
  xml::KeyFloat(e, "Height", mHeight);
  xml::KeyFloat(e, "Strength", mStrength);
  return 1;
}
float CRectangleForceModifier::Left() { return mPosition.x - mWidth / 2; }
float CRectangleForceModifier::Right() { return mPosition.x + mWidth / 2; }
// Top is the smaller Z and Bottom the larger: a centre of 10 and a height of 4 give 8 and 12.
float CRectangleForceModifier::Top() { return mPosition.z - mHeight / 2; }
float CRectangleForceModifier::Bottom() { return mPosition.z + mHeight / 2; }
void CRectangleForceModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float x = p->mPosition.x, z = p->mPosition.z;
  const float halfW = mWidth / 2, halfH = mHeight / 2;
  // The same edges as Left, Right, Top and Bottom, all exclusive, so a particle exactly on an edge
  // gets no force.
  if (mPosition.x - halfW < x && x < mPosition.x + halfW && mPosition.z - halfH < z && z < mPosition.z + halfH) {
    const float k = mStrength * dt;
    p->mSpeed.x += mForce.x * k;
    p->mSpeed.z += mForce.z * k;
  }
}
FLICKERIX_MODIFIER_COMMON(CRectangleForceModifier)

CSingleForceModifier::CSingleForceModifier() { mType = SingleForceModifierType; }
int CSingleForceModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "Frequency", mFrequency);
  xml::KeyFloat(e, "Amplitude", mAmplitude);
  xml::KeyFloat(e, "Rotation", mRotation);
  return 1;
}
// Swings a force back and forth along the direction mRotation, in radians. The phase comes from t,
// so at t = 0 the push is at its full amplitude; mFrequency is in radians per unit of time, not in
// cycles.
void CSingleForceModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float c = std::cos(mFrequency * t);
  const float a = mAmplitude * dt;
  p->mSpeed.x += c * std::cos(mRotation) * a;
  p->mSpeed.z += c * std::sin(mRotation) * a;
}
void CSingleForceModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  // The direction is the same for all particles, so its sine and cosine are taken once, outside
  // the loop.
  const F towardX = Splat(std::cos(mRotation)), towardZ = Splat(std::sin(mRotation));
  ForLiveGroups(*this, dt, v, [&](const SGroupFields& g, const SLaneWindow& w) {
    const F c = EachLane(w.on, Splat(mFrequency) * w.timeInWindow, [](float x) { return std::cos(x); });
    const F a = Splat(mAmplitude) * w.dt;
    // The factors are multiplied in the same order as in Process, to keep the rounding of the two
    // alike.
    LanePush(g, w.on, c * towardX * a, c * towardZ * a);
  });
}
FLICKERIX_MODIFIER_COMMON(CSingleForceModifier)

CSpeedClampModifier::CSpeedClampModifier() { mType = SpeedClampModifierType; }
int CSpeedClampModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "MaximumSpeed", mMaximumSpeed);
  return 1;
}
void CSpeedClampModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  const float s2 = p->mSpeed.x * p->mSpeed.x + p->mSpeed.z * p->mSpeed.z;
  // Comparing squares avoids a root for slow particles, and passing the test means s2 is above
  // zero for the division. A limit of 5 and a velocity of (6, 8) give k = 0.5 and (3, 4): the
  // direction is kept.
  if (s2 > mMaximumSpeed * mMaximumSpeed) {
    const float k = mMaximumSpeed / std::sqrt(s2);
    p->mSpeed.x *= k;
    p->mSpeed.z *= k;
  }
}
FLICKERIX_MODIFIER_COMMON(CSpeedClampModifier)

CCadrAnimModifier::CCadrAnimModifier() { mType = CadrAnimModifierType; }
int CCadrAnimModifier::LoadContent(TiXmlElement* e) {
  CModifier::LoadContent(e);
  xml::KeyFloat(e, "DeltaTimeCadr", mDeltaTimeCadr);
  xml::KeyBool(e, "BLoop", mBLoop);
  xml::KeyBool(e, "BReverse", mBReverse);
  xml::KeyInt(e, "MaxCadr", mMaxCadr);
  return 1;
}
// Replaces the frame count read by LoadContent; offsets already stored in particles are not
// adjusted until their next frame change.
void CCadrAnimModifier::UpdateTextureCadr(int frames) { mMaxCadr = frames; }
void CCadrAnimModifier::Process(float dt, CParticle* p) {
  float t, len;
  if (!Begin(dt, t, len, p)) return;
  // No interval, no frame boundary: dividing by it would give no frame number at all.
  if (!(mDeltaTimeCadr > 0)) return;
  // A frame changes when the step crosses a multiple of the interval. With an interval of 0.25, t
  // = 0.2 and dt = 0.1, the counts are 0 and 1. A step that crosses several multiples still moves
  // one frame.
  const double c = std::trunc(static_cast<double>(t) / mDeltaTimeCadr);
  const double e = std::trunc(static_cast<double>(t + dt) / mDeltaTimeCadr);
  if (c >= e) return;
  if (!mBReverse) {
    ++p->mCadrOffset;
    // The shown frame is mCadr + mCadrOffset, and mCadr itself stays fixed. With 4 frames, mCadr 2
    // and an offset reaching 2, looping sets the offset to -2 (frame 0), otherwise to 1 (frame 3,
    // held).
    if (p->mCadr + p->mCadrOffset >= mMaxCadr) p->mCadrOffset = mBLoop ? -p->mCadr : mMaxCadr - p->mCadr - 1;
  } else {
    --p->mCadrOffset;
    // The mirror case: with 4 frames and mCadr 2, an offset of -3 becomes 1 (frame 3) when
    // looping, otherwise -2 (frame 0).
    if (p->mCadr + p->mCadrOffset < 0) p->mCadrOffset = mBLoop ? mMaxCadr - p->mCadr - 1 : -p->mCadr;
  }
}
void CCadrAnimModifier::ProcessStreams(float dt, const SStreamsView& v) {
  using namespace plain;
  if (!(mDeltaTimeCadr > 0)) return;
  // The frame numbers are integers outside the float groups, so each live lane is handled by
  // itself; first is the slot of the group's lane 0 within the view.
  ForLiveGroups(*this, dt, v, [&](const SGroupFields&, const SLaneWindow& w, std::size_t first) {
    float times[kWidth], steps[kWidth];
    Store(times, w.timeInWindow);
    Store(steps, w.dt);
    const int bits = Bits(w.on);
    for (std::size_t j = 0; j < kWidth; ++j) {
      if (!(bits >> j & 1)) continue;
      const double c = std::trunc(static_cast<double>(times[j]) / mDeltaTimeCadr);
      // The sum is made in float and only then widened, as in Process, so both forms see the same
      // boundaries.
      const double e = std::trunc(static_cast<double>(times[j] + steps[j]) / mDeltaTimeCadr);
      if (c >= e) continue;
      const int cadr = v.cadr[first + j];
      int& offset = v.cadrOffset[first + j];
      if (!mBReverse) {
        ++offset;
        if (cadr + offset >= mMaxCadr) offset = mBLoop ? -cadr : mMaxCadr - cadr - 1;
      } else {
        --offset;
        if (cadr + offset < 0) offset = mBLoop ? mMaxCadr - cadr - 1 : -cadr;
      }
    }
  });
}
FLICKERIX_MODIFIER_COMMON(CCadrAnimModifier)

}  // namespace Flickerix
