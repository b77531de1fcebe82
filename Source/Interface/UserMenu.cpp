/*
 * Lets the player choose, create or delete a profile and keeps gUser, the list box and the ini
 * file in step. Rows follow the indices of gUserList, so a selected row can be passed straight to
 * MakePlayerCurrent, which saves the outgoing player, loads the new one and records it. The
 * handlers work on gUserMenu, set gPendingGameState to name the next screen and hide the form;
 * they do nothing while it is animating.
 */
#include "Interface/UserMenu.h"

#include <algorithm>

#include "Game.h"
#include "IniFile.h"
#include "Interface/MainMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "qivcore/Strings.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CUserMenu* gUserMenu = nullptr;

bool MakePlayerCurrent(int index) {
  if (!gUserList) return false;
  SUserInfo found;
  // The new profile is read first, so a bad index leaves gUser and the ini file unchanged.
  if (!gUserList->Get(index, found)) return false;
  // The outgoing player's data is stored before gUser is overwritten, unless there is no player or
  // the same one is chosen again.
  if (!gUser.mName.empty() && CurrentPlayerIndex() != index) (void)gUserList->Store(gUser);
  gUser = found;
  WriteCurrentPlayer();
  return true;
}

void WriteCurrentPlayer() {
  // The file name is recorded beside the player name, as names alone may not tell two profiles
  // apart.
  const std::wstring file = gUserList ? gUserList->GetFileNameOf(gUser) : std::wstring();
  (void)CIniFile(gIniFileName)
      .WriteValues(L"Game", {},
                   {{L"PlayerName", CIniFile::StringText(gUser.mName)}, {L"PlayerFile", CIniFile::StringText(file)}});
}

int CurrentPlayerIndex() {
  if (!gUserList || gUser.mName.empty()) return -1;
  // The list id is preferred because names can be alike; a profile with id 0 is looked up by name.
  if (gUser.mListId != 0) return gUserList->IndexOfId(gUser.mListId);
  SUserInfo ignored;
  return gUserList->Find(gUser.mName.c_str(), ignored);
}

void RefreshMainMenuName() {
  if (gMainMenu) gMainMenu->UpdatePlayerName();
}

CUserMenu::CUserMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  qivgame::CScriptFunctions& script = *core->GetScript();
  (void)script.AddCommand(L"UserBCOk", &OnOk);
  (void)script.AddCommand(L"UserBCCancel", &OnCancel);
  (void)script.AddCommand(L"UserBCCreate", &OnCreate);
  (void)script.AddCommand(L"UserBCDelete", &OnDelete);
  (void)script.AddCommand(L"UserLBDelete", &OnListDelete);
}

qivgame::HRESULT CUserMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mList = Find<qivgame::CGUIListBox>(L"ListName");
  mAnimState = 0;
  LoadDim();
  SetVisible(0);
  return result;
}

void CUserMenu::Show() {
  ClearState();
  RefreshList();
  BeginOpen(1);
  SetVisible(1);
}

void CUserMenu::RefreshList() {
  if (!mList || !gUserList) return;
  // A list left empty by a refused folder says so, rather than looking like a game nobody has played.
  if (qivgame::CGUIBaseObject* refused = GetChild(L"FolderRefused"))
    refused->SetVisible(gUserList->IsFolderRefused() ? 1 : 0);
  // Row i is the profile at index i of the list: rows alike in name stay apart.
  mList->ClearItems();
  for (int i = 0; i < gUserList->GetCount(); ++i) {
    SUserInfo user;
    if (gUserList->Get(i, user)) (void)mList->AddItem(user.mName);
  }
  const int current = CurrentPlayerIndex();
  mList->SetSelected(current);
  // Stops when the current player has a row or there are no rows at all. Otherwise the first
  // profile becomes current, so a filled list does not stay without a player.
  if (current >= 0 || mList->GetCountItems() == 0) return;
  mList->SetSelected(0);
  if (MakePlayerCurrent(0)) RefreshMainMenuName();
}

qivgame::HRESULT CUserMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  // Keys are read after the form's update, which may itself have begun closing. One key acts per
  // frame: Escape comes before Return, and Return before the arrows.
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnCancel(nullptr);
  else if (mAnimState == 0 && KeyPressed(qivcore::VK_RETURN)) OnOk(nullptr);
  else if (mAnimState == 0 && mList && mList->GetCountItems() > 0) {
    // The arrows move the choice through a list longer than its box, which scrolls with it.
    const int step = KeyPressed(qivcore::VK_DOWN) ? 1 : KeyPressed(qivcore::VK_UP) ? -1 : 0;
    // No selection counts as row 0, so Down then goes to row 1. The ends do not wrap: with three
    // rows, Down on row 2 stays there.
    if (step != 0)
      mList->SetSelected(std::clamp(std::max(mList->GetSelected(), 0) + step, 0, mList->GetCountItems() - 1));
  }
  return result;
}

void CUserMenu::OnOk(qivgame::CGUIBaseObject*) {
  CUserMenu* self = gUserMenu;
  if (!self || !self->mList || self->mAnimState != 0) return;
  // With no profiles to choose from, OK leads to entering a first name. Clearing gUser.mName makes
  // CurrentPlayerIndex report -1 and keeps MakePlayerCurrent from storing the old player.
  if (self->mList->GetCountItems() == 0) {
    gPendingGameState = GS_USER_NAME_FIRST;
    gUser.mName.clear();
  } else {
    if (self->mList->GetSelected() < 0) self->mList->SetSelected(0);
    // Returning before Hide keeps the menu open when the profile cannot be fetched.
    if (!MakePlayerCurrent(self->mList->GetSelected())) return;
    gPendingGameState = GS_MAIN_MENU;
  }
  (void)self->Hide();
  RefreshMainMenuName();
}

void CUserMenu::OnCancel(qivgame::CGUIBaseObject*) {
  CUserMenu* self = gUserMenu;
  if (!self || !self->mList || self->mAnimState != 0) return;
  if (self->mList->GetCountItems() == 0) {
    gPendingGameState = GS_USER_NAME_FIRST;
    gUser.mName.clear();
    (void)self->Hide();
    RefreshMainMenuName();
    return;
  }
  // Cancel still needs a valid player to return with, so if the current one is not in the list the
  // first row is taken.
  if (CurrentPlayerIndex() < 0) {
    self->mList->SetSelected(0);
    if (!MakePlayerCurrent(0)) return;
  }
  gPendingGameState = GS_MAIN_MENU;
  (void)self->Hide();
  RefreshMainMenuName();
}

void CUserMenu::OnCreate(qivgame::CGUIBaseObject*) {
  CUserMenu* self = gUserMenu;
  if (!self || self->mAnimState != 0) return;
  // Counts the rows shown, or the profiles themselves when the form has no list box. At
  // kMaxPlayers or above the full-list state is requested instead of name entry.
  const int count = self->mList ? self->mList->GetCountItems() : (gUserList ? gUserList->GetCount() : 0);
  gPendingGameState = count >= kMaxPlayers ? GS_USER_NAME_MNOGO : GS_USER_NAME_FROM_LIST;
  (void)self->Hide();
}

void CUserMenu::OnDelete(qivgame::CGUIBaseObject* sender) {
  // Passes the selected row to the list's own delete handler, which checks the range and the
  // animation state.
  if (gUserMenu && gUserMenu->mList && gUserMenu->mList->GetSelected() >= 0)
    OnListDelete(sender, gUserMenu->mList->GetSelected());
}

void CUserMenu::OnListDelete(qivgame::CGUIBaseObject*, int item) {
  CUserMenu* self = gUserMenu;
  if (!self || !self->mList || item < 0 || item >= self->mList->GetCountItems() || self->mAnimState != 0) return;
  SUserInfo user;
  if (!gUserDeleteMenu || !gUserList || !gUserList->Get(item, user)) return;
  // The id goes along with the name so that the right one of two like-named profiles is deleted.
  // Nothing is removed here; that waits for the confirmation form.
  gUserDeleteMenu->SetPlayer(user.mName, user.mListId);
  gPendingGameState = GS_USER_DELETE;
  (void)self->Hide();
}
