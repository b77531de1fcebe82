// CRolikInterfaceMenu: the overlay of a playing cut-scene: the bars above and below the picture, the
// subtitle, the skip button and the black fade at the end. The cut-scene player drives it once per
// cut-scene: Start and Place, then SetText / SetTextAlpha and Update every frame, Finish once the clip is
// over; the cut-scene ends when IsFinished. The form registers itself as the cut-scenes' overlay
// (gRolikOverlay) from its load to its release.
#pragma once
#include <memory>
#include <string>

#include "Interface/MenuForm.h"
#include "Roliki/RolikOverlay.h"

namespace qivgame {
class CStaticObject3D;
}

class CRolikInterfaceMenu : public CMenuForm {
public:
  CRolikInterfaceMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CRolikInterfaceMenu() override;
  using CMenuForm::Load;
  [[nodiscard]] HRESULT Load(const wchar_t* formFile, DWORD flags, DWORD flags2) override;
  // 1 when the player skipped this frame.
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  HRESULT ReInit() override;

  void Start();
  void Place(float textY);
  // The subtitle's text (it hides the form's own SetText on purpose).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void SetText(const std::wstring& text);
#pragma GCC diagnostic pop
  void SetTextAlpha(float alpha);
  // Only the first call counts: the black fade begins.
  void Finish();
  bool IsFinished() const { return mFade > 1; }

  // Falls towards 0 while the cut-scene runs, rises from 0 after Finish; the cut-scene player may set it for
  // one draw.
  float mFade = 1;

private:
  // The cut-scene player's view of the form (its Update and Render differ from the form's in their results).
  class COverlay final : public CRolikOverlay {
  public:
    explicit COverlay(CRolikInterfaceMenu& form) : mForm(form) {}
    void Start() override { mForm.Start(); }
    void Place(float textY) override { mForm.Place(textY); }
    void SetText(const std::wstring& text) override { mForm.SetText(text); }
    void SetTextAlpha(float alpha) override { mForm.SetTextAlpha(alpha); }
    int Update(float dt, qivgame::CMouseCursor* cursor) override { return mForm.Update(dt, cursor) == 1 ? 1 : 0; }
    void Finish() override { mForm.Finish(); }
    bool IsFinished() const override { return mForm.IsFinished(); }
    void Render() override { (void)mForm.Render(); }
    float GetFade() const override { return mForm.mFade; }
    void SetFade(float fade) override { mForm.mFade = fade; }

  private:
    CRolikInterfaceMenu& mForm;
  };

  void Layout();
  // Where the subtitle label goes (its Z) for the place z the layout gives it.
  float SubtitleZ(float z) const;

  COverlay mOverlay{*this};

  std::unique_ptr<qivgame::CStaticObject3D> mFadeModel;  // may be null
  qivgame::CGUIBaseObject* mBtnSkip = nullptr;
  qivgame::CGUIBaseObject* mLblText = nullptr;
  float mTextY = 0;
  float mOffsetX = 0;
  float mPictureHalfHeight = 0;  // half the playing clip's height (2D units), 0 before a cut-scene is placed
  int mSkipEnabled = 0;
  int mFinishing = 0;
};

extern CRolikInterfaceMenu* gRolikInterfaceMenu;
