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
  // The player to delete; its label shows the name. It hides the engine object's SetName on purpose: the
  // player's name is no name of the form's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void SetName(const std::wstring& name);
#pragma GCC diagnostic pop
  const std::wstring& GetName() const override { return mName; }

  static void OnOk(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);

private:
  std::wstring mName;
};

extern CUserDeleteMenu* gUserDeleteMenu;

