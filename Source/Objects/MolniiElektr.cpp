/*
 * Runs a set of electric flashes: on each update a bolt either jumps to full alpha, when its
 * random draw beats the threshold, or goes on fading, and one glow shared by the bolts relights
 * with any flash. Load builds the entry list in file order, Update changes alphas and active
 * marks, and Render draws the active models in that same order. Update and Render do nothing
 * unless mState is 1, which Load can read from the file, Start sets, and Stop clears or restores.
 * A mesh gets its own alpha times mFlashAlpha.
 */
#include "Objects/MolniiElektr.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

#include "Objects/KindContract.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"
#include "qivxml/Xml.h"

CMolniiElektr::CMolniiElektr(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CMolniiElektr::~CMolniiElektr() { CMolniiElektr::Release(0); }

// Null models and models without a mesh are skipped, so Darken can pass the empty pointer of a
// glow entry unchecked.
void CMolniiElektr::SetMeshAlpha(qivgame::CStaticObject3D* model, float alpha) {
  if (model && model->GetMesh()) model->GetMesh()->SetAlphaAll(alpha);
}

void CMolniiElektr::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  for (const SBoltEntry& e : mEntries) {
    if (e.mModel) names->push_back(kindmodel::MeshName(e.mModel.get()));
  }
  if (mGlow) names->push_back(kindmodel::MeshName(mGlow.get()));
}

qivgame::HRESULT CMolniiElektr::Load(qivgame::DWORD flags) {
  for (SBoltEntry& e : mEntries) {
    if (e.mModel) e.mModel->Load(flags);
  }
  if (mGlow) mGlow->Load(flags);
  return 1;
}

qivgame::HRESULT CMolniiElektr::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                     qivgame::DWORD flags2) {
  // Release drops the old models and puts the settings back to their defaults, so a second load
  // does not add to the first; after a null element the object stays empty and stopped.
  Release(0);
  if (!element) {
    QIV_ERROR(L"Null xml element.");
    return qivcore::E_FAIL;
  }
  const std::wstring file = kindmodel::ModelFile(element, L"NameFile", modelFile);
  // A negative speed would make the alpha grow in Update and never reach the 0 that ends a flash.
  // At speed 0 a flash holds its brightness.
  mFadeSpeed = std::max(0.0f, qivxml::AttributeFloat(element, L"speed_unv", 1.0f));
  mGlowFadeSpeed = std::max(0.0f, qivxml::AttributeFloat(element, L"speed_unv_zasv", 1.0f));
  mRandThreshold = std::max(0.0f, qivxml::AttributeFloat(element, L"koef_rand", 0.5f));
  mState = std::max(0, qivxml::AttributeInt(element, L"State", 0));
  mSoundName = qivxml::AttributeText(element, L"NameSound");
  qivcore::CRenderSystem* render = GetRenderSystem();
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::wstring name;
    const bool named = qivxml::GetAttribute(child, L"NameModel", name);
    if (std::strcmp(child->Value(), "Molniya") == 0) {
      if (!named) continue;
      kindmodel::TModel bolt = kindmodel::LoadModel(GetGameCore(), file, name, flags | 8, flags2);
      if (!bolt) continue;
      SetMeshAlpha(bolt.get(), 0);
      SBoltEntry entry;
      entry.mModel = std::move(bolt);
      mEntries.push_back(std::move(entry));
    } else if (std::strcmp(child->Value(), "Zasvet") == 0) {
      // The entry marks the glow's turn in the drawing order and is added even when the model is
      // unnamed or fails to load. Two Zasvet elements give two entries, and Render then draws the
      // one glow at both places.
      SBoltEntry entry;
      entry.mIsGlow = 1;
      mEntries.push_back(std::move(entry));
      if (!named) continue;
      // One glow: a later one replaces an earlier.
      mGlow = kindmodel::LoadModel(GetGameCore(), file, name, flags | 8, flags2);
      if (!mGlow) continue;
      SetMeshAlpha(mGlow.get(), 0);
      std::wstring setting;
      if (render && mGlow->GetMesh() && qivxml::GetAttribute(child, L"Render", setting))
        mGlow->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(setting));
      // The glow drawn over itself a few times to brighten it; a count past that would stall every frame.
      qivxml::GetAttribute(child, L"CountRender", mCountRender);
      if (mCountRender < 0 || mCountRender > kMaxGlowRenders) {
        QIV_WARN(L"MolniiElektr: CountRender %i is cut to 0..%i", mCountRender, kMaxGlowRenders);
        mCountRender = std::clamp(mCountRender, 0, kMaxGlowRenders);
      }
    }
  }
  // Stop(0) returns to this saved state.
  mLoadedState = mState;
  UpdateTempMatrix();
  return 0;
}

qivgame::HRESULT CMolniiElektr::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mState != 1) return 0;
  bool flashed = false;
  qivgame::CGameCore* core = GetGameCore();
  for (SBoltEntry& e : mEntries) {
    if (e.mIsGlow || !e.mModel) continue;
    // One draw per bolt and update, whatever dt is: with a threshold of 0.5, a draw of 0.7 flashes
    // and 0.3 lets the bolt fade. A bolt still fading can flash again from full alpha.
    const float r = kindrand::Fraction();
    if (mRandThreshold < r) {
      e.mAlpha = 1;
      e.mActive = 1;
      SetMeshAlpha(e.mModel.get(), mFlashAlpha);
      if (!mSoundName.empty() && core && core->GetSound()) core->GetSound()->Play(mSoundName, 0.0f, 1);
      flashed = true;
    } else if (e.mActive) {
      // With mFadeSpeed 2 and dt 0.1 a full bolt drops to 0.8; under an mFlashAlpha of 0.5 its
      // mesh then gets 0.4.
      e.mAlpha -= dt * mFadeSpeed;
      if (e.mAlpha <= 0) {
        e.mAlpha = 0;
        e.mActive = 0;
      }
      SetMeshAlpha(e.mModel.get(), mFlashAlpha * e.mAlpha);
    }
  }
  // Handled after the bolts, so several flashes in one update relight the glow once, and it fades
  // only in updates without a flash.
  if (mGlow) {
    if (flashed) {
      mGlowActive = 1;
      mGlowAlpha = 1;
      SetMeshAlpha(mGlow.get(), mFlashAlpha);
    } else if (mGlowActive) {
      mGlowAlpha -= dt * mGlowFadeSpeed;
      if (mGlowAlpha <= 0) {
        mGlowAlpha = 0;
        mGlowActive = 0;
      }
      SetMeshAlpha(mGlow.get(), mFlashAlpha * mGlowAlpha);
    }
  }
  return 0;
}

qivgame::HRESULT CMolniiElektr::Render() {
  if (mState != 1) return 0;
  for (const SBoltEntry& e : mEntries) {
    if (e.mIsGlow) {
      if (mGlow && mGlowActive) {
        for (int i = 0; i < mCountRender; ++i) mGlow->Render();
      }
    } else if (e.mActive && e.mModel) {
      e.mModel->Render();
    }
  }
  return 0;
}

qivgame::HRESULT CMolniiElektr::Release(int flags) {
  const qivgame::HRESULT result = qivgame::CBaseGeometryObject::Release(flags);
  (void)result;
  mEntries.clear();
  mGlow.reset();
  mFadeSpeed = mGlowFadeSpeed = 1.0f;
  mGlowActive = 0;
  mGlowAlpha = 0;
  mCountRender = 1;
  mRandThreshold = 0.5f;
  mSoundName.clear();
  mFlashAlpha = 1.0f;
  mState = mLoadedState = 0;
  return 0;
}

qivgame::HRESULT CMolniiElektr::UnLoad(qivgame::DWORD flags) {
  for (SBoltEntry& e : mEntries) {
    if (e.mModel) e.mModel->UnLoad(flags);
  }
  if (mGlow) mGlow->UnLoad(flags);
  return 1;
}

qivgame::HRESULT CMolniiElektr::LoadTransformForMesh() {
  for (SBoltEntry& e : mEntries) {
    if (e.mModel) e.mModel->LoadTransformForMesh();
  }
  if (mGlow) mGlow->LoadTransformForMesh();
  return qivgame::CBaseGeometryObject::LoadTransformForMesh();
}

void CMolniiElektr::SetAlpha(float alpha) {
  mFlashAlpha = std::clamp(alpha, 0.0f, 1.0f);
  // While stopped only the factor is stored, and Update applies it at the next flash. Inactive
  // bolts are not drawn, so their meshes can wait too.
  if (mState != 1) return;
  for (SBoltEntry& e : mEntries) {
    if (e.mActive) SetMeshAlpha(e.mModel.get(), e.mAlpha * mFlashAlpha);
  }
  if (mGlow && mGlowActive) SetMeshAlpha(mGlow.get(), mFlashAlpha * mGlowAlpha);
}

void CMolniiElektr::Darken() {
  for (SBoltEntry& e : mEntries) {
    e.mActive = 0;
    e.mAlpha = 0;
    SetMeshAlpha(e.mModel.get(), 0);
  }
  SetMeshAlpha(mGlow.get(), 0);
  mGlowAlpha = 0;
  mGlowActive = 0;
}

void CMolniiElektr::Stop(int mode) {
  Darken();
  // With a loaded State of 1, mode 0 darkens the bolts and lets them run on, while any other mode
  // holds them until Start.
  mState = mode == 0 ? mLoadedState : 0;
}

void CMolniiElektr::Start(bool restart) {
  // Start(false) on a running object keeps the flashes in progress.
  if (restart || mState != 1) Darken();
  mState = 1;
}

void CMolniiElektr::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  // The models keep the placement of the model file, inside the frame the object is given.
  for (SBoltEntry& e : mEntries) {
    if (e.mModel) e.mModel->SetWorldMatrix3D(GetWorldMatrix3D());
  }
  if (mGlow) mGlow->SetWorldMatrix3D(GetWorldMatrix3D());
}
