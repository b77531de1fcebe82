/*
 * Shows one of the notice's texts, chosen from the counters in gUser, and stores the profile on
 * opening.
 */
#include "Interface/WinMenu.h"

#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"

CWinMenu* gWinMenu = nullptr;

CWinMenu::CWinMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CWinMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CWinMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, SMotion{}); }

void CWinMenu::Show() {
  BeginOpen(1);
  SetVisible(1);
  // Moving the value from 1 to 2 makes the bonus text a one-time choice; the Store below keeps
  // that.
  if (gUser.mBonusDoneNotice == 1) {
    gUser.mBonusDoneNotice = 2;
    ShowChild(GetChild(L"Text"), false);
    ShowChild(GetChild(L"Text2"), true);
    ShowChild(GetChild(L"TextZE"), false);
  }
  // Tested second, so this text wins when both conditions hold.
  if (gUser.mStoryDoneCount == 1) {
    ShowChild(GetChild(L"Text"), true);
    ShowChild(GetChild(L"Text2"), false);
    ShowChild(GetChild(L"TextZE"), false);
  }
  if (gUserList) (void)gUserList->Store(gUser);
}
