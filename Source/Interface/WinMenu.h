// CWinMenu: the end-of-game notice the main menu shows after the story or the bonus chapter was completed.
#pragma once
#include "Interface/MenuForm.h"

class CWinMenu : public CMenuForm {
public:
  CWinMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  // Chooses the first-completion or the bonus text and stores the profile.
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CWinMenu* gWinMenu;
