// CFirePart: inner fire, flames and glow.
#include "Objects/FirePart.h"

#include <algorithm>
#include <cmath>

#include "Objects/Fire.h"
#include "Objects/KindContract.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;

// FlameSize and OverlaySize receive only the life fraction, so the scale of a fire reaches them
// through this global. CFirePart::Update overwrites it with the updating object's own scale.
float gFireScale = 1.0f;
// Each fire adds its frame time to the two shared timers and spends it at its own layer's
// interval. Neither Load nor Release resets them, so unspent time carries over to whichever fire
// updates next.
float gFlameTimer = 0;
float gOverlayTimer = 0;

namespace {

constexpr float kPi = 3.14159265f;

void ReadLayer(const TiXmlElement* e, std::wstring& texture, float& dx, float& dz, float& dvx, float& dvz,
               float& dtime) {
  qivxml::GetAttribute(e, L"Texture", texture);
  qivxml::GetAttribute(e, L"Dx", dx);
  qivxml::GetAttribute(e, L"Dz", dz);
  qivxml::GetAttribute(e, L"DVx", dvx);
  qivxml::GetAttribute(e, L"DVz", dvz);
  qivxml::GetAttribute(e, L"DTime", dtime);
}

}  // namespace

CFirePart::CFirePart(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CFirePart::~CFirePart() { Release(0); }

// Null properties are no error: the old layers are gone and the object stays empty. Each layer is
// created only when its element is present, so the other methods test every layer pointer before
// use.
HRESULT CFirePart::Load(TiXmlElement* properties, const wchar_t* modelFile, DWORD flags, DWORD) {
  Release(0);
  if (!properties) return 0;
  qivxml::GetAttribute(properties, L"Scale", mScale);
  if (TiXmlElement* fire = qivxml::FirstChild(properties, L"Fire")) {
    mFire = std::make_unique<CFire>(mGameCore);
    // A failed inner fire is dropped and the flames and glow still load. A good one supplies the
    // base point, which the "Pos" model below may replace.
    if (mFire->Load(fire, modelFile, flags, 0) < 0) {
      mFire.reset();
    } else {
      mFire->GetBasePoint(&mBasePoint);
    }
  }
  const TiXmlElement* part = qivxml::FirstChild(properties, L"FirePart");
  if (part) {
    if (const TiXmlElement* f = qivxml::FirstChild(part, L"F")) {
      qivxml::GetAttribute(f, L"x", mForce.x);
      qivxml::GetAttribute(f, L"y", mForce.y);
      qivxml::GetAttribute(f, L"z", mForce.z);
      qivxml::GetAttribute(f, L"Ks", mKs);
    }
    if (const TiXmlElement* flames = qivxml::FirstChild(part, L"Fire")) {
      ReadLayer(flames, mFlameTexture, mFlame.mDx, mFlame.mDz, mFlame.mDVx, mFlame.mDVz, mFlame.mDTime);
      SPointsParams params;
      // The pool size also bounds the work of Births, which stops soon after this many births in
      // one update.
      params.mCount = 200;
      params.mLife = 2.0f;
      params.mAcceleration = mForce;
      params.mResistance = mKs;
      params.mFrames = 32;
      params.mSizeFunc = FlameSize;
      params.mColorFunc = FlameColor;
      params.mFrameFunc = FlameFrame;
      params.mTextureName = mFlameTexture;
      mFlames = std::make_unique<PointsSystem>();
      if (!mFlames->Init(params)) mFlames.reset();
    }
    if (const TiXmlElement* glow = qivxml::FirstChild(part, L"Overlay")) {
      ReadLayer(glow, mOverlayTexture, mGlow.mDx, mGlow.mDz, mGlow.mDVx, mGlow.mDVz, mGlow.mDTime);
      SPointsParams params;
      params.mCount = 50;
      params.mLife = 1.0f;
      params.mAcceleration = mForce;
      params.mResistance = mKs;
      params.mSizeFunc = OverlaySize;
      params.mColorFunc = OverlayColor;
      params.mTextureName = mOverlayTexture;
      mOverlay = std::make_unique<PointsSystem>();
      if (!mOverlay->Init(params)) {
        mOverlay.reset();
      } else if (qivcore::CRenderSystem* render = GetRenderSystem()) {
        mOverlay->SetRenderSeting(render->GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
      }
    }
    const TiXmlElement* pos = qivxml::FirstChild(part, L"Pos");
    std::wstring name;
    qivcore::CRenderSystem* render = GetRenderSystem();
    if (pos && render && qivxml::GetAttribute(pos, L"NameModel", name)) {
      // A wstring must not be built from a null pointer, so a missing file name becomes an empty
      // string.
      const std::wstring file = modelFile ? modelFile : L"";
      qivmath::Mat4 m;
      qivmath::AABBox box;
      if (render->GetMatrixTransform(m, file, name) >= 0 && render->GetAABBox(box, file, name) >= 0) {
        // The base is the middle of the box in x and its lower edge in z, shifted by the
        // translation row of the matrix; y comes from the translation alone. With x translation
        // 100 and a box from -10 to 30, x is 100 - 10 + 20 = 110.
        mBasePoint = {m.m[3][0] + box.min.x + (box.max.x - box.min.x) / 2, m.m[3][1], m.m[3][2] + box.min.z};
      }
    }
  }
  // A step of zero length publishes this fire's scale and passes through every layer once before
  // the first real frame.
  Update(0, nullptr);
  return 0;
}

// Turns the time saved in the timer into births, one per interval, and leaves the remainder for
// the next call. With an interval of 0.1, a timer of 0.32 gives three births and keeps about 0.02.
// All lengths and speeds are multiplied by the scale; the spin is not.
void CFirePart::Births(PointsSystem& points, float& timer, const SLayer& layer, float zShare) {
  const float s = mScale;
  // An interval of 0 or less would never end the loop: such a layer releases nothing.
  if (!(layer.mDTime > 0)) return;
  int births = 0;
  while (timer > layer.mDTime) {
    timer -= layer.mDTime;
    // More births than the pool holds in one update change nothing more: drop the rest of the time.
    if (++births > points.GetSize() + 1) {
      timer = 0;
      break;
    }
    (void)qivcore::Rand();
    // Separate declarators are evaluated from left to right, so the draws keep a fixed order. As
    // arguments of one call their order would be unspecified.
    const float r1 = kindrand::Fraction(), r2 = kindrand::Fraction(), r3 = kindrand::Fraction(), r4 = kindrand::Fraction(), r5 = kindrand::Fraction();
    const float x = mBasePoint.x - layer.mDx * s + 2 * layer.mDx * s * r1;
    // zShare moves the spread along z without changing its width. At scale 1, a depth of 10 and a
    // share of 0.3 give -3 to +17 around the base; a share of 1 gives -10 to +10.
    const float z = mBasePoint.z - zShare * layer.mDz * s + 2 * layer.mDz * s * r2;
    const float vx = 2 * layer.mDVx * r3 - layer.mDVx;
    // Unlike vx, which goes either way, vz is never negative for a positive DVz, so particles
    // start upward or at rest.
    const float vz = layer.mDVz * r4;
    float spin = 0.8f - 0.4f * r5;
    if (qivcore::Rand() & 1) spin = -spin;
    const bool born = points.AddPoint(x, mBasePoint.y, z, s * vx, 0, s * vz, 0, spin);
    // The angle is drawn even when no point was added, so the random sequence does not depend on
    // how full the pool is. The axis is a unit vector in the xz plane.
    const float a = 2 * kPi * kindrand::Fraction();
    if (born) points.GetNewest()->mAxis = {std::cos(a), 0, std::sin(a)};
  }
}

// The scale goes out first because the size functions read it. Births precede UpdatePoints, so new
// points take part in the same step. The timers run at twice the frame time, so a flame interval
// of 0.1 gives about 20 births per unit of dt.
HRESULT CFirePart::Update(float dt, qivgame::CMouseCursor* cursor) {
  gFireScale = mScale;
  if (mFire) mFire->Update(dt * 1.32f, cursor);
  if (mFlames) {
    gFlameTimer += 2 * dt;
    Births(*mFlames, gFlameTimer, mFlame, 0.3f);
    mFlames->UpdatePoints(dt * 4.42f);
  }
  if (mOverlay) {
    gOverlayTimer += 2 * dt;
    Births(*mOverlay, gOverlayTimer, mGlow, 1.0f);
    mOverlay->UpdatePoints(2 * dt);
  }
  return 0;
}

HRESULT CFirePart::Render() {
  // The glow goes last because it is added over what the other two layers have drawn.
  if (mFlames) mFlames->Render();
  if (mFire) mFire->Render();
  if (mOverlay) mOverlay->Render();
  return 0;
}

HRESULT CFirePart::Release(int flags) {
  mFire.reset();
  mOverlay.reset();
  mFlames.reset();
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

HRESULT CFirePart::UnLoad(DWORD flags) { return mFire ? mFire->UnLoad(flags) : 1; }

HRESULT CFirePart::LoadTransformForMesh() {
  const HRESULT result = qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (mFire) mFire->LoadTransformForMesh();
  return result;
}

void CFirePart::SetAlpha(float alpha) {
  if (mFire) mFire->SetAlpha(alpha);
  if (mFlames) mFlames->SetAlpha(alpha);
  if (mOverlay) mOverlay->SetAlpha(alpha);
}

// The layers get mTemp after the base class has done its own update, so they follow this object's
// transform.
void CFirePart::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mFire) mFire->SetWorldMatrix3D(mTemp);
  if (mFlames) mFlames->SetWorldMatrix3D(mTemp);
  if (mOverlay) mOverlay->SetWorldMatrix3D(mTemp);
}

float CFirePart::FlameSize(float t) { return (40 - 20 * t) * gFireScale; }

uint32_t CFirePart::FlameColor(float t) {
  static constexpr float kKeys[4][3] = {{1, 0.7f, 0}, {1, 0.5f, 0}, {1, 0.24f, 0}, {1, 0, 0}};
  // Picks the pair of keys around t; the clamp keeps i + 1 inside the table even at t = 1. For t =
  // 0.5, i is 1 and f about 0.52, so green is about 0.37, between 0.5 and 0.24.
  const int i = std::clamp(static_cast<int>(t / 0.334f - 0.01f), 0, 2);
  const float f = (t - 0.33f * static_cast<float>(i)) / 0.33f;
  float c[3];
  for (int k = 0; k < 3; ++k) c[k] = kKeys[i][k] * (1 - f) + kKeys[i + 1][k] * f;
  // Half a sine wave: transparent at birth, opaque at mid-life and transparent again at the end.
  const float alpha = std::sin(kPi * t);
  return ColorByte(alpha) << 24 | ColorByte(c[0]) << 16 | ColorByte(c[1]) << 8 | ColorByte(c[2]);
}

// The cast truncates toward zero, so the frame grows by one per twentieth of the life: 6 at t = 0,
// 15 at t = 0.5 and 25 at t = 1, inside the 32 frames.
int CFirePart::FlameFrame(float t) { return 6 - static_cast<int>(0.001f - 20 * t); }

float CFirePart::OverlaySize(float t) { return (10 - 10 * t) * 4 * gFireScale; }

uint32_t CFirePart::OverlayColor(float t) {
  // Rises to full in the first tenth of the life, then falls evenly to 0. At t = 0.55 it is 0.5,
  // which the factor 0.2 below turns into an alpha of 0.1.
  const float a = t < 0.1f ? t / 0.1f : 1 - (t - 0.1f) / 0.9f;
  return ColorByte(0.2f * a) << 24 | 0xFFFFFFu;
}
