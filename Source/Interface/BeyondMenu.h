// CBeyondMenu: the ghost notice of play, for the first ghost found and for the last of all.
#pragma once
#include "Interface/MenuForm.h"

class CBeyondMenu : public CMenuForm {
public:
  CBeyondMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  // The first ghost's texts when the profile has one ghost, else those of all ghosts.
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CBeyondMenu* gBeyondMenu;
