// The controls of a form. Every control is drawn in the 2D space and traced under its own (form-child) name.
// Pictures are models of the form's model file; a control's click zone is a zone of the form's click-zone
// file ("Zone"), a rectangle in 2D units ("Rect" = "left bottom right top"), or else the box of its picture.
// A control loaded on its own (without a parent form) names its files itself ("File", "FileTriangle").
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivgame/GUIBaseObject.h"

namespace qivgame {

class CStaticObject3D;
class CTriangleObject3D;

// Where a control takes the cursor.
class CGUIZone {
public:
  CGUIZone();
  ~CGUIZone();
  // Reads "Zone" / "Rect" of the element. False (logged) when a named zone cannot be loaded.
  bool Load(CGUIBaseObject& owner, const TiXmlElement* element);
  // The point (2D space) over the zone; `fallback` gives the box when there is no zone of its own.
  bool Contains(const CGUIBaseObject& owner, const qivmath::Vec3& point, const CStaticObject3D* fallback) const;
  // The zone's rectangle in the control's own space (for layout); false when it has none.
  bool GetLocalRect(qivmath::Rect2& rect) const;
  void SetWorld(const qivmath::Mat4& world);
  void Release();

private:
  std::unique_ptr<CTriangleObject3D> mTriangle;
  qivmath::Rect2 mRect{};  // left, bottom (as top), right, top (as bottom) in 2D units
  bool mHasRect = false;
};

// A picture.
class CGUIModel : public CGUIBaseObject {
public:
  CGUIModel(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIModel() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  CStaticObject3D* GetModel() const { return mModel.get(); }

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  void UpdateTempMatrix() override;
  std::unique_ptr<CStaticObject3D> mModel;
};

// A button: a picture per state (Normal, Hover, Pressed, Disabled), a click zone, an optional caption and a
// bound command fired when it is clicked.
class CGUIButton : public CGUIBaseObject {
public:
  enum EState { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kStateCount = 4 };

  CGUIButton(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIButton() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void ClearState() override;

  void SetCaption(std::wstring_view text) { mCaption = text; }
  void SetText(std::wstring_view text) override { mCaption = text; }
  const std::wstring& GetCaption() const { return mCaption; }
  // The state drawn this frame.
  EState GetState() const;
  // A caption from "Key" is fetched again.
  void ReLoadTexts() override;
  uint32_t SaveInputState() const override;
  void RestoreInputState(uint32_t state) override;

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  void UpdateTempMatrix() override;
  // What a click does before the command fires (the check box toggles).
  virtual void OnClicked() {}
  // Draws the caption for the button's rectangle (its own space): centred in it; a check box puts it beside.
  virtual void DrawCaption(const qivmath::Rect2& rect) const;
  // The picture of a state; the normal one stands in for a missing state.
  virtual CStaticObject3D* GetStateModel(EState state) const;
  bool LoadStateModel(EState state, const std::wstring& model, const std::wstring& file);

  std::unique_ptr<CStaticObject3D> mStates[kStateCount];
  CGUIZone mZone;
  std::wstring mCaption;
  std::wstring mKey;  // the caption's key in the form's text section (empty: a literal caption)
  bool mHover = false;
  bool mPressed = false;
};

// A check box: a button with "On" pictures (ModelOn, ModelOnHover...) shown while it is checked.
class CGUICheckBox : public CGUIButton {
public:
  CGUICheckBox(CGameCore* core, CGUIBaseObject* parent);
  ~CGUICheckBox() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Release(int flags) override;
  int GetCheck() const { return mCheck; }
  void SetCheck(int check) { mCheck = check ? 1 : 0; }

  // The width of the caption beside the box, in 2D units ("CaptionWidth"; 200 by default).
  void SetCaptionWidth(float width) { mCaptionWidth = width; }

protected:
  void UpdateTempMatrix() override;
  void OnClicked() override { mCheck = !mCheck; }
  CStaticObject3D* GetStateModel(EState state) const override;
  // The caption stands to the right of the box, left-aligned and centred down it.
  void DrawCaption(const qivmath::Rect2& rect) const override;

  std::unique_ptr<CStaticObject3D> mOnStates[kStateCount];
  int mCheck = 0;
  float mCaptionWidth = 200;
};

// A slider: a track zone and a thumb picture; dragging along the track sets a value between Min and Max. A
// press on the thumb picture grabs it too, where it reaches beyond the track (at either end of the track it
// stands half outside it).
class CGUISlider : public CGUIBaseObject {
public:
  CGUISlider(CGameCore* core, CGUIBaseObject* parent);
  ~CGUISlider() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void ClearState() override;
  float GetValue() const { return mValue; }
  void SetValue(float value);
  uint32_t SaveInputState() const override { return mDragging ? 1u : 0u; }
  void RestoreInputState(uint32_t state) override { mDragging = (state & 1u) != 0; }

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  void UpdateTempMatrix() override;
  void PlaceThumb();

  std::unique_ptr<CStaticObject3D> mTrack, mThumb;
  CGUIZone mZone;
  float mMin = 0, mMax = 1, mValue = 0;
  bool mDragging = false;
};

// A label: a text in a rectangle of the 2D space ("Rect", or "Left", "Top", "Width", "Height"), from "Text"
// or from "Key" in the form's text section; "Align" 0 left, 1 centre, 2 right (+4 centred vertically);
// "Font" and "FontHeight" choose the font (default: the engine's default font record).
// "Color" gives the text colour as 0xAARRGGBB (default opaque white); "Effect" "Outline" or "Shadow" draws
// the letters over a dark outline or shadow (for texts over moving pictures).
class CGUILabel : public CGUIBaseObject {
public:
  CGUILabel(CGameCore* core, CGUIBaseObject* parent);
  ~CGUILabel() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  // Draws the label even while it is hidden (a text that lives on while its owner fades it).
  HRESULT RenderAlways();
  // Draws only character `index` of the text, where it stands in the whole laid-out line (letters that fly
  // one by one); an index outside the text draws nothing.
  HRESULT RenderSymbol(int index);
  void SetText(std::wstring_view text) override { mText = text; }
  void SetText(int value) { mText = std::to_wstring(value); }
  const std::wstring& GetText() const { return mText; }
  const std::wstring& GetKey() const { return mKey; }
  const qivmath::Rect2& GetRect() const { return mRect; }
  int GetAlign() const { return mAlign; }
  // The text colour, 0xAARRGGBB; its alpha is multiplied with the label's render alpha.
  void SetColorText(uint32_t color) { mColor = color; }
  uint32_t GetColorText() const { return mColor; }
  // The width of the text's longest line in 2D units, as the label's font lays it out; 0 without a font
  // (the render system does not run) or without text.
  float GetTextLenght2D() const;
  // The same width in the 2D interface space, with the label's own and its parents' scale along X.
  float GetTextLenght3D() const;
  // A text from "Key" is fetched again.
  void ReLoadTexts() override;

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  HRESULT Draw(std::wstring_view text, const qivmath::Rect2& rect) const;

  std::wstring mText, mKey, mFont;
  qivmath::Rect2 mRect{-100, 10, 100, -10};  // left, top (greater z), right, bottom in 2D units
  int mAlign = 0;
  int mFontHeight = 0;
  uint32_t mColor = 0xFFFFFFFFu;
  uint32_t mEffect = 0;  // TEXT_OUTLINE or TEXT_SHADOW
};

// A list of text rows; a click selects the row under the cursor and fires the command with that row (a
// command registered with a row, ListBoxCommand, receives it; a plain one only the list box). Rows are
// <Item Text=""/> or <Item Key=""/> (a key of the form's text section) children. The selected row is marked
// by the picture "ModelSelected" stretched behind it, when the form names one.
class CGUIListBox : public CGUIBaseObject {
public:
  CGUIListBox(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIListBox() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  int AddItem(std::wstring_view text);
  void ClearItems();
  int GetCountItems() const { return static_cast<int>(mItems.size()); }
  const std::wstring& GetItem(int index) const;
  // -1 when nothing is selected.
  int GetSelected() const { return mSelected; }
  void SetSelected(int index);
  // Rows that came from a key fetch their text again.
  void ReLoadTexts() override;
  // The row under a 2D-space point, or -1.
  int GetItemAt(const qivmath::Vec3& point) const;

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  void DrawRowMark(const qivmath::Rect2& row);

  std::vector<std::wstring> mItems;
  std::vector<std::wstring> mItemKeys;  // parallel to mItems; empty for literal rows
  qivmath::Rect2 mRect{-100, 100, 100, -100};
  float mItemHeight = 24.0f;
  int mSelected = -1;
  std::unique_ptr<CStaticObject3D> mSelectedMark;
};

// A one-line text input: a click on it takes the keyboard; typed characters are appended up to "MaxLength",
// backspace removes the last one, Enter fires the command.
class CGUIEditBox : public CGUIBaseObject {
public:
  CGUIEditBox(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIEditBox() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  void ClearState() override;
  const std::wstring& GetText() const { return mText; }
  void SetText(std::wstring_view text) override;
  void SetFocus(int focus) { mFocus = focus != 0; }
  int GetFocus() const { return mFocus ? 1 : 0; }
  uint32_t SaveInputState() const override { return mFocus ? 1u : 0u; }
  void RestoreInputState(uint32_t state) override { mFocus = (state & 1u) != 0; }

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  std::wstring mText;
  qivmath::Rect2 mRect{-100, 12, 100, -12};
  int mMaxLength = 64;
  bool mFocus = false;
};

// A progress bar: its picture is drawn scaled along X to the share of the value between Min and Max.
class CGUIProgressBar : public CGUIBaseObject {
public:
  CGUIProgressBar(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIProgressBar() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  float GetValue() const { return mValue; }
  void SetValue(float value);
  // The share 0..1.
  float GetProgress() const;
  // Sets the value at a share 0..1 between Min and Max.
  void SetProgress(float share);
  float GetMin() const { return mMin; }
  float GetMax() const { return mMax; }

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;
  void UpdateTempMatrix() override;
  std::unique_ptr<CStaticObject3D> mModel;
  qivmath::Mat4 mModelLocation;  // the picture's placement from the file, before it is grown
  float mMin = 0, mMax = 1, mValue = 0;
};

}  // namespace qivgame
