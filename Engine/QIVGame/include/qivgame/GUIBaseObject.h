// CGUIBaseObject: the base of forms and their controls. A GUI object owns its children, draws and updates
// them in order, passes its transform and alpha on to them, and keeps the event bits of the current frame.
// Controls decide their events in their Update from the cursor and the input; a control bound to a script
// command calls it from there, so commands run only inside a form's update.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qivgame/BaseGeometryObject.h"

namespace qivgame {

// Event bits of a control in the current frame (GetEvent).
inline constexpr int kGuiEventHover = 0x01;     // the cursor is over the control
inline constexpr int kGuiEventDown = 0x02;      // the left button went down over it this frame
inline constexpr int kGuiEventHeld = 0x04;      // the left button is held after going down over it
inline constexpr int kGuiEventReleased = 0x08;  // the left button was released this frame after a press on it
inline constexpr int kGuiEventClicked = 0x10;   // clicked this frame: pressed and released over it
inline constexpr int kGuiEventEnter = 0x20;     // the cursor came over the control this frame
inline constexpr int kGuiEventChanged = 0x40;   // the control's value changed this frame

class CGUIBaseObject : public CBaseGeometryObject {
public:
  CGUIBaseObject(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIBaseObject() override;

  // Reads "Name", "Visible", "Enable", "Command" and the placement "X", "Y", "Z" (2D units).
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  using CBaseGeometryObject::Load;
  HRESULT Load(TiXmlElement* element, DWORD flags, DWORD flags2) override;
  HRESULT Render() override;
  // Updates the visible children; returns 0.
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Release(int flags) override;
  HRESULT UnLoad(DWORD flags) override;
  HRESULT ReInit() override;
  // Stores the flag and gives it to every child.
  void SetVisible(int visible) override;
  void SetRender2D(int render2D) override;

  // The child of that name at any depth (exact name), or null.
  CGUIBaseObject* GetChild(std::wstring_view name) const;
  // The direct child after `previous` (null: the first), or null after the last.
  CGUIBaseObject* IterateChild(const CGUIBaseObject* previous) const;
  int GetChildCount() const { return static_cast<int>(mChildren.size()); }
  // Takes ownership; returns the child.
  CGUIBaseObject* AddChild(std::unique_ptr<CGUIBaseObject> child);

  int GetEvent() const { return mEvent; }
  // Forgets the pressed and hover states and this frame's events, of this object and its children.
  virtual void ClearState();
  // A disabled control takes no input and fires nothing.
  virtual void SetEnable(int enable);
  int GetEnable() const { return mEnable; }

  // The text a control shows (a label's text, a button's caption, an edit box's contents); other objects
  // have none and ignore it.
  virtual void SetText(std::wstring_view text) {}

  const std::wstring& GetCommand() const { return mCommand; }
  void SetCommand(std::wstring_view command) { mCommand = command; }
  // The text section the form file names for its texts (the nearest form's).
  virtual std::wstring GetDefaultKeyText() const;
  // The model and click-zone files the controls load from (the nearest form's, unless the control has one).
  virtual std::wstring GetModelFile() const;
  virtual std::wstring GetTriangleFile() const;
  // Alpha times the alpha of every parent.
  float GetRenderAlpha() const;

  // After a language change: every control that took a text from a key fetches it again (children too).
  virtual void ReLoadTexts();

  // The rectangle the object and its visible children cover, as left, top (lower z), right, bottom (upper z)
  // so that Width and Height are positive. inWorld 1: in the 2D interface space with every transform;
  // 0: in the parent's space (the object's own placement applied, its parents' not). An object that covers
  // nothing gives an empty rectangle at its origin.
  qivmath::Rect2 GetRect3D(int inWorld) const;
  // The same rectangle in the 2D layout space: x from the left edge and y down from the top edge of the
  // screen, in 2D units (so Width and Height are as in GetRect3D).
  qivmath::Rect2 GetRect2D(int inWorld) const;

  // What a control remembers of the input between frames (hover, pressed, dragging, focus), packed, so that
  // one control drawn at several places (a property viewer's views) keeps a state per place.
  virtual uint32_t SaveInputState() const { return 0; }
  virtual void RestoreInputState(uint32_t state) {}

protected:
  // The object's own covered rectangle in its own space (before its transform), left/top/right/bottom as
  // GetRect3D gives them; false when it covers nothing itself (its children may).
  virtual bool GetOwnRect(qivmath::Rect2& rect) const { return false; }
  // The rectangle in the 2D interface space (every transform), or false when nothing is covered.
  bool GetWorldRect(qivmath::Rect2& rect) const;

  void UpdateTempMatrix() override;
  // Calls the bound command (if any) with this control as the sender; `item` goes to a list-box command
  // (the row) and is ignored by the others.
  void FireCommand(int item = -1);
  // Moves the frame's event state: clears the events of the previous frame.
  void BeginFrameEvents() { mEvent = 0; }

  std::vector<std::unique_ptr<CGUIBaseObject>> mChildren;
  std::wstring mCommand;
  std::wstring mOwnModelFile, mOwnTriangleFile;
  int mEnable = 1;
  int mEvent = 0;
};

}  // namespace qivgame
