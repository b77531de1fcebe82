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

protected:
  void UpdateTempMatrix() override;
  // What a click does before the command fires (the check box toggles).
  virtual void OnClicked() {}
  // The picture of a state; the normal one stands in for a missing state.
  virtual CStaticObject3D* GetStateModel(EState state) const;
  bool LoadStateModel(EState state, const std::wstring& model, const std::wstring& file);

  std::unique_ptr<CStaticObject3D> mStates[kStateCount];
  CGUIZone mZone;
  std::wstring mCaption;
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

protected:
  void UpdateTempMatrix() override;
  void OnClicked() override { mCheck = !mCheck; }
  CStaticObject3D* GetStateModel(EState state) const override;

  std::unique_ptr<CStaticObject3D> mOnStates[kStateCount];
  int mCheck = 0;
};

// A slider: a track zone and a thumb picture; dragging along the track sets a value between Min and Max.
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

protected:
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
class CGUILabel : public CGUIBaseObject {
public:
  CGUILabel(CGameCore* core, CGUIBaseObject* parent);
  ~CGUILabel() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  void SetText(std::wstring_view text) override { mText = text; }
  void SetText(int value) { mText = std::to_wstring(value); }
  const std::wstring& GetText() const { return mText; }
  const std::wstring& GetKey() const { return mKey; }
  const qivmath::Rect2& GetRect() const { return mRect; }
  int GetAlign() const { return mAlign; }

protected:
  std::wstring mText, mKey, mFont;
  qivmath::Rect2 mRect{-100, 10, 100, -10};  // left, top (greater z), right, bottom in 2D units
  int mAlign = 0;
  int mFontHeight = 0;
};

// A list of text rows; a click selects the row under the cursor and fires the command.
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

protected:
  std::vector<std::wstring> mItems;
  qivmath::Rect2 mRect{-100, 100, 100, -100};
  float mItemHeight = 24.0f;
  int mSelected = -1;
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

protected:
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

protected:
  void UpdateTempMatrix() override;
  std::unique_ptr<CStaticObject3D> mModel;
  qivmath::Mat4 mModelLocation;  // the picture's placement from the file, before it is grown
  float mMin = 0, mMax = 1, mValue = 0;
};

}  // namespace qivgame
