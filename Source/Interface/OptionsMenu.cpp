/*
 * Lets the player try volumes, cursor and display settings, and keeps or drops them on leaving.
 * Show fills the controls from the live globals, the profile and the display in force; Update then
 * writes slider moves to the live volumes at once. Apply copies the tried values into the profile,
 * while Cancel and Credits copy the profile's volumes back. Each exit starts the closing animation
 * and sets gPendingGameState, which is requested when the animation ends. The button handlers are
 * static and reach the form through gOptionsMenu.
 */
#include "Interface/OptionsMenu.h"

#include "AppSetting.h"
#include "Game.h"
#include "IniFile.h"
#include "Interface/BadWindowModeMenu.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Services.h"
#include "qivcore/Trace.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/SoundSystem.h"
#include "qivvideo/VideoPlayer.h"

COptionsMenu* gOptionsMenu = nullptr;
std::vector<std::wstring> gResolutionLabels;
int gResolutionIndex = 0;
int gOptionsFullScreen = 0, gOptionsWide = 0, gOptionsCursorAtOpen = 0;

namespace {
// A volume in hundredths, for the trace.
std::wstring Share(float volume) { return std::to_wstring(static_cast<int>(volume * 100.0f + 0.5f)); }
}  // namespace

void ApplyLiveVolumes() {
  // Share adds 0.5 before the cast to round: 0.706 is traced as 71, where cutting off would give
  // 70.
  qivcore::TraceEvent("volumes", L"", L"sound=" + Share(gSoundVolume) + L" music=" + Share(gMusikVolume) + L" effect=" + Share(gEffectVolume));
  if (gSoundSys) {
    gSoundSys->SetGroupVolume(0, gSoundVolume);
    gSoundSys->SetGroupVolume(2, gEffectVolume);
    gSoundSys->SetGroupVolume(1, gMusikVolume);
  }
  if (gVideoPlayer) {
    gVideoPlayer->SetVolume(0, gSoundVolume);
    gVideoPlayer->SetVolume(2, gEffectVolume);
    gVideoPlayer->SetVolume(1, gMusikVolume);
  }
}

namespace {
// Covers gDisplayModeList only. The labels are a separate list built at load, so code that reads a
// label checks that list's size as well.
bool ValidMode(int index) { return index >= 0 && index < static_cast<int>(gDisplayModeList.size()); }
// A missing box counts as unchecked, so callers need no null test before comparing.
int Check(const qivgame::CGUICheckBox* box) { return box ? box->GetCheck() : 0; }
}  // namespace

COptionsMenu::COptionsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  qivgame::CScriptFunctions& script = *core->GetScript();
  (void)script.AddCommand(L"OptionsBCApply", &OnApply);
  (void)script.AddCommand(L"OptionsBCCancel", &OnCancel);
  (void)script.AddCommand(L"OptionsBCCredits", &OnCredits);
  (void)script.AddCommand(L"OptionsBCLeft", &OnLeft);
  (void)script.AddCommand(L"OptionsBCRight", &OnRight);
  (void)script.AddCommand(L"OptionsCheckFullClickDisable", &OnCheckFullClickDisable);
}

qivgame::HRESULT COptionsMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  // Find gives null for a child that is absent or of another type, so each use of these pointers
  // tests them first.
  mSliderMusik = Find<qivgame::CGUISlider>(L"SlayderMusik");
  mSliderSound = Find<qivgame::CGUISlider>(L"SlayderSound");
  mSliderSreda = Find<qivgame::CGUISlider>(L"SlayderSreda");
  mLblSet = Find<qivgame::CGUILabel>(L"LSet");
  mCheckFull = Find<qivgame::CGUICheckBox>(L"CheckFull");
  mCheckCursor = Find<qivgame::CGUICheckBox>(L"CheckCursor");
  mCheckWide = Find<qivgame::CGUICheckBox>(L"CheckWide");
  mBtnLeft = GetChild(L"BLeft");
  mBtnRight = GetChild(L"BRight");
  mAnimState = 0;
  LoadDim();  // the menu or the paused game waits darkened under the options
  // Cleared first so that a repeated load does not append the labels twice. Label k must belong to
  // mode k, because one index serves both lists.
  gResolutionLabels.clear();
  for (const qivcore::SModeInfo& mode : gDisplayModeList)
    gResolutionLabels.push_back(std::to_wstring(mode.mWidth) + L" X " + std::to_wstring(mode.mHeight));
  SetVisible(0);
  return result;
}

void COptionsMenu::ShowResolution() {
  if (mLblSet && gResolutionIndex >= 0 && gResolutionIndex < static_cast<int>(gResolutionLabels.size()))
    mLblSet->SetText(gResolutionLabels[gResolutionIndex]);
}

void COptionsMenu::Show(int fromEscMenu) {
  ClearState();
  // The sign gives the direction, the size the path: 2 opens from the Esc menu, 1 from elsewhere.
  // Hide uses -2 and -1 the same way.
  mAnimState = fromEscMenu ? 2 : 1;
  mAnimPhase = 0;
  SetVisible(1);
  if (mSliderMusik) mSliderMusik->SetValue(gMusikVolume);
  if (mSliderSound) mSliderSound->SetValue(gSoundVolume);
  if (mSliderSreda) mSliderSreda->SetValue(gEffectVolume);
  gResolutionIndex = FindDisplayModeIndex(gUser.mVideoWidth, gUser.mVideoHeight);
  // A profile resolution that is not in the list is replaced, in the profile too, by the
  // desktop's. If that is not listed either, the index becomes 0, which is still invalid for an
  // empty list, hence the later ValidMode tests.
  if (!ValidMode(gResolutionIndex) || gResolutionIndex >= static_cast<int>(gResolutionLabels.size())) {
    gUser.mVideoWidth = gDesktopMode.mWidth;
    gUser.mVideoHeight = gDesktopMode.mHeight;
    gResolutionIndex = FindDisplayModeIndex(gUser.mVideoWidth, gUser.mVideoHeight);
    if (!ValidMode(gResolutionIndex)) gResolutionIndex = 0;
  }
  ShowResolution();
  if (mCheckFull) mCheckFull->SetCheck(gRenderParams.mFullScreen);
  if (mCheckCursor) mCheckCursor->SetCheck(gUser.mSystemCursor);
  if (mCheckWide) mCheckWide->SetCheck(gRenderParams.mWide);
  gNewRenderParams = gRenderParams;
  // The player's choices are kept apart from the boxes, because RefreshControls may force a box to
  // another value. The cursor value is what Leave puts back.
  gOptionsFullScreen = gRenderParams.mFullScreen;
  gOptionsCursorAtOpen = gUser.mSystemCursor;
  gOptionsWide = gRenderParams.mWide;
  if (mBtnLeft) mBtnLeft->SetEnable(gRenderParams.mFullScreen);
  if (mBtnRight) mBtnRight->SetEnable(gRenderParams.mFullScreen);
  // Must come after the stores above: it reads the remembered choices and the resolution index and
  // sets the boxes from them.
  RefreshControls();
  PlaySound(L"I_Otkrytie_okna");
}

void COptionsMenu::RefreshControls() {
  if (!mCheckFull) return;
  // A zero window width is taken as no window mode, so the box is locked in the checked state.
  // gOptionsFullScreen is not touched, and the player's choice returns once a width is present.
  if (gWindowMode.mWidth == 0) {
    mCheckFull->SetEnable(0);
    mCheckFull->SetCheck(1);
  } else {
    mCheckFull->SetEnable(1);
    mCheckFull->SetCheck(gOptionsFullScreen);
  }
  if (mCheckFull->GetCheck()) {
    if (mBtnLeft) mBtnLeft->SetEnable(1);
    if (mBtnRight) mBtnRight->SetEnable(1);
    ShowChild(mLblSet, true);
    if (mCheckWide) {
      // A copy is used to ask what 2D size the chosen mode would give, without changing the
      // parameters in force.
      SRenderParams probe = gRenderParams;
      probe.mFullScreen = 1;
      if (ValidMode(gResolutionIndex)) {
        probe.mWidth = gDisplayModeList[gResolutionIndex].mWidth;
        probe.mHeight = gDisplayModeList[gResolutionIndex].mHeight;
      }
      float w = 0, h = 0;
      Calculate2DSize(w, h, probe);
      // Wide can be chosen only where the computed 2D size exceeds the basic one. Otherwise the
      // box shows unchecked while gOptionsWide keeps the choice, so stepping on to a wide mode
      // checks it again.
      const bool wideScreen = w > gGraphicsWidth || h > gGraphicsHeight;
      mCheckWide->SetEnable(wideScreen ? 1 : 0);
      mCheckWide->SetCheck(wideScreen ? gOptionsWide : 0);
    }
  } else {
    if (mBtnLeft) mBtnLeft->SetEnable(0);
    if (mBtnRight) mBtnRight->SetEnable(0);
    ShowChild(mLblSet, false);
    if (mCheckWide) {
      mCheckWide->SetCheck(0);
      mCheckWide->SetEnable(0);
    }
  }
}

void COptionsMenu::UnPause() { RefreshControls(); }

void COptionsMenu::Animate(float dt) {
  SMotion m;
  m.mMove = true;
  m.mHandOff = true;
  // Against home {4, 0, 4}, state 2 comes in from 580 above, state 1 from 120 to the right and 40
  // below.
  m.mOpenFrom = mAnimState == 2 ? qivmath::Vec3{4, 0, 584} : qivmath::Vec3{124, 0, -36};
  // Back to the Esc menu the form slides straight left and shrinks to half; otherwise it goes left
  // and down to the default 0.2.
  if (mAnimState == -2) {
    m.mCloseTo = {-512, 0, 4};
    m.mCloseScale = 0.5f;
  } else {
    m.mCloseTo = {-362, 0, -64};
  }
  (void)AnimateForm(dt, m);
}

qivgame::HRESULT COptionsMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  // While the window-mode notice is visible it gets the whole update, and the options neither
  // animate nor take input.
  if (gBadWindowModeMenu && gBadWindowModeMenu->GetVisible()) return gBadWindowModeMenu->Update(dt, cursor);
  for (qivgame::CGUIBaseObject* c : {static_cast<qivgame::CGUIBaseObject*>(mCheckFull),
                                     static_cast<qivgame::CGUIBaseObject*>(mLblSet), mBtnLeft, mBtnRight,
                                     static_cast<qivgame::CGUIBaseObject*>(mCheckWide)})
    if (c) c->SetAlpha(c->GetEnable() ? 1.0f : 0.5f);
  if (mAnimState != 0) {
    Animate(dt);
    return 0;
  }
  // The base update lets the children handle input, so the boxes are read before and after it to
  // find a change.
  const int fullBefore = Check(mCheckFull), wideBefore = Check(mCheckWide);
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  const bool fullChanged = Check(mCheckFull) != fullBefore;
  if (fullChanged && mCheckFull->GetEnable()) gOptionsFullScreen = mCheckFull->GetCheck();
  // RefreshControls may clear and disable this box when a resolution button is handled during the
  // base update. The enable test keeps that forced 0 from replacing the player's choice.
  if (Check(mCheckWide) != wideBefore && mCheckWide->GetEnable()) gOptionsWide = mCheckWide->GetCheck();
  if (fullChanged) RefreshControls();
  // Tested again because a handler run by the base update may have begun closing. Without this the
  // sliders would overwrite the volumes Leave has just restored.
  if (mAnimState == 0) {
    if (mCheckCursor) gUser.mSystemCursor = mCheckCursor->GetCheck();
    bool changed = false;
    // Volumes are passed on only in a frame where at least one slider differs from its global.
    auto follow = [&changed](const qivgame::CGUISlider* slider, float& volume) {
      if (slider && slider->GetValue() != volume) {
        volume = slider->GetValue();
        changed = true;
      }
    };
    follow(mSliderSound, gSoundVolume);
    follow(mSliderSreda, gEffectVolume);
    follow(mSliderMusik, gMusikVolume);
    if (changed) ApplyLiveVolumes();
    if (KeyPressed(qivcore::VK_ESCAPE)) OnCancel(nullptr);
  }
  return result;
}

qivgame::HRESULT COptionsMenu::Render() {
  const HRESULT result = CMenuForm::Render();
  // Drawn after the form so that the notice lies on top.
  if (gBadWindowModeMenu && gBadWindowModeMenu->GetVisible()) (void)gBadWindowModeMenu->Render();
  return result;
}

void COptionsMenu::ReLoadTexts() {
  qivgame::CGUIForm::ReLoadTexts();
  // Set again after the base reload, since the label's text comes from the mode list and not from
  // the text files.
  ShowResolution();
}

// Writes the live volumes to game.ini, so the caller must have settled them before. The form stays
// visible until the closing animation ends.
void COptionsMenu::Hide(int fromEscMenu) {
  mAnimPhase = 0;
  mAnimState = fromEscMenu ? -2 : -1;
  ClearState();
  const CIniFile ini(gIniFileName);
  (void)ini.WriteFloat(L"Game", L"SoundVolume", gSoundVolume);
  (void)ini.WriteFloat(L"Game", L"MusikVolume", gMusikVolume);
  (void)ini.WriteFloat(L"Game", L"EffectVolume", gEffectVolume);
  PlaySound(L"I_Zakrytie_okna");
}

void COptionsMenu::Leave(int pendingState) {
  COptionsMenu* self = gOptionsMenu;
  // Only a form at rest can be left, so a second click or Esc while closing does not replace the
  // pending state.
  if (!self || self->mAnimState != 0) return;
  // The volumes heard before come back before game.ini is written, so a cancelled value is never kept.
  gSoundVolume = gUser.mSoundVolume;
  gMusikVolume = gUser.mMusikVolume;
  gEffectVolume = gUser.mEffectVolume;
  // Update changes the cursor setting in the profile directly, so its value at opening is restored
  // here.
  gUser.mSystemCursor = gOptionsCursorAtOpen;
  ApplyLiveVolumes();
  self->Hide(gReturnGameState == GS_ESC_MENU);
  // Hide only starts the animation, so a state set after it is still in time for the hand-off.
  gPendingGameState = static_cast<EGameState>(pendingState);
}

void COptionsMenu::OnCancel(qivgame::CGUIBaseObject*) { Leave(gReturnGameState); }

void COptionsMenu::OnCredits(qivgame::CGUIBaseObject*) {
  // The credits leave the options as Cancel does: only Apply keeps what was tried (volumes, cursor). The
  // way back from the credits is the place the options came from.
  Leave(GS_CREDITS);
}

void COptionsMenu::OnApply(qivgame::CGUIBaseObject*) {
  COptionsMenu* self = gOptionsMenu;
  if (!self || self->mAnimState != 0) return;
  self->Hide(gReturnGameState == GS_ESC_MENU);
  gNewRenderParams = gRenderParams;
  gNewRenderParams.mFullScreen = Check(self->mCheckFull);
  if (ValidMode(gResolutionIndex)) {
    const qivcore::SModeInfo& mode = gDisplayModeList[gResolutionIndex];
    gNewRenderParams.mWidth = mode.mWidth;
    gNewRenderParams.mHeight = mode.mHeight;
    // Takes the last rate listed for the mode; a mode without rates keeps the rate in force.
    if (!mode.mRefreshRates.empty()) gNewRenderParams.mRefreshRate = mode.mRefreshRates.back();
  }
  gNewRenderParams.mWide = Check(self->mCheckWide);
  const bool sameSize = gNewRenderParams.mWidth == gRenderParams.mWidth && gNewRenderParams.mHeight == gRenderParams.mHeight;
  EGameState next = GS_APPLY_DISPLAY_MODE;
  // A new size matters only in full screen. Going from 1024 x 768 to 1280 x 720 there sets up the
  // display again, while in a window the size difference is ignored. If just the wide flag
  // differs, only the layout is applied; with no difference the game returns to where the options
  // came from.
  if (gNewRenderParams.mFullScreen == gRenderParams.mFullScreen && (!gNewRenderParams.mFullScreen || sameSize))
    next = gNewRenderParams.mWide == gRenderParams.mWide ? gReturnGameState : GS_APPLY_LAYOUT;
  gPendingGameState = next;
  if (self->mCheckCursor) gUser.mSystemCursor = self->mCheckCursor->GetCheck();
  // From here the profile holds the tried volumes, so a later Cancel comes back to these.
  gUser.mSoundVolume = gSoundVolume;
  gUser.mEffectVolume = gEffectVolume;
  gUser.mMusikVolume = gMusikVolume;
  if (gUserList) (void)gUserList->Store(gUser);
}

void COptionsMenu::OnLeft(qivgame::CGUIBaseObject*) {
  if (!gOptionsMenu) return;
  // The list does not wrap: at index 0 the button changes nothing. A real step refreshes the
  // controls, because the wide box depends on the mode.
  if (gResolutionIndex - 1 < 0) {
    gResolutionIndex = 0;
  } else {
    --gResolutionIndex;
    gOptionsMenu->RefreshControls();
  }
  gOptionsMenu->ShowResolution();
}

void COptionsMenu::OnRight(qivgame::CGUIBaseObject*) {
  if (!gOptionsMenu) return;
  const int count = static_cast<int>(gResolutionLabels.size());
  // With 5 labels index 4 stays 4; with none the index is held at 0.
  if (gResolutionIndex + 1 >= count) {
    gResolutionIndex = count > 0 ? count - 1 : 0;
  } else {
    ++gResolutionIndex;
    gOptionsMenu->RefreshControls();
  }
  gOptionsMenu->ShowResolution();
}

void COptionsMenu::OnCheckFullClickDisable(qivgame::CGUIBaseObject*) {
  if (gBadWindowModeMenu) gBadWindowModeMenu->Show();
}
