// CUserNameMenuMnogo: The notice that the player list is full; OK returns to it.
#pragma once
#include "Interface/PlayerListNotice.h"

class CUserNameMenuMnogo : public CPlayerListNotice {
public:
  CUserNameMenuMnogo(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  static void OnOk(qivgame::CGUIBaseObject* sender);
};

extern CUserNameMenuMnogo* gUserNameMenuMnogo;
