/*
 * Fades one wrapped model with two random drifts, one for the main pass and one for an extra
 * overlay pass. Load reads the ranges and sets both tracks, Update advances them and stores their
 * values, and Render multiplies those values by the alpha that SetAlpha last stored. Without a
 * model, Update and Render do nothing and still return 0.
 */
#include "Objects/ROLuchi.h"

#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

CROLuchi::CROLuchi(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROLuchi::~CROLuchi() { CROLuchi::Release(0); }

qivgame::HRESULT CROLuchi::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CROLuchi::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                qivgame::DWORD flags2) {
  Release(0);
  mModel = kindmodel::LoadWrapped(GetGameCore(), element, modelFile, flags, flags2);
  const float time1 = qivxml::AttributeFloat(element, L"Time1", 1.0f);
  const float time2 = qivxml::AttributeFloat(element, L"Time2", 2.0f);
  const float alpha1 = qivxml::AttributeFloat(element, L"Alpha1", 0.1f);
  const float alpha2 = qivxml::AttributeFloat(element, L"Alpha2", 0.7f);
  // Both overlay levels default to 0, so the extra pass stays off unless the element raises them.
  const float alpha1Overlay = qivxml::AttributeFloat(element, L"Alpha1Overlay", 0);
  const float alpha2Overlay = qivxml::AttributeFloat(element, L"Alpha2Overlay", 0);
  const float time1Overlay = qivxml::AttributeFloat(element, L"Time1Overlay", time1);
  const float time2Overlay = qivxml::AttributeFloat(element, L"Time2Overlay", time2);
  std::wstring material;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mModel && render && mModel->GetMesh() && qivxml::GetAttribute(element, L"Material", material)) {
    mModel->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(material));
    mModel->SetRender2D(0);
  }
  qivxml::GetAttribute(element, L"Overlay", mOverlay);
  int smooth = 0;
  // This comes after Material because both set the 2D flag, and a given Smooth has the last word.
  if (mModel && qivxml::GetAttribute(element, L"Smooth", smooth)) {
    mModel->SetRender2D(smooth);
    if (mModel->GetMesh()) mModel->GetMesh()->SetAllSmooth(0);
  }
  mTrack.Set(time1, time2, alpha1, alpha2);
  mOverlayTrack.Set(time1Overlay, time2Overlay, alpha1Overlay, alpha2Overlay);
  UpdateTempMatrix();
  // A step of zero takes the first values from the tracks, so a Render before the first timed
  // Update has levels to use.
  Update(0, nullptr);
  return 0;
}

qivgame::HRESULT CROLuchi::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (!mModel) return 0;
  mTrack.Advance(dt);
  mBeamAlpha = mTrack.Value();
  mOverlayTrack.Advance(dt);
  mOverlayAlpha = mOverlayTrack.Value();
  return 0;
}

qivgame::HRESULT CROLuchi::Render() {
  if (!mModel) return 0;
  // The threshold looks at the drift alone, before the object's alpha: drift 0.5 with alpha 0.4
  // passes and draws at 0.2.
  if (mOverlayAlpha > 0.01f) mModel->RenderAsOverlay(mOverlayAlpha * mAlphaFactor);
  const float beam = mBeamAlpha * mAlphaFactor;
  if (mOverlay) {
    mModel->RenderAsOverlay(beam);
  } else {
    mModel->SetAlpha(beam);
    mModel->Render();
    mModel->SetAlpha(1);
  }
  return 0;
}

qivgame::HRESULT CROLuchi::Release(int flags) {
  mModel.reset();
  mBeamAlpha = 1.0f;
  mOverlayAlpha = 0;
  mAlphaFactor = 1.0f;
  mOverlay = 0;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROLuchi::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

void CROLuchi::SetAlpha(float alpha) {
  mAlphaFactor = alpha;
  // In overlay mode the model's own alpha is left alone, because Render hands the level to
  // RenderAsOverlay instead.
  if (mModel && !mOverlay) mModel->SetAlpha(alpha * mBeamAlpha);
}

void CROLuchi::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
