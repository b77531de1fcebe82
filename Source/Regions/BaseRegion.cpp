// The region: its action table in its level's entry, its close request, the window's opening and closing
// animation, the close button of the shared frame, the done test, and its frame and two render passes.
#include "Levels/BaseRegion.h"

#include <cmath>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "qivgame/ParticleSystem.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivgame/Camera.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"

namespace {
// Runs a close-up window that opens over its parent back. Start sets it up small and transparent,
// Update grows it from the opening point and then plays its normal frames, and BeginClose with
// UpdateOpenClose shrinks it again. mOpenState carries this through waiting, opening, open and
// closing, and returns to kOpen when the closing animation ends. Update answers 0 to go on and a
// nonzero code to ask for closing. Drawing is split into Render and RenderRegion, and mDrawOnTop
// moves the main content from the first pass into the second.
constexpr float kHalfPi = 1.5707964f;
}  // namespace

CBaseRegion::CBaseRegion(qivgame::CGameCore* core) : CBaseBack(core) {}

CBaseRegion::~CBaseRegion() { mFrameForm = nullptr; }

// The form is the shared gRegionForm and the button is its child, so both pointers are only
// dropped here, not deleted.
qivgame::HRESULT CBaseRegion::Release(int flags) {
  mFrameForm = nullptr;
  mCloseButton = nullptr;
  return CBaseBack::Release(flags);
}

int CBaseRegion::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  return RunBackAction(name, call, step, mask);
}

// Actions live in the profile's episode state under the parent's name and the region's name, so a
// region without a parent finds none.
bool CBaseRegion::FindAction(const std::wstring& name, SAction*& out) {
  if (!mParent) return false;
  return gUser.mEpisodeState.FindRegionAction(mParent->GetName(), GetName(), name, out);
}

// The handler of the region's own verb: (region, step, call type).
struct SRegionSteps {
  static void CloseRegion(CBaseRegion& r, SActionStep& s, int call) {
    // The first request wins: later ones are ignored until Start clears mCloseRequest.
    if (call != AC_RUN || r.mCloseRequest != 0) return;
    // 2 closes at once, 3 as finished; anything else is the animated close (the level acts on 1 to 3 only).
    const int request = s.mParI1;
    // A parameter of 3 stays 3, while 0 or 7 becomes 1.
    r.mCloseRequest = request == 2 || request == 3 ? request : 1;
  }
};

namespace {

const TStepRow<CBaseRegion> kRegionSteps[] = {
    {AN_CLOSE, AT_REGION, &SRegionSteps::CloseRegion},
};

}  // namespace

// A step taken over by DelayPrologue ends here for now. Otherwise the region's own table is tried
// first, and a verb it does not hold goes on to RunStepVerb.
int CBaseRegion::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (mActions.DelayPrologue(step, call, randomize)) return 1;
  if (!RunStepRow(kRegionSteps, *this, step, call)) RunStepVerb(step, call);
  return 1;
}

int CBaseRegion::Init(CBaseEpisod* episod, CBaseBack* parent) {
  if (!CBaseBack::Init(episod, parent)) return 0;
  mFrameForm = gRegionForm;
  if (!parent) {
    QIV_ERROR(L"Null parent back for region");
    return 0;
  }
  if (!mFrameForm) return 0;
  mCloseButton = mFrameForm->GetChild(L"B_Close");
  mRegionObject.clear();
  mFrameVisible = 1;
  mDrawOnTop = 0;
  mHasOpenTarget = 0;
  return 1;
}

// Unlike Init, this accepts a missing frame form; the uses of the form and its button test for
// null. Visibility, drawing order and opening target keep their values.
int CBaseRegion::ReInitBack(CBaseEpisod* episod, CBaseBack* parent) {
  if (!CBaseBack::ReInitBack(episod, parent)) return 0;
  mFrameForm = gRegionForm;
  mCloseButton = mFrameForm ? mFrameForm->GetChild(L"B_Close") : nullptr;
  if (!parent) {
    QIV_ERROR(L"Null parent back for region");
    return 0;
  }
  return 1;
}

int CBaseRegion::LeftToDo() { return CountMouseTasks(0) + CountPushTasks() + CountFindTasks(); }

// Has to be called before Start, which uses the point for one opening and then forgets it. Without
// it the window opens from the cursor.
void CBaseRegion::SetOpenTarget(float x, float y, float z) {
  mOpenTarget = {x, y, z};
  mHasOpenTarget = 1;
}

void CBaseRegion::ApplyWindowMatrix() {
  if (mFrameForm) mFrameForm->SetWorldMatrix3D(mWorldMatrix);
}

int CBaseRegion::Start(int flags) {
  if (gGamePanel) {
    SetParticles(gGamePanel->GetRegionParticles(), gGamePanel->GetRegionFindParticles());
    for (qivgame::CParticleSystem* p : {mEffectParticles, mFindParticles}) {
      if (!p) continue;
      p->Reset();
    }
    if (mFindParticles) mFindParticles->SetWorldMatrix(qivmath::Mat4());
  } else {
    SetParticles(nullptr, nullptr);
  }
  mAlpha = 0;
  mOpenState = kWaitingForPoint;
  mPhase = 0;
  mScaleFrom = 0.5f;
  mScaleTo = 1.0f;
  mHintMenu = gHintMenu2;
  if (mHintMenu) mHintMenu->Close(true, 0);
  const int result = CBaseBack::Start(flags);
  mWorldMatrix = qivmath::Mat4();
  // Only x and z are scaled, as the window lies in that plane; row 3 of the matrix holds the
  // position.
  mWorldMatrix.m[0][0] = mWorldMatrix.m[2][2] = mScaleFrom;
  mWorldMatrix.m[3][2] = kContentLift;
  // Cleared after CBaseBack::Start, so a request raised during that call does not close the new
  // window.
  mCloseRequest = 0;
  // With a given point the window can open at once; otherwise the state stays kWaitingForPoint
  // until the first Update reads the cursor.
  if (mHasOpenTarget) {
    mOpenState = kOpening;
    mWorldMatrix.m[3][0] = mOpenTarget.x;
    mWorldMatrix.m[3][2] = mOpenTarget.z;
  }
  ApplyWindowMatrix();
  if (mFrameForm) mFrameForm->SetAlpha(mAlpha);
  SetAlpha(mAlpha);
  SetWorldMatrixAll();
  if (mCloseButton) mCloseButton->ClearState();
  if ((flags & 1) && mParent && gUser.mEpisodeState.IsRegionComplete(mParent->GetName(), GetName())) {
    // A region the story counts as done that still has open tasks gets its counter back.
    gUser.mEpisodeState.SetRegionEnd(mParent->GetName(), GetName(), LeftToDo());
  }
  ResetRegionPanel();
  // Compares the whole value, where the counter above tests one bit: flags of 3 would restore the
  // counter but play no sound.
  if (flags == 1) PlaySound(L"I_Otkrytie_okna", 1.0f, 0.0f, 1);
  mHasOpenTarget = 0;
  return result;
}

bool CBaseRegion::CanLeave() const { return mOpenState == kOpen && CBaseBack::CanLeave(); }

bool CBaseRegion::IsMiniGameRunning() const {
  return GetMode() == BM_MINIGAME && mMiniGame && mMiniGame->IsActive();
}

void CBaseRegion::AnimateWindow(bool opening) {
  float e = 0;
  if (mPhase >= kHalfPi) {
    // Held at the peak, since a long frame could otherwise carry the sine past 1 and back down.
    mPhase = kHalfPi;
    e = 1;
    mOpenState = kOpen;
  } else {
    e = std::sin(mPhase);
  }
  const float s = e * mScaleTo + (1 - e) * mScaleFrom;
  mWorldMatrix.m[0][0] = mWorldMatrix.m[2][2] = s;
  if (opening) {
    mAlpha = e;
    mWorldMatrix.m[3][0] = (1 - e) * mOpenTarget.x;
    mWorldMatrix.m[3][2] = (1 - e) * mOpenTarget.z + e * kContentLift;
  } else {
    mAlpha = 1 - e;
    mWorldMatrix.m[3][0] = e * mOpenTarget.x;
    mWorldMatrix.m[3][2] = (1 - e) * kContentLift + e * mOpenTarget.z;
  }
  ApplyWindowMatrix();
  if (mFrameForm) mFrameForm->SetAlpha(mAlpha);
}

int CBaseRegion::IsDone() {
  // Running modes, delayed steps, fades and dimming are allowed to finish before the region may
  // count as done.
  if (!mModes.empty() || !mDelayedSteps.empty() || !mAlphaFades.empty() || mDimState != 0 || !mParent) return 0;
  if (!gUser.mEpisodeState.IsRegionComplete(mParent->GetName(), GetName())) return 0;
  return LeftToDo() == 0 ? 1 : 0;
}

// Returns 0 to go on, 1 for the close button, 3 when the region is done, or the request set by a
// close step. While the window opens, only animation and sound advance and no input is picked.
qivgame::HRESULT CBaseRegion::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mOpenState == kWaitingForPoint) {
    qivgame::CGameCore* core = GetGameCore();
    if (cursor && core && core->GetCamera()) {
      const qivmath::Vec2 pixel = cursor->GetPosition();
      mOpenTarget = core->GetCamera()->ScreenToScene2D(pixel.x, pixel.y);
    }
    mWorldMatrix.m[3][0] = mOpenTarget.x;
    mWorldMatrix.m[3][2] = mOpenTarget.z;
    ApplyWindowMatrix();
    mOpenState = kOpening;
  }
  if (mOpenState == kOpening) {
    mPhase += 3 * dt;
    AnimateWindow(true);
    SetAlpha(mAlpha);
    SetWorldMatrixAll();
    UpdateObjects(dt);
    UpdateSounds(dt);
    UpdateAmbient1(dt);
    UpdateSoundManager();
    return 0;
  }
  // The closing state is driven by UpdateOpenClose, not from here.
  if (mOpenState != kOpen) return 0;
  // A running mini-game takes the whole frame, so close requests, the done test and the close
  // button wait until it stops.
  if (IsMiniGameRunning()) {
    UpdateMiniGame(dt, cursor);
    return 0;
  }
  if (mCloseRequest != 0) return mCloseRequest;
  if (IsDone()) return 3;
  int buttonFlags = 0;
  if (mCloseButton && mFrameVisible && !(gGamePanel && gGamePanel->IsCursorOverPanel(cursor, 1))) {
    mCloseButton->Update(dt, cursor);
    buttonFlags = mCloseButton->GetEvent();
    const bool clicked = (buttonFlags & qivgame::kGuiEventClicked) != 0;
    if (clicked && mModes.empty() && mDelayedSteps.empty()) return 1;
    // A click is normally ignored while a mode is active. This one hint is the exception: the
    // click ends it and closes the region together.
    if (clicked && GetMode() == BM_HINT && gHintMenu2 && gHintMenu2->GetTextName() == L"HintKrestik") {
      CloseHint(L"HintKrestik");
      gHintMenu2->Close(true, 0);
      return 1;
    }
  }
  if (mFindParticles) mFindParticles->Update(dt, nullptr);
  UpdateDelayedSteps(dt);
  Pick(dt, cursor, buttonFlags & qivgame::kGuiEventHover);
  UpdateSparkles(dt);
  UpdateAlphaFades(dt, 1.0f);
  UpdatePaths(dt);
  UpdateZoom(dt, 0);
  OnUpdate(dt, cursor);
  UpdateMiniGame(dt, cursor);
  UpdatePredmetMenu(dt, cursor);
  UpdateWait(dt);
  UpdateDim(dt);
  UpdateFade(dt);
  UpdateGlows(dt);
  UpdateSounds(dt);
  UpdateAmbient1(dt);
  UpdateSoundManager();
  UpdateHint(dt, cursor);
  return 0;
}

void CBaseRegion::OnUpdate(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mFindParticles) mFindParticles->Update(dt, nullptr);
}

void CBaseRegion::UpdateBackground(float dt) {
  UpdateSounds(dt);
  UpdateAmbient1(dt);
}

int CBaseRegion::BeginClose(float delay) {
  if (mOpenState != kOpen) return 0;
  mAlpha = 1;
  mOpenState = kClosing;
  // The phase starts below zero to hold the window still first: a delay of 0.5 gives -1.5, which
  // at 3 a second reaches 0 after half a second.
  mPhase = -3 * delay;
  mScaleFrom = 1.0f;
  mScaleTo = 0.3f;
  PlaySound(L"I_Zakrytie_okna", 1.0f, 0.0f, 1);
  if (gGamePanel && gGamePanel->HasCursorPredmet()) gGamePanel->DropCursorPredmet(1);
  RunBackAction(L"close_region", AC_RUN, nullptr, -1);
  if (gGamePanel) gGamePanel->StopHintEffects();
  return 1;
}

// Returns 1 while the window is opening or closing and 0 once it is at rest. During opening it
// changes nothing, because Update moves the window then.
int CBaseRegion::UpdateOpenClose(float dt, qivgame::CMouseCursor* cursor) {
  if (mOpenState == kClosing) {
    mPhase += 3 * dt;
    float factor = 1;
    if (mPhase >= 0) {
      AnimateWindow(false);
      SetAlpha(mAlpha);
      factor = mAlpha;
    }
    UpdateAlphaFades(dt, factor);
    SetWorldMatrixAll();
    UpdateObjects(dt);
    UpdateSparkles(dt);
    OnUpdate(dt, cursor);
    UpdateGlows(dt);
    if (mHintMenu) mHintMenu->Update(dt, cursor);
  }
  return mOpenState != kOpen ? 1 : 0;
}

qivgame::HRESULT CBaseRegion::Render() {
  if (IsMiniGameRunning()) {
    RenderMiniGame();
    return 0;
  }
  if (mDrawOnTop) return 0;
  RenderLayer(0);
  if (mFindParticles && gUser.mDifficulty != 2) mFindParticles->Render();
  if (mFrameVisible && mFrameForm) mFrameForm->Render();
  // The result is kept, so the effects are no longer drawn in this pass once the panel reports
  // their end.
  if (mHintEffectOn && gGamePanel) mHintEffectOn = gGamePanel->RenderHintEffects(mWorldMatrix);
  RenderDim();
  RenderZoom();
  return 0;
}

void CBaseRegion::RenderRegion() {
  // Render returned early in this case, so the main content is drawn here, ahead of the upper
  // layer and the menus.
  if (mDrawOnTop) {
    RenderLayer(0);
    if (mFindParticles && gUser.mDifficulty != 2) mFindParticles->Render();
    if (mFrameVisible && mFrameForm) mFrameForm->Render();
    if (gGamePanel) mHintEffectOn = gGamePanel->RenderHintEffects(mWorldMatrix);
    RenderDim();
    RenderZoom();
  }
  RenderLayer(1);
  RenderPredmetMenu();
  RenderHint();
  RenderMiniGame();
  RenderFade();
}
