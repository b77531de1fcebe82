/*
 * Asks whether to keep a display mode on trial and applies the answer. OnYes copies
 * gNewRenderParams into the current settings and the profile; OnNo, reached also by Escape or when
 * time runs out, requests the state that restores the old mode. The handlers are static and find
 * the form through gSaveOptionsMenu.
 */
#include "Interface/SaveOptionsMenu.h"

#include "AppSetting.h"
#include "Game.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Utils.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CSaveOptionsMenu* gSaveOptionsMenu = nullptr;

CSaveOptionsMenu::CSaveOptionsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"SaveOptionsBCYes", &OnYes);
  (void)core->GetScript()->AddCommand(L"SaveOptionsBCNo", &OnNo);
}

void CSaveOptionsMenu::ReadTexts() {
  mKeepText1 = Text(L"k_save_options_menu", L"t_text1");
  mKeepText2 = Text(L"k_save_options_menu", L"t_text2");
}

qivgame::HRESULT CSaveOptionsMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  ReadTexts();
  SetChildText(L"Text2", L"");
  mAnimState = 0;
  SetVisible(0);
  return result;
}

void CSaveOptionsMenu::Show() {
  BeginOpen(1);
  SetVisible(1);
  mCountdown = kAnswerTime;
}

qivgame::HRESULT CSaveOptionsMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  // The countdown stands still during the animation, so the player has the full 15 seconds once
  // the form is at rest.
  if (mAnimState != 0) {
    (void)AnimateForm(dt, EscFormMotion());
    return 0;
  }
  mCountdown -= dt;
  if (mCountdown <= 0) {
    OnNo(nullptr);
    // Pinned to 0 after running out, so the text below does not show a negative number.
    mCountdown = 0;
  }
  const int seconds = static_cast<int>(RoundFloat(mCountdown));
  SetChildText(L"Text", mKeepText1 + L"\n " + std::to_wstring(seconds) + L" " + mKeepText2);
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnNo(nullptr);
  return result;
}

void CSaveOptionsMenu::ReLoadTexts() {
  qivgame::CGUIForm::ReLoadTexts();
  // The texts must be read before Update, which rebuilds the message from them; a dt of 0 leaves
  // the countdown as it is.
  ReadTexts();
  (void)Update(0, nullptr);
}

void CSaveOptionsMenu::OnYes(qivgame::CGUIBaseObject*) {
  CSaveOptionsMenu* self = gSaveOptionsMenu;
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gRenderParams = gNewRenderParams;
  gDisplayModeOnTrial = false;
  // A windowed mode leaves the profile's stored width and height as they were.
  if (gNewRenderParams.mFullScreen) {
    gUser.mVideoWidth = gNewRenderParams.mWidth;
    gUser.mVideoHeight = gNewRenderParams.mHeight;
  }
  gUser.mVideoFullScreen = gNewRenderParams.mFullScreen;
  gUser.mVideoWide = gNewRenderParams.mWide;
  if (gUserList) (void)gUserList->Store(gUser);
  SetConfig();
  gPendingGameState = gReturnGameState;
}

void CSaveOptionsMenu::OnNo(qivgame::CGUIBaseObject*) {
  CSaveOptionsMenu* self = gSaveOptionsMenu;
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gPendingGameState = GS_RESTORE_DISPLAY_MODE;
}
