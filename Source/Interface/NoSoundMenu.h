// CNoSoundMenu: The notice the main menu shows when the sound system has no sound device.
#pragma once
#include "Interface/MenuForm.h"

class CNoSoundMenu : public CMenuForm {
public:
  CNoSoundMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CNoSoundMenu* gNoSoundMenu;
