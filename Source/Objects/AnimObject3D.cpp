/*
 * Builds a CModelAnimation3D from an XML element and passes drawing, updating, alpha and state
 * calls on to it. The methods share mModel, which is null before a load, after Release and after a
 * load that gave no clip; they test it before use, so an empty object does nothing. The XML load
 * fills in the clip name and the two flags that the play methods read. It also keeps the placement
 * in mPlacement, from which LoadTransformForMesh sets the location again.
 */
#include "Objects/AnimObject3D.h"

#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivxml/Xml.h"

CAnimObject3D::CAnimObject3D(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CAnimObject3D::~CAnimObject3D() { CAnimObject3D::Release(0); }

// Without a model there is nothing to load, which counts as success; UnLoad answers the same way.
qivgame::HRESULT CAnimObject3D::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CAnimObject3D::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                     qivgame::DWORD flags2) {
  // Puts mBlend back to 0 and mInfinity to 1, so nothing from an earlier element is left when the
  // new attributes are read.
  Release(0);
  qivgame::CGameCore* core = GetGameCore();
  if (!core || !core->GetAnimModelManager()) return qivcore::E_FAIL;
  const std::wstring name = qivxml::AttributeText(element, L"NameModel");
  std::wstring file = modelFile ? modelFile : L"";
  // The file passed by the caller wins; the element's own is read only when that one is null or
  // empty.
  if (file.empty()) file = qivxml::AttributeText(element, L"FileName");
  qivxml::GetAttribute(element, L"Blend", mBlend);
  qivxml::GetAttribute(element, L"Infinity", mInfinity);
  std::wstring index;
  if (name.empty() || !qivxml::GetAttribute(element, L"NameAnimXml", index) || index.empty())
    return qivcore::E_FAIL;
  if (!core->GetAnimModelManager()->Load(L"Data\\Animation\\" + index)) return qivcore::E_FAIL;
  if (!qivxml::GetAttribute(element, L"NameAnim", mNameAnim)) return 0;
  mModel = std::make_unique<qivgame::CModelAnimation3D>(core);
  if (!mModel->LoadAnimation(mNameAnim, flags, flags2)) {
    QIV_ERROR(L"Load object anim 3d name = %s", name);
    // Dropping the model makes the later calls treat the object as empty.
    mModel.reset();
    return qivcore::E_FAIL;
  }
  // Identity comes first, so the object has a defined placement even without a render system.
  mPlacement = qivmath::Mat4();
  if (qivcore::CRenderSystem* render = GetRenderSystem()) (void)render->GetMatrixTransform(mPlacement, file, name);
  SetLocationMatrix3D(mPlacement);
  // Must come before PlayDefault, because PlayBlend switches this setting off again.
  mModel->SetRender2D(1);
  PlayDefault();
  return 0;
}

// With neither attribute given, mInfinity is 1 and mBlend is 0, so the clip runs through PlayLoop.
void CAnimObject3D::PlayDefault() {
  if (mInfinity) {
    if (mBlend) PlayBlendLoop();
    else PlayLoop();
  } else {
    if (mBlend) PlayBlend();
    else Play();
  }
}

void CAnimObject3D::Play() {
  if (!mModel) return;
  mModel->Play(mNameAnim, true, false, 0.0f);
  mModel->Play(L"", false, false, 0.0f);
}

void CAnimObject3D::PlayLoop() {
  if (mModel) mModel->PlayLoop(mNameAnim, true, false, 0.0f);
}

void CAnimObject3D::PlayBlend() {
  if (!mModel) return;
  // Changes the model alone; the base object keeps its own 2D setting until SetRender2D sets both.
  mModel->SetRender2D(0);
  mModel->PlayBlend(mNameAnim, true, false, 0.0f);
  mModel->PlayBlend(L"", false, false, 0.0f);
}

void CAnimObject3D::PlayBlendLoop() {
  if (mModel) mModel->PlayBlendLoop(mNameAnim, true, false, 0.0f);
}

void CAnimObject3D::SetRenderSeting(const wchar_t* name, int setting) {
  if (mModel) mModel->SetRenderSeting(name, setting);
}

int CAnimObject3D::IsState() const { return mModel ? mModel->IsState() : qivgame::CModelAnimation3D::kStopped; }

qivgame::HRESULT CAnimObject3D::RenderAsOverlay(float alpha) { return mModel ? mModel->RenderAsOverlay(alpha) : 0; }

qivgame::HRESULT CAnimObject3D::Render() {
  if (mModel) mModel->Render();
  return 0;
}

qivgame::HRESULT CAnimObject3D::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mModel) mModel->Update(dt, cursor);
  return 0;
}

qivgame::HRESULT CAnimObject3D::Release(int flags) {
  mNameAnim.clear();
  mBlend = 0;
  mInfinity = 1;
  mPlacement = qivmath::Mat4();
  mModel.reset();
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CAnimObject3D::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

qivgame::HRESULT CAnimObject3D::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (mModel) mModel->LoadTransformForMesh();
  // Set last, so the stored placement is the one that holds after the base class and the model
  // have done their part.
  SetLocationMatrix3D(mPlacement);
  return 1;
}

void CAnimObject3D::SetAlpha(float alpha) {
  if (mModel) mModel->SetAlpha(alpha);
}

float CAnimObject3D::GetAlpha() const { return mModel ? mModel->GetAlpha() : 1.0f; }

void CAnimObject3D::Stop(int mode) {
  // A looping clip goes on through mode 0 and stops with mode 1; other modes do nothing.
  if (mModel && (mode == 1 || (mode == 0 && mInfinity == 0))) mModel->Stop(0);
}

void CAnimObject3D::SetRender2D(int render2D) {
  qivgame::CBaseGeometryObject::SetRender2D(render2D);
  if (mModel) mModel->SetRender2D(render2D);
}

void CAnimObject3D::UpdateTempMatrix() {
  // The base class goes first, since the matrix it brings up to date is the one handed to the
  // model.
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
