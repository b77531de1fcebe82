/*
 * Runs a notice whose wording is picked at each opening from the profile's ghost count, while
 * loading and stepping go to CMenuForm's notice helpers.
 */
#include "Interface/BeyondMenu.h"

#include "Profiles/UserInfo.h"

CBeyondMenu* gBeyondMenu = nullptr;

CBeyondMenu::CBeyondMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CBeyondMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CBeyondMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!GetVisible()) return 0;
  return NoticeUpdate(dt, cursor, SMotion{});
}

void CBeyondMenu::Show() {
  BeginOpen(1);
  SetVisible(1);
  // Only a count of exactly 1 picks the first pair; 0 shows TextAll and TitleAll just as 5 does.
  const bool first = gUser.mGhosts == 1;
  ShowChild(GetChild(L"TextFirst"), first);
  ShowChild(GetChild(L"TitleFirst"), first);
  ShowChild(GetChild(L"TextAll"), !first);
  ShowChild(GetChild(L"TitleAll"), !first);
  (void)AnimateForm(0, SMotion{});
}
