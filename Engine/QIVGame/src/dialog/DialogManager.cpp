// The dialog manager: the dialogs file, the running balloon with its fades and time, the waiting ones.
#include "qivgame/DialogManager.h"

#include <algorithm>

#include "core/Xml.h"
#include "qivcore/Log.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GameCore.h"

namespace qivgame {

// One dialog of the file: its controls as a form, and how its text is shown.
class CDialogForm : public CGUIForm {
public:
  using CGUIForm::CGUIForm;

  // The base call comes first because it creates the controls, and the text label is looked up
  // among them below. Negative times are raised to 0, which the phases treat as no fade or no
  // wait.
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override {
    const HRESULT r = CGUIForm::LoadProperty(element, flags, flags1, flags2);
    if (qivcore::Failed(r)) return r;
    // Without its own KeyText the dialog takes its default section, or the manager's, which Load
    // reads before the dialogs.
    mKey.KeyText = xml::GetString(element, "KeyText", GetDefaultKeyText());
    mKey.NameText = xml::GetString(element, "Key");
    mText = xml::GetString(element, "Text");
    mTime = std::max(0.0f, xml::GetFloat(element, "Time", 3.0f));
    mTimePerChar = std::max(0.0f, xml::GetFloat(element, "TimePerChar", 0.0f));
    mMaxTime = std::max(0.0f, xml::GetFloat(element, "MaxTime", 0.0f));
    mFadeIn = std::max(0.0f, xml::GetFloat(element, "FadeIn", 0.25f));
    mFadeOut = std::max(0.0f, xml::GetFloat(element, "FadeOut", 0.25f));
    mQueue = xml::GetInt(element, "Queue", 1) != 0;
    mClickClose = xml::GetInt(element, "ClickClose", 1) != 0;
    const std::wstring label = xml::GetString(element, "TextLabel", L"LText");
    mLabel = GetChild(label);
    if (!mLabel) QIV_WARN(L"Dialog %s: no text label %s; its texts are not shown.", mName, label);
    // Runs after Text is read, so a text found under the key replaces the attribute, and a missing
    // one leaves it in place.
    ReLoadOwnText();
    // A dialog stays hidden until Begin shows it.
    SetVisible(0);
    return 1;
  }

  std::wstring GetDefaultKeyText() const override {
    if (!mDefaultKeyText.empty() || !mParent) return mDefaultKeyText;
    return mParent->GetDefaultKeyText();
  }

  void ReLoadOwnText() {
    if (mKey.NameText.empty() || !mGameCore || !mGameCore->GetTextManager()) return;
    const std::wstring& text = mGameCore->GetTextManager()->GetText(mKey);
    if (!text.empty()) mText = text;
  }

  void ShowText(const std::wstring& text) {
    if (mLabel) mLabel->SetText(text);
  }

  // How long a text stays at full opacity.
  float ShowTime(const std::wstring& text) const {
    // With Time 3 and TimePerChar 0.05, a text of 100 characters stays for 5; a MaxTime of 4 cuts
    // that to 4, while a MaxTime of 0 sets no limit.
    const float time = std::max(mTime, static_cast<float>(text.size()) * mTimePerChar);
    return mMaxTime > 0 ? std::min(time, mMaxTime) : time;
  }

  SInitInfoKeyText mKey;  // the dialog's own text
  std::wstring mText;
  float mTime = 3, mTimePerChar = 0, mMaxTime = 0, mFadeIn = 0.25f, mFadeOut = 0.25f;
  bool mQueue = true, mClickClose = true;
  CGUIBaseObject* mLabel = nullptr;  // a child
};

CDialogManager::CDialogManager(CGameCore* core) : CGUIBaseObject(core, nullptr) {}

CDialogManager::~CDialogManager() = default;

// Whatever was loaded before is released first, so a failed load leaves the manager empty rather
// than with the old dialogs. mFile is set at the end, on success.
HRESULT CDialogManager::Load(const wchar_t* file, DWORD flags) {
  const std::wstring path = file ? file : L"";
  Release(0);
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(path, doc, error)) {
    QIV_ERROR(L"Load dialogs %s: %s.", path, error);
    return qivcore::E_FAIL;
  }
  TiXmlElement* root = doc.RootElement();
  if (!xml::NameIs(root, "Dialogs")) {
    QIV_ERROR(L"Load dialogs %s: the root element is not Dialogs.", path);
    return qivcore::E_FAIL;
  }
  CGUIBaseObject::LoadProperty(root, 0, flags, 0);
  // The model file and text section are read before the loop, since dialogs ask their parent for
  // both while they load.
  mOwnModelFile = xml::GetString(root, "FileModel", mOwnModelFile);
  mDefaultKeyText = xml::GetString(root, "DefaultKeyText");
  for (TiXmlElement* e = xml::FirstChild(root, "Dialog"); e; e = xml::NextSibling(e, "Dialog")) {
    const std::wstring name = xml::GetString(e, "Name");
    if (name.empty()) {
      QIV_WARN(L"Dialogs %s: a dialog without Name is skipped.", path);
      continue;
    }
    // The check looks at mDialogs, so a dialog that failed to load does not block a later one of
    // the same name.
    if (FindDialog(name)) {
      QIV_WARN(L"Dialogs %s: dialog %s is defined again; the first is kept.", path, name);
      continue;
    }
    // mChildren owns the dialog and mDialogs keeps a plain pointer to it. The cast holds because
    // the object was created as a CDialogForm on this very line.
    auto* dialog = static_cast<CDialogForm*>(AddChild(std::make_unique<CDialogForm>(mGameCore, this)));
    if (qivcore::Failed(dialog->LoadProperty(e, 0, flags, 0))) {
      QIV_ERROR(L"Dialogs %s: dialog %s could not be loaded and is skipped.", path, name);
      // The failed dialog is still the last child, so removing the back takes out exactly that
      // one; it is not in mDialogs yet.
      mChildren.back()->Release(0);
      mChildren.pop_back();
      continue;
    }
    mDialogs.push_back(dialog);
  }
  if (mDialogs.empty()) {
    QIV_ERROR(L"Load dialogs %s: no usable dialog.", path);
    Release(0);
    return qivcore::E_FAIL;
  }
  mFile = path;
  return 1;
}

// The queue, mCurrent and mDialogs hold plain pointers to children, so they are emptied before the
// base call destroys those children.
HRESULT CDialogManager::Release(int flags) {
  mEvents.clear();
  mCurrent = nullptr;
  mCurrentEvent = {};
  mCurrentText.clear();
  mCurrentAlpha = 0;
  mDialogs.clear();
  mFile.clear();
  mDefaultKeyText.clear();
  return CGUIBaseObject::Release(flags);
}

HRESULT CDialogManager::ReInit() { return CGUIBaseObject::ReInit(); }

void CDialogManager::ReLoadTexts() {
  CGUIBaseObject::ReLoadTexts();
  for (CDialogForm* dialog : mDialogs) dialog->ReLoadOwnText();
  if (mCurrent) {
    // The base reload may have put a label's own key text back, so the running balloon's text is
    // resolved and shown again afterwards.
    mCurrentText = ResolveText(mCurrentEvent);
    mCurrent->ShowText(mCurrentText);
  }
}

CDialogForm* CDialogManager::FindDialog(std::wstring_view name) const {
  for (CDialogForm* dialog : mDialogs) {
    if (dialog->GetName() == name) return dialog;
  }
  return nullptr;
}

CGUIForm* CDialogManager::GetDialog(std::wstring_view name) const { return FindDialog(name); }

const std::wstring& CDialogManager::GetCurrentName() const {
  static const std::wstring kNone;
  return mCurrent ? mCurrent->GetName() : kNone;
}

// The first non-empty text wins: the event's key, then the event's literal text, then the dialog's
// own text.
std::wstring CDialogManager::ResolveText(const SEvent& event) const {
  if (!event.mKey.NameText.empty() && mGameCore && mGameCore->GetTextManager()) {
    const std::wstring& text = mGameCore->GetTextManager()->GetText(event.mKey);
    if (!text.empty()) return text;
  }
  if (!event.mText.empty()) return event.mText;
  return event.mDialog ? event.mDialog->mText : std::wstring();
}

// Returns 1 when the dialog is shown, already running or waiting, and 0 when the name is unknown
// or there is no text to show.
int CDialogManager::StartDialog(const wchar_t* name, const wchar_t* text, const SInitInfoKeyText* key) {
  CDialogForm* dialog = FindDialog(name ? name : L"");
  if (!dialog) {
    QIV_WARN(L"StartDialog: no dialog %s.", std::wstring(name ? name : L""));
    return 0;
  }
  SEvent event;
  event.mDialog = dialog;
  event.mText = text ? text : L"";
  if (key) {
    event.mKey.KeyText = key->KeyText.substr(0, SInitInfoKeyText::kMaxLength);
    event.mKey.NameText = key->NameText.substr(0, SInitInfoKeyText::kMaxLength);
  }
  const std::wstring shown = ResolveText(event);
  if (shown.empty()) return 0;
  if (mCurrent == dialog && mCurrentText == shown) {
    // The same balloon again: it stays up for its whole time from now on.
    if (mPhase != EPhase::kFadeIn) {
      // From the fade-out this brings the balloon straight back to full opacity; a fade-in still
      // under way is left to finish.
      mPhase = EPhase::kShown;
      mPhaseTime = 0;
    }
    ApplyAlpha();
    return 1;
  }
  // Waiting entries are compared by resolved text, so two different keys that give the same words
  // count as one request.
  const bool waiting = std::any_of(mEvents.begin(), mEvents.end(), [&](const SEvent& e) {
    return e.mDialog == dialog && ResolveText(e) == shown;
  });
  if (waiting) return 1;
  // A dialog with Queue="0" cuts off the running one at once; those already waiting stay in the
  // queue.
  if (!mCurrent || !dialog->mQueue) {
    Begin(std::move(event));
    return 1;
  }
  mEvents.push_back(std::move(event));
  if (mEvents.size() > kMaxEvents) {
    QIV_WARN(L"Dialogs: more than %i waiting; the oldest is dropped.", static_cast<int>(kMaxEvents));
    mEvents.pop_front();
  }
  return 1;
}

// The event is taken by value, so End resetting mCurrentEvent cannot disturb the one being
// started.
void CDialogManager::Begin(SEvent event) {
  if (mCurrent) End();
  mCurrent = event.mDialog;
  mCurrentEvent = std::move(event);
  mCurrentText = ResolveText(mCurrentEvent);
  mCurrent->ShowText(mCurrentText);
  mShowTime = mCurrent->ShowTime(mCurrentText);
  mPhase = mCurrent->mFadeIn > 0 ? EPhase::kFadeIn : EPhase::kShown;
  mCurrentTime = mPhaseTime = 0;
  // Makes the first Update ignore the mouse, so the click that started the dialog does not also
  // close it.
  mJustStarted = true;
  mCurrent->ClearState();
  mCurrent->SetVisible(1);
  ApplyAlpha();
}

void CDialogManager::End() {
  if (!mCurrent) return;
  mCurrent->SetVisible(0);
  mCurrent->ClearState();
  mCurrent = nullptr;
  mCurrentEvent = {};
  mCurrentText.clear();
  mCurrentAlpha = 0;
}

// The waiting dialogs are kept, so the next Update starts the first of them; call ClearListEvent
// as well to silence everything.
void CDialogManager::Stop() { End(); }

void CDialogManager::ClearListEvent() { mEvents.clear(); }

// Turns phase and phase time into opacity: with FadeIn 0.25, a phase time of 0.1 gives 0.4. The
// tests for zero fades avoid a division by zero.
void CDialogManager::ApplyAlpha() {
  if (!mCurrent) return;
  switch (mPhase) {
    case EPhase::kFadeIn:
      mCurrentAlpha = mCurrent->mFadeIn > 0 ? std::min(mPhaseTime / mCurrent->mFadeIn, 1.0f) : 1.0f;
      break;
    case EPhase::kShown:
      mCurrentAlpha = 1.0f;
      break;
    case EPhase::kFadeOut:
      mCurrentAlpha = mCurrent->mFadeOut > 0 ? std::max(1.0f - mPhaseTime / mCurrent->mFadeOut, 0.0f) : 0.0f;
      break;
  }
  mCurrent->SetAlpha(mCurrentAlpha);
}

// Starts the next waiting dialog when none runs, then steps the running one through fade-in, shown
// and fade-out. The phase tests stand in that order so that one long frame can pass through
// several: with FadeIn 0.25, a first step of 0.4 leaves 0.15 already spent in the shown phase.
HRESULT CDialogManager::Update(float dt, CMouseCursor* cursor) {
  if (!mCurrent && !mEvents.empty()) {
    SEvent next = std::move(mEvents.front());
    mEvents.pop_front();
    Begin(std::move(next));
  }
  if (!mCurrent) return 0;
  dt = std::max(dt, 0.0f);
  mCurrentTime += dt;
  mPhaseTime += dt;
  const bool clicked = !mJustStarted && mCurrent->mClickClose && mGameCore &&
                       mGameCore->GetInputState().IsButton(0, 1);
  mJustStarted = false;
  // Time left over when a phase ends carries into the next, so a long frame does not stretch the dialog.
  if (mPhase == EPhase::kFadeIn && mPhaseTime >= mCurrent->mFadeIn) {
    mPhaseTime -= mCurrent->mFadeIn;
    mPhase = EPhase::kShown;
  }
  // A click counts in the shown phase; one made earlier in the fade-in is not remembered.
  if (mPhase == EPhase::kShown && (mPhaseTime >= mShowTime || clicked)) {
    // A click starts the fade-out from its beginning, while a timeout carries the surplus over.
    mPhaseTime = clicked ? 0.0f : mPhaseTime - mShowTime;
    mPhase = EPhase::kFadeOut;
  }
  if (mPhase == EPhase::kFadeOut && mPhaseTime >= mCurrent->mFadeOut) {
    // mCurrent is null after End, so return here; the next dialog starts on the following Update.
    End();
    return 0;
  }
  ApplyAlpha();
  return CGUIBaseObject::Update(dt, cursor);
}

HRESULT CDialogManager::Render() {
  if (!mCurrent) return 0;
  return CGUIBaseObject::Render();
}

}  // namespace qivgame
