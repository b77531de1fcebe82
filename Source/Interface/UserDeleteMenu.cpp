/*
 * Confirms and carries out the deletion of one player profile. SetPlayer must name the profile
 * before the question is answered, since OnOk works from the stored id. Both answers close the
 * form and return to the player list, and are ignored while it is moving.
 */
#include "Interface/UserDeleteMenu.h"

#include "AppSetting.h"
#include "Game.h"
#include "Interface/UserMenu.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CUserDeleteMenu* gUserDeleteMenu = nullptr;

CUserDeleteMenu::CUserDeleteMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"UserDBCOk", &OnOk);
  (void)core->GetScript()->AddCommand(L"UserDBCCancel", &OnCancel);
}

qivgame::HRESULT CUserDeleteMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  SetVisible(0);
  return result;
}

void CUserDeleteMenu::SetPlayer(const std::wstring& name, uint32_t listId) {
  mName = name;
  // The id decides what is deleted and the name is for display and the log. With id 0, OnOk
  // deletes nothing but still closes.
  mListId = listId;
  SetChildText(L"Name", name);
}

void CUserDeleteMenu::Show() {
  BeginOpen(1);
  SetVisible(1);
}

qivgame::HRESULT CUserDeleteMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  // Escape answers as Cancel does, unless the form's update has already begun closing.
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnCancel(nullptr);
  return result;
}

void CUserDeleteMenu::OnOk(qivgame::CGUIBaseObject*) {
  CUserDeleteMenu* self = gUserDeleteMenu;
  if (!self || self->mAnimState != 0) return;
  // The very profile of the row confirmed: others may bear the same name but for letter case.
  const bool current = gUserList && self->mListId != 0 && gUserList->IndexOfId(self->mListId) >= 0 &&
                       gUserList->IndexOfId(self->mListId) == CurrentPlayerIndex();
  // Whether this is the current player had to be settled above, because after the deletion the id
  // can no longer be looked up in the list.
  if (gUserList && self->mListId != 0) {
    // A failure is logged and does not stop the rest: the reset of gUser and the return to the
    // list still follow.
    if (!gUserList->DeleteProfile(self->mListId))
      QIV_ERROR(L"Delete player %s: its profile file was not removed.", self->mName);
  }
  if (current) {
    // Nothing of the deleted player stays; only the display and the volumes in force are kept.
    gUser = SUserInfo();
    CopyDisplayToProfile(gUser);
    gUser.mSoundVolume = gSoundVolume;
    gUser.mMusikVolume = gMusikVolume;
    gUser.mEffectVolume = gEffectVolume;
    RefreshMainMenuName();
  }
  // Cleared only now because the log message above uses the name; a zero id keeps a later OnOk
  // from acting on this profile again.
  self->mName.clear();
  self->mListId = 0;
  (void)self->Hide();
  gPendingGameState = GS_USER_MENU;
}

void CUserDeleteMenu::OnCancel(qivgame::CGUIBaseObject*) {
  CUserDeleteMenu* self = gUserDeleteMenu;
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gPendingGameState = GS_USER_MENU;
}
