// CUserExistMenu: The notice that a typed player name is taken; OK returns to the player list.
#pragma once
#include "Interface/MenuForm.h"

class CUserExistMenu : public CMenuForm {
public:
  CUserExistMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }

  static void OnOk(qivgame::CGUIBaseObject* sender);
};

extern CUserExistMenu* gUserExistMenu;
