/*
 * Gives menu windows a dimming layer, an eased open and close animation and a ready-made notice
 * with one button. BeginOpen or BeginClose sets the direction and resets the phase; AnimateForm
 * must then run on each update until it reports the end. Every step poses the form and stores its
 * progress in mEase, from which Render takes the strength of the dimming.
 */
#include "Interface/MenuForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Game.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivgame/GUIControls.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TextManager.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

CMenuForm::CMenuForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : qivgame::CGUIForm(core, parent) {}
CMenuForm::~CMenuForm() = default;

// A failed load leaves the pointer null, and Render then draws the form without dimming.
void CMenuForm::LoadDim() {
  mDimOverlay = std::make_unique<qivgame::CStaticObject3D>(mGameCore, nullptr);
  if (mDimOverlay->LoadModel(L"Zelqua_GP.qivm", L"Alpha_ekran", 11, 2) <= 0) {
    QIV_ERROR(L"Load game panel Alpha_ekran");
    mDimOverlay.reset();
    return;
  }
  mDimOverlay->SetRender2D(1);
}

qivgame::HRESULT CMenuForm::Render() {
  if (!GetVisible()) return 0;
  // Drawn before the base form so that it lies behind it.
  if (mDimOverlay) {
    mDimOverlay->SetAlpha(kDimAlpha * std::clamp(mEase, 0.0f, 1.0f));
    (void)mDimOverlay->Render();
  }
  return qivgame::CGUIForm::Render();
}

qivgame::HRESULT CMenuForm::Release(int flags) {
  mDimOverlay.reset();
  return qivgame::CGUIForm::Release(flags);
}

void CMenuForm::PlaySound(const wchar_t* name) {
  if (gSoundSys) (void)gSoundSys->Play(name, 0.0f, 1);
}

bool CMenuForm::KeyPressed(int key) { return gInputSys && gInputSys->IsVKey(key, qivcore::CInputSystem::kWentDown); }

// A missing button counts as not clicked, so an unchecked GetChild result may be passed.
bool CMenuForm::UpdateClicked(qivgame::CGUIBaseObject* button, float dt, qivgame::CMouseCursor* cursor) {
  if (!button) return false;
  (void)button->Update(dt, cursor);
  return (button->GetEvent() & qivgame::kGuiEventClicked) != 0;
}

void CMenuForm::ShowChild(qivgame::CGUIBaseObject* child, bool visible) {
  if (child) child->SetVisible(visible ? 1 : 0);
}

void CMenuForm::SetChildText(std::wstring_view child, std::wstring_view text) const {
  if (qivgame::CGUIBaseObject* c = GetChild(child)) c->SetText(text);
}

std::wstring CMenuForm::Text(const std::wstring& section, const std::wstring& key) {
  return gTextManager ? gTextManager->GetText(section, key) : std::wstring();
}

// Returns kOpened or kClosed once, on the update that ends the movement, else 0. Only the sign of
// mAnimState picks the direction.
int CMenuForm::AnimateForm(float dt, const SMotion& motion) {
  int ended = 0;
  float e = 0;
  // Half a cosine wave: phase 0 gives 0, pi/2 gives 0.5, pi gives 1. Opening advances by 5 * dt,
  // so it ends once dt adds up to pi/5, about 0.63; closing, at 7, needs about 0.45.
  auto ease = [](float phase) { return (std::sin(phase - kPi / 2) + 1) / 2; };
  if (mAnimState > 0) {
    mAnimPhase += dt * 5.0f;
    if (mAnimPhase < kPi) {
      e = ease(mAnimPhase);
    } else {
      e = 1;
      SetRender2D(1);
      mAnimState = 0;
      ended = kOpened;
    }
    SetAlpha(e);
    if (motion.mScale) {
      const float s = e + (1 - e) * 0.2f;
      SetScaleX(s);
      SetScaleZ(s);
    }
    if (motion.mMove) SetPosition3D(qivmath::Lerp(motion.mOpenFrom, kHome, e));
    mEase = e;
  } else if (mAnimState < 0) {
    mAnimPhase += dt * 7.0f;
    if (mAnimPhase < kPi) {
      e = ease(mAnimPhase);
    } else {
      e = 1;
      SetRender2D(1);
      mAnimState = 0;
      ended = kClosed;
      // With a hand-off the form stays visible at alpha 0 while the pending game state is passed
      // on.
      if (motion.mHandOff) gNextGameState = gPendingGameState;
      else SetVisible(0);
    }
    if (motion.mScale) {
      const float s = (1 - e) + e * motion.mCloseScale;
      SetScaleX(s);
      SetScaleZ(s);
    }
    SetAlpha(1 - e);
    if (motion.mMove) SetPosition3D(qivmath::Lerp(kHome, motion.mCloseTo, e));
    mEase = 1 - e;
  } else {
    mAnimState = 0;
  }
  return ended;
}

void CMenuForm::BeginOpen(int state) {
  ClearState();
  mAnimPhase = 0;
  mEase = 0;
  mAnimState = state;
  PlaySound(L"I_Otkrytie_okna");
}

// Unlike BeginOpen, leaves mEase alone: zeroing it would drop the dimming before the first closing
// step.
int CMenuForm::BeginClose(int state) {
  ClearState();
  mAnimPhase = 0;
  mAnimState = state;
  PlaySound(L"I_Zakrytie_okna");
  return 1;
}

qivgame::HRESULT CMenuForm::LoadNotice(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mBtnOk = GetChild(L"BOk");
  mAnimState = 0;
  LoadDim();
  SetVisible(0);
  return result;
}

void CMenuForm::NoticeShow(const SMotion& motion) {
  // Must precede AnimateForm, which does nothing at state 0; the step of zero length then sets the
  // starting pose.
  BeginOpen(1);
  SetVisible(1);
  (void)AnimateForm(0, motion);
}

qivgame::HRESULT CMenuForm::NoticeUpdate(float dt, qivgame::CMouseCursor* cursor, const SMotion& motion) {
  // The button is not updated during the movement, so a click cannot restart the close midway.
  if (mAnimState != 0) {
    (void)AnimateForm(dt, motion);
    return 0;
  }
  if (UpdateClicked(mBtnOk, dt, cursor)) (void)BeginClose(-1);
  return 0;
}

CMenuForm::SMotion CMenuForm::NoticeMotion() {
  SMotion m;
  m.mMove = true;
  m.mOpenFrom = {124, 0, -36};
  m.mCloseTo = {-362, 0, -64};
  return m;
}

CMenuForm::SMotion CMenuForm::PlayerFormMotion() {
  SMotion m = NoticeMotion();
  m.mHandOff = true;
  return m;
}

CMenuForm::SMotion CMenuForm::EscFormMotion() {
  SMotion m;
  m.mMove = true;
  m.mOpenFrom = {-412, 0, -216};
  m.mCloseTo = {-512, 0, 4};
  // Applies only with mScale set: halfway through the close (e = 0.5) the scale is 0.75.
  m.mCloseScale = 0.5f;
  m.mHandOff = true;
  return m;
}
