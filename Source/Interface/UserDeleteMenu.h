// CUserDeleteMenu: asks before a player and its profile file are deleted.
#pragma once
#include <string>

#include "Interface/MenuForm.h"

class CUserDeleteMenu : public CMenuForm {
public:
  CUserDeleteMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
  // The player to delete; its label shows the name.
  void SetName(const std::wstring& name);
  const std::wstring& GetName() const { return mName; }

  static void OnOk(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);

private:
  std::wstring mName;
};

extern CUserDeleteMenu* gUserDeleteMenu;

