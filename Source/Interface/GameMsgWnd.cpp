/*
 * Shows a title and a message in a form that is animated open and shut over another menu.
 * ShowMessage and ShowText both end in Open, which fills the labels and starts the opening; Update
 * then steps the shared animation and moves mState on when it reports an end. The form's own
 * update, and with it the cursor, runs only in the open state, so the controls do not react while
 * the window moves.
 */
#include "Interface/GameMsgWnd.h"

#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CGameMsgWnd* gGameMsgWnd = nullptr;

CGameMsgWnd::CGameMsgWnd(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (core && core->GetScript()) (void)core->GetScript()->AddCommand(L"GameMsgWnd_CloseWnd", &OnClose);
}

qivgame::HRESULT CGameMsgWnd::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  // The result is the base form's alone: a missing label is logged but does not change it.
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mLblTitleWnd = GetChild(L"GameMsgWnd_LTitleWnd");
  mLblMessage = GetChild(L"GameMsgWnd_LGameMsg");
  // A window without its labels still opens and closes; what it cannot show is told once.
  for (const auto& [child, name] : {std::pair{mLblTitleWnd, L"GameMsgWnd_LTitleWnd"}, std::pair{mLblMessage, L"GameMsgWnd_LGameMsg"}})
    if (!child) QIV_ERROR(L"Message window: no control %s in %s.", name, mFormFile.c_str());
  mState = -1;
  LoadDim();  // over the gallery or the guide, which wait darkened behind it
  SetVisible(0);
  return result;
}

void CGameMsgWnd::Open(const std::wstring& title, const std::wstring& message) {
  if (mLblTitleWnd) mLblTitleWnd->SetText(title);
  if (mLblMessage) mLblMessage->SetText(message);
  mMessage = message;
  mAnimPhase = 0;
  mEase = 0;
  mAnimState = 1;
  mState = 1;
  PlaySound(L"I_Otkrytie_okna");
  SetVisible(1);
  (void)AnimateForm(0, SMotion{});
}

void CGameMsgWnd::ShowMessage(const std::wstring& section, const std::wstring& titleKey, const std::wstring& messageKey) {
  ClearState();
  Open(Text(section, titleKey), Text(section, messageKey));
}

void CGameMsgWnd::ShowText(const std::wstring& titleKey, const std::wstring& message, int raw) {
  // Any value other than 0 shows the message as given; the title is a key in both cases.
  if (raw == 0) {
    ShowMessage(GetDefaultKeyText(), titleKey, message);
    return;
  }
  Open(Text(GetDefaultKeyText(), titleKey), message);
}

// Tests no state itself. OnClose calls it only from the open state, so a second press during the
// closing does not start the animation over.
int CGameMsgWnd::Hide() {
  ClearState();
  mAnimPhase = 0;
  mAnimState = -1;
  mState = 3;
  PlaySound(L"I_Zakrytie_okna");
  return 1;
}

qivgame::HRESULT CGameMsgWnd::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mState == 1 || mState == 3) {
    // The shared animation hides the form at the end of closing.
    const int ended = AnimateForm(dt, SMotion{});
    if (ended == kOpened) mState = 2;
    else if (ended == kClosed) mState = -1;
    return 0;
  }
  if (mState == 2) return qivgame::CGUIForm::Update(dt, cursor);
  return 0;
}

void CGameMsgWnd::OnClose(qivgame::CGUIBaseObject*) {
  if (gGameMsgWnd && gGameMsgWnd->mState == 2) (void)gGameMsgWnd->Hide();
}
