// CMenuForm: what the front-end forms share on top of the engine form: their own visible flag (the children
// keep theirs), the open and close animation with its sounds, the hand-off of a requested game state at the
// end of closing, the notice forms' OK button, the darkening of what lies under a form that asks for the
// player's attention, and small helpers for buttons, keys and sounds.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "qivgame/GUIForm.h"
#include "qivmath/Math.h"

namespace qivgame {
class CGUILabel;
class CGUIButton;
class CStaticObject3D;
}  // namespace qivgame

class CMenuForm : public qivgame::CGUIForm {
public:
  using HRESULT = qivgame::HRESULT;
  using DWORD = qivgame::DWORD;

  CMenuForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CMenuForm() override;

  // A plain store into the form's flag: what the file hides stays hidden when the form opens.
  void SetVisible(int visible) override { mVisible = visible; }
  // The darkening overlay (when the form has one) under the form.
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  int GetAnimState() const { return mAnimState; }
  float GetAnimPhase() const { return mAnimPhase; }

  // The place every form rests at once it has opened.
  static constexpr qivmath::Vec3 kHome{4, 0, 4};

  // The sound service's play-once of a form sound; nothing without a sound system.
  static void PlaySound(const wchar_t* name);
  // The key went down this frame.
  static bool KeyPressed(int key);
  // Updates a button and tells whether it was clicked this frame (false for a missing one).
  static bool UpdateClicked(qivgame::CGUIBaseObject* button, float dt, qivgame::CMouseCursor* cursor);
  // Sets a child's visibility / text when it exists.
  static void ShowChild(qivgame::CGUIBaseObject* child, bool visible);

protected:
  // How the open and close animation moves a form.
  struct SMotion {
    bool mMove = false;          // moved between the positions below and the home position
    qivmath::Vec3 mOpenFrom{};   // where opening starts
    qivmath::Vec3 mCloseTo{};    // where closing ends
    float mCloseScale = 0.2f;    // the size closing shrinks to
    bool mScale = true;          // false: alpha only
    bool mHandOff = false;       // the end of closing requests gPendingGameState instead of hiding the form
  };
  // The player forms and the credits: in from the lower right, out to the upper left, the requested state
  // once closed.
  static SMotion PlayerFormMotion();
  // The same movement for a notice, which is hidden once closed.
  static SMotion NoticeMotion();
  // The Esc menu and the display-mode question: in from the lower left, out to the left at half size, the
  // requested state once closed.
  static SMotion EscFormMotion();
  // Animation results.
  static constexpr int kOpened = 1, kClosed = -1;

  // One step of the shared animation: opening (state > 0) adds 5 dt to the phase, closing (state < 0) 7 dt;
  // the ease e = (sin(phase - pi/2) + 1) / 2 sets alpha, size and place; a phase at pi or beyond ends the
  // animation (kOpened / kClosed). Any other state becomes 0. mEase keeps the step's opening share.
  int AnimateForm(float dt, const SMotion& motion);
  // ClearState, phase 0, the opening state and its sound (the caller shows the form).
  void BeginOpen(int state = 1);
  // ClearState, phase 0, the closing state and its sound; 1.
  int BeginClose(int state = -1);

  // The notice forms: their OK button, at rest and hidden after the base load, the screen behind darkened.
  HRESULT LoadNotice(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2);
  // The screen behind the form is darkened by the panel's "Alpha_ekran" overlay while the form is up, its
  // alpha following the form's opening and closing (kDimAlpha at rest). Without the model (logged) the form
  // works undimmed.
  void LoadDim();
  static constexpr float kDimAlpha = 0.7f;
  // FormShow: open with the first frame already drawn at its starting size.
  void NoticeShow(const SMotion& motion);
  // While animating only the animation; otherwise OK closes the notice.
  HRESULT NoticeUpdate(float dt, qivgame::CMouseCursor* cursor, const SMotion& motion);

  template <class T>
  T* Find(std::wstring_view name) const {
    return dynamic_cast<T*>(GetChild(name));
  }
  // A label's text when the label exists.
  void SetChildText(std::wstring_view child, std::wstring_view text) const;
  // The text of a key in a section (empty when absent).
  static std::wstring Text(const std::wstring& section, const std::wstring& key);

  int mAnimState = 0;
  float mAnimPhase = 0;
  float mEase = 0;  // the opening share of the last animation step (1 - e while closing)
  qivgame::CGUIBaseObject* mBtnOk = nullptr;  // notice forms: "BOk"

private:
  std::unique_ptr<qivgame::CStaticObject3D> mDimOverlay;  // null unless LoadDim found it
};
