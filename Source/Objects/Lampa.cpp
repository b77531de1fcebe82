/*
 * Drives a mesh's alpha through a four-state cycle. Load reads lengths and levels and sets the
 * first phase; Update collects time, and whenever it covers the current phase, EndPhase picks the
 * next state, its length and its target level. Blend then interpolates between the old and new
 * level, and ApplyAlpha multiplies the result by the object's own alpha before it reaches the
 * mesh. Load begins with Release, so settings of an earlier load do not survive.
 */
#include "Objects/Lampa.h"

#include <algorithm>

#include "Objects/KindContract.h"
#include "Objects/KindDraw.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivxml/Xml.h"

namespace {

// Lengths and times from the data: a negative one counts as 0.
float NonNegative(const TiXmlElement* e, const wchar_t* name, float value) {
  qivxml::GetAttribute(e, name, value);
  // With 0 as the first argument, a NaN also yields 0, because the comparison with it is false.
  return std::max(0.0f, value);
}

// A frame never runs more changes than this: phases of no length cannot hold the update.
constexpr int kMaxChangesPerUpdate = 256;

}  // namespace

CLampa::CLampa(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CLampa::~CLampa() { CLampa::Release(0); }

qivgame::HRESULT CLampa::Load(qivgame::DWORD flags) {
  mMesh.Load(flags);
  return 1;
}

qivgame::HRESULT CLampa::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                              qivgame::DWORD flags2) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system");
    return qivcore::E_FAIL;
  }
  if (!element) {
    QIV_ERROR(L"Null xml element.");
    return qivcore::E_FAIL;
  }
  const std::wstring file = kindmodel::ModelFile(element, L"NameFile", modelFile);
  std::wstring name;
  if (!qivxml::GetAttribute(element, L"NameModel", name)) {
    QIV_ERROR(L"No find attribute  NameModel");
    return qivcore::E_FAIL;
  }
  if (render->LoadMesh(file, mMesh, name, static_cast<int>(flags), static_cast<int>(flags2)) < 0) {
    QIV_ERROR(L"Load lampa model.");
    // Release has left both phase times at 0, so Update returns at once for this lamp.
    return 0;
  }
  int visible = 0;
  // Both 1 and 2 in the data mean lit, since kLit is 2; every other value ends up dark.
  if (qivxml::GetAttribute(element, L"TVisible", visible)) mState = visible == 1 ? kLit : visible;
  // States other than dark and lit start dark: their blend would need levels never drawn.
  if (mState != kLit) mState = kDark;
  mTimeVis = NonNegative(element, L"TimeVis", mTimeVis);
  mTimeUnVis = NonNegative(element, L"TimeUnVis", mTimeUnVis);
  qivxml::GetAttribute(element, L"fRandTVis", mRandTVis);
  qivxml::GetAttribute(element, L"fRandTUnVis", mRandTUnVis);
  qivxml::GetAttribute(element, L"MinAlpha", mMinAlpha);
  qivxml::GetAttribute(element, L"MaxAlpha", mMaxAlpha);
  qivxml::GetAttribute(element, L"fRandAlphaV", mRandAlphaV);
  qivxml::GetAttribute(element, L"fRandAlphaUnV", mRandAlphaUnV);
  qivxml::GetAttribute(element, L"TempTime", mTime);
  mMinTimeVis = NonNegative(element, L"MinTimeVis", mMinTimeVis);
  // The ramp length is random only when a maximum is given and exceeds the minimum. Limits 0.2 and
  // 0.5 give lengths between them; a maximum of 0.1 is raised to 0.2 and the ramp stays fixed.
  if (qivxml::HasAttribute(element, L"MaxTimeVis")) {
    mMaxTimeVis = NonNegative(element, L"MaxTimeVis", mMaxTimeVis);
    if (!(mMaxTimeVis > mMinTimeVis)) mMaxTimeVis = mMinTimeVis;
    else mRandomTimeVis = 1;
  }
  mMinTimeUnVis = NonNegative(element, L"MinTimeUnVis", mMinTimeUnVis);
  if (qivxml::HasAttribute(element, L"MaxTimeUnVis")) {
    mMaxTimeUnVis = NonNegative(element, L"MaxTimeUnVis", mMaxTimeUnVis);
    if (!(mMaxTimeUnVis > mMinTimeUnVis)) mMaxTimeUnVis = mMinTimeUnVis;
    else mRandomTimeUnVis = 1;
  }
  mTimeAddAlpha = NonNegative(element, L"TimeAddAlpha", mTimeAddAlpha);
  mTimeSubAlpha = NonNegative(element, L"TimeSubAlpha", mTimeSubAlpha);
  std::wstring setting;
  if (qivxml::GetAttribute(element, L"RenderName", setting)) mMesh.SetRenderSeting(0, render->GetRenderSetingID(setting));
  // The first phase takes the full length and the plain level, with no random part. "TempTime"
  // counts as time already spent in it: 0.5 of a 2.0 phase leaves 1.5.
  if (mState == kLit) {
    mAlphaNow = mMaxAlpha;
    mDuration = mTimeVis;
  } else {
    mAlphaNow = mMinAlpha;
    mDuration = mTimeUnVis;
  }
  ApplyAlpha();
  SetLocationMatrix3D(mMesh.GetTransform());
  return 0;
}

// A random length lies anywhere from 0 to the full time, so a phase can be very short.
float CLampa::LitLength() { return mRandTVis ? kindrand::Fraction() * mTimeVis : mTimeVis; }
float CLampa::DarkLength() { return mRandTUnVis ? kindrand::Fraction() * mTimeUnVis : mTimeUnVis; }
float CLampa::LitAlpha() {
  // The random part moves from the maximum toward the minimum here, and the other way in
  // DarkAlpha, so both stay within the two levels.
  return mRandAlphaV ? mMaxAlpha - kindrand::Fraction() * (mMaxAlpha - mMinAlpha) : mMaxAlpha;
}
float CLampa::DarkAlpha() {
  return mRandAlphaUnV ? mMinAlpha + kindrand::Fraction() * (mMaxAlpha - mMinAlpha) : mMinAlpha;
}
float CLampa::OnRamp() {
  return mRandomTimeVis ? mMinTimeVis + kindrand::Fraction() * (mMaxTimeVis - mMinTimeVis) : mMinTimeVis;
}
float CLampa::OffRamp() {
  return mRandomTimeUnVis ? mMinTimeUnVis + kindrand::Fraction() * (mMaxTimeUnVis - mMinTimeUnVis)
                          : mMinTimeUnVis;
}

// Moves to the next state of the cycle dark, switching on, lit, switching off. A ramp state is
// skipped when its length is a fixed 0; the level then jumps, optionally softened by a fade.
void CLampa::EndPhase() {
  const bool onRamp = mMinTimeVis != 0 || mRandomTimeVis;
  const bool offRamp = mMinTimeUnVis != 0 || mRandomTimeUnVis;
  switch (mState) {
    case kDark:
      if (onRamp) {
        mState = kSwitchingOn;
        mAlphaFrom = mAlphaNow;
        mAlphaTo = LitAlpha();
        mDuration = OnRamp();
      } else {
        mState = kLit;
        mDuration = LitLength();
        // The old level must be saved before the next line overwrites it, since the fade starts
        // from it.
        mAlphaFrom = mAlphaNow;
        mAlphaNow = mAlphaTo = LitAlpha();
        if (mTimeAddAlpha > 0) {
          // Capping the fade at the phase length lets it finish before the phase ends. A phase of
          // length 0 also gives a fade of 0, which Update skips instead of dividing by it.
          mFadeIn = std::min(mTimeAddAlpha, mDuration);
          // Update has already added dt to this clock, so zeroing it here makes the fade start
          // exactly at the old level in this frame.
          mAddTime = 0;
        }
      }
      break;
    case kSwitchingOn:
      // The last blend of a ramp usually falls short of its end, so the target is set exactly
      // here.
      mAlphaNow = mAlphaTo;
      mDuration = LitLength();
      mState = kLit;
      break;
    case kLit:
      if (offRamp) {
        mState = kSwitchingOff;
        mAlphaFrom = mAlphaNow;
        mAlphaTo = DarkAlpha();
        mDuration = OffRamp();
      } else {
        mState = kDark;
        mAlphaFrom = mAlphaNow;
        mDuration = DarkLength();
        mAlphaNow = mAlphaTo = DarkAlpha();
        if (mTimeSubAlpha > 0) {
          mFadeOut = std::min(mTimeSubAlpha, mDuration);
          mSubTime = 0;
        }
      }
      break;
    // Only kSwitchingOff gets here: the ramp has ended and the dark phase begins.
    default:
      mAlphaNow = mAlphaTo;
      mDuration = DarkLength();
      mState = kDark;
      break;
  }
}

void CLampa::Blend(float u) {
  // u = 0 gives the old level and 1 the new one; from 0.2 to 1.0 with u = 0.25 the result is 0.4.
  mAlphaNow = (1 - u) * mAlphaFrom + u * mAlphaTo;
  ApplyAlpha();
}

void CLampa::ApplyAlpha() { mMesh.SetAlphaAll(mObjectAlpha * mAlphaNow); }

qivgame::HRESULT CLampa::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  // Without any lit or dark time there is no cycle, so the starting level stays, even if ramps are
  // set.
  if (mTimeVis == 0 && mTimeUnVis == 0) return 0;
  mTime += dt;
  mAddTime += dt;
  mSubTime += dt;
  // A long frame may cross several phases, and the remainder counts toward the next one. With
  // jumps and phases of 0.1, a dt of 0.25 makes two changes and leaves 0.05.
  for (int n = 0; mDuration <= mTime && n < kMaxChangesPerUpdate; ++n) {
    mTime -= mDuration;
    EndPhase();
    ApplyAlpha();
  }
  // Ramps are measured by the phase clock, fades by their own clocks. A phase may outlast its
  // fade, hence the limit of 1 in the two branches below.
  if ((mState == kSwitchingOn || mState == kSwitchingOff) && mDuration > 0) {
    Blend(mTime / mDuration);
  } else if (mState == kLit && mFadeIn > 0) {
    Blend(std::min(1.0f, mAddTime / mFadeIn));
  } else if (mState == kDark && mFadeOut > 0) {
    Blend(std::min(1.0f, mSubTime / mFadeOut));
  }
  return 0;
}

qivgame::HRESULT CLampa::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mMesh.Empty()) return 0;
  kinddraw::SetWorld(*render, *this);
  render->RenderMesh(mMesh, 0, 1);
  return 0;
}

qivgame::HRESULT CLampa::Release(int flags) {
  mMesh.Release(flags);
  const float from = mAlphaFrom, to = mAlphaTo;
  mTimeVis = mTimeUnVis = mMinAlpha = mMaxAlpha = 0;
  mRandTVis = mRandTUnVis = mRandAlphaV = mRandAlphaUnV = 0;
  mTimeAddAlpha = mTimeSubAlpha = mAddTime = mSubTime = mFadeIn = mFadeOut = 0;
  mMinTimeVis = mMaxTimeVis = mMinTimeUnVis = mMaxTimeUnVis = 0;
  mRandomTimeVis = mRandomTimeUnVis = 0;
  mState = kDark;
  mDuration = mTime = mAlphaNow = 0;
  // Since Load calls Release, an object alpha set before loading is lost and must be set again
  // afterwards.
  mObjectAlpha = 1.0f;
  mAlphaFrom = from;
  mAlphaTo = to;
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CLampa::UnLoad(qivgame::DWORD flags) {
  mMesh.UnLoad(flags);
  return 1;
}

qivgame::HRESULT CLampa::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (!mMesh.Empty()) SetLocationMatrix3D(mMesh.GetTransform());
  return 1;
}

void CLampa::SetAlpha(float alpha) {
  // The value is kept so that later phase changes go on multiplying by it.
  mObjectAlpha = alpha;
  mMesh.SetAlphaAll(alpha * mAlphaNow);
}

void CLampa::SetRender2D(int render2D) {
  mMesh.SetAllSmooth(render2D != 0 ? 1 : 0);
  qivgame::CBaseGeometryObject::SetRender2D(render2D != 0 ? 1 : 0);
}
