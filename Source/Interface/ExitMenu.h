// CExitMenu: the question asked before quitting, shown as a modal over whatever state is current.
#pragma once
#include "Interface/ModalForm.h"

class CExitMenu : public CModalForm {
public:
  CExitMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();

  static void OnYes(qivgame::CGUIBaseObject* sender);
  static void OnNo(qivgame::CGUIBaseObject* sender);

private:
};

extern CExitMenu* gExitMenu;
