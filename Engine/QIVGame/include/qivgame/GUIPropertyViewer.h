// CGUIPropertyViewer: one entry of a list drawn from template controls. The controls stay children of their
// form (laid out once in the form file); each view draws and updates one of them again at the viewer's
// place, with the entry's own data: a label's text, a progress bar's share read from an address, the
// visibility the control had when the view was added. Buttons of a view fire their bound command with the
// viewer as the sender, so the command finds the entry's user datum (GetUserData).
//
// The views move together: the first view's control is centred on the viewer's position (the middle of the
// rectangle it covers, GetRect3D) and every other control keeps its offset from it, as laid out in the form
// file.
#pragma once
#include <string>
#include <vector>

#include "qivgame/GUIBaseObject.h"

namespace qivgame {

namespace View {
// What a view shows of its data.
enum ViewType {
  kControl = 0,   // the control as it is; no data
  kInt = 1,       // a label showing the int at `data`, read every frame
  kFloat = 2,     // a label showing the float at `data` (two decimals), read every frame
  kText = 3,      // a label showing the text `data` (a const wchar_t*), copied when the view is added
  kTextLive = 4,  // a label showing the text `data` (a const wchar_t*), read every frame
  kCheck = 5,     // a check box set from the int at `data`, read every frame
  kSlider = 6,    // a slider set from the float at `data`, read every frame
  kProgress = 8,  // a progress bar at the share (0..1) of the float at `data`, read every frame
};
}  // namespace View

// The part of every viewer that does not depend on the user datum's type.
class CGUIPropertyViewerBase : public CGUIBaseObject {
public:
  explicit CGUIPropertyViewerBase(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CGUIPropertyViewerBase() override;

  // Adds a view of `control` (not owned; it must outlive the viewer). render 0: the view is not drawn;
  // fixed 1: the control stays at its own place instead of moving with the viewer; input 1: the control is
  // updated (a button's command fires with the viewer as sender). Returns the view's index, or -1 (logged)
  // without a control or with data missing for a type that reads it.
  int AddView(void* data, View::ViewType type, CGUIBaseObject* control, int render, int fixed, int input);
  int GetCountViews() const { return static_cast<int>(mViews.size()); }
  // The events the view's control had in the last update (0 for a view without input).
  int GetViewEvent(int index) const;
  void ClearViews();

  HRESULT Update(float dt, CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void ClearState() override;

protected:
  bool GetOwnRect(qivmath::Rect2& rect) const override;

private:
  struct SView {
    void* mData = nullptr;
    View::ViewType mType = View::kControl;
    CGUIBaseObject* mControl = nullptr;  // not owned
    int mRender = 1, mFixed = 0, mInput = 0;
    int mVisible = 1;          // the control's visibility when the view was added
    std::wstring mText;        // kText: the copied text
    uint32_t mInputState = 0;  // the control's hover/pressed state at this view's place
    int mEvent = 0;
  };
  // Puts the control at the view's place with the view's data; the returned guard puts it back.
  class CApplied;
  qivmath::Vec3 GetViewOffset() const;

  std::vector<SView> mViews;
};

template <class T>
class CGUIPropertyViewer : public CGUIPropertyViewerBase {
public:
  explicit CGUIPropertyViewer(CGameCore* core, CGUIBaseObject* parent = nullptr)
      : CGUIPropertyViewerBase(core, parent) {}
  void SetUserData(T data) { mUserData = data; }
  T GetUserData() const { return mUserData; }

private:
  T mUserData{};
};

// The viewer of a list entry whose datum is any record of the program.
using CGUIPropertyViewerVoid = CGUIPropertyViewer<void*>;

}  // namespace qivgame
