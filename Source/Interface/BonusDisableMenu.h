// CBonusDisableMenu: The notice that the bonus chapter is not open yet (an OK button).
#pragma once
#include "Interface/MenuForm.h"

class CBonusDisableMenu : public CMenuForm {
public:
  CBonusDisableMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CBonusDisableMenu* gBonusDisableMenu;
