/*
 * Draws one mesh at each point of a second mesh and lets each copy, a glint, flare up, hold and
 * fade on its own clock. Load reads the ranges for times, speeds, sizes and alpha and makes the
 * glints; Update takes each through its states, drawing new values from the ranges as it goes.
 * State 0 picks a wait and 1 waits, 2 and 3 are the rise, 4 is the hold, 5 and 6 are the fall, and
 * then it is 0 again. Spin turns the result into the matrix that Render uses.
 */
#include "Objects/Blesk.h"

#include <algorithm>

#include "Objects/KindContract.h"
#include "Objects/KindMesh.h"
#include "Objects/KindMath.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace {

// The spin speed changes over the last tenth of the rise and the first tenth of the fall: with 2
// seconds each, from 1.8 on and up to 0.2.
constexpr float kNine = 0.9f, kTenth = 0.1f;

float Blend(float from, float to, float u) { return (1 - u) * from + u * to; }

}  // namespace

// Relies on Settle having set mRandom after both ends were read; a range with equal ends gives
// mMin each time.
float CBlesk::SRange::Draw() const { return mRandom ? kindrand::Between(mMin, mMax) : mMin; }

// A maximum below the minimum is raised to it: 2 to 1 becomes a fixed 2, while 1 to 3 stays
// random.
void CBlesk::SRange::Settle() {
  if (mMax < mMin) mMax = mMin;
  mRandom = mMax > mMin ? 1 : 0;
}

CBlesk::CBlesk(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CBlesk::~CBlesk() { CBlesk::Release(0); }

void CBlesk::ResetSettings() {
  mScale = {1, 1};
  mDeltaTime = {0, 0};
  mFlareAlpha = {1, 1};
  mBeginTime = mCenterTime = mEndTime = {0, 0};
  mBeginSpeed = mCenterSpeed = mEndSpeed = {1, 1};
  mBaseAlpha = 0;
  mBaseScale = 0.1f;
  mBleskAlpha = 1.0f;
}

qivgame::HRESULT CBlesk::Load(qivgame::DWORD flags) {
  mMesh.Load(flags);
  return 1;
}

qivgame::HRESULT CBlesk::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                              qivgame::DWORD flags2) {
  Release(0);
  switch (kindmesh::LoadMesh(*this, element, modelFile, flags, flags2, mMesh, L"Load blesk model.")) {
    case kindmesh::ELoad::Failed: return qivcore::E_FAIL;
    // Succeeds without any glints, so Update and Render have nothing to do.
    case kindmesh::ELoad::NoMesh: return 0;
    case kindmesh::ELoad::Loaded: break;
  }
  qivcore::CRenderSystem* render = GetRenderSystem();
  std::wstring pointFile;
  if (!qivxml::GetAttribute(element, L"NamePoint", pointFile)) {
    QIV_ERROR(L"No find attribute  NamePoint");
    return qivcore::E_FAIL;
  }
  qivcore::CMeshPoint points;
  std::wstring pointName;
  // Without NameModelPoint the loader gets 0 in place of a name.
  const qivgame::HRESULT loaded = qivxml::GetAttribute(element, L"NameModelPoint", pointName)
                                      ? render->LoadMesh(pointFile, points, pointName, 0x0FFFFFFF, 0)
                                      : render->LoadMesh(pointFile, points, 0, 0x0FFFFFFF, 0);
  if (loaded < 0) {
    QIV_ERROR(L"Load blesk point model.");
    return 0;
  }
  // The points are copied out first, because the point mesh is released right after and is not
  // needed again.
  const std::vector<qivmath::Vec3> places = points.GetListPoint(true);
  points.Release();
  const TiXmlElement* point = qivxml::FirstChild(element, L"Point");
  if (!point) {
    QIV_ERROR(L"No find teg Point");
    return qivcore::E_FAIL;
  }
  // Read before MinScale, which may not lie below it: with a BaseScale of 0.1, a MinScale of 0.05
  // becomes 0.1. BaseAlpha comes before MinAlpha for the same reason.
  if (qivxml::GetAttribute(point, L"BaseScale", mBaseScale) && mBaseScale < 0) mBaseScale = 0.1f;
  if (qivxml::GetAttribute(point, L"MinScale", mScale.mMin)) {
    if (mScale.mMin <= 0) mScale.mMin = 1;
    mScale.mMin = std::max(mScale.mMin, mBaseScale);
  }
  if (qivxml::GetAttribute(point, L"MaxScale", mScale.mMax) && mScale.mMax <= 0) mScale.mMax = 1;
  mScale.Settle();
  if (qivxml::GetAttribute(point, L"BaseAlpha", mBaseAlpha)) mBaseAlpha = std::clamp(mBaseAlpha, 0.0f, 1.0f);
  if (qivxml::GetAttribute(point, L"MinAlpha", mFlareAlpha.mMin))
    mFlareAlpha.mMin = std::max(std::clamp(mFlareAlpha.mMin, 0.0f, 1.0f), mBaseAlpha);
  if (qivxml::GetAttribute(point, L"MaxAlpha", mFlareAlpha.mMax)) mFlareAlpha.mMax = std::max(0.0f, mFlareAlpha.mMax);
  mFlareAlpha.Settle();
  if (qivxml::GetAttribute(point, L"MinDeltaTime", mDeltaTime.mMin)) mDeltaTime.mMin = std::max(0.0f, mDeltaTime.mMin);
  if (qivxml::GetAttribute(point, L"MaxDeltaTime", mDeltaTime.mMax) && mDeltaTime.mMax < 0) mDeltaTime.mMax = 1;
  mDeltaTime.Settle();
  // Shared by the three phases. Times are kept at 0 or above, but speeds may be negative, which
  // turns the glint the other way.
  auto readTimes = [](const TiXmlElement* e, SRange& time, SRange& speed) {
    if (qivxml::GetAttribute(e, L"MinTime", time.mMin)) time.mMin = std::max(0.0f, time.mMin);
    if (qivxml::GetAttribute(e, L"MaxTime", time.mMax)) time.mMax = std::max(0.0f, time.mMax);
    time.Settle();
    qivxml::GetAttribute(e, L"MinSpeed", speed.mMin);
    qivxml::GetAttribute(e, L"MaxSpeed", speed.mMax);
    speed.Settle();
  };
  const TiXmlElement* begin = qivxml::FirstChild(element, L"Begin");
  if (!begin) {
    QIV_ERROR(L"No find teg Begin");
    return qivcore::E_FAIL;
  }
  qivxml::GetAttribute(begin, L"Scale", mBeginScale);
  readTimes(begin, mBeginTime, mBeginSpeed);
  const TiXmlElement* center = qivxml::FirstChild(element, L"Center");
  if (!center) {
    QIV_ERROR(L"No find teg Center");
    return qivcore::E_FAIL;
  }
  readTimes(center, mCenterTime, mCenterSpeed);
  const TiXmlElement* end = qivxml::FirstChild(element, L"End");
  if (!end) {
    QIV_ERROR(L"No find teg End");
    return qivcore::E_FAIL;
  }
  qivxml::GetAttribute(end, L"Scale", mEndScale);
  readTimes(end, mEndTime, mEndSpeed);
  // The points give only x and z; the height of each glint comes from the flare mesh.
  const float ty = mMesh.GetTransform().m[3][1];
  // A fixed delay is spread over the first round so that the glints do not flare together: with a
  // delay of 2 and four points the first waits are 0, 0.5, 1 and 1.5. Later waits are the full 2.
  const float spread = places.empty() ? 0 : mDeltaTime.mMin / static_cast<float>(places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    SBleskGlint glint;
    if (mDeltaTime.mRandom) {
      glint.mState = 0;
    } else {
      glint.mState = 1;
      glint.mDuration = static_cast<float>(i) * spread;
    }
    glint.mAlphaNow = mBaseAlpha;
    glint.mPosition.SetTranslation({places[i].x, ty, places[i].z});
    glint.mWorld = glint.mPosition;
    glint.mSpin.m[0][0] = glint.mSpin.m[2][2] = mBaseScale;
    mGlints.push_back(glint);
  }
  // Brings the object's own matrix into the glints, which so far hold only their point positions.
  UpdateTempMatrix();
  return 0;
}

void CBlesk::Spin(SBleskGlint& g, float dt) {
  // The angle is what adds up; the matrix is made anew from it on each call, so the scaling does
  // not pile up from tick to tick.
  g.mAngle += dt * g.mSpeed;
  kindmath::MatrixRotationY(g.mSpin, g.mAngle);
  for (int j = 0; j < 4; ++j) {
    // Rows 0 and 2 scale the mesh along its own x and z; its y size is left alone.
    g.mSpin.m[0][j] *= g.mScale;
    g.mSpin.m[2][j] *= g.mScale;
  }
  // The order matters: turn and scale about the glint's own centre, then move it to its point,
  // then apply the object's matrix.
  kindmath::MatrixMultiply(g.mWorld, g.mSpin, g.mPosition);
  kindmath::MatrixMultiply(g.mWorld, g.mWorld, GetWorldMatrix3D());
}

qivgame::HRESULT CBlesk::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  for (SBleskGlint& g : mGlints) {
    if (g.mState == 0) {
      g.mDuration = mDeltaTime.Draw();
      g.mTime = 0;
      g.mState = 1;
      // Choosing the wait uses up this tick; its dt is not counted.
      continue;
    }
    if (g.mState == 1) {
      g.mTime += dt;
      if (g.mDuration <= g.mTime) {
        g.mTime = 0;
        g.mState = 2;
        g.mAlphaFrom = mBaseAlpha;
        g.mAlphaTo = mFlareAlpha.mRandom ? mFlareAlpha.Draw() : mFlareAlpha.mMax;
        g.mAlphaNow = mBaseAlpha;
        g.mSpeed = mBeginSpeed.Draw();
        // The sign of mBeginScale picks the direction: above 0 the glint grows from the base size
        // to a drawn one, below 0 it shrinks from a drawn size to the base, and at 0 it stays at
        // the base.
        g.mScaleFrom = g.mScaleTo = mBaseScale;
        if (mBeginScale > 0) g.mScaleTo = mScale.Draw();
        if (mBeginScale < 0) g.mScaleFrom = mScale.Draw();
        g.mScale = g.mScaleFrom;
        g.mDuration = mBeginTime.Draw();
        // This path leaves the loop without calling Spin, so the matrices are set here; otherwise
        // the glint would still show the turn of its last flare.
        g.mSpin = qivmath::Mat4();
        g.mSpin.m[0][0] = g.mSpin.m[2][2] = g.mScale;
        kindmath::MatrixMultiply(g.mWorld, g.mSpin, g.mPosition);
        kindmath::MatrixMultiply(g.mWorld, g.mWorld, GetWorldMatrix3D());
        g.mAngle = 0;
      }
      continue;
    }
    g.mTime += dt;
    // A phase of length 0 counts as complete, which avoids dividing by zero.
    const float u = g.mDuration > 0 ? g.mTime / g.mDuration : 1;
    switch (g.mState) {
      case 2:
        if (g.mTime >= kNine * g.mDuration) {
          // A long tick can pass the whole rise at once and goes straight to the hold. This also
          // catches a duration of 0 before the division further down.
          if (g.mDuration <= g.mTime) {
            g.mState = 4;
            g.mAlphaNow = g.mAlphaTo;
            g.mScale = g.mScaleTo;
            g.mSpeed = mCenterSpeed.Draw();
            g.mDuration = mCenterTime.Draw();
            g.mTime = 0;
            break;
          }
          g.mState = 3;
          g.mSpeedFrom = g.mSpeed;
          g.mSpeedTo = mCenterSpeed.Draw();
          // Share of the last tenth that has passed: with a duration of 2 and a time of 1.9 it is
          // 1 - 0.1 / 0.2 = 0.5.
          const float k = 1 - (g.mDuration - g.mTime) / (kTenth * g.mDuration);
          g.mSpeed = Blend(g.mSpeedFrom, g.mSpeedTo, k);
        }
        g.mAlphaNow = Blend(g.mAlphaFrom, g.mAlphaTo, u);
        g.mScale = Blend(g.mScaleFrom, g.mScaleTo, u);
        break;
      case 3:
        if (g.mDuration <= g.mTime) {
          g.mState = 4;
          g.mAlphaNow = g.mAlphaTo;
          g.mSpeed = g.mSpeedTo;
          g.mDuration = mCenterTime.Draw();
          g.mTime = 0;
        } else {
          g.mAlphaNow = Blend(g.mAlphaFrom, g.mAlphaTo, u);
        }
        break;
      case 4:
        if (g.mDuration <= g.mTime) {
          g.mState = 5;
          g.mSpeedFrom = g.mSpeed;
          g.mSpeedTo = mEndSpeed.Draw();
          // The fall starts from the alpha shown now, so there is no jump.
          g.mAlphaFrom = g.mAlphaNow;
          g.mAlphaTo = mBaseAlpha;
          g.mScaleFrom = g.mScaleTo = g.mScale;
          // Above 0 the size moves to a newly drawn one, below 0 back to the base size, and at 0
          // it stays as it is.
          if (mEndScale > 0) g.mScaleTo = mScale.Draw();
          if (mEndScale < 0) g.mScaleTo = mBaseScale;
          g.mDuration = mEndTime.Draw();
          g.mTime = 0;
        }
        break;
      case 5:
        if (g.mTime >= kTenth * g.mDuration) {
          if (g.mDuration <= g.mTime) {
            g.mState = 0;
            g.mAlphaNow = mBaseAlpha;
            g.mScale = g.mScaleTo;
          } else {
            g.mState = 6;
            g.mSpeed = g.mSpeedTo;
            g.mAlphaNow = Blend(g.mAlphaFrom, g.mAlphaTo, u);
            g.mScale = Blend(g.mScaleFrom, g.mScaleTo, u);
          }
        } else {
          // Reached only with a duration above 0. With a duration of 2 and a time of 0.1, the
          // speed is half way to its new value while alpha and size have covered a twentieth.
          const float k = g.mTime / (kTenth * g.mDuration);
          g.mSpeed = Blend(g.mSpeedFrom, g.mSpeedTo, k);
          g.mAlphaNow = Blend(g.mAlphaFrom, g.mAlphaTo, u);
          g.mScale = Blend(g.mScaleFrom, g.mScaleTo, u);
        }
        break;
      case 6:
        if (g.mDuration <= g.mTime) {
          g.mState = 0;
          g.mAlphaNow = mBaseAlpha;
          g.mScale = g.mScaleTo;
        } else {
          g.mAlphaNow = Blend(g.mAlphaFrom, g.mAlphaTo, u);
          g.mScale = Blend(g.mScaleFrom, g.mScaleTo, u);
        }
        break;
      default:
        break;
    }
    Spin(g, dt);
  }
  return 0;
}

qivgame::HRESULT CBlesk::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mMesh.Empty()) return 0;
  for (const SBleskGlint& g : mGlints) {
    float alpha = g.mAlphaNow * mBleskAlpha;
    if (g.mState == 0) {
      // With a base alpha of 0 a glint in this state would be invisible, so the draw is left out.
      if (mBaseAlpha == 0) continue;
      alpha = mBleskAlpha * mBaseAlpha;
    }
    // All glints share one mesh, so alpha and world matrix are set again before each draw.
    mMesh.SetAlphaAll(alpha);
    render->SetTransform(qivcore::D3DTS_WORLD, g.mWorld);
    render->RenderMesh(mMesh, 0, 1);
  }
  return 0;
}

qivgame::HRESULT CBlesk::Release(int flags) {
  mMesh.Release(flags);
  ResetSettings();
  mGlints.clear();
  return 0;
}

qivgame::HRESULT CBlesk::UnLoad(qivgame::DWORD flags) {
  mMesh.UnLoad(flags);
  return 1;
}

void CBlesk::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  // Glints in states 0 and 1 do not pass through Spin, so without this loop they would stay behind
  // when the object moves.
  for (SBleskGlint& g : mGlints) {
    kindmath::MatrixMultiply(g.mWorld, g.mSpin, g.mPosition);
    kindmath::MatrixMultiply(g.mWorld, g.mWorld, GetWorldMatrix3D());
  }
}
