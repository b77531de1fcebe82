/*
 * A plain notice on top of the CMenuForm helpers: loading, per-frame update and opening all go to
 * the shared notice code, with a default SMotion in both Update and Show.
 */
#include "Interface/WallpaperMenu.h"

CWallpaperMenu* gWallpaperMenu = nullptr;

CWallpaperMenu::CWallpaperMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

qivgame::HRESULT CWallpaperMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CWallpaperMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, SMotion{}); }

void CWallpaperMenu::Show() { NoticeShow(SMotion{}); }
