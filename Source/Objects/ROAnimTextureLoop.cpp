/*
 * Animates one model by changing the texture on its mesh. Loading prepares the model and the row
 * of textures, and each update advances a phase, picks a texture from it and puts it on the mesh;
 * rendering only draws the model as it stands. A paused or stopped loop therefore keeps showing
 * the last texture set, and an object with no usable row still draws its model. The tint is
 * separate from the loop: it is written into the material at load and again at each alpha change.
 */
#include "Objects/ROAnimTextureLoop.h"

#include <algorithm>
#include <cwchar>

#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

CROAnimTextureLoop::CROAnimTextureLoop(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROAnimTextureLoop::~CROAnimTextureLoop() { CROAnimTextureLoop::Release(0); }

qivgame::HRESULT CROAnimTextureLoop::Load(qivgame::DWORD flags) {
  // Bit 2 decides whether the whole row is loaded ahead; UnLoad tests the same bit. Without it a
  // texture is loaded when Update first needs it.
  if (flags & 2) {
    for (int i = 0; i < mCountKadr; ++i) (void)mTextures[i].Load();
  }
  if (mModel) mModel->Load(flags);
  return 1;
}

qivgame::HRESULT CROAnimTextureLoop::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                          qivgame::DWORD flags2) {
  Release(0);
  std::wstring name;
  if (qivxml::GetAttribute(element, L"NameModel", name))
    mModel = kindmodel::LoadModel(GetGameCore(), kindmodel::ModelFile(element, L"FileModel", modelFile), name,
                                  flags | 8, flags2);
  // Bounds every later index to the kMaxFrames texture slots.
  mCountKadr = std::clamp(qivxml::AttributeInt(element, L"CountKadr", 0), 0, kMaxFrames);
  float framesPerSecond = 0;
  // Cycles per second: 16 frames per second over a row of 32 gives 0.5.
  if (qivxml::GetAttribute(element, L"CountKadrSek", framesPerSecond) && mCountKadr > 0)
    mSpeed = framesPerSecond / static_cast<float>(mCountKadr);
  qivxml::GetAttribute(element, L"Napr", mNapr);
  std::wstring first, last;
  const bool named = qivxml::GetAttribute(element, L"TextreName", first) &&
                     qivxml::GetAttribute(element, L"TextreName2", last);
  qivxml::GetAttribute(element, L"Color", mColor);
  qivxml::GetAttribute(element, L"Infinity", mInfinity);
  // No attribute sets the play state here; "Infinity" 0 is the only one that affects it, by
  // loading the loop stopped.
  if (mInfinity == 0) mPlay = 2;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mModel) {
    // Has to come after "Color" is read, since the material is built from mColor.
    SetMaterialColor(1.0f);
    std::wstring material;
    if (qivxml::GetAttribute(element, L"Material", material) && render && mModel->GetMesh())
      mModel->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(material));
    mModel->SetRender2D(0);
  }
  // Without both parts of the texture names there is no row to show.
  if (!named || !render) mCountKadr = 0;
  // The number goes between the two name parts, counted from 1 with at least two digits: T and E
  // give T01E, T02E and so on.
  for (int i = 0; i < mCountKadr; ++i) {
    wchar_t number[16];
    std::swprintf(number, 16, L"%.2d", i + 1);
    (void)render->LoadTexture(first + number + last, mTextures[i], (flags & 2) != 0, false);
  }
  mLoadedPlay = mPlay;
  mLoadedNapr = mNapr;
  UpdateTempMatrix();
  return 0;
}

// Splits mColor as alpha, red, green, blue from the top byte down and writes it to the first
// submesh through a local part that is set back at the end. Each call starts again from mColor, so
// repeated alpha changes do not build up. For example 0x80FF0000 with a factor of 0.5 gives full
// red at an alpha of about 0.25.
void CROAnimTextureLoop::SetMaterialColor(float alphaFactor) {
  qivcore::CMesh* mesh = mModel ? mModel->GetMesh() : nullptr;
  qivcore::CSubMesh part;
  if (!mesh || mesh->GetSubMesh(0, part) < 0) return;
  const qivmath::Color color{static_cast<float>((mColor >> 16) & 0xFF) / 255,
                             static_cast<float>((mColor >> 8) & 0xFF) / 255, static_cast<float>(mColor & 0xFF) / 255,
                             static_cast<float>((mColor >> 24) & 0xFF) / 255 * alphaFactor};
  qivcore::SMaterial& material = part.GetMaterial();
  material.mDiffuse = material.mAmbient = material.mSpecular = color;
  mesh->SetSubMesh(0, part);
}

qivgame::HRESULT CROAnimTextureLoop::Render() {
  if (mModel) mModel->Render();
  return 0;
}

qivgame::HRESULT CROAnimTextureLoop::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mPlay != 1 || mCountKadr <= 0) return 0;
  const float x = mPhase + mSpeed * dt * static_cast<float>(mNapr);
  mPhase = x;
  // Subtracting a whole cycle keeps the overshoot: 1.2 becomes 0.2, so the loop does not lose time
  // at the wrap.
  if (x > 1) mPhase = x - 1;
  if (mPhase < -1) mPhase += 1;
  qivcore::CMesh* mesh = mModel ? mModel->GetMesh() : nullptr;
  if (!mesh) return 0;
  // Just under the count, so that phase 1 still falls on the last texture.
  const float n = static_cast<float>(mCountKadr) - 0.001f;
  // With 8 textures, phase 0.5 forward gives index 3 and -0.25 backward gives 5. The clamp keeps
  // the index in the row when the phase lies outside the cycle, as it can after a long step.
  const int index = std::clamp(mNapr == -1 ? static_cast<int>((mPhase + 1) * n) : static_cast<int>(mPhase * n), 0,
                               mCountKadr - 1);
  (void)mTextures[index].Load();
  // The texture is loaded just before this, so one that was not loaded ahead, or was unloaded
  // since, is requested again before it is shown.
  mesh->SetTexture(0, 0, mTextures[index]);
  return 0;
}

qivgame::HRESULT CROAnimTextureLoop::Release(int flags) {
  for (qivcore::CTexture& texture : mTextures) texture.Release();
  mModel.reset();
  mCountKadr = 0;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

// The row and its count are kept, so a later Load or Update can bring the textures back.
qivgame::HRESULT CROAnimTextureLoop::UnLoad(qivgame::DWORD flags) {
  if (flags & 2) {
    for (int i = 0; i < mCountKadr; ++i) mTextures[i].UnLoad();
  }
  if (mModel) mModel->UnLoad(flags);
  return 1;
}

// The alpha multiplies the alpha byte of mColor rather than replacing it.
void CROAnimTextureLoop::SetAlpha(float alpha) { SetMaterialColor(alpha); }

void CROAnimTextureLoop::Stop(int mode) {
  if (mode == 1) mPlay = 2;
  if (mode == 0) {
    mPlay = mLoadedPlay;
    mNapr = mLoadedNapr;
  }
  // Only the phase goes back; the mesh keeps its current texture until the next running Update.
  mPhase = 0;
  if (mInfinity == 0) mPlay = 2;
}

void CROAnimTextureLoop::UpdateTempMatrix() {
  // Comes first so that the model is given the refreshed matrix.
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
