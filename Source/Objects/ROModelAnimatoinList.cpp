/*
 * Alternates between a still model and animations held in numbered slots. mCurrent selects the
 * state: at -1 Update counts mPause down and Render draws the still model, otherwise both work on
 * the animation in that slot. Start enters a slot, and Update returns to -1 once the animation
 * reports that it has finished. The XML Load fills the slots but leaves mPause at 0; the Load with
 * flags alone draws the first pause.
 */
#include "Objects/ROModelAnimatoinList.h"

#include "Objects/KindContract.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivxml/Xml.h"

CROModelAnimatoinList::CROModelAnimatoinList(qivgame::CGameCore* core)
    : qivgame::CBaseGeometryObject(core, nullptr) {}

CROModelAnimatoinList::~CROModelAnimatoinList() { CROModelAnimatoinList::Release(0); }

void CROModelAnimatoinList::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  if (mModel) names->push_back(kindmodel::MeshName(mModel.get()));
}

qivgame::HRESULT CROModelAnimatoinList::Load(qivgame::DWORD flags) {
  qivgame::HRESULT result = 1;
  if (mModel) {
    result = mModel->Load(flags);
  } else {
    for (auto& animation : mAnimations) {
      if (animation) animation->Load(flags);
    }
  }
  // The first pause is a random part of one drawn pause, so that several props do not start in step.
  mPause = kindrand::Between(mT1, mT2);
  mCurrent = -1;
  // A drawn pause of 1.5 and a fraction of 0.4 leave 0.6 to wait.
  mPause = kindrand::Fraction() * mPause;
  return result;
}

qivgame::HRESULT CROModelAnimatoinList::Load(TiXmlElement* element, const wchar_t* modelFile,
                                             qivgame::DWORD flags, qivgame::DWORD flags2) {
  Release(0);
  // Release does not clear mStopped, so this line is what lets a stopped object run again after a
  // new XML Load.
  mStopped = 0;
  const int smooth = qivxml::AttributeInt(element, L"Smooth", 0);
  qivgame::CGameCore* core = GetGameCore();
  qivcore::CRenderSystem* render = GetRenderSystem();
  bool placed = false;
  qivmath::Vec3 place{};
  const std::wstring given = modelFile ? modelFile : L"";
  if (const TiXmlElement* pos = qivxml::FirstChild(element, L"Pos")) {
    std::wstring name;
    qivmath::Mat4 matrix;
    qivmath::AABBox box;
    // The place counts only if both the transform and the box of the named model are found, though
    // the box is not used further. Row 3 of the matrix holds the translation.
    if (render && qivxml::GetAttribute(pos, L"NameModel", name) &&
        render->GetMatrixTransform(matrix, given, name) >= 0 && render->GetAABBox(box, given, name) >= 0) {
      place = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
      placed = true;
    }
  }
  if (const TiXmlElement* model = qivxml::FirstChild(element, L"Model")) {
    mModel = kindmodel::LoadWrapped(core, model, modelFile, flags, flags2);
    qivxml::GetAttribute(model, L"T1", mT1);
    qivxml::GetAttribute(model, L"T2", mT2);
  }
  for (const TiXmlElement* a = qivxml::FirstChild(element, L"Anim"); a && mCount < kMaxAnimations;
       a = qivxml::NextSibling(a, L"Anim")) {
    // The slot is taken before anything can fail, so slot numbers follow the order of the Anim
    // elements. Of three elements whose second does not load, mCount is 3 and slot 1 is empty.
    const int slot = mCount++;
    std::wstring file;
    if (qivxml::GetAttribute(a, L"File", file) && core && core->GetAnimModelManager())
      core->GetAnimModelManager()->Load(file);
    int click = 0;
    // If several elements carry a non-zero Click, the last one wins.
    if (qivxml::GetAttribute(a, L"Click", click) && click != 0) {
      mClick = click;
      mClickIndex = slot;
    }
    // An element without a name leaves its slot empty.
    if (!qivxml::GetAttribute(a, L"Name", mAnimNames[slot]) || mAnimNames[slot].empty()) continue;
    auto animation = std::make_unique<qivgame::CModelAnimation3D>(core);
    if (animation->LoadAnimation(mAnimNames[slot], 3, 0)) mAnimations[slot] = std::move(animation);
  }
  if (placed) {
    // The 2D flag is the reverse of Smooth, and it is set only when a place was found.
    const int render2D = smooth == 0 ? 1 : 0;
    if (mModel) {
      mModel->SetPosition3D(place);
      mModel->SetRender2D(render2D);
    }
    for (auto& animation : mAnimations) {
      if (!animation) continue;
      animation->SetPosition3D(place);
      animation->SetRender2D(render2D);
    }
  }
  UpdateTempMatrix();
  return 0;
}

// Leaves mCurrent at a filled slot or at -1. The range test also covers PlayClick without
// animations, where mClickIndex and mCount are both 0.
void CROModelAnimatoinList::Start(int slot) {
  mCurrent = slot;
  // An empty slot counts as an animation that has finished.
  if (slot < 0 || slot >= mCount || !mAnimations[slot]) {
    mCurrent = -1;
    return;
  }
  mAnimations[slot]->Play(mAnimNames[slot], true, false, 0);
}

// The new pause is drawn now but runs only after the animation ends, since Update leaves mPause
// alone while a slot is current. With no marked element mClickIndex is 0, so the first slot is
// tried.
void CROModelAnimatoinList::PlayClick() {
  mPause = kindrand::Between(mT1, mT2);
  Start(mClickIndex);
}

qivgame::HRESULT CROModelAnimatoinList::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mStopped) return 0;
  if (mCurrent != -1) {
    qivgame::CModelAnimation3D* animation = mAnimations[mCurrent].get();
    if (!animation) {
      mCurrent = -1;
      return 0;
    }
    animation->Update(dt, cursor);
    if (animation->IsState() == qivgame::CModelAnimation3D::kFinished) mCurrent = -1;
    return 0;
  }
  mPause -= dt;
  if (mPause < 0 && mCount > 0) {
    mPause = kindrand::Between(mT1, mT2);
    int slot = qivcore::Rand() % mCount;
    // Click 2 keeps the marked animation out of the random draw; other values leave it in. The
    // redraw loop can end only if there is a second slot, hence the test of mCount.
    if (mClick == 2 && mCount > 1) {
      while (slot == mClickIndex) slot = qivcore::Rand() % mCount;
    }
    Start(slot);
  }
  return 0;
}

qivgame::HRESULT CROModelAnimatoinList::Render() {
  if (mCurrent == -1) {
    if (mModel) mModel->Render();
  } else if (mAnimations[mCurrent]) {
    mAnimations[mCurrent]->Render();
  }
  return 0;
}

qivgame::HRESULT CROModelAnimatoinList::Release(int flags) {
  mModel.reset();
  for (auto& animation : mAnimations) animation.reset();
  for (auto& name : mAnimNames) name.clear();
  mCount = 0;
  mCurrent = -1;
  mClick = mClickIndex = 0;
  mPause = 0;
  mT1 = 1.0f;
  mT2 = 2.0f;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROModelAnimatoinList::UnLoad(qivgame::DWORD flags) {
  if (mModel) return mModel->UnLoad(flags);
  for (auto& animation : mAnimations) {
    if (animation) animation->UnLoad(flags);
  }
  return 1;
}

// Hidden parts get the alpha too, so a switch between still model and animation keeps the level.
void CROModelAnimatoinList::SetAlpha(float alpha) {
  if (mModel && mModel->GetMesh()) mModel->GetMesh()->SetAlphaAll(alpha);
  for (auto& animation : mAnimations) {
    if (animation) animation->SetAlpha(alpha);
  }
}

void CROModelAnimatoinList::Stop(int mode) {
  if (mode != 2) return;
  // mCurrent is kept, so Render goes on drawing whatever was showing while Update returns at once.
  mStopped = 1;
  for (auto& animation : mAnimations) {
    if (animation) animation->Stop(0);
  }
}

void CROModelAnimatoinList::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
  for (auto& animation : mAnimations) {
    if (animation) animation->SetWorldMatrix3D(GetTempMatrix3D());
  }
}
