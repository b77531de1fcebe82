/*
 * Binds the shared notice behaviour to one form with the default motion: it scales and fades in
 * place and is hidden once closed.
 */
#include "Interface/NoSoundMenu.h"

CNoSoundMenu* gNoSoundMenu = nullptr;

CNoSoundMenu::CNoSoundMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CNoSoundMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CNoSoundMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, SMotion{}); }

void CNoSoundMenu::Show() { NoticeShow(SMotion{}); }
