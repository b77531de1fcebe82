// CGameMsgWnd: the title-and-message window the extras gallery and the strategy guide open over themselves.
// Its owner passes its update to it and draws it last while it is visible. States: -1 hidden, 1 opening,
// 2 open, 3 closing.
#pragma once
#include <string>

#include "Interface/MenuForm.h"

class CGameMsgWnd : public CMenuForm {
public:
  CGameMsgWnd(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;

  // Both texts from the text manager's section.
  void ShowMessage(const std::wstring& section, const std::wstring& titleKey, const std::wstring& messageKey);
  // raw 0: both keys in the form's own text section; raw 1: the message is shown as given.
  void ShowText(const std::wstring& titleKey, const std::wstring& message, int raw);
  int Hide();
  int GetState() const { return mState; }
  const std::wstring& GetMessageText() const { return mMessage; }

private:
  void Open(const std::wstring& title, const std::wstring& message);
  static void OnClose(qivgame::CGUIBaseObject* sender);

  int mState = -1;
  std::wstring mMessage;
  qivgame::CGUIBaseObject* mLblTitleWnd = nullptr;
  qivgame::CGUIBaseObject* mLblMessage = nullptr;
};

extern CGameMsgWnd* gGameMsgWnd;
