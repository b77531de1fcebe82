/*
 * Shows a notice about unreadable profile files, leaving loading and animation to the shared
 * notice helpers and building the displayed name itself.
 */
#include "Interface/UserDestroyMenu.h"

#include <vector>

#include "Utils.h"

CUserDestroyMenu* gUserDestroyMenu = nullptr;

CUserDestroyMenu::CUserDestroyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent)
    : CMenuForm(core, parent) {}

qivgame::HRESULT CUserDestroyMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  return LoadNotice(element, flags, flags1, flags2);
}

qivgame::HRESULT CUserDestroyMenu::Update(float dt, qivgame::CMouseCursor* cursor) { return NoticeUpdate(dt, cursor, NoticeMotion()); }

void CUserDestroyMenu::Show(const std::wstring& fileName, int count) {
  NoticeShow(NoticeMotion());
  std::vector<std::wstring> pieces;
  SplitString(fileName, L".", pieces);
  std::wstring name;
  // Takes the first non-empty piece, so "Anna.dat" gives "Anna" and "a.b.dat" gives just "a".
  for (const std::wstring& piece : pieces) {
    if (!piece.empty()) {
      name = piece;
      break;
    }
  }
  // The named file is not counted again: a count of 3 adds " (+2)".
  if (count > 1) name += L" (+" + std::to_wstring(count - 1) + L")";
  SetChildText(L"Name", name);
}
