#include "Interface/UserNameMenu.h"

#include <algorithm>

#include "AppSetting.h"
#include "Game.h"
#include "IniFile.h"
#include "Interface/UserMenu.h"
#include "Profiles/ProfileFolder.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "qivcore/Log.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CUserNameMenu* gUserNameMenu = nullptr;

namespace {
// Empty, or nothing a player would see: spaces of any width, blank fillers, invisible characters.
bool IsBlank(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return CProfileFolder::IsBlankLooking(c); });
}
}  // namespace

bool CUserNameMenu::IsUsableName(std::wstring_view name) {
  if (IsBlank(name) || name.size() > kMaxName) return false;
  for (wchar_t c : name) {
    if (c < 0x20 || c == 0x7F || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
    // A name that would look like another's, or turn the text after it around, on the screen and in its file.
    if (CProfileFolder::IsHiddenChar(c)) return false;
  }
  return true;
}

CUserNameMenu::CUserNameMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"UserNBCOk", &OnOk);
  (void)core->GetScript()->AddCommand(L"UserNBCCancel", &OnCancel);
}

qivgame::HRESULT CUserNameMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mEdit = Find<qivgame::CGUIEditBox>(L"EditName");
  mBtnOkName = GetChild(L"BOk");
  mBtnCancel = GetChild(L"BCancel");
  mRefused = GetChild(L"Refused");
  mRefusedBlank = GetChild(L"RefusedBlank");
  mFolderRefused = GetChild(L"FolderRefused");
  ShowRefused(false);
  if (mFolderRefused) mFolderRefused->SetVisible(0);
  mAnimState = 0;
  SetVisible(0);
  return result;
}

void CUserNameMenu::ShowRefused(bool shown) {
  if (!shown) mRefusedName.clear();
  if (mRefused) mRefused->SetVisible(shown ? 1 : 0);
}

void CUserNameMenu::Show() {
  ClearState();
  ShowRefused(false);
  mBlankAsked = false;
  if (mRefusedBlank) mRefusedBlank->SetVisible(0);
  // Said before the player types a name, not at the first save that fails.
  if (mFolderRefused) mFolderRefused->SetVisible(gUserList && gUserList->IsFolderRefused() ? 1 : 0);
  if (mEdit) {
    mEdit->SetText(L"");
    mEdit->SetFocus(1);
  }
  BeginOpen(1);
  SetVisible(1);
  if (mEdit) mEdit->SetText(Text(L"k_user_name", L"t_plyer"));
}

qivgame::HRESULT CUserNameMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  if (mEdit) mEdit->SetFocus(1);
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  if (mEdit && !mRefusedName.empty() && mEdit->GetText() != mRefusedName) ShowRefused(false);
  if (mEdit && mBtnOkName) {
    const std::wstring text = mEdit->GetText();
    const bool blank = IsBlank(text);
    const int enable = blank ? 0 : 1;
    if (mBtnOkName->GetEnable() != enable) mBtnOkName->SetEnable(enable);
    // OK does nothing for a name of blanks alone: the entry says why.
    if (!blank) mBlankAsked = false;
    const int said = blank && (!text.empty() || mBlankAsked) ? 1 : 0;
    if (mRefusedBlank && mRefusedBlank->GetVisible() != said) mRefusedBlank->SetVisible(said);
  }
  if (mAnimState == 0 && gGameState == GS_USER_NAME_FROM_LIST && KeyPressed(qivcore::VK_ESCAPE)) OnCancel(nullptr);
  return result;
}

void CUserNameMenu::OnOk(qivgame::CGUIBaseObject*) {
  CUserNameMenu* self = gUserNameMenu;
  if (!self || !self->mEdit || self->mAnimState != 0 || !gUserList) return;
  const std::wstring name = self->mEdit->GetText();
  if (!IsUsableName(name)) {
    if (IsBlank(name)) self->mBlankAsked = true;
    if (!IsBlank(name)) {
      QIV_INFO(L"Player name refused: it cannot be used as a file name.");
      // The entry stays open with the name in it: the player reads why, and a changed name hides it again.
      self->mRefusedName = name;
      self->ShowRefused(true);
    }
    return;
  }
  // In every flow a typed name never replaces a player that exists.
  if (gUserList->IsNameUsed(name.c_str())) {
    (void)self->Hide();
    gPendingGameState = GS_USER_EXIST;
    return;
  }
  if (!gUser.mName.empty()) (void)gUserList->Store(gUser);
  gUser = SUserInfo();
  gUser.mName = name;
  gUser.ResetProgress();
  (void)gUserList->Store(gUser);
  WriteCurrentPlayer();
  (void)self->Hide();
  if (gGameState == GS_USER_NAME_FROM_LIST) gPendingGameState = GS_USER_MENU;
  else if (gGameState == GS_USER_NAME_FIRST) gPendingGameState = GS_MAIN_MENU;
  else gPendingGameState = GS_GAME;
  RefreshMainMenuName();
}

void CUserNameMenu::OnCancel(qivgame::CGUIBaseObject*) {
  CUserNameMenu* self = gUserNameMenu;
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gPendingGameState = gGameState == GS_USER_NAME_FROM_LIST ? GS_USER_MENU : GS_MAIN_MENU;
}
