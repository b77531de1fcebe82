/*
 * Runs the notice's OK handler: the constructor hands OnOk to the base class, and OnOk closes the
 * global instance.
 */
#include "Interface/UserNameMenuMnogo.h"

CUserNameMenuMnogo* gUserNameMenuMnogo = nullptr;

CUserNameMenuMnogo::CUserNameMenuMnogo(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent)
    : CPlayerListNotice(core, parent, L"UserNameMenuMnogoBCOk", &OnOk) {}

void CUserNameMenuMnogo::OnOk(qivgame::CGUIBaseObject*) { Close(gUserNameMenuMnogo); }
