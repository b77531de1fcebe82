/*
 * Asks yes or no before the player switches between the two game parts. Show picks the text for
 * the current part, and Update first plays the open or close animation and then polls the two
 * buttons. Only Yes changes gUser.
 */
#include "Interface/WarningMenu.h"

#include "Game.h"
#include "Profiles/UserInfo.h"

CWarningMenu* gWarningMenu = nullptr;

CWarningMenu::CWarningMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CModalForm(core, parent) {}

qivgame::HRESULT CWarningMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = CModalForm::LoadProperty(element, flags, flags1, flags2);
  mBtnYes = GetChild(L"BYes");
  mBtnNo = GetChild(L"BNo");
  mLblToBonus = GetChild(L"Text1");
  mLblToMain = GetChild(L"Text2");
  return result;
}

void CWarningMenu::Show() {
  BeginOpen(1);
  gPendingGameState = gGameState;
  SetVisible(1);
  if (gUser.mGamePart == 1 || gUser.mGamePart == 2) {
    ShowChild(mLblToBonus, gUser.mGamePart == 1);
    ShowChild(mLblToMain, gUser.mGamePart == 2);
  }
}

qivgame::HRESULT CWarningMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    SMotion m;
    m.mHandOff = true;
    if (AnimateForm(dt, m) == kClosed) SetVisible(0);
    return 0;
  }
  if (UpdateClicked(mBtnYes, dt, cursor)) {
    // The reset comes first, so the part and step set below survive it. From part 1 the player
    // goes to part 2 at Step_004; from any other value to part 1.
    gUser.ResetProgress();
    gPendingGameState = GS_GAME;
    if (gUser.mGamePart == 1) {
      gUser.mGamePart = 2;
      gUser.mStepName = L"Step_004";
    } else {
      gUser.mGamePart = 1;
    }
    (void)Hide();
    return 0;
  }
  if (UpdateClicked(mBtnNo, dt, cursor)) (void)Hide();
  return 0;
}
