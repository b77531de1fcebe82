// CUserExistMenu: The notice that a typed player name is taken; OK returns to the player list.
#pragma once
#include "Interface/PlayerListNotice.h"

class CUserExistMenu : public CPlayerListNotice {
public:
  CUserExistMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  static void OnOk(qivgame::CGUIBaseObject* sender);
};

extern CUserExistMenu* gUserExistMenu;
