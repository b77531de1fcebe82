/*
 * Loads a mesh, a dust texture and a list of moving layers from XML, then animates and draws them.
 * Load starts with Release, so a second load replaces the first. Update moves the layer offsets
 * and, when both the time and the alpha range have width, steers mAlphaNow towards random targets.
 * ApplyMaterial multiplies that value by the alpha from SetAlpha and writes it into the mesh's
 * first material, which Render then draws with.
 */
#include "Objects/LuchiPil.h"

#include <algorithm>
#include <cmath>

#include "Objects/KindContract.h"
#include "Objects/KindMesh.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace {

// Puts a range in order: min is raised to at least 0, max to at least min, and random says whether
// there is anything to choose from. For example (0.8, 0.3) becomes (0.8, 0.8) with 0, and (-1,
// 0.5) becomes (0, 0.5) with 1.
void Settle(float& min, float& max, int& random) {
  min = std::max(0.0f, min);
  if (max < min) max = min;
  random = max != min ? 1 : 0;
}

}  // namespace

CLuchiPil::CLuchiPil(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CLuchiPil::~CLuchiPil() { CLuchiPil::Release(0); }

qivgame::HRESULT CLuchiPil::Load(qivgame::DWORD flags) {
  mMesh.Load(flags);
  if (flags & 2) (void)mTexture.Load();
  return 1;
}

qivgame::HRESULT CLuchiPil::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                 qivgame::DWORD flags2) {
  Release(0);
  switch (kindmesh::LoadMesh(*this, element, modelFile, flags, flags2, mMesh, L"Load luchi model.")) {
    case kindmesh::ELoad::Failed: return qivcore::E_FAIL;
    case kindmesh::ELoad::NoMesh: return 0;
    case kindmesh::ELoad::Loaded: break;
  }
  qivcore::CRenderSystem* render = GetRenderSystem();
  std::wstring dust;
  if (qivxml::GetAttribute(element, L"TexturePil", dust)) (void)render->LoadTexture(dust, mTexture, (flags & 2) != 0, false);
  for (const TiXmlElement* p = qivxml::FirstChild(element, L"Pil"); p; p = qivxml::NextSibling(p, L"Pil")) {
    SLuchiPil pil;
    qivxml::GetAttribute(p, L"du", pil.mDu);
    qivxml::GetAttribute(p, L"su", pil.mSu);
    qivxml::GetAttribute(p, L"sv", pil.mSv);
    qivxml::GetAttribute(p, L"Speed", pil.mSpeed);
    // The coordinates are a camera-space position (x, y, z), so the third row is scaled by depth:
    // u = x * su + z * du and v = y * sv + z * offset.
    pil.mTransform.m[0][0] = pil.mSu;
    pil.mTransform.m[1][1] = pil.mSv;
    pil.mTransform.m[2][0] = pil.mDu;
    pil.mTransform.m[2][1] = pil.mOffset;
    mPils.push_back(pil);
  }
  // Without this element both ranges stay 0 from Release, their random flags too, and the alpha
  // does not wander.
  if (const TiXmlElement* rays = qivxml::FirstChild(element, L"Luchi")) {
    qivxml::GetAttribute(rays, L"MinDTime", mMinDTime);
    qivxml::GetAttribute(rays, L"MaxDTime", mMaxDTime);
    Settle(mMinDTime, mMaxDTime, mRandomDTime);
    qivxml::GetAttribute(rays, L"MinAlpha", mMinAlpha);
    qivxml::GetAttribute(rays, L"MaxAlpha", mMaxAlpha);
    Settle(mMinAlpha, mMaxAlpha, mRandomAlpha);
    qivxml::GetAttribute(rays, L"Speed", mSpeed);
  }
  mRenderSeting = render->GetRenderSetingID(L"MT_LUCHI_PIL");
  SetLocationMatrix3D(mMesh.GetTransform());
  mMaterial = mMesh.GetD3DMaterial(0);
  // Wandering starts from the material's own alpha. Release left mNextTime at 0, so with both
  // ranges open the first Update picks a target at once.
  mAlphaNow = mAlphaTo = mMaterial.mDiffuse.a;
  mAlphaDir = 0;
  mRaysAlpha = 1.0f;
  return 0;
}

void CLuchiPil::ApplyMaterial() {
  mMaterial.mDiffuse.a = mMaterial.mAmbient.a = mRaysAlpha * mAlphaNow;
  if (!mMesh.Empty()) mMesh.SetD3DMaterial(0, mMaterial);
}

qivgame::HRESULT CLuchiPil::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  for (SLuchiPil& pil : mPils) {
    // Kept within one texture either way, whatever the sign of the speed.
    pil.mOffset = std::fmod(pil.mOffset - dt * pil.mSpeed, 1.0f);
    pil.mTransform.m[2][0] = pil.mDu;
    pil.mTransform.m[2][1] = pil.mOffset;
  }
  if (!mRandomDTime || !mRandomAlpha) return 0;
  mTime += dt;
  // A new target may come before the old one is reached; the direction is then taken afresh from
  // the current alpha.
  if (mNextTime <= mTime) {
    mAlphaTo = kindrand::Between(mMinAlpha, mMaxAlpha);
    mAlphaDir = mAlphaNow > mAlphaTo ? -1.0f : mAlphaNow < mAlphaTo ? 1.0f : 0.0f;
    mTime = 0;
    mNextTime = kindrand::Between(mMinDTime, mMaxDTime);
  }
  if (mAlphaDir != 0) {
    mAlphaNow += dt * mAlphaDir * mSpeed;
    // A step that passes the target is cut back to it: 0.55 moving by 0.1 towards 0.6 gives 0.65
    // and ends at 0.6.
    if ((mAlphaDir > 0 && mAlphaTo <= mAlphaNow) || (mAlphaDir < 0 && mAlphaTo >= mAlphaNow)) {
      mAlphaNow = mAlphaTo;
      mAlphaDir = 0;
    }
  }
  ApplyMaterial();
  return 0;
}

qivgame::HRESULT CLuchiPil::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mMesh.Empty()) return 0;
  render->SetTransform(qivcore::D3DTS_WORLD, GetTempMatrix3D());
  render->RenderMesh(mMesh, 0, 1);
  render->BindTexture(1, mTexture);
  render->SetTextureStageState(1, qivcore::D3DTSS_TEXCOORDINDEX, qivcore::D3DTSS_TCI_CAMERASPACEPOSITION);
  render->SetTextureStageState(1, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  for (const SLuchiPil& pil : mPils) {
    render->SetTransform(qivcore::D3DTS_TEXTURE1, pil.mTransform);
    render->BindRenderSeting(mRenderSeting, 1, 0, 1);
    render->RenderMeshEx(mMesh, 0, 1, 1, 1, 1);
  }
  // Stage 1 goes back to its own coordinate set without a transform, or whatever is drawn next
  // with two stages would inherit the camera-space dust mapping.
  render->SetTextureStageState(1, qivcore::D3DTSS_TEXCOORDINDEX, 1);
  render->SetTextureStageState(1, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_DISABLE);
  render->BindTexture(1, nullptr);
  return 0;
}

qivgame::HRESULT CLuchiPil::Release(int flags) {
  mPils.clear();
  mMesh.Release(flags);
  mTexture.Release();
  mMinDTime = mMaxDTime = mMinAlpha = mMaxAlpha = 0;
  mRandomDTime = mRandomAlpha = 0;
  mTime = mNextTime = mAlphaDir = 0;
  mSpeed = 1.0f;
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CLuchiPil::UnLoad(qivgame::DWORD flags) {
  mMesh.UnLoad(flags);
  if (flags & 2) mTexture.UnLoad();
  return 1;
}

qivgame::HRESULT CLuchiPil::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (!mMesh.Empty()) SetLocationMatrix3D(mMesh.GetTransform());
  return 1;
}

void CLuchiPil::SetAlpha(float alpha) {
  mRaysAlpha = std::clamp(alpha, 0.0f, 1.0f);
  ApplyMaterial();
}
