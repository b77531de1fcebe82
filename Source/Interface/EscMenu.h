// CEscMenu: the pause menu over a running game: continue, options, exit to the main menu.
#pragma once
#include "Interface/MenuForm.h"

class CEscMenu : public CMenuForm {
public:
  CEscMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  // At its place at once, without the opening.
  void ShowAtOnce();
  int Hide() { return BeginClose(-1); }

  static void OnContinue(qivgame::CGUIBaseObject* sender);
  static void OnOptions(qivgame::CGUIBaseObject* sender);
  static void OnExit(qivgame::CGUIBaseObject* sender);
};

extern CEscMenu* gEscMenu;
