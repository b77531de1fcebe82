/*
 * Adds speed times dt to a pair of texture offsets in Update and hands them to the stage 0 texture
 * matrix in Render, just around the drawing of the wrapped model. The offsets move only while
 * mState is 1; drawing goes on in the other states. Load keeps the starting offsets and play state
 * it has read, so that Stop(0) can return to them.
 */
#include "Objects/ROMoveTexture.h"

#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace {

// One wrap per update, as the scroll does: above 1 loses 1, then below -1 gains 1.
void Wrap(float& offset) {
  // A repeating texture looks the same one whole unit further on, so the jump is not seen: 1.25
  // becomes 0.25. An offset of 2.5 only falls to 1.5 and needs another update.
  if (offset > 1) offset -= 1;
  if (offset < -1) offset += 1;
}

}  // namespace

CROMoveTexture::CROMoveTexture(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROMoveTexture::~CROMoveTexture() { CROMoveTexture::Release(0); }

qivgame::HRESULT CROMoveTexture::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CROMoveTexture::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                      qivgame::DWORD flags2) {
  // Puts the settings back to their defaults, so nothing of an earlier load carries over.
  Release(0);
  mModel = kindmodel::LoadWrapped(GetGameCore(), element, modelFile, flags, flags2);
  qivxml::GetAttribute(element, L"Vx", mSpeedU);
  qivxml::GetAttribute(element, L"Vy", mSpeedV);
  // Vu and Vv fill the same fields as Vx and Vy and are read later, so they win when both are
  // given.
  qivxml::GetAttribute(element, L"Vu", mSpeedU);
  qivxml::GetAttribute(element, L"Vv", mSpeedV);
  qivxml::GetAttribute(element, L"Dx", mStartU);
  qivxml::GetAttribute(element, L"Dy", mStartV);
  if (qivxml::GetAttribute(element, L"Alpha", mTextureAlpha) && mModel) mModel->SetAlpha(mTextureAlpha);
  qivxml::GetAttribute(element, L"Infinity", mInfinity);
  // A scroll that is not endless waits in state 2 for Play; an explicit "Play" attribute, read
  // next, overrides this.
  if (mInfinity == 0) mState = 2;
  qivxml::GetAttribute(element, L"Play", mState);
  qivxml::GetAttribute(element, L"AsOverlay", mAsOverlay);
  std::wstring material;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mModel && render && mModel->GetMesh() && qivxml::GetAttribute(element, L"Material", material))
    mModel->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(material));
  if (mModel) {
    kindmodel::Adopt(*this, *mModel);
    mModel->SetRender2D(0);
    // Scrolling pushes coordinates outside 0..1, where a clamped texture would only smear its
    // edge.
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mesh->SetAllTextureClamp(false);
  }
  mOffsetU = mStartU;
  mOffsetV = mStartV;
  mLoadedState = mState;
  return 0;
}

qivgame::HRESULT CROMoveTexture::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!mModel || !render) return 0;
  qivmath::Mat4 shift;
  // The translation of two-dimensional coordinates (u, v, 1): the third row.
  shift.m[2][0] = mOffsetU;
  shift.m[2][1] = mOffsetV;
  render->SetTransform(qivcore::D3DTS_TEXTURE0, shift);
  render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  if (mAsOverlay > 0) {
    for (int i = 0; i < mAsOverlay; ++i) mModel->RenderAsOverlay(mTextureAlpha);
  } else {
    mModel->Render();
  }
  // Device state outlasts this call: without putting back both matrix and flag, later draws
  // through stage 0 would be shifted too.
  render->SetTransform(qivcore::D3DTS_TEXTURE0, qivmath::Mat4());
  render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_DISABLE);
  return 0;
}

qivgame::HRESULT CROMoveTexture::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mState != 1) return 0;
  // With speed 0.5, dt 0.02 and direction -1 the offset falls by 0.01.
  mOffsetU += mSpeedU * dt * static_cast<float>(mDirection);
  mOffsetV += mSpeedV * dt * static_cast<float>(mDirection);
  Wrap(mOffsetU);
  Wrap(mOffsetV);
  return 0;
}

qivgame::HRESULT CROMoveTexture::Release(int flags) {
  mModel.reset();
  mSpeedU = mSpeedV = mStartU = mStartV = mOffsetU = mOffsetV = 0;
  mTextureAlpha = 1.0f;
  mInfinity = 1;
  mAsOverlay = 0;
  mState = mLoadedState = 1;
  mDirection = 1;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROMoveTexture::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

qivgame::HRESULT CROMoveTexture::LoadTransformForMesh() {
  if (!mModel) return 1;
  mModel->LoadTransformForMesh();
  kindmodel::Adopt(*this, *mModel);
  return 1;
}

void CROMoveTexture::SetAlpha(float alpha) {
  if (mModel && mModel->GetMesh()) mModel->GetMesh()->SetAlphaAll(mTextureAlpha * alpha);
}

void CROMoveTexture::Stop(int mode) {
  // Mode 0 never reaches the stop below, even with mInfinity 0; it restores the loaded state,
  // whatever that was.
  if (mode == 0) {
    mState = mLoadedState;
    mDirection = 1;
    mOffsetU = mStartU;
    mOffsetV = mStartV;
  }
  if (mode == 1 || (mode != 0 && mInfinity == 0)) mState = 2;
}

void CROMoveTexture::Play(int reverse) {
  mOffsetU = mOffsetV = 0;
  mState = 1;
  mDirection = reverse ? -1 : 1;
}

void CROMoveTexture::UpdateTempMatrix() {
  // The base class works out the matrix first; the model then gets the finished one.
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
