/*
 * Connects the shared player-list notice to its OK command, which closes the gUserExistMenu
 * instance.
 */
#include "Interface/UserExistMenu.h"

CUserExistMenu* gUserExistMenu = nullptr;

CUserExistMenu::CUserExistMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent)
    : CPlayerListNotice(core, parent, L"UserEBCOk", &OnOk) {}

void CUserExistMenu::OnOk(qivgame::CGUIBaseObject*) { Close(gUserExistMenu); }
