/*
 * Floats a wrapped model on two independent sines. Load takes the model's position as mBase,
 * Update turns the two angles into mOffset, and both Update and Render place the model at mBase +
 * mOffset. The place is set afresh and never added to, so the model cannot drift away.
 */
#include "Objects/ROPlavaet.h"

#include <cmath>

#include "Objects/KindContract.h"
#include "qivcore/Mesh.h"
#include "qivxml/Xml.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// r x 2 pi / speed; a speed of 0 has no period and starts at phase 0.
float RandomPhase(float speed) { return speed != 0 ? kindrand::Fraction() * kTwoPi / speed : 0; }

void ReadAxis(const TiXmlElement* axis, float& amplitude, float& speed, float& phase) {
  // An axis without its element keeps the values it already has.
  if (!axis) return;
  qivxml::GetAttribute(axis, L"Amplituda", amplitude);
  // The random phase depends on the speed, so a new speed draws a new one: speed 0.5 and fraction
  // 0.25 give 0.25 x 2 pi / 0.5 = pi. "dAlpha" is read last and so replaces the random phase.
  if (qivxml::GetAttribute(axis, L"Chastota", speed)) phase = RandomPhase(speed);
  qivxml::GetAttribute(axis, L"dAlpha", phase);
}

}  // namespace

// The base class gets no core; it is kept in mCore because Load needs it to build the model.
CROPlavaet::CROPlavaet(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(nullptr, nullptr), mCore(core) {
  mPhaseX = RandomPhase(mSpeedX);
  mPhaseZ = RandomPhase(mSpeedZ);
}

CROPlavaet::~CROPlavaet() { CROPlavaet::Release(0); }

qivgame::HRESULT CROPlavaet::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CROPlavaet::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  mModel.reset();
  mModel = kindmodel::LoadWrapped(mCore, element, modelFile, flags, flags2);
  if (mModel) {
    kindmodel::Adopt(*this, *mModel);
    mBase = mModel->GetPosition3D();
    mModel->SetRender2D(0);
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mesh->SetAllSmooth(0);
  }
  ReadAxis(qivxml::FirstChild(element, L"PropertiesX"), mAmplitudeX, mSpeedX, mPhaseX);
  ReadAxis(qivxml::FirstChild(element, L"PropertiesZ"), mAmplitudeZ, mSpeedZ, mPhaseZ);
  UpdateTempMatrix();
  return 0;
}

qivgame::HRESULT CROPlavaet::Render() {
  if (!mModel) return 0;
  // Set again at drawing time, so a position given to the model since the last Update does not
  // show.
  mModel->SetPosition3D(mBase + mOffset);
  mModel->Render();
  return 0;
}

qivgame::HRESULT CROPlavaet::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  // The angles wrap at a full turn and run even without a model, which keeps mOffset current for
  // its readers.
  mAngleX = std::fmod(mAngleX + mSpeedX * dt, kTwoPi);
  mAngleZ = std::fmod(mAngleZ + mSpeedZ * dt, kTwoPi);
  mOffset = {std::sin(mPhaseX + mAngleX) * mAmplitudeX, 0, std::sin(mPhaseZ + mAngleZ) * mAmplitudeZ};
  if (mModel) mModel->SetPosition3D(mBase + mOffset);
  return 0;
}

qivgame::HRESULT CROPlavaet::Release(int flags) {
  mModel.reset();
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROPlavaet::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

qivgame::HRESULT CROPlavaet::LoadTransformForMesh() {
  if (!mModel) return 1;
  mModel->SetLocationMatrix3D(qivmath::Mat4());
  mModel->LoadTransformForMesh();
  kindmodel::Adopt(*this, *mModel);
  return 1;
}

void CROPlavaet::SetAlpha(float alpha) {
  if (mModel && mModel->GetMesh()) mModel->GetMesh()->SetAlphaAll(alpha);
}

void CROPlavaet::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
