// CDialogManager: the game panel's character balloons ("personages"): short texts shown for a while in a
// named dialog, one at a time, the others waiting in a list of events. The dialogs come from one XML file:
//
//   <Dialogs FileModel="GPDialogs.qivm" DefaultKeyText="k_game_text" Z="0">
//     <Dialog Name="tips_gp" Key="t_tips_default" TextLabel="LText" Time="2.5" TimePerChar="0.06"
//             MaxTime="10" FadeIn="0.25" FadeOut="0.4" Queue="0" ClickClose="1" X="0" Z="-250">
//       <Controls> Model, Label, ... as in a form </Controls>
//     </Dialog>
//   </Dialogs>
//
// A dialog shows its text in its label "TextLabel" (default "LText"): the text of the key given to
// StartDialog (fetched again after a language change), else the text given, else its own: the text of its
// "Key" (in "KeyText", else the file's DefaultKeyText), else its "Text". It fades in,
// stays max(Time, characters x TimePerChar) seconds (at most MaxTime), and fades out; a click (ClickClose)
// starts the fade-out early. A dialog with Queue="1" waits until the running one has ended; with "0" it
// replaces it. The whole manager moves as one object (its z position follows the panel's layout).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "qivgame/GUIBaseObject.h"
#include "qivgame/TextManager.h"

namespace qivgame {

class CGUIForm;
class CDialogForm;  // one dialog of the file (a form of controls), a child of the manager

class CDialogManager : public CGUIBaseObject {
public:
  // The events waiting behind the running dialog are limited to this many (the oldest are dropped).
  static constexpr size_t kMaxEvents = 16;

  explicit CDialogManager(CGameCore* core);
  ~CDialogManager() override;

  using CGUIBaseObject::Load;
  // Reads the dialogs file; flags go to the controls' loading. Returns 1, or E_FAIL (logged) when the file
  // is missing or broken, its root is not <Dialogs> or it holds no usable dialog. A dialog without a Name
  // or with a Name already used is skipped with a warning; a dialog whose control fails is skipped (logged).
  // A manager loaded again starts empty.
  [[nodiscard]] HRESULT Load(const wchar_t* file, DWORD flags);
  HRESULT Release(int flags) override;
  // After a display change: every dialog lays itself out again.
  HRESULT ReInit() override;
  // After a language change: the dialogs' own texts, the running and the waiting ones from their keys.
  void ReLoadTexts() override;

  // Starts (or queues) the dialog `name` with the text of `key` (null: none; each part is cut at 99
  // characters), else `text`, else the dialog's own. Returns 1 when it started or waits, 0 (logged) for an unknown name, and 0
  // when there is no text to show. A request equal to the running dialog (same name and text) restarts its
  // time instead of showing it twice.
  int StartDialog(const wchar_t* name, const wchar_t* text, const SInitInfoKeyText* key);
  // Ends the running dialog at once (the waiting ones stay).
  void Stop();
  using CGUIBaseObject::Stop;  // the engine object's Stop (flags) beside it
  // Drops the waiting dialogs.
  void ClearListEvent();

  // Advances the running dialog (fade in, time, fade out) and starts the next waiting one when it ends.
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  // Draws the running dialog.
  HRESULT Render() override;

  // The dialog's z position in the 2D space (the whole manager moves).
  void SetPositionZ(float z) { SetPositionZ3D(z); }
  float GetPositionZ() const { return mPosition.z; }

  bool IsRunning() const { return mCurrent != nullptr; }
  // The running dialog's name and text (empty when none), its opacity and the seconds it has been shown.
  const std::wstring& GetCurrentName() const;
  const std::wstring& GetCurrentText() const { return mCurrentText; }
  float GetCurrentAlpha() const { return mCurrentAlpha; }
  float GetCurrentTime() const { return mCurrentTime; }
  // The number of dialogs waiting.
  int GetCountEvents() const { return static_cast<int>(mEvents.size()); }
  int GetCountDialogs() const { return static_cast<int>(mDialogs.size()); }
  // The dialog of a name (exact), a form of its controls, or null.
  CGUIForm* GetDialog(std::wstring_view name) const;

  std::wstring GetDefaultKeyText() const override { return mDefaultKeyText; }

private:
  CDialogForm* FindDialog(std::wstring_view name) const;

  struct SEvent {
    CDialogForm* mDialog = nullptr;
    std::wstring mText;
    SInitInfoKeyText mKey;  // where mText came from (empty: given literally or the dialog's own)
  };
  enum class EPhase { kFadeIn, kShown, kFadeOut };

  void Begin(SEvent event);
  void End();
  void ApplyAlpha();
  std::wstring ResolveText(const SEvent& event) const;

  std::wstring mFile;
  std::wstring mDefaultKeyText;
  std::vector<CDialogForm*> mDialogs;  // the children, in file order
  std::deque<SEvent> mEvents;
  CDialogForm* mCurrent = nullptr;
  SEvent mCurrentEvent;
  std::wstring mCurrentText;
  EPhase mPhase = EPhase::kFadeIn;
  float mCurrentTime = 0;   // seconds since the dialog started
  float mPhaseTime = 0;     // seconds in the current phase
  float mShowTime = 0;      // how long the text stays at full opacity
  float mCurrentAlpha = 0;
  bool mJustStarted = false;  // the click that started a dialog does not close it
};

}  // namespace qivgame
