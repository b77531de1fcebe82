/*
 * Runs a plain notice form on CMenuForm's notice helpers; opening and updating both pass a default
 * SMotion, so the form sets no motion of its own.
 */
#include "Interface/BonusDisableMenu.h"

CBonusDisableMenu* gBonusDisableMenu = nullptr;

CBonusDisableMenu::CBonusDisableMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CBonusDisableMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CBonusDisableMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, SMotion{}); }

void CBonusDisableMenu::Show() { NoticeShow(SMotion{}); }
