/*
 * Runs a repeating clock, mTime, and turns its first 0.8 units into a double flash with an
 * afterglow. Update advances the clock and, once it passes mPeriod, plays a random sound, sets the
 * clock back to 0 and draws the next period and strength. Render only reads the clock and derives
 * the slots' alphas from it; for the rest of the period it draws nothing. A period shorter than
 * 0.8 cuts the pattern off.
 */
#include "Objects/ROMolnia.h"

#include <algorithm>

#include "Objects/KindContract.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"
#include "qivxml/Xml.h"

namespace {

constexpr int kKeyFlashNow = 0x4C;  // L
constexpr int kKeyModePressed = 4;

}  // namespace

CROMolnia::CROMolnia(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {
  mModelAlphas.fill(1.0f);
}

CROMolnia::~CROMolnia() { CROMolnia::Release(0); }

void CROMolnia::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  for (int i = 0; i < mObjCount; ++i) {
    if (mModels[i]) names->push_back(kindmodel::MeshName(mModels[i].get()));
  }
}

qivgame::HRESULT CROMolnia::Load(qivgame::DWORD flags) {
  for (int i = 0; i < mObjCount; ++i) {
    if (mModels[i]) mModels[i]->Load(flags);
  }
  return 1;
}

qivgame::HRESULT CROMolnia::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                 qivgame::DWORD flags2) {
  Release(0);
  if (const TiXmlElement* base = qivxml::FirstChild(element, L"BaseProperties")) {
    qivxml::GetAttribute(base, L"Time1", mTime1);
    qivxml::GetAttribute(base, L"Time2", mTime2);
    qivxml::GetAttribute(base, L"Alpha1", mAlpha1);
    qivxml::GetAttribute(base, L"Alpha2", mAlpha2);
    // TimeKoef scales the clock itself, so it shortens the flash as well as the wait: at 2, the
    // 0.8 units pass in 0.4 of Update's time.
    qivxml::GetAttribute(base, L"TimeKoef", mTimeKoef);
  }
  for (const TiXmlElement* s = qivxml::FirstChild(element, L"Sound"); s; s = qivxml::NextSibling(s, L"Sound")) {
    std::wstring file;
    if (qivxml::GetAttribute(s, L"File", file) && mSounds.size() < kMaxSlots) mSounds.push_back(file);
  }
  qivcore::CRenderSystem* render = GetRenderSystem();
  for (const TiXmlElement* o = qivxml::FirstChild(element, L"Obj"); o && mObjCount < kMaxSlots;
       o = qivxml::NextSibling(o, L"Obj")) {
    // A model that does not load still uses up its slot, which keeps the fourth Obj at index 3,
    // the one Render treats differently.
    const int slot = mObjCount++;
    std::wstring name;
    if (qivxml::GetAttribute(o, L"Model", name) && modelFile)
      mModels[slot] = kindmodel::LoadModel(GetGameCore(), modelFile, name, flags | 8, flags2);
    qivcore::CMesh* mesh = mModels[slot] ? mModels[slot]->GetMesh() : nullptr;
    if (mesh && render && qivcore::EqualsNoCase(qivxml::AttributeText(o, L"Type"), L"Overlay")) {
      const int setting = render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY");
      for (int i = 0; i < mesh->GetSubMeshCount(); ++i) mesh->SetRenderSeting(i, setting);
      mModels[slot]->SetRender2D(0);
    }
    qivxml::GetAttribute(o, L"Alpha", mModelAlphas[slot]);
    qivxml::GetAttribute(o, L"IsMoln", mIsMoln[slot]);
  }
  mPeriod = kindrand::Between(mTime1, mTime2);
  // The clock starts at a random point of the first period: with period 10 and fraction 0.7 it
  // starts at 7, and the next flash begins after 3 more units.
  mTime = kindrand::Fraction() * mPeriod;
  mFlashAlpha = kindrand::Between(mAlpha1, mAlpha2);
  UpdateTempMatrix();
  return 0;
}

qivgame::HRESULT CROMolnia::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  const float step = mTimeKoef * dt;
  qivgame::CGameCore* core = GetGameCore();
  qivcore::CInputSystem* input = core ? core->GetInput() : nullptr;
  // The key works only for an object with sounds. mTime is set before the step is added because
  // the test below is strict: mPeriod alone starts no flash, mPeriod plus a positive step does.
  if (input && !mSounds.empty() && input->IsVKey(kKeyFlashNow, kKeyModePressed)) mTime = mPeriod;
  mTime += step;
  if (mTime > mPeriod) {
    qivgame::CGameSoundSystem* sound = core ? core->GetSound() : nullptr;
    // Without sounds the flash still runs, silently; the test also keeps the remainder below from
    // dividing by zero.
    if (!mSounds.empty()) {
      const std::wstring& thunder = mSounds[static_cast<size_t>(qivcore::Rand()) % mSounds.size()];
      if (sound) sound->Play(thunder, 0, 1);
    }
    mTime = 0;
    mPeriod = kindrand::Between(mTime1, mTime2);
    mFlashAlpha = kindrand::Between(mAlpha1, mAlpha2);
  }
  return 0;
}

// The alpha is written to the mesh right before drawing, so one slot can be drawn twice in a frame
// at different levels, as happens at the start of a flash.
void CROMolnia::DrawSlot(int slot, float alpha) {
  qivgame::CStaticObject3D* model = mModels[slot].get();
  if (!model || !model->GetMesh()) return;
  model->GetMesh()->SetAlphaAll(alpha);
  model->Render();
}

qivgame::HRESULT CROMolnia::Render() {
  const float t = mTime;
  const float flash = mFlashAlpha * mAlphaFactor;
  // This opening pass uses the object's alpha alone, without slot alpha or flash strength, and the
  // first envelope is drawn after it in the same frame.
  if (t < 0.2f) {
    for (int i = 0; i < mObjCount; ++i) DrawSlot(i, mAlphaFactor);
  }
  if (t < 0.43f) {
    const float u = t / 0.43f;
    // The parabola is 0 at both ends and 1 in the middle. Slot 3 gets twice that, capped at 1: at
    // u 0.1 the others have 0.36 and it has 0.72.
    const float e = 4 * u * (1 - u);
    for (int i = 0; i < mObjCount; ++i) DrawSlot(i, mModelAlphas[i] * (i == 3 ? std::min(1.0f, 2 * e) : e) * flash);
  } else if (t > 0.43f && t < 0.57f) {
    const float w = (t - 0.43f) / 0.14f;
    const float e = 4 * w * (1 - w);
    for (int i = 0; i < mObjCount; ++i) DrawSlot(i, mModelAlphas[i] * e * flash);
  } else if (t > 0.57f && t < 0.8f) {
    // The afterglow falls in a straight line from 0.5 to 0, for slots with a non-zero IsMoln only:
    // t 0.685 gives 0.25.
    const float g = (1 - (t - 0.57f) / 0.23f) * 0.5f;
    for (int i = 0; i < mObjCount; ++i) {
      if (mIsMoln[i]) DrawSlot(i, mModelAlphas[i] * g * flash);
    }
  }
  return 0;
}

qivgame::HRESULT CROMolnia::Release(int flags) {
  for (auto& model : mModels) model.reset();
  mSounds.clear();
  mModelAlphas.fill(1.0f);
  mIsMoln.fill(0);
  mObjCount = 0;
  mTime1 = mTime2 = 1.0f;
  mAlpha1 = 0.5f;
  mAlpha2 = 1.0f;
  mTime = 0;
  mPeriod = mFlashAlpha = mAlphaFactor = mTimeKoef = 1.0f;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROMolnia::UnLoad(qivgame::DWORD flags) {
  for (auto& model : mModels) {
    if (model) model->UnLoad(flags);
  }
  qivgame::CGameCore* core = GetGameCore();
  if (qivgame::CGameSoundSystem* sound = core ? core->GetSound() : nullptr) {
    // The object does not record which sound it played last, so all of its sounds are told to
    // stop.
    for (const std::wstring& thunder : mSounds) sound->Stop(thunder, 0.5f);
  }
  return 1;
}

void CROMolnia::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (auto& model : mModels) {
    if (model) model->SetWorldMatrix3D(GetTempMatrix3D());
  }
}
