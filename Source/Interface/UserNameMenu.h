// CUserNameMenu: the name entry for a new player, opened from the player list, by Play without a player, or
// when no player exists at all.
#pragma once
#include <string>
#include <string_view>

#include "Interface/MenuForm.h"

namespace qivgame {
class CGUIEditBox;
}

class CUserNameMenu : public CMenuForm {
public:
  CUserNameMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }

  // The longest name a profile file keeps.
  static constexpr size_t kMaxName = 259;
  // True for a name a player can have: not empty, not only blank-looking characters, at most kMaxName
  // characters, none of \ / : * ? " < > | or a control character (it must be usable as a file name), and
  // no hidden character that would make it look like another name.
  static bool IsUsableName(std::wstring_view name);

  static void OnOk(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);

private:
  qivgame::CGUIEditBox* mEdit = nullptr;
  qivgame::CGUIBaseObject* mBtnOkName = nullptr;
  qivgame::CGUIBaseObject* mBtnCancel = nullptr;
  // Says why OK refused the name in the entry; shown until the name is changed.
  qivgame::CGUIBaseObject* mRefused = nullptr;
  std::wstring mRefusedName;
  void ShowRefused(bool shown);
  // Says that a name of blanks alone is none: shown while the entry holds one, or after OK on an empty entry.
  qivgame::CGUIBaseObject* mRefusedBlank = nullptr;
  bool mBlankAsked = false;
  // Says that the players' folder is refused (a link, or it cannot be made): the new player is not saved.
  qivgame::CGUIBaseObject* mFolderRefused = nullptr;
};

extern CUserNameMenu* gUserNameMenu;
