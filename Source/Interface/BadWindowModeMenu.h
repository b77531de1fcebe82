// CBadWindowModeMenu: The notice shown when the full-screen box is clicked while no windowed mode fits the desktop.
#pragma once
#include "Interface/MenuForm.h"

class CBadWindowModeMenu : public CMenuForm {
public:
  CBadWindowModeMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CBadWindowModeMenu* gBadWindowModeMenu;
