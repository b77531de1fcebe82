// CUserDestroyMenu: the notice that profile files could not be read; names the first file without its
// extension and, when there were more, how many others.
#pragma once
#include <string>

#include "Interface/MenuForm.h"

class CUserDestroyMenu : public CMenuForm {
public:
  CUserDestroyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  // `count` files could not be read, the first of them `fileName`.
  void Show(const std::wstring& fileName, int count = 1);
  int Hide() { return BeginClose(-1); }
};

extern CUserDestroyMenu* gUserDestroyMenu;
