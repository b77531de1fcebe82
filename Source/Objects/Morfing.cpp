/*
 * Cross-fades two models that share one placement by driving their alphas from a timer. Load takes
 * the placement from the first model, draws a random period between T1 and T2, and calls Update
 * with zero time to set the first alphas. Update either runs the timed swap or, after Trigger, a
 * fixed sequence during which the swap timer stands still. Render draws both models, so what is
 * seen rests on the alphas alone.
 */
#include "Objects/Morfing.h"

#include <algorithm>
#include <cmath>

#include "Objects/KindContract.h"
#include "qivxml/Xml.h"

CMorfing::CMorfing(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(nullptr, nullptr), mCore(core) {}

CMorfing::~CMorfing() { CMorfing::Release(0); }

void CMorfing::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  for (const auto& model : mModels) {
    if (model) names->push_back(kindmodel::MeshName(model.get()));
  }
}

qivgame::HRESULT CMorfing::Load(qivgame::DWORD flags) {
  if (mModels[0]) return mModels[0]->Load(flags);
  if (mModels[1]) return mModels[1]->Load(flags);
  return 1;
}

qivgame::HRESULT CMorfing::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  // A second load starts from no models.
  mModels[0].reset();
  mModels[1].reset();
  std::wstring name;
  if (qivxml::GetAttribute(element, L"NameModel", name))
    mModels[0] = kindmodel::LoadModel(mCore, kindmodel::ModelFile(element, L"FileModel", modelFile), name, flags, 0);
  if (qivxml::GetAttribute(element, L"NameModel2", name))
    mModels[1] = kindmodel::LoadModel(mCore, kindmodel::ModelFile(element, L"FileModel2", modelFile), name,
                                      flags | 1, flags2);
  qivxml::GetAttribute(element, L"T1", mTime1);
  qivxml::GetAttribute(element, L"T2", mTime2);
  mCurrent = 0;
  mPeriod = kindrand::Between(mTime1, mTime2);
  mTimer = 0;
  if (mModels[0]) {
    // The object takes over the first model's placement, and the second gets an identity location
    // so that both stand in the same spot.
    kindmodel::Adopt(*this, *mModels[0]);
    if (mModels[1]) mModels[1]->SetLocationMatrix3D(qivmath::Mat4());
  }
  UpdateTempMatrix();
  Update(0, nullptr);
  return 0;
}

qivgame::HRESULT CMorfing::Render() {
  for (const auto& model : mModels) {
    if (model) model->Render();
  }
  return 0;
}

// A model that did not load is skipped, so Update can set both sides with only one present. The
// index must be 0 or 1.
void CMorfing::SetModelAlpha(int index, float alpha) {
  if (mModels[index]) mModels[index]->SetAlpha(alpha);
}

qivgame::HRESULT CMorfing::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mTriggered) {
    // p counts half seconds. Up to 4 the cosine takes model 0 from full at p 0 to none at p 1 and
    // back, twice, so it is full again when the fade begins. At p 5 it is at half, from p 6 both
    // are at zero, and past 11 the flag drops.
    mTriggerTime += 2 * dt;
    const float p = mTriggerTime;
    if (p > 11) {
      mTriggered = 0;
    } else if (p > 4) {
      SetModelAlpha(0, mMorfAlpha * std::max(0.0f, 1 - (p - 4) * 0.5f));
      SetModelAlpha(1, 0);
    } else {
      const float c = std::clamp((std::cos(3.14159265f * p) + 1) * 0.5f, 0.0f, 1.0f);
      SetModelAlpha(0, mMorfAlpha * c);
      SetModelAlpha(1, mMorfAlpha * (1 - c));
    }
    return 0;
  }
  mTimer += dt;
  // By now the current model has faded out and the other is up, so changing the index shows no
  // jump when the new period is at least 2 seconds.
  if (mPeriod < mTimer) {
    mTimer = 0;
    mCurrent = 1 - mCurrent;
    mPeriod = kindrand::Between(mTime1, mTime2);
    SetModelAlpha(0, 0);
    SetModelAlpha(1, 0);
    SetModelAlpha(mCurrent, mMorfAlpha);
  } else {
    // The fade fills the last 2 seconds of a period: with mPeriod 6 and mTimer 5, x is 0.5 and
    // each model gets half of mMorfAlpha.
    const float x = std::min(1.0f, (mPeriod - mTimer) * 0.5f);
    SetModelAlpha(mCurrent, mMorfAlpha * x);
    SetModelAlpha(1 - mCurrent, mMorfAlpha * (1 - x));
  }
  return 0;
}

qivgame::HRESULT CMorfing::Release(int flags) {
  mModels[0].reset();
  mModels[1].reset();
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CMorfing::UnLoad(qivgame::DWORD flags) {
  if (mModels[0]) return mModels[0]->UnLoad(flags);
  if (mModels[1]) return mModels[1]->UnLoad(flags);
  return 1;
}

qivgame::HRESULT CMorfing::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  // Model 1's placement from the file places both models through this object, as at load.
  if (mModels[0]) {
    // The model's transform is reloaded first because Adopt takes the placement from it.
    mModels[0]->LoadTransformForMesh();
    kindmodel::Adopt(*this, *mModels[0]);
  }
  if (mModels[1]) {
    mModels[1]->LoadTransformForMesh();
    if (mModels[0]) mModels[1]->SetLocationMatrix3D(qivmath::Mat4());
  }
  mTriggered = 0;
  mTriggerTime = 0;
  return 1;
}

void CMorfing::SetAlpha(float alpha) {
  mMorfAlpha = alpha;
  // A zero step applies the new factor at once without advancing the timer or the Trigger
  // sequence.
  Update(0, nullptr);
}

void CMorfing::SetRender2D(int render2D) {
  qivgame::CBaseGeometryObject::SetRender2D(render2D);
  for (const auto& model : mModels) {
    if (model) model->SetRender2D(render2D);
  }
}

void CMorfing::Trigger() {
  mTriggered = 1;
  mTriggerTime = 0;
}

qivmath::Vec3 CMorfing::GetModelPosition() const {
  if (!mModels[0]) return {};
  // Model 1 stands where this object's transform puts its origin.
  const qivmath::Mat4& m = mModels[0]->GetTempMatrix3D();
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void CMorfing::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (const auto& model : mModels) {
    if (model) model->SetWorldMatrix3D(GetTempMatrix3D());
  }
}
