// CRORain: drops of a point system.
#include "Objects/RORain.h"

#include <algorithm>
#include <cmath>

#include "qivcore/Rand.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;

CRORain::CRORain(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(nullptr, nullptr) { (void)core; }

CRORain::~CRORain() { Release(0); }

HRESULT CRORain::Load(TiXmlElement* properties, const wchar_t*, DWORD flags, DWORD) {
  // Without properties nothing is read or created, and the call still succeeds.
  if (!properties) return 0;
  mParams.mTextureName = qivxml::AttributeText(properties, L"Texture");
  mParams.mLife = qivxml::AttributeFloat(properties, L"T", 1.0f);
  mInterval = qivxml::AttributeFloat(properties, L"dt", 0.1f);
  mVzMin = qivxml::AttributeFloat(properties, L"VzMin", 800);
  mVzMax = qivxml::AttributeFloat(properties, L"VzMax", 1200);
  mVxMin = qivxml::AttributeFloat(properties, L"VxMin", 50);
  mVxMax = qivxml::AttributeFloat(properties, L"VxMax", 200);
  mDropSize = qivxml::AttributeFloat(properties, L"Size", 32);
  mDropAlpha = qivxml::AttributeFloat(properties, L"Alpha", 0.15f);
  mXmax = qivxml::AttributeFloat(properties, L"Xmax", 650);
  mXmin = qivxml::AttributeFloat(properties, L"Xmin", -650);
  // The pool holds the drops of one life; an interval of 0 or less makes no pool (and no births).
  const double pool = mInterval > 0 ? double(mParams.mLife) / mInterval * 1.1 : 0.0;
  // A life of 1 and an interval of 0.1 need 10 drops at once; the factor 1.1 makes that 11.
  mParams.mCount = pool > 0 ? static_cast<int>(std::min<double>(pool, PointsSystem::kMaxPoints)) : 0;
  if (flags & 2) Load(flags);
  return 0;
}

HRESULT CRORain::Load(DWORD) {
  mPoints = std::make_unique<PointsSystem>();
  // A failed Init leaves no point system, which Update and Render check for; the result is 1
  // either way.
  if (!mPoints->Init(mParams)) {
    mPoints.reset();
  } else {
    // The new point system has missed earlier matrix updates, so it gets the current one here.
    mPoints->SetWorldMatrix3D(mTemp);
  }
  return 1;
}

HRESULT CRORain::Update(float dt, qivgame::CMouseCursor*) {
  // One wind cycle takes 10 seconds, and it runs on even without a point system.
  mWind += 0.1f * dt;
  if (mWind > 1) mWind -= 1;
  if (!mPoints) return 0;
  mTimer += dt;
  if (mInterval > 0) {
    int births = 0;
    // A long frame gives several births: dt 0.25 at interval 0.1 makes two and leaves 0.05.
    while (mTimer > mInterval) {
      mTimer -= mInterval;
      // After a long stall the backlog is dropped, since more births than the pool holds would be
      // wasted work.
      if (++births > mPoints->GetSize() + 1) {
        mTimer = 0;
        break;
      }
      const float x = static_cast<float>(qivcore::Rand()) * (mXmax - mXmin) / qivcore::kRandMax + mXmin;
      const float vz = static_cast<float>(qivcore::Rand()) * (mVzMax - mVzMin) / qivcore::kRandMax + mVzMin;
      const float w = std::sin(2 * 3.14159265f * mWind);
      // Maps the sine from -1..1 to mVxMin..mVxMax, then leans drops towards x = 0. With 50..200,
      // w = 0 and x = 100 this is 125 - 13 = 112.
      const float vx = (mVxMax - mVxMin) * (w + 1) / 2 + mVxMin - 0.13f * x;
      // When no point was added, the newest one is an older drop and must not be restyled.
      if (!mPoints->AddPoint(x, 0, 512, vx, 0, vz, 0, 0)) continue;
      SPoint* drop = mPoints->GetNewest();
      drop->mSizeX = mDropSize;
      drop->mSizeY = 2 * mDropSize;
      // Alpha goes into the top byte; the colour bytes stay 0.
      drop->mColor = ColorByte(mDropAlpha * mAlphaFactor) << 24;
      drop->mAxis = qivmath::Normalize({vx, 0, vz});
    }
  } else {
    mTimer = 0;
  }
  // Runs after the births and without an interval too, so drops already falling finish their life.
  mPoints->UpdatePoints(dt);
  return 0;
}

HRESULT CRORain::Render() {
  if (mPoints) mPoints->Render();
  return 0;
}

HRESULT CRORain::Release(int flags) {
  mPoints.reset();
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

void CRORain::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mPoints) mPoints->SetWorldMatrix3D(mTemp);
}
