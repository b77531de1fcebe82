// CROBliki: glints on the points of a point model.
#include "Objects/ROBliki.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qivcore/Mesh.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;

namespace {

constexpr uint32_t kFvf = 0x142;
// Bytes per vertex: position at 0, colour at 12, texture coordinates at 16 and 20. The copies in
// Load and RebuildVertices rely on these offsets.
constexpr uint32_t kStride = 24;
// The corners of two triangles that share a diagonal, in x and z. The order must match kU and kV
// in Load, where x of 1 pairs with u of 0 and z of 1 with v of 0.
constexpr float kDx[6] = {1, 1, -1, -1, -1, 1};
constexpr float kDz[6] = {1, -1, -1, -1, 1, 1};

}  // namespace

CROBliki::CROBliki(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROBliki::~CROBliki() { Release(0); }

HRESULT CROBliki::Load(TiXmlElement* properties, const wchar_t* modelFile, DWORD flags, DWORD flags2) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  // Without properties the object stays as Release left it, with no models and no glints.
  if (!properties) return 0;
  const std::wstring given = modelFile ? modelFile : L"";
  std::wstring nameModel;
  const bool named = qivxml::GetAttribute(properties, L"NameModel", nameModel) && !nameModel.empty();
  if (named) {
    const std::wstring file = qivxml::AttributeText(properties, L"FileModel", given);
    std::wstring pointFile = given;
    // The default point model is found by convention: the last letter of the file name and the
    // first letter of the model name become P, so a model Mstar looks for Pstar. Either can be
    // overridden by an attribute. The name is known to be non-empty here, which front() requires.
    if (!pointFile.empty()) pointFile.back() = L'P';
    pointFile = qivxml::AttributeText(properties, L"FileModelP", pointFile);
    std::wstring pointName = nameModel;
    pointName.front() = L'P';
    pointName = qivxml::AttributeText(properties, L"NameSpline", pointName);
    mModel = std::make_unique<qivgame::CStaticObject3D>(mGameCore);
    // A template or point model that fails to load is dropped and loading goes on; without points
    // nothing is ever born.
    if (mModel->LoadModel(file.c_str(), nameModel.c_str(), flags | 8, flags2) <= 0) mModel.reset();
    mSpline = std::make_unique<qivcore::CMeshPoint>();
    if (!render || render->LoadMesh(pointFile, *mSpline, pointName, 268435455, 0) < 0) mSpline.reset();
    if (mModel) {
      mModel->SetRender2D(0);
      if (qivcore::CMesh* mesh = mModel->GetMesh()) mesh->SetAllSmooth(0);
    }
  }
  mLifeTime = qivxml::AttributeFloat(properties, L"T", 0.3f);
  // Percent to fraction, so 50 becomes 0.5; a negative value becomes 0.
  mProcentVisible = std::max(qivxml::AttributeFloat(properties, L"ProcentVisible", 50) / 100, 0.0f);
  mGlintAlpha = qivxml::AttributeFloat(properties, L"Alpha", 0.25f);
  mMinScale = qivxml::AttributeFloat(properties, L"MinScale", 1.0f);
  mMaxScale = qivxml::AttributeFloat(properties, L"MaxScale", 1.0f);
  mCount = 0;
  if (mSpline) {
    const int n = mSpline->GetCountPoint();
    // The product is limited while still a double, so a huge percentage cannot overflow the int.
    // 400 points at 0.5 give a pool of 200.
    mSize = static_cast<int>(std::min<double>(double(n) * mProcentVisible, kMaxGlints));
    for (int i = 0; i < n; ++i) {
      const float y = mSpline->GetPoint(i, false).y;
      // The first point seeds both limits; the span is later used to scale glints by height.
      if (i == 0 || y > mMaxY) mMaxY = y;
      if (i == 0 || y < mMinY) mMinY = y;
    }
  }
  mGlints.assign(static_cast<size_t>(std::max(mSize, 0)), SGlint{});
  if (!render) return 0;
  mDeclaration = render->GetDeclarationID(L"XYZDiffuseTex1");
  mRenderSeting = render->GetRenderSetingID(L"MT_PARTICLE");
  if (mModel) {
    const qivmath::AABBox box = mModel->GetAABBox(1);
    // Half the template's depth in z serves as half the side of a glint at scale 1.
    mHalfSize = (box.max.z - box.min.z) / 2;
  }
  // Six vertices per glint, for the full pool: 200 glints take 28800 bytes.
  if (mSize > 0 &&
      render->CreateVertexBuffer(static_cast<uint32_t>(mSize) * 6 * kStride, kStride, 0, kFvf, qivcore::D3DPOOL_MANAGED,
                                 mVertexBuffer) >= 0) {
    void* data = nullptr;
    if (mVertexBuffer.Lock(0, 0, &data) >= 0) {
      static constexpr float kU[6] = {0, 0, 1, 1, 1, 0};
      static constexpr float kV[6] = {0, 1, 1, 1, 0, 0};
      // Texture coordinates never change, so they are written once here; RebuildVertices touches
      // only the first 16 bytes of each vertex.
      for (uint32_t i = 0; i < mVertexBuffer.GetVertexCount(); ++i) {
        uint8_t* v = static_cast<uint8_t*>(data) + size_t(i) * kStride;
        std::memcpy(v + 16, &kU[i % 6], 4);
        std::memcpy(v + 20, &kV[i % 6], 4);
      }
      mVertexBuffer.Unlock();
    }
  }
  if (mModel) {
    mModel->Load(flags);
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mTexture = mesh->GetTexture(0, 0);
  }
  return 0;
}

HRESULT CROBliki::Load(DWORD flags) {
  mSpawnTime = 0;
  if (mModel) {
    mModel->Load(flags);
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mTexture = mesh->GetTexture(0, 0);
  }
  return 1;
}

HRESULT CROBliki::Update(float dt, qivgame::CMouseCursor*) {
  // A dead glint is replaced by the last live one. Walking downward makes this work: the glint
  // moved in has a higher index, so it has already been aged and is not skipped. The order of the
  // pool is not kept.
  for (int i = mCount - 1; i >= 0; --i) {
    SGlint& g = mGlints[static_cast<size_t>(i)];
    g.mAge += dt;
    if (g.mAge > mLifeTime) mGlints[static_cast<size_t>(i)] = mGlints[static_cast<size_t>(--mCount)];
  }
  mSpawnTime += dt;
  // Births per lifetime. A pool of 200 at 0.5 gives 100, so with a life of 0.3 seconds one is due
  // every 0.003 seconds.
  const float births = static_cast<float>(mSize) * mProcentVisible;
  // No room or no life: nothing is born (and the birth loop never spins).
  mSpawnInterval = births > 0 ? mLifeTime / births : 0;
  if (mSpawnInterval > 0) {
    int made = 0;
    // Time left over stays in mSpawnTime, which keeps the rate steady at any frame rate.
    while (mSpawnTime > mSpawnInterval) {
      mSpawnTime -= mSpawnInterval;
      // Limits the work after a long dt: with a pool of 200, the 202nd pass throws away the
      // remaining backlog.
      if (++made > mSize + 1) {
        mSpawnTime = 0;
        break;
      }
      // The interval has already been paid for, so the loop still ends; the check also protects
      // the modulo below.
      if (!mSpline || mSpline->GetCountPoint() <= 0) continue;
      const int index = qivcore::Rand() % mSpline->GetCountPoint();
      const qivmath::Vec3 at = mSpline->GetPoint(index, true);
      // When the pool is full the birth is lost, not postponed.
      if (mCount < mSize) mGlints[static_cast<size_t>(mCount++)] = {at, 0};
    }
  } else {
    mSpawnTime = 0;
  }
  RebuildVertices();
  return 0;
}

void CROBliki::RebuildVertices() {
  if (mCount <= 0) return;
  void* data = nullptr;
  if (mVertexBuffer.Lock(0, 0, &data) < 0) return;
  const qivmath::Mat4& world = GetWorldMatrix3D();
  for (int i = 0; i < mCount; ++i) {
    const SGlint& g = mGlints[static_cast<size_t>(i)];
    const float t = mLifeTime > 0 ? g.mAge / mLifeTime : 0;
    float s = mMinScale;
    // The scale grows with height only if the maximum exceeds the minimum and the points have a
    // real height span, which also avoids dividing by zero. A quarter of the way up, scales 1 and
    // 3 give 1.5.
    if (mMaxScale - mMinScale > 0.01f && std::fabs(mMaxY - mMinY) > 0.01f) {
      const float f = std::clamp((g.mPosition.y - mMinY) / (mMaxY - mMinY), 0.0f, 1.0f);
      s = (1 - f) * mMinScale + f * mMaxScale;
    }
    const float h = s * mHalfSize;
    // The parabola is 0 at birth, 1 at half life and 0 at death. At the default 0.25 the peak
    // alpha byte is 64. A new mAlphaFactor shows only once the vertices are rebuilt.
    const float a = 4 * t * (1 - t) * mGlintAlpha * mAlphaFactor;
    const uint32_t byte = a >= 1 ? 255u : a <= 0 ? 0u : static_cast<uint32_t>(a * 255 + 0.5f);
    const uint32_t color = byte << 24;
    for (int k = 0; k < 6; ++k) {
      uint8_t* v = static_cast<uint8_t*>(data) + (size_t(i) * 6 + k) * kStride;
      // Only the x and z translation of the world matrix is applied; its rotation and scale do not
      // affect the squares, and y stays at the point's own height.
      const float xyz[3] = {g.mPosition.x + world.m[3][0] + kDx[k] * h, g.mPosition.y,
                            g.mPosition.z + world.m[3][2] + kDz[k] * h};
      std::memcpy(v, xyz, 12);
      std::memcpy(v + 12, &color, 4);
    }
  }
  mVertexBuffer.Unlock();
}

HRESULT CROBliki::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mCount <= 0 || !render) return 0;
  // The vertices already contain the world offset, so a world transform here would move them
  // twice.
  render->SetTransformIdentity();
  render->BindDeclaration(mDeclaration);
  render->BindRenderSeting(mRenderSeting, 1, 0, 1);
  render->SetVertexBuffer(0, mVertexBuffer, 0);
  render->SetRenderState(qivcore::D3DRS_SPECULARENABLE, 0);
  render->BindTexture(0, mTexture);
  // Two triangles for each live glint; the rest of the buffer holds stale squares and is left out.
  render->DrawPrimitive(qivcore::D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(2 * mCount));
  render->SetRenderState(qivcore::D3DRS_LIGHTING, 1);
  return 0;
}

HRESULT CROBliki::Release(int flags) {
  mModel.reset();
  mSpline.reset();
  mGlints.clear();
  mVertexBuffer.Release();
  mTexture.Release();
  mCount = 0;
  // The size and half size return to their initial values, which stay in use when the next Load
  // has no points or no template to measure.
  mSize = 10;
  mHalfSize = 5;
  mMaxY = mMinY = 0;
  mSpawnTime = 0;
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

HRESULT CROBliki::UnLoad(DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

void CROBliki::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
