// CGUIMessageBox: a box with a title, a text, up to three buttons (Ok, Cancel, Close) and an optional check
// box, laid out around its position. Its element: <MessageBox FileModel Background Width MinHeight CharWidth
// LineHeight ButtonModel ButtonModelHover CheckModel CheckModelOn DefaultKeyText/>. UpdateBox reports the
// button that closed it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qivgame/GUIControls.h"

namespace qivgame {

// Result bits of UpdateBox.
inline constexpr int kBoxResultOk = 0x01;
inline constexpr int kBoxResultCancel = 0x02;
inline constexpr int kBoxResultClose = 0x04;
inline constexpr int kBoxResultChecked = 0x20;  // the check box was set when the box closed
inline constexpr int kBoxResultClosed = 0x80;

class CGUIMessageBox : public CGUIBaseObject {
public:
  CGUIMessageBox(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIMessageBox() override;

  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  HRESULT ReInit() override;
  std::wstring GetDefaultKeyText() const override { return mDefaultKeyText; }

  // Empties the texts, buttons and check box.
  void Clear();
  // The text and the title; `wrap` 0 keeps lines as given, otherwise lines are wrapped to `maxLength`
  // 2D units (0: the box's width).
  void SetText3D(std::wstring_view text, int wrap, std::wstring_view font, float maxLength);
  void SetTitle3D(std::wstring_view title, int wrap, std::wstring_view font, float maxLength);
  // Button captions; an empty caption leaves that button out.
  void SetButtonProperty(std::wstring_view ok, std::wstring_view cancel, std::wstring_view close);
  void SetCheckProperty(int hasCheck, std::wstring_view caption);
  // Lays the box out with the given edge at its position: h 0 left, 1 centre, 2 right; v 0 top, 4 centre,
  // 8 bottom. Shows the box.
  void VisibleBox(int alignH, int alignV);
  // The box's rectangle in the 2D space: left, top (lower z), right, bottom (upper z), so that Width and
  // Height are positive. `withShadow` is accepted for callers and has no shadow to add.
  qivmath::Rect2 GetRectRender3D(int withShadow) const;
  // mode 1: the same rectangle; mode 0: in back-buffer pixels.
  qivmath::Rect2 GetRectRender2D(int mode, int withShadow) const;
  // One frame of the buttons: kBoxResultClosed with the button's bit (and kBoxResultChecked) when a button
  // closed the box this frame, else 0.
  int UpdateBox(float dt, CMouseCursor* cursor);
  int GetCheck() const;
  // Draws the box even while it is hidden (fading out).
  HRESULT RenderAlways();
  // Hides the box at once and forgets its pressed and hover states (nothing is reported as closed).
  void CloseBox();
  // The model file the box's pictures come from ("FileModel" of its element, else the nearest form's);
  // the flags are accepted for callers and change nothing.
  std::wstring GetDefaultFileModel(int flags, int flags2) const;
  // The box holds the texts its owner gives it; only its button and check captions have no keys, so there
  // is nothing of its own to fetch again.
  void ReLoadTexts() override {}

  const std::vector<std::wstring>& GetTextLines() const { return mTextLines; }
  const std::wstring& GetTitle() const { return mTitle; }

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;

private:
  void Layout();
  // The distance between two text lines: "LineHeight", or the font's own line height when that is more.
  float LineHeight() const;
  // The lines of a text: broken at the box width when wrap is set, or, with breakWide, where a line is
  // wider than the box anyway.
  std::vector<std::wstring> Wrap(std::wstring_view text, int wrap, float maxLength, bool breakWide) const;

  std::wstring mDefaultKeyText;
  std::unique_ptr<CStaticObject3D> mBackground;
  std::wstring mButtonModel, mButtonModelHover, mCheckModel, mCheckModelOn;
  std::wstring mTitle;
  std::vector<std::wstring> mTextLines;
  std::wstring mCaptions[3];
  CGUIButton* mButtons[3] = {};  // children, created by Layout
  CGUICheckBox* mCheck = nullptr;
  qivmath::Rect2 mCheckRow{};  // where the check box's caption is written: left, top (upper z), right, bottom
  bool mHasCheck = false;
  std::wstring mCheckCaption;
  uint32_t mTextColor = 0xFFFFFFFFu;  // the title's, the text's and the check box caption's colour ("Color")
  float mWidth = 400, mMinHeight = 120, mCharWidth = 10, mLineHeight = 22;
  mutable std::vector<std::wstring_view> mWrapScratch;  // the lines of one paragraph while wrapping
  int mAlignH = 1, mAlignV = 4;
  qivmath::Rect2 mBoxRect{};  // in the box's own space, as GetRectRender3D reports it
};

}  // namespace qivgame
