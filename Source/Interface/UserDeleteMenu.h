// CUserDeleteMenu: asks before a player and its profile file are deleted.
#pragma once
#include <cstdint>
#include <string>

#include "Interface/MenuForm.h"

class CUserDeleteMenu : public CMenuForm {
public:
  CUserDeleteMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }
  // The player to delete: the profile of that id in the list; its label shows the name.
  void SetPlayer(const std::wstring& name, uint32_t listId);
  const std::wstring& GetName() const override { return mName; }

  static void OnOk(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);

private:
  std::wstring mName;
  uint32_t mListId = 0;
};

extern CUserDeleteMenu* gUserDeleteMenu;

