#include "Interface/UserExistMenu.h"

#include "Game.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CUserExistMenu* gUserExistMenu = nullptr;

CUserExistMenu::CUserExistMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (core && core->GetScript()) (void)core->GetScript()->AddCommand(L"UserEBCOk", &OnOk);
}

qivgame::HRESULT CUserExistMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  SetVisible(0);
  return result;
}

void CUserExistMenu::Show() {
  BeginOpen(1);
  SetVisible(1);
}

qivgame::HRESULT CUserExistMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnOk(nullptr);
  return result;
}

void CUserExistMenu::OnOk(qivgame::CGUIBaseObject*) {
  CUserExistMenu* self = gUserExistMenu;
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gPendingGameState = GS_USER_MENU;
}
