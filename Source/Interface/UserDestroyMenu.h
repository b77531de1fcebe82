// CUserDestroyMenu: the notice that a profile file could not be read; names the file without its extension.
#pragma once
#include <string>

#include "Interface/MenuForm.h"

class CUserDestroyMenu : public CMenuForm {
public:
  CUserDestroyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show(const std::wstring& fileName);
  int Hide() { return BeginClose(-1); }
};

extern CUserDestroyMenu* gUserDestroyMenu;
