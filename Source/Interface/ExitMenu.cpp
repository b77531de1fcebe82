/*
 * Asks whether to quit and turns the answer into the pending game state: Yes sets GS_EXIT, No puts
 * the current state back, and both start the closing motion, whose end in Update clears
 * gExitMenuShown.
 */
#include "Interface/ExitMenu.h"

#include "Game.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CExitMenu* gExitMenu = nullptr;

CExitMenu::CExitMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CModalForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"ExitBCYes", &OnYes);
  (void)core->GetScript()->AddCommand(L"ExitBCNo", &OnNo);
}

void CExitMenu::Show() {
  SetPosition3D({4, 0, 584});
  SetVisible(1);
  BeginOpen(1);
}

qivgame::HRESULT CExitMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    SMotion m;
    m.mMove = true;
    m.mOpenFrom = {4, 0, 584};
    m.mCloseTo = {-512, 0, 4};
    m.mHandOff = true;
    if (AnimateForm(dt, m) == kClosed) gExitMenuShown = 0;
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  // The form update above may already have begun the closing through a button, so mAnimState is
  // tested again before Escape counts as No.
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnNo(nullptr);
  return result;
}

void CExitMenu::OnYes(qivgame::CGUIBaseObject*) {
  if (!gExitMenu || gExitMenu->mAnimState != 0) return;
  (void)gExitMenu->Hide();
  gPendingGameState = GS_EXIT;
}

void CExitMenu::OnNo(qivgame::CGUIBaseObject*) {
  if (!gExitMenu || gExitMenu->mAnimState != 0) return;
  gPendingGameState = gGameState;
  (void)gExitMenu->Hide();
}
