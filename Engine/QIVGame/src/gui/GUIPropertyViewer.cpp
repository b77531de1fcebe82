// The property viewer: template controls drawn and updated again at an entry's place with its data.
#include "qivgame/GUIPropertyViewer.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "gui/GuiRect.h"
#include "qivcore/Log.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

namespace qivgame {

namespace {

// The transform of the zero point is where the matrix places its object; GetViewOffset subtracts
// two such points.
qivmath::Vec3 Origin(const qivmath::Mat4& m) { return qivmath::TransformCoord({0, 0, 0}, m); }

}  // namespace

// What a view changes on its control for one draw or update, and puts back afterwards: the template keeps
// its own place, data, visibility, alpha and input state for its form and for the other views.
class CGUIPropertyViewerBase::CApplied {
public:
  // Saves the template's state first and changes it afterwards, so that the destructor can put
  // back what it found. The view and its control are held by reference: the view list must not
  // grow or be cleared while one of these lives.
  CApplied(const SView& view, const qivmath::Vec3& offset, float alpha) : mView(view), mControl(*view.mControl) {
    mWorld = mControl.GetWorldMatrix3D();
    mVisible = mControl.GetVisible();
    mAlpha = mControl.GetAlpha();
    mInputState = mControl.SaveInputState();
    if (auto* label = dynamic_cast<CGUILabel*>(&mControl)) mText = label->GetText();
    if (auto* button = dynamic_cast<CGUIButton*>(&mControl)) mText = button->GetCaption();
    // One float serves check boxes, sliders and bars; a check state is turned into a float here
    // and cast back to int in the destructor.
    if (auto* check = dynamic_cast<CGUICheckBox*>(&mControl)) mValue = static_cast<float>(check->GetCheck());
    if (auto* slider = dynamic_cast<CGUISlider*>(&mControl)) mValue = slider->GetValue();
    if (auto* bar = dynamic_cast<CGUIProgressBar*>(&mControl)) mValue = bar->GetValue();

    if (mVisible != view.mVisible) mControl.SetVisible(view.mVisible);
    // The template's alpha and the viewer's multiply: 0.5 on a viewer at 0.5 draws at 0.25.
    mControl.SetAlpha(mAlpha * alpha);
    // The translation stands on the right, so it acts after the control's own placement and moves
    // along the world's axes, untouched by the control's rotation or scale.
    if (!view.mFixed) mControl.SetWorldMatrix3D(mWorld * qivmath::Mat4::Translation(offset.x, offset.y, offset.z));
    mControl.RestoreInputState(view.mInputState);
    ShowData();
  }
  ~CApplied() {
    if (auto* label = dynamic_cast<CGUILabel*>(&mControl)) label->SetText(mText);
    if (auto* button = dynamic_cast<CGUIButton*>(&mControl)) button->SetCaption(mText);
    if (auto* check = dynamic_cast<CGUICheckBox*>(&mControl)) check->SetCheck(static_cast<int>(mValue));
    if (auto* slider = dynamic_cast<CGUISlider*>(&mControl)) slider->SetValue(mValue);
    if (auto* bar = dynamic_cast<CGUIProgressBar*>(&mControl)) bar->SetValue(mValue);
    mControl.RestoreInputState(mInputState);
    if (!mView.mFixed) mControl.SetWorldMatrix3D(mWorld);
    mControl.SetAlpha(mAlpha);
    if (mControl.GetVisible() != mVisible) mControl.SetVisible(mVisible);
  }
  CApplied(const CApplied&) = delete;
  CApplied& operator=(const CApplied&) = delete;

  // Writes what the player changed (a check box, a slider) back to the view's data.
  void TakeData() const {
    // A view of type kControl may come without data, so there may be nothing to write to.
    if (!mView.mData) return;
    if (mView.mType == View::kCheck) {
      // The data pointer carries no type of its own: the caller must have passed an int for kCheck
      // and a float for kSlider.
      if (auto* check = dynamic_cast<CGUICheckBox*>(&mControl)) *static_cast<int*>(mView.mData) = check->GetCheck();
    } else if (mView.mType == View::kSlider) {
      if (auto* slider = dynamic_cast<CGUISlider*>(&mControl)) *static_cast<float*>(mView.mData) = slider->GetValue();
    }
  }

private:
  void ShowData() {
    // Read without a null check below, because AddView refuses null data for the types that use
    // it.
    void* data = mView.mData;
    switch (mView.mType) {
      case View::kControl:
        break;
      case View::kInt:
        mControl.SetText(std::to_wstring(*static_cast<const int*>(data)));
        break;
      case View::kFloat:
        // Two decimals: 1.5 is shown as 1.50.
        mControl.SetText(fmt::format(L"{:.2f}", *static_cast<const float*>(data)));
        break;
      case View::kText:
        mControl.SetText(mView.mText);
        break;
      case View::kTextLive:
        // The characters are read again at each draw or update, so the buffer must live as long as
        // the view.
        mControl.SetText(static_cast<const wchar_t*>(data));
        break;
      case View::kCheck:
        if (auto* check = dynamic_cast<CGUICheckBox*>(&mControl)) check->SetCheck(*static_cast<const int*>(data));
        break;
      case View::kSlider:
        if (auto* slider = dynamic_cast<CGUISlider*>(&mControl)) slider->SetValue(*static_cast<const float*>(data));
        break;
      case View::kProgress:
        if (auto* bar = dynamic_cast<CGUIProgressBar*>(&mControl)) bar->SetProgress(*static_cast<const float*>(data));
        break;
    }
  }

  const SView& mView;
  CGUIBaseObject& mControl;
  qivmath::Mat4 mWorld;
  int mVisible = 1;
  float mAlpha = 1;
  uint32_t mInputState = 0;
  std::wstring mText;
  float mValue = 0;
};

CGUIPropertyViewerBase::CGUIPropertyViewerBase(CGameCore* core, CGUIBaseObject* parent)
    : CGUIBaseObject(core, parent) {}

CGUIPropertyViewerBase::~CGUIPropertyViewerBase() = default;

// Returns the index to pass to GetViewEvent, or -1 when the view is refused. The data pointer is
// kept, not what it points to, so the caller keeps live data in place until ClearViews.
int CGUIPropertyViewerBase::AddView(void* data, View::ViewType type, CGUIBaseObject* control, int render,
                                    int fixed, int input) {
  if (!control) {
    QIV_ERROR(L"Property viewer %s: a view without a control is not added.", mName);
    return -1;
  }
  if (type != View::kControl && !data) {
    QIV_ERROR(L"Property viewer %s: the view of %s has no data for its type %i.", mName, control->GetName(),
              static_cast<int>(type));
    return -1;
  }
  SView view;
  view.mData = data;
  view.mType = type;
  view.mControl = control;
  view.mRender = render;
  view.mFixed = fixed;
  view.mInput = input;
  // The visibility is taken at this moment. A template hidden after this call is still drawn by
  // the view, because CApplied shows it for the draw and hides it again.
  view.mVisible = control->GetVisible();
  if (type == View::kText) view.mText = static_cast<const wchar_t*>(data);
  mViews.push_back(std::move(view));
  return static_cast<int>(mViews.size()) - 1;
}

// An index out of range gives 0, the same as a view without an event.
int CGUIPropertyViewerBase::GetViewEvent(int index) const {
  return index >= 0 && index < GetCountViews() ? mViews[index].mEvent : 0;
}

void CGUIPropertyViewerBase::ClearViews() { mViews.clear(); }

qivmath::Vec3 CGUIPropertyViewerBase::GetViewOffset() const {
  // The first view that moves with the viewer is centred on the viewer's position; the others keep their
  // offsets from it.
  for (const SView& view : mViews) {
    if (view.mFixed) continue;
    // The anchor is the middle of the control's rectangle in x and z, at the control's own height
    // y. With x from 10 to 30 and z from 0 to 10 it is at 20 and 5; a viewer at 100 and 50 then
    // gives an offset of 80 and 45.
    const qivmath::Rect2 r = view.mControl->GetRect3D(1);
    const qivmath::Vec3 anchor{(r.left + r.right) * 0.5f, Origin(view.mControl->GetTempMatrix3D()).y,
                               (r.top + r.bottom) * 0.5f};
    return Origin(mTemp) - anchor;
  }
  // Reached when no view moves; fixed views ignore the offset.
  return {};
}

HRESULT CGUIPropertyViewerBase::Update(float dt, CMouseCursor* cursor) {
  if (!mVisible) return 0;
  // Taken once, while the templates stand at their own places, so that the views move together.
  const qivmath::Vec3 offset = GetViewOffset();
  const float alpha = GetRenderAlpha();
  std::wstring fired;  // a command runs after every view is back in place: it may rebuild the list
  for (SView& view : mViews) {
    // Cleared before the skip below, so that a view that takes no input does not keep an old
    // event.
    view.mEvent = 0;
    if (!view.mInput || !view.mVisible) continue;
    // Lives for one pass of the loop. The template is restored before the next view, which may use
    // the same control with other data.
    CApplied applied(view, offset, alpha);
    // The control's own command is held back and fired with the viewer as the sender.
    const std::wstring command = view.mControl->GetCommand();
    view.mControl->SetCommand(L"");
    view.mControl->Update(dt, cursor);
    view.mControl->SetCommand(command);
    view.mEvent = view.mControl->GetEvent();
    // Must be read before the destructor gives the template its own state back; this is how the
    // views of one control keep separate input states.
    view.mInputState = view.mControl->SaveInputState();
    applied.TakeData();
    // A slider fires its command on a change of value, other controls on a click. The first
    // command in list order wins for this update.
    const bool changedSlider = (view.mEvent & kGuiEventChanged) && dynamic_cast<CGUISlider*>(view.mControl);
    if (fired.empty() && ((view.mEvent & kGuiEventClicked) || changedSlider)) fired = command;
  }
  CGUIBaseObject::Update(dt, cursor);
  if (!fired.empty() && mGameCore && mGameCore->GetScript()) mGameCore->GetScript()->RunCommand(fired, this);
  return 0;
}

// Draws the views in the order they were added and then the viewer's own part, with the same
// offset and alpha as Update, so that what is seen matches what reacts to the cursor.
HRESULT CGUIPropertyViewerBase::Render() {
  if (!mVisible) return 0;
  const qivmath::Vec3 offset = GetViewOffset();
  const float alpha = GetRenderAlpha();
  for (const SView& view : mViews) {
    if (!view.mRender || !view.mVisible) continue;
    CApplied applied(view, offset, alpha);
    view.mControl->Render();
  }
  return CGUIBaseObject::Render();
}

HRESULT CGUIPropertyViewerBase::Release(int flags) {
  ClearViews();
  return CGUIBaseObject::Release(flags);
}

void CGUIPropertyViewerBase::ClearState() {
  for (SView& view : mViews) {
    view.mInputState = 0;
    view.mEvent = 0;
  }
  CGUIBaseObject::ClearState();
}

// Unites the views' rectangles in world space and brings the result back into the viewer's own
// space. It returns false without a drawn view or when the viewer's matrix has no inverse; rect is
// then not to be used.
bool CGUIPropertyViewerBase::GetOwnRect(qivmath::Rect2& rect) const {
  const qivmath::Vec3 offset = GetViewOffset();
  bool has = false;
  for (const SView& view : mViews) {
    if (!view.mRender || !view.mVisible) continue;
    qivmath::Rect2 r = view.mControl->GetRect3D(1);
    // The rectangle lies in the x-z plane, so top and bottom move by the offset's z.
    if (!view.mFixed) r = {r.left + offset.x, r.top + offset.z, r.right + offset.x, r.bottom + offset.z};
    gui::Unite(rect, has, r);
  }
  qivmath::Mat4 inverse;
  if (!has || !qivmath::Inverse(mTemp, inverse)) return false;
  rect = gui::TransformRect(rect, inverse);
  return true;
}

}  // namespace qivgame
