// CWallpaperMenu: The notice that a wallpaper was set (an OK button).
#pragma once
#include "Interface/MenuForm.h"

class CWallpaperMenu : public CMenuForm {
public:
  CWallpaperMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
};

extern CWallpaperMenu* gWallpaperMenu;
