// CUserMenu: the list of players; choose one, create a new one or delete one.
#pragma once
#include "Interface/MenuForm.h"

namespace qivgame {
class CGUIListBox;
}

class CUserMenu : public CMenuForm {
public:
  CUserMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  // Fills the list from the profiles, one row a profile in the list's order, and selects the current player;
  // without one the first player becomes current.
  void RefreshList();
  int Hide() { return BeginClose(-1); }

  // The most players the list creates.
  static constexpr int kMaxPlayers = 9;

  static void OnOk(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);
  static void OnCreate(qivgame::CGUIBaseObject* sender);
  static void OnDelete(qivgame::CGUIBaseObject* sender);
  static void OnListDelete(qivgame::CGUIBaseObject* sender, int item);

private:
  qivgame::CGUIListBox* mList = nullptr;
};

extern CUserMenu* gUserMenu;

// Makes the profile at `index` of the list current (copied into gUser after the current one is stored) and
// writes "PlayerName"; false when the list has no such profile.
bool MakePlayerCurrent(int index);
// The row of the list that is the current player (the profile gUser came from), or -1.
int CurrentPlayerIndex();
// Writes the current player to game.ini: "PlayerName" and, so that the next start finds this very profile among
// names alike, "PlayerFile" (the name of its file).
void WriteCurrentPlayer();
// The main menu shows the current player's name again.
void RefreshMainMenuName();
