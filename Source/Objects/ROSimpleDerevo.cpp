/*
 * Wraps one scene model and rocks it on a sine. Load moves the model's placement into this object,
 * remembers its direction and works out the amplitude; Update then advances the angle and sets the
 * turn on the model, while UpdateTempMatrix passes this object's matrix down to it. The model may
 * be missing, so each use of it is guarded.
 */
#include "Objects/ROSimpleDerevo.h"

#include <cmath>
#include <cwchar>

#include "Objects/KindContract.h"
#include "Utils.h"
#include "qivcore/Mesh.h"
#include "qivxml/Xml.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

}  // namespace

CROSimpleDerevo::CROSimpleDerevo(qivgame::CGameCore* core)
    : qivgame::CBaseGeometryObject(nullptr, nullptr), mCore(core) {
  // A random phase keeps several of these from swinging in step; dAlpha in the element replaces
  // it.
  mPhase = kindrand::Fraction() * kTwoPi / mSpeed;
}

CROSimpleDerevo::~CROSimpleDerevo() { CROSimpleDerevo::Release(0); }

void CROSimpleDerevo::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  if (mModel) names->push_back(kindmodel::MeshName(mModel.get()));
}

qivgame::HRESULT CROSimpleDerevo::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CROSimpleDerevo::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  mModel.reset();
  mModel = kindmodel::LoadWrapped(mCore, element, modelFile, flags, flags2);
  if (mModel) {
    mDirection = mModel->GetDirection3D();
    mModel->SetRender2D(0);
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mesh->SetAllSmooth(0);
    std::vector<std::wstring> pieces;
    SplitString(mModel->GetModelName(), L"_", pieces);
    // Only a name of three or more pieces carries an amplitude: a_b_5 gives 5 degrees, about 0.087
    // radians. A last piece that is no number reads as 0.
    if (pieces.size() >= 3) mAmplitude = std::wcstof(pieces.back().c_str(), nullptr) * kPi / 180;
    kindmodel::Adopt(*this, *mModel);
  }
  float degrees = 0;
  // Read after the name, so that the attribute wins. Amplituda is in degrees, while dAlpha goes
  // into the sine unconverted, in radians.
  if (qivxml::GetAttribute(element, L"Amplituda", degrees)) mAmplitude = degrees * kPi / 180;
  qivxml::GetAttribute(element, L"Chastota", mSpeed);
  qivxml::GetAttribute(element, L"dAlpha", mPhase);
  UpdateTempMatrix();
  return 0;
}

qivgame::HRESULT CROSimpleDerevo::Render() {
  if (mModel) mModel->Render();
  return 0;
}

qivgame::HRESULT CROSimpleDerevo::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  // Wrapping at a full turn leaves the sine unchanged and keeps the angle small, so float
  // precision does not fade with running time.
  mAngle = std::fmod(mAngle + mSpeed * dt, kTwoPi);
  mSway = std::sin(mPhase + mAngle) * mAmplitude;
  if (mModel) {
    // The loaded direction, turned by the sway alone: the turn never adds up from frame to frame.
    mModel->SetDirection3D(mDirection);
    mModel->SetAngleAxisY(mSway);
  }
  return 0;
}

qivgame::HRESULT CROSimpleDerevo::Release(int flags) {
  mModel.reset();
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROSimpleDerevo::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

qivgame::HRESULT CROSimpleDerevo::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (!mModel) return 1;
  // The model's placement from the file goes back to this object, as at load, so that it is not applied
  // twice.
  mModel->LoadTransformForMesh();
  kindmodel::Adopt(*this, *mModel);
  return 1;
}

void CROSimpleDerevo::SetAlpha(float alpha) {
  if (mModel && mModel->GetMesh()) mModel->GetMesh()->SetAlphaAll(alpha);
}

void CROSimpleDerevo::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
