// The mini-game frame: its window model and buttons form, the opening and closing fades, the rules box.
#include "MiniGame/BaseMiniGame.h"

#include "Interface/HintMenu.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Result.h"
#include "qivgame/GUIForm.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"

namespace {

// How long after the frame has opened what it opens is seen opening.
constexpr float kOpeningDelay = 0.6f;

// Indexed by ButtonsType; the range check in Init must follow the length of this table.
const wchar_t* const kButtonForms[] = {
    L"Data\\MiniGame\\MGButtons_v_01.xml", L"Data\\MiniGame\\MGButtons_v_02.xml",
    L"Data\\MiniGame\\MGButtons_v_03.xml", L"Data\\MiniGame\\MGButtons_v_04.xml",
    L"Data\\MiniGame\\MGButtons_v_05.xml"};

// A null button counts as not clicked, so callers need no check for buttons that the form lacks.
bool Clicked(const qivgame::CGUIBaseObject* button) {
  return button && (button->GetEvent() & qivgame::kGuiEventClicked) != 0;
}

}  // namespace

// An empty slot is skipped and does not count as a failure. The loop goes on after a failed
// object, so each one is logged and the others still load.
bool MemControlDe::LoadAll(qivgame::DWORD flags) {
  bool all = true;
  for (qivgame::CBaseObject** slot : mSlots) {
    if (!*slot || (*slot)->Load(flags) > 0) continue;
    QIV_ERROR(L"failed texture load");
    all = false;
  }
  return all;
}

// The slots stay registered and are nulled, so the members they point to can be filled again and a
// second call finds nothing to delete.
void MemControlDe::DeleteAll() {
  for (qivgame::CBaseObject** slot : mSlots) {
    delete *slot;
    *slot = nullptr;
  }
}

// The address of mWindow is registered, not its value, so the window that LoadFrame creates later
// is covered too.
CBaseMiniGame::CBaseMiniGame(qivgame::CGameCore* core) : qivgame::CBaseObject(core) { mResources.Add(&mWindow); }

CBaseMiniGame::~CBaseMiniGame() {
  CBaseMiniGame::Release(0);
  mResources.DeleteAll();
}

qivgame::HRESULT CBaseMiniGame::Load(qivgame::DWORD flags) {
  mLoadFlags = static_cast<int>(flags);
  return mResources.LoadAll(flags) ? 1 : 0;
}

qivgame::HRESULT CBaseMiniGame::Release(int /*flags*/) {
  if (mForm) mForm->Release(0);
  return 0;
}

qivgame::HRESULT CBaseMiniGame::Render() {
  RenderFrame();
  return 0;
}

qivgame::HRESULT CBaseMiniGame::Update(float dt, qivgame::CMouseCursor* cursor) {
  // The buttons are read after UpdateFrame has updated the form. Testing mClosing keeps a second
  // click from calling Stop again during the fade.
  UpdateFrame(dt, cursor);
  // The plain frame has no game of its own: its close and skip buttons end it.
  if (!mClosing && (Clicked(mCloseButton) || Clicked(mSkipButton))) Stop();
  return 0;
}

int CBaseMiniGame::Init(qivgame::DWORD /*options*/) {
  if (ButtonsType < 0 || ButtonsType > 4) {
    QIV_ERROR(L"Undefined buttons type. Invalid variable \"ButtonsType\" value in CBaseMiniGame::Init(DWORD InitOptions)!");
    return 0;
  }
  LoadFrame(kButtonForms[ButtonsType]);
  return 0;
}

// Replaces the frame loaded before. The button pointers lead into the old form, so they are nulled
// together with it. Without the window the call fails, but without the form it still returns 0 and
// leaves a frame that has a window and no buttons.
int CBaseMiniGame::LoadFrame(const std::wstring& formPath) {
  mResources.DeleteAll();
  mForm.reset();
  mCloseButton = mSkipButton = mHintButton = mShut = mOpened = nullptr;
  // Held by a plain pointer until the model has loaded, hence the delete on failure; once it is in
  // mWindow, mResources frees it.
  auto* window = new qivgame::CStaticObject3D(GetGameCore());
  if (window->LoadModel(L"minigame_window.QIVM", L"Alpha_ekran", static_cast<qivgame::DWORD>(mModelFlags + 8), 0) <= 0) {
    delete window;
    QIV_ERROR(L"minigame fail load model %s", L"Alpha_ekran");
    return qivcore::E_FAIL;
  }
  mWindow = window;
  qivmath::Vec3 p = mWindow->GetPosition3D();
  p.y += 250;
  mWindow->SetPosition3D(p);
  if (formPath.empty()) {
    QIV_ERROR(L"MiniGame XML is NULL!");
    return 0;
  }
  auto form = std::make_unique<qivgame::CGUIForm>(GetGameCore(), nullptr);
  if (form->Load(formPath.c_str(), 3, 0) < 0) {
    QIV_WARN(L"Load custom MiniGameMenu");
    return 0;
  }
  form->AddPosition3D({0, 300, 0});
  form->SetWorldMatrix3D(qivmath::Mat4());
  mForm = std::move(form);
  mCloseButton = mForm->GetChild(L"BClose");
  mSkipButton = mForm->GetChild(L"BSkip");
  mHintButton = mForm->GetChild(L"BHint");
  mShut = mForm->GetChild(L"Shut");
  mOpened = mForm->GetChild(L"Opened");
  return 0;
}

void CBaseMiniGame::RenderFrame() {
  if (qivcore::CRenderSystem* render = GetRenderSystem()) render->SetZEnable(0);
  if (mForm) mForm->Render();
  if (gMiniGameHintMenu) gMiniGameHintMenu->Render();
  if (mWindow) mWindow->Render();
}

// The text key is built from the object's name: an object named "Puzzle" shows "Puzzle_Hint_01".
void CBaseMiniGame::ShowRules() {
  if (!gMiniGameHintMenu) return;
  gMiniGameHintMenu->SelectText(GetName() + L"_Hint_01");
  gMiniGameHintMenu->Show({0, 360, 0}, 1, 0, 0, 0.0f, 2.0f, 1, 4);
}

void CBaseMiniGame::UpdateFrame(float dt, qivgame::CMouseCursor* cursor) {
  // The alpha moves by dt, so a full fade takes one second. Both fades end in kSteady; mClosing
  // tells an open frame from a finished one. The change of phase makes the rules show once.
  if (mPhase == kOpening) {
    if (mScreenAlpha > 0) mScreenAlpha -= dt;
    if (mScreenAlpha <= 0) {
      mScreenAlpha = 0;
      mPhase = kSteady;
      ShowRules();
    }
  } else if (mPhase == kClosing) {
    if (mScreenAlpha < 1) mScreenAlpha += dt;
    if (mScreenAlpha >= 1) {
      mScreenAlpha = 1;
      mPhase = kSteady;
    }
  }
  if (mWindow) mWindow->SetAlpha(mScreenAlpha);
  if (mForm) mForm->Update(dt, cursor);
  if (gMiniGameHintMenu) {
    const int flags = gMiniGameHintMenu->Update(dt, cursor);
    // Both flags are needed: a box closed in another way leaves mTutorial as it is.
    if ((flags & CHintMenu::kClosed) && (flags & CHintMenu::kByButton)) gUser.mTutorial = 0;
  }
  if (mHintButton && mHintEnabled && Clicked(mHintButton)) ShowRules();
  ShowOpening(dt);
}

void CBaseMiniGame::ShowOpening(float dt) {
  if (!mShut || !mOpened || mPhase != kSteady || mClosing) return;
  if (mOpensOnClick) {
    // Once "Shut" is hidden this test fails, so the opening happens once per start.
    if (!mShut->GetVisible() || !Clicked(mShut)) return;
  } else {
    // Looks for the one tick that crosses the delay: at 0.55 a dt of 0.1 gives 0.65 and opens; on
    // the next tick "before" is false.
    const bool before = mSteadyTime < kOpeningDelay;
    mSteadyTime += dt;
    if (!before || mSteadyTime < kOpeningDelay) return;
  }
  mShut->SetVisible(0);
  mOpened->SetVisible(1);
  if (gSoundSys) (void)gSoundSys->Play(L"I_Klik", 0.0f, 1);
}

void CBaseMiniGame::CloseRules() {
  if (!gMiniGameHintMenu) return;
  if (gMiniGameHintMenu->GetCheck()) gUser.mTutorial = 0;
  gMiniGameHintMenu->Close(true, 0);
}

// Brings a used frame back to its start: fully dark, with the form state cleared, the delay at
// zero and "Shut" in place of "Opened", so that ShowOpening can run again.
int CBaseMiniGame::StartGame() {
  mClosing = 0;
  mPhase = kOpening;
  mScreenAlpha = 1;
  if (mWindow) mWindow->SetAlpha(mScreenAlpha);
  if (mForm) mForm->ClearState();
  mSteadyTime = 0;
  if (mShut) mShut->SetVisible(1);
  if (mOpened) mOpened->SetVisible(0);
  return 0;
}

// The fade starts from the current alpha, so a frame stopped while still opening at 0.3 needs only
// another 0.7 seconds to close.
void CBaseMiniGame::Stop() {
  CloseRules();
  mClosing = 1;
  mPhase = kClosing;
}

void CBaseMiniGame::ReLoadTexts() {
  if (mForm) mForm->ReLoadTexts();
}
