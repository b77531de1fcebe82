/*
 * Loads, opens and steps a notice form through CMenuForm's shared notice helpers, handing the same
 * NoticeMotion() to the opening and to each later update.
 */
#include "Interface/BadWindowModeMenu.h"

CBadWindowModeMenu* gBadWindowModeMenu = nullptr;

CBadWindowModeMenu::CBadWindowModeMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CBadWindowModeMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CBadWindowModeMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, NoticeMotion()); }

void CBadWindowModeMenu::Show() { NoticeShow(NoticeMotion()); }
