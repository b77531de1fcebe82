/*
 * Runs the menu shown over a paused game and turns its choices into the next game state. The
 * constructor registers three script commands, whose static handlers reach the menu through
 * gEscMenu; Escape takes the same path as continuing. A handler starts the closing with Hide and
 * then leaves its target in gPendingGameState. While mAnimState is not 0, Update only animates and
 * the handlers do nothing, so one choice cannot be followed by another during the motion.
 */
#include "Interface/EscMenu.h"

#include "Game.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CEscMenu* gEscMenu = nullptr;

CEscMenu::CEscMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"EscBCContinue", &OnContinue);
  (void)core->GetScript()->AddCommand(L"EscBCOptions", &OnOptions);
  (void)core->GetScript()->AddCommand(L"EscBCExit", &OnExit);
}

qivgame::HRESULT CEscMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  LoadDim();  // the paused game waits darkened under the menu
  SetVisible(0);
  return result;
}

void CEscMenu::Show() {
  SetPosition3D({-412, 0, -216});
  SetVisible(1);
  BeginOpen(1);
}

// Puts the menu straight into the state in which an opening ends: home position, full alpha and
// scale, and no motion left to run.
void CEscMenu::ShowAtOnce() {
  ClearState();
  SetVisible(1);
  SetPosition3D(kHome);
  SetAlpha(1);
  SetScaleX(1);
  SetScaleZ(1);
  mAnimState = 0;
  mEase = 1;
}

qivgame::HRESULT CEscMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, EscFormMotion());
    return 0;
  }
  if (KeyPressed(qivcore::VK_ESCAPE)) OnContinue(nullptr);
  // The state is tested again because OnContinue may just have started the closing.
  return mAnimState == 0 ? qivgame::CGUIForm::Update(dt, cursor) : 0;
}

void CEscMenu::OnContinue(qivgame::CGUIBaseObject*) {
  if (!gEscMenu || gEscMenu->mAnimState != 0) return;
  (void)gEscMenu->Hide();
  gPendingGameState = GS_CONTINUE_GAME;
}

void CEscMenu::OnOptions(qivgame::CGUIBaseObject*) {
  if (!gEscMenu || gEscMenu->mAnimState != 0) return;
  (void)gEscMenu->Hide();
  // Records this menu as the state to return to from the options.
  gReturnGameState = GS_ESC_MENU;
  gPendingGameState = GS_OPTIONS;
}

void CEscMenu::OnExit(qivgame::CGUIBaseObject*) {
  if (!gEscMenu || gEscMenu->mAnimState != 0) return;
  (void)gEscMenu->Hide();
  gPendingGameState = GS_EXIT_TO_MENU;
}
