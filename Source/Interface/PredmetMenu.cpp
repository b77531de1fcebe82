// The item-received pop-up: opening, waiting for the click, closing.
#include "Interface/PredmetMenu.h"

#include <cmath>
#include <cstdlib>

#include "Logic/Logic.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/RenderTypes.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"

namespace {
// The sine reaches 1 at this phase, which ends an animation: at speed 7 that takes 1.5708 / 7,
// about 0.22 s.
constexpr float kHalfPi = qivmath::kPi * 0.5f;
constexpr float kAnimSpeed = 7.0f;
}  // namespace

CPredmetMenu::CPredmetMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CGUIForm(core, parent) {}

CPredmetMenu::~CPredmetMenu() { CPredmetMenu::Release(0); }

qivgame::HRESULT CPredmetMenu::LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                            qivgame::DWORD flags2) {
  const qivgame::HRESULT r = CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mTitleLabel = dynamic_cast<qivgame::CGUILabel*>(GetChild(L"Text"));
  mOkButton = GetChild(L"BOk");
  mCountLabel = dynamic_cast<qivgame::CGUILabel*>(GetChild(L"L_Item"));
  mPopupState = kOpen;
  mPredmetName.clear();
  qivmath::Mat4 place;
  qivcore::CRenderSystem* render = GetRenderSystem();
  // On failure the children are already looked up, but mPredmetPos keeps its former value.
  if (!render || render->GetMatrixTransform(L"Objects_found_window.qivt", place, L"", L"Object_place_T") <= 0) {
    QIV_ERROR(L"Load transform for panel object");
    return qivcore::E_FAIL;
  }
  mPredmetPos = {place.m[3][0], place.m[3][1], place.m[3][2]};
  return r;
}

qivgame::HRESULT CPredmetMenu::Release(int flags) {
  // These pointers come from GetChild and are not owned, so they are dropped before the base form
  // releases.
  mTitleLabel = nullptr;
  mOkButton = nullptr;
  mCountLabel = nullptr;
  return CGUIForm::Release(flags);
}

void CPredmetMenu::PlaySound(const std::wstring& name) const {
  if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
    (void)sound->Play(name, 0.0f, 1);
  }
}

// An unknown name returns before the mesh, title or state change, though the count label has been
// cleared by then.
bool CPredmetMenu::SetPredmet(const std::wstring& name, int /*replace*/) {
  if (mCountLabel) {
    mCountLabel->SetText(L"");
    // The label stays hidden; Render draws it itself, after the mesh.
    mCountLabel->SetVisible(0);
  }
  const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(name) : nullptr;
  if (!info) {
    QIV_ERROR(L"SetPredmet. No find logic push predmet.");
    return false;
  }
  if (info->mCount > 1 && mCountLabel) mCountLabel->SetText(info->mCount);
  // The previous model goes first, so an item without a mesh leaves mMesh empty and Render skips
  // it.
  mMesh.Release(1);
  if (info->mMesh) {
    (void)mMesh.Clone(*info->mMesh, 2);
    mMesh.SetAllSmooth(0);
  }
  mPredmetName = name;
  if (mTitleLabel) mTitleLabel->SetText(info->mText);
  ClearState();
  SetScale({0.5f, 1, 0.5f});
  mPopupState = kOpening;
  mMesh.SetAlphaAll(0);
  SetAlpha(0);
  mMatrix = qivmath::Mat4::Identity();
  // This is the matrix ApplyScale(0.5) would give, since 0.5 * (z + 100) = 0.5 * z + 50, so the
  // first animated frame continues without a jump. The y set below is not touched by ApplyScale.
  mMatrix.m[0][0] = mMatrix.m[2][2] = 0.5f;
  mMatrix.m[3][0] = 0.5f * mPredmetPos.x;
  mMatrix.m[3][1] = mPredmetPos.y;
  mMatrix.m[3][2] = 0.5f * mPredmetPos.z + 50;
  mAnimTime = 0;
  PlaySound(L"I_Otkrytie_okna");
  // A press made before this opening must not count towards closing the pop-up.
  mPressSeen = false;
  return true;
}

// Scales the window and the item matrix together: the form's z is 100 * s and the item's s * (z +
// 100), so the item keeps its place in the window. At s = 1 the item stands where
// GetPredmetPosition says.
void CPredmetMenu::ApplyScale(float s) {
  mMatrix.m[0][0] = mMatrix.m[2][2] = s;
  mMatrix.m[3][0] = s * mPredmetPos.x;
  mMatrix.m[3][2] = s * (mPredmetPos.z + 100);
  SetScale({s, 1, s});
  SetPositionZ3D(100 * s);
}

void CPredmetMenu::Animate(float dt) {
  if (mPopupState == kOpening) {
    mAnimTime += kAnimSpeed * dt;
    float f = std::sin(mAnimTime);
    // Past the quarter wave the sine would fall again, so the last frame pins the phase and uses
    // exactly 1.
    if (mAnimTime > kHalfPi) {
      mAnimTime = kHalfPi;
      mPopupState = kOpen;
      mMesh.SetAllSmooth(1);
      f = 1;
      PlaySound(L"I_Poluchenie_obekta_" + std::to_wstring(std::rand() % 5 + 1));
    }
    ApplyScale(0.5f + 0.5f * f);
    mMesh.SetAlphaAll(f);
    SetAlpha(f);
  } else if (mPopupState == kClosing) {
    mAnimTime += kAnimSpeed * dt;
    float f = std::sin(mAnimTime);
    if (mAnimTime > kHalfPi) {
      mAnimTime = kHalfPi;
      mPopupState = kClosed;
      f = 1;
    }
    // Scale runs from 1 to 0.5. Halfway, f is 0.707, giving scale 0.65 and alpha 0.5. The mesh
    // needs no fading because Render leaves it out while closing.
    ApplyScale(1 - 0.5f * f);
    SetAlpha(1 - f * f);
  }
}

qivgame::HRESULT CPredmetMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mPopupState != kOpen) {
    Animate(dt);
    return mPopupState == kClosed ? -2 : 0;
  }
  (void)CGUIForm::Update(dt, cursor);
  const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
  // Reached only in kOpen, so a press during the opening animation is not recorded.
  if (input && input->IsButton(0, 1)) mPressSeen = true;
  const bool ok = mOkButton && (mOkButton->GetEvent() & qivgame::kGuiEventClicked);
  if (!ok && !(mPressSeen && input && input->IsButton(0, 4))) return 0;
  mAnimTime = 0;
  SetScale({1, 1, 1});
  mPopupState = kClosing;
  SetAlpha(1);
  mMesh.SetAllSmooth(0);
  PlaySound(L"I_Zakrytie_okna");
  return -1;
}

qivgame::HRESULT CPredmetMenu::Render() {
  (void)CGUIForm::Render();
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mPopupState == kClosing || mPopupState == kClosed || mMesh.Empty()) return 0;
  (void)render->SetTransform(qivcore::D3DTS_WORLD, mMatrix);
  (void)render->RenderMesh(mMesh, 0, 1);
  // Without this reset the item's matrix would remain the world transform for later drawing.
  render->SetTransformIdentity();
  if (mCountLabel) (void)mCountLabel->RenderAlways();
  return 0;
}
