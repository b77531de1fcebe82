// CSelectDifficultyMenu: a new player's choice between the casual mode (tutorial hints on) and the expert
// mode (hints off); the game waits under it.
#pragma once
#include "Interface/ModalForm.h"

class CSelectDifficultyMenu : public CModalForm {
public:
  CSelectDifficultyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();

  static void OnCasual(qivgame::CGUIBaseObject* sender);
  static void OnExpert(qivgame::CGUIBaseObject* sender);

private:
  // Sets the profile's difficulty and tutorial flag and closes.
  static void Choose(int difficulty, int tutorial);
};

extern CSelectDifficultyMenu* gSelectDifficultyMenu;
