/*
 * Loads a mesh and a row of textures, turns elapsed time into an index and draws the mesh with the
 * texture at that index. Update changes only mTimer and mFrame, and Render reads mFrame, so the
 * two meet in that one number. The XML load has to come first: after Release the row is empty and
 * both return without doing anything. Load with flags alone and UnLoad act on the same textures
 * and mesh and leave the row and the current frame as they are.
 */
#include "Objects/AnimTexture3D.h"

#include <algorithm>
#include <string>

#include "Objects/KindDraw.h"
#include "Objects/WrappedModel.h"
#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivxml/Xml.h"

CAnimTexture3D::CAnimTexture3D(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CAnimTexture3D::~CAnimTexture3D() { CAnimTexture3D::Release(0); }

qivgame::HRESULT CAnimTexture3D::Load(qivgame::DWORD flags) {
  // Bit 2 of the flags decides whether the textures take part; the mesh gets the flags in any
  // case. The XML load and UnLoad use the same bit.
  if (flags & 2) {
    for (qivcore::CTexture& texture : mTextures) (void)texture.Load();
  }
  mMesh.Load(flags);
  return 1;
}

qivgame::HRESULT CAnimTexture3D::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                      qivgame::DWORD flags2) {
  // Comes before the checks, so a load that fails early leaves an empty object and not the
  // previous one.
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
    QIV_ERROR(L"No find attribute NameModel");
    return qivcore::E_FAIL;
  }
  if (render->LoadMesh(file, mMesh, name, static_cast<int>(flags), static_cast<int>(flags2)) < 0) {
    QIV_ERROR(L"Load animation texture mesh model.");
    return 0;
  }
  std::wstring base;
  if (!qivxml::GetAttribute(element, L"BaseTexture", base)) {
    QIV_ERROR(L"No find attribute BaseTexture");
    return qivcore::E_FAIL;
  }
  const std::wstring ext = qivxml::AttributeText(element, L"ExtTexture", L".tga");
  qivxml::GetAttribute(element, L"DeltaTime", mDeltaTime);
  const std::wstring setting = qivxml::AttributeText(element, L"Render");
  const float alpha = std::clamp(qivxml::AttributeFloat(element, L"Alpha", 1.0f), 0.0f, 1.0f);
  for (int i = 1; i <= kMaxTextures; ++i) {
    // Numbers below 10 get a leading zero: a base of "Fire" gives "Fire07.tga" for 7 and
    // "Fire12.tga" for 12.
    const std::wstring path = base + (i < 10 ? L"0" : L"") + std::to_wstring(i) + ext;
    // The row ends at the first number without a file (looked up first, so the end is not an error).
    if (!qivcore::GameFileExists(path)) break;
    qivcore::CTexture texture;
    // A file that exists but does not load ends the row too; the textures before it are kept.
    if (render->LoadTexture(path, texture, (flags & 2) != 0, false) < 0) break;
    mTextures.push_back(texture);
  }
  // May be 0, and the load still succeeds; Update and Render then return early.
  mCountKadr = static_cast<int>(mTextures.size());
  if (!setting.empty()) mMesh.SetRenderSeting(0, render->GetRenderSetingID(setting));
  mMesh.SetAlphaAll(alpha);
  SetLocationMatrix3D(mMesh.GetTransform());
  return 0;
}

qivgame::HRESULT CAnimTexture3D::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  // Guards the division and the modulo below. Without a DeltaTime attribute the rate stays 0 and
  // the first picture stays up.
  if (mCountKadr <= 0 || !(mDeltaTime > 0)) return 0;
  mTimer += dt;
  // Whole frames at once: a long frame skips pictures instead of looping over them one by one.
  if (mDeltaTime <= mTimer) {
    // With a DeltaTime of 0.1 and a timer at 0.35, three steps pass and about 0.05 is carried
    // over; in a row of five, frame 4 becomes (4 + 3) % 5 = 2.
    const int steps = static_cast<int>(mTimer / mDeltaTime);
    mTimer -= static_cast<float>(steps) * mDeltaTime;
    mFrame = (mFrame + steps) % mCountKadr;
  }
  return 0;
}

qivgame::HRESULT CAnimTexture3D::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mFrame < 0 || mFrame >= static_cast<int>(mTextures.size()) || mMesh.Empty()) return 0;
  kinddraw::SetWorld(*render, *this);
  render->BindTexture(0, mTextures[static_cast<size_t>(mFrame)]);
  render->RenderMeshEx(mMesh, 1, 0, 1, 1, 1);
  // Unbinds the picture, so it does not stay on stage 0 for whatever is drawn next.
  render->BindTexture(0, nullptr);
  return 0;
}

qivgame::HRESULT CAnimTexture3D::Release(int flags) {
  for (qivcore::CTexture& texture : mTextures) texture.Release();
  mTextures.clear();
  mMesh.Release(flags);
  mTimer = mDeltaTime = 0;
  mFrame = mCountKadr = 0;
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CAnimTexture3D::UnLoad(qivgame::DWORD flags) {
  if (flags & 2) {
    // The entries stay in the list, so Load with bit 2 can bring the same row back.
    for (qivcore::CTexture& texture : mTextures) texture.UnLoad();
  }
  mMesh.UnLoad(flags);
  return 1;
}

qivgame::HRESULT CAnimTexture3D::LoadTransformForMesh() {
  if (!mMesh.Empty()) SetLocationMatrix3D(mMesh.GetTransform());
  return 1;
}

// Goes straight to the mesh and replaces the alpha read from the element; no copy is kept here.
void CAnimTexture3D::SetAlpha(float alpha) { mMesh.SetAlphaAll(alpha); }
