// CUserNameMenuMnogo: The notice that the player list is full; OK returns to it.
#pragma once
#include "Interface/MenuForm.h"

class CUserNameMenuMnogo : public CMenuForm {
public:
  CUserNameMenuMnogo(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }

  static void OnOk(qivgame::CGUIBaseObject* sender);
};

extern CUserNameMenuMnogo* gUserNameMenuMnogo;
