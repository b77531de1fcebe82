// The form controls: pictures, buttons, check boxes, sliders, labels, list boxes, edit boxes, progress bars.
#include "qivgame/GUIControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Xml.h"
#include "qivcore/Log.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GUIMessageBox.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"
#include "qivcore/Font.h"
#include "view/RenderBridge.h"
#include "qivgame/TextManager.h"

namespace qivgame {

namespace {

// Loads a picture of a control from the control's model file; null (logged) when it cannot be loaded.
std::unique_ptr<CStaticObject3D> LoadPicture(CGUIBaseObject& owner, const std::wstring& model,
                                             const std::wstring& file) {
  // An empty model name means the control has no such picture, so this null is not logged.
  if (model.empty()) return nullptr;
  // A file given with the control goes first; otherwise the nearest parent that has a model file
  // supplies it.
  const std::wstring path = file.empty() ? owner.GetModelFile() : file;
  auto picture = std::make_unique<CStaticObject3D>(owner.GetGameCore(), &owner);
  if (picture->LoadModel(path.c_str(), model.c_str(), 9, 0) <= 0) {
    QIV_ERROR(L"Control %s: picture %s is missing.", owner.GetName(), model);
    return nullptr;
  }
  // Drawn and traced under the control's name, in the 2D space, placed by the control.
  picture->SetName(owner.GetName());
  picture->SetTraceKind("form");
  picture->SetRender2D(1);
  picture->SetWorldMatrix3D(owner.GetTempMatrix3D());
  return picture;
}

void DrawPicture(CStaticObject3D* picture, const CGUIBaseObject& owner) {
  if (!picture) return;
  // Opacity and space are copied at each draw because the owner or one of its parents may have
  // changed since the last one.
  picture->SetAlpha(owner.GetRenderAlpha());
  picture->SetRender2D(owner.GetRender2D());
  picture->Render();
}

void PlacePicture(CStaticObject3D* picture, const qivmath::Mat4& world) {
  if (picture) picture->SetWorldMatrix3D(world);
}

// Reads "left bottom right top" into a rectangle (left, top = greater z, right, bottom).
bool ReadRect(const TiXmlElement* e, qivmath::Rect2& rect) {
  // Rect takes precedence over Left, Top, Width and Height. Its corners may come in either order:
  // "100 20 0 0" gives left 0, top 20, right 100, bottom 0.
  const char* text = xml::FindAttribute(e, "Rect");
  if (text) {
    float l, b, r, t;
    // A Rect without four numbers fails here and leaves the caller's rectangle untouched; the size
    // attributes are not tried.
    if (std::sscanf(text, "%f %f %f %f", &l, &b, &r, &t) != 4) return false;
    rect = {std::min(l, r), std::max(b, t), std::max(l, r), std::min(b, t)};
    return true;
  }
  if (!xml::FindAttribute(e, "Width") || !xml::FindAttribute(e, "Height")) return false;
  const float x = xml::GetFloat(e, "Left", 0), z = xml::GetFloat(e, "Top", 0);
  const float w = xml::GetFloat(e, "Width", 0), h = xml::GetFloat(e, "Height", 0);
  // z grows upward, so the height is subtracted: Left 10, Top 50, Width 100, Height 20 gives left
  // 10, top 50, right 110, bottom 30.
  rect = {x, z, x + w, z - h};
  return true;
}

// The cursor's 2D point in the control's own space (before its transform).
bool LocalPoint(const CGUIBaseObject& owner, const qivmath::Vec3& point, qivmath::Vec3& local) {
  qivmath::Mat4 inverse;
  // A matrix without an inverse, such as one scaled to 0, gives no local point, and callers treat
  // that as a miss.
  if (!qivmath::Inverse(owner.GetTempMatrix3D(), inverse)) return false;
  local = qivmath::TransformCoord(point, inverse);
  return true;
}

bool RectContains(const qivmath::Rect2& r, float x, float z) {
  // The edges belong to the rectangle, and top must be the greater z.
  return x >= r.left && x <= r.right && z <= r.top && z >= r.bottom;
}

// Null for a control without a game core; the Update methods test for it before reading buttons.
const IInputState* Input(const CGUIBaseObject& owner) {
  return owner.GetGameCore() ? &owner.GetGameCore()->GetInputState() : nullptr;
}

// The text of a key in the form's text section; empty for no key (or no text of that key).
std::wstring ResolveText(const CGUIBaseObject& owner, const std::wstring& key) {
  if (key.empty() || !owner.GetGameCore() || !owner.GetGameCore()->GetTextManager()) return {};
  return owner.GetGameCore()->GetTextManager()->GetText(owner.GetDefaultKeyText(), key);
}

// Moves two opposite corners and sorts them again, so a mirrored scale still gives left below
// right and top above bottom. This is exact for shifts and scales.
qivmath::Rect2 MoveRect(const qivmath::Rect2& r, const qivmath::Mat4& m) {
  const qivmath::Vec3 a = qivmath::TransformCoord({r.left, 0, r.top}, m);
  const qivmath::Vec3 b = qivmath::TransformCoord({r.right, 0, r.bottom}, m);
  return {std::min(a.x, b.x), std::max(a.z, b.z), std::max(a.x, b.x), std::min(a.z, b.z)};
}

// A text rectangle (top = greater z) as a covered rectangle (top = lower z).
qivmath::Rect2 Covered(const qivmath::Rect2& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// The rectangle a picture covers, in its owner's own space (the picture is placed by the owner's matrix).
bool PictureRect(const CStaticObject3D* picture, const CGUIBaseObject& owner, qivmath::Rect2& rect) {
  if (!picture || !picture->IsLoaded()) return false;
  qivmath::Mat4 inverse;
  if (!qivmath::Inverse(owner.GetTempMatrix3D(), inverse)) return false;
  // The picture's box is taken in world space and brought back through the owner's inverse,
  // because GetOwnRect answers in own space.
  const qivmath::AABBox box = qivmath::TransformBox(picture->GetAABBox(1), inverse);
  rect = {box.min.x, box.min.z, box.max.x, box.max.z};
  return true;
}

}  // namespace

// --- CGUIZone ---

CGUIZone::CGUIZone() = default;
CGUIZone::~CGUIZone() = default;

// Fails when a named Zone cannot be loaded. Having neither Rect nor Zone is allowed: Contains then
// falls back on the picture.
bool CGUIZone::Load(CGUIBaseObject& owner, const TiXmlElement* element) {
  Release();
  mHasRect = ReadRect(element, mRect);
  const std::wstring zone = xml::GetString(element, "Zone");
  if (zone.empty()) return true;
  auto triangle = std::make_unique<CTriangleObject3D>(owner.GetGameCore());
  const std::wstring file = owner.GetTriangleFile();
  if (triangle->LoadModel(file.c_str(), zone.c_str(), 9, 0) <= 0) {
    QIV_ERROR(L"Control %s: click zone %s is missing.", owner.GetName(), zone);
    return false;
  }
  triangle->SetWorldMatrix3D(owner.GetTempMatrix3D());
  mTriangle = std::move(triangle);
  return true;
}

// The first kind of area present decides alone: the zone model, then the rectangle, then the
// fallback picture's box. A miss in one does not go on to the next.
bool CGUIZone::Contains(const CGUIBaseObject& owner, const qivmath::Vec3& point,
                        const CStaticObject3D* fallback) const {
  if (mTriangle) {
    float depth = 0;
    return mTriangle->PickOrthoPointY(point, depth) != 0;
  }
  if (mHasRect) {
    qivmath::Vec3 local;
    // The rectangle is kept in the control's own space, so the point is brought there instead of
    // moving the rectangle.
    return LocalPoint(owner, point, local) && RectContains(mRect, local.x, local.z);
  }
  if (fallback && fallback->IsLoaded()) {
    // This box is in world space already, so the point is compared as it is.
    const qivmath::AABBox box = fallback->GetAABBox(1);
    return point.x >= box.min.x && point.x <= box.max.x && point.z >= box.min.z && point.z <= box.max.z;
  }
  return false;
}

// False for a control with just a zone model, in which case callers use a picture's box instead.
bool CGUIZone::GetLocalRect(qivmath::Rect2& rect) const {
  if (!mHasRect) return false;
  rect = mRect;
  return true;
}

void CGUIZone::SetWorld(const qivmath::Mat4& world) {
  // The rectangle needs no update here, since Contains applies the owner's matrix at each test.
  if (mTriangle) mTriangle->SetWorldMatrix3D(world);
}

void CGUIZone::Release() {
  mTriangle.reset();
  mHasRect = false;
}

// --- CGUIModel ---

CGUIModel::CGUIModel(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIModel::~CGUIModel() = default;

HRESULT CGUIModel::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  // Without a Model attribute the control's own name is used as the model name. A missing picture
  // is logged by LoadPicture and does not fail the control.
  mModel = LoadPicture(*this, xml::GetString(element, "Model", mName), xml::GetString(element, "ModelFile"));
  return 1;
}

HRESULT CGUIModel::Render() {
  if (!mVisible) return 0;
  // The picture is drawn before the children, so they appear on top of it.
  DrawPicture(mModel.get(), *this);
  return CGUIBaseObject::Render();
}

HRESULT CGUIModel::Release(int flags) {
  mModel.reset();
  return CGUIBaseObject::Release(flags);
}

bool CGUIModel::GetOwnRect(qivmath::Rect2& rect) const { return PictureRect(mModel.get(), *this, rect); }

void CGUIModel::UpdateTempMatrix() {
  CGUIBaseObject::UpdateTempMatrix();
  // The picture is a member and not a child, so the base call does not move it.
  PlacePicture(mModel.get(), mTemp);
}

// --- CGUIButton ---

CGUIButton::CGUIButton(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIButton::~CGUIButton() = default;

bool CGUIButton::LoadStateModel(EState state, const std::wstring& model, const std::wstring& file) {
  // An absent picture counts as success; the state then shows the normal one through
  // GetStateModel.
  if (model.empty()) return true;
  mStates[state] = LoadPicture(*this, model, file);
  return mStates[state] != nullptr;
}

HRESULT CGUIButton::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  const std::wstring file = xml::GetString(element, "ModelFile");
  // Pictures as attributes, or as <State Name="Normal|Hover|Pressed|Disabled" Model=""/> children.
  LoadStateModel(kNormal, xml::GetString(element, "Model"), file);
  LoadStateModel(kHover, xml::GetString(element, "ModelHover"), file);
  LoadStateModel(kPressed, xml::GetString(element, "ModelPressed"), file);
  LoadStateModel(kDisabled, xml::GetString(element, "ModelDisabled"), file);
  static const char* const kStateNames[kStateCount] = {"Normal", "Hover", "Pressed", "Disabled"};
  // State children are read after the attributes, so they replace a picture given both ways. Each
  // may name its own ModelFile, and a state name that matches none of the four is passed over.
  for (TiXmlElement* s = xml::FirstChild(element, "State"); s; s = xml::NextSibling(s, "State")) {
    const std::wstring name = xml::GetString(s, "Name");
    for (int i = 0; i < kStateCount; ++i) {
      if (qivcore::EqualsNoCase(qivcore::ToUtf8(name), kStateNames[i])) {
        LoadStateModel(static_cast<EState>(i), xml::GetString(s, "Model"), xml::GetString(s, "ModelFile", file));
      }
    }
  }
  // A missing click zone fails the button, and with it the form that is loading it.
  if (!mZone.Load(*this, element)) return qivcore::E_FAIL;
  mCaption = xml::GetString(element, "Caption");
  // The key is kept when there is no literal caption, so that ReLoadTexts leaves literal captions
  // alone.
  mKey = mCaption.empty() ? xml::GetString(element, "Key") : std::wstring();
  if (mCaption.empty()) mCaption = ResolveText(*this, mKey);
  return 1;
}

// Follows the mouse through press, hold and release and collects the events of this frame. A click
// needs the press and the release both over the button.
HRESULT CGUIButton::Update(float dt, CMouseCursor* cursor) {
  BeginFrameEvents();
  const IInputState* input = Input(*this);
  if (!mVisible || !mEnable || !cursor || !input) {
    // Dropping the press here keeps a button that is hidden or disabled in mid-press from clicking
    // when it comes back.
    mHover = mPressed = false;
    return CGUIBaseObject::Update(dt, cursor);
  }
  const bool over = mZone.Contains(*this, cursor->GetPosition3D(1), GetStateModel(kNormal));
  if (over) mEvent |= kGuiEventHover;
  // Compares with the hover of the last frame, so it must stand before mHover is updated.
  if (over && !mHover) mEvent |= kGuiEventEnter;
  mHover = over;
  // The press has to begin over the button; a mouse dragged in with the button already down does
  // not start one.
  if (over && input->IsButton(0, 1)) {
    mPressed = true;
    mEvent |= kGuiEventDown;
  }
  if (mPressed && input->IsButton(0, 2)) mEvent |= kGuiEventHeld;
  // A press and release within one frame still click, since mPressed was set just above. Letting
  // go outside gives Released without Clicked, which is how a player backs out.
  if (mPressed && input->IsButton(0, 4)) {
    // Cleared before the callbacks, so a command that looks at this button or changes it finds the
    // press finished.
    mPressed = false;
    mEvent |= kGuiEventReleased;
    if (over) {
      mEvent |= kGuiEventClicked;
      // Runs before the command, so a change made by a derived control is in place when the
      // command asks for it.
      OnClicked();
      FireCommand();
    }
  } else if (mPressed && !input->IsButton(0, 2) && !input->IsButton(0, 1)) {
    mPressed = false;  // released where this control could not see it
  }
  return CGUIBaseObject::Update(dt, cursor);
}

CGUIButton::EState CGUIButton::GetState() const {
  if (!mEnable) return kDisabled;
  // The pressed look needs the mouse over the button: sliding off shows the normal picture while
  // the press is still remembered.
  if (mPressed && mHover) return kPressed;
  if (mHover) return kHover;
  return kNormal;
}

CStaticObject3D* CGUIButton::GetStateModel(EState state) const {
  // A state without its own picture uses the normal one, which may be null too; DrawPicture
  // accepts that.
  return mStates[state] ? mStates[state].get() : mStates[kNormal].get();
}

HRESULT CGUIButton::Render() {
  if (!mVisible) return 0;
  DrawPicture(GetStateModel(GetState()), *this);
  if (!mCaption.empty()) {
    qivmath::Rect2 rect;
    if (!mZone.GetLocalRect(rect)) {
      const CStaticObject3D* normal = GetStateModel(kNormal);
      const qivmath::AABBox box = normal ? normal->GetAABBox(0) : qivmath::AABBox{};
      // Without a Rect the caption is fitted to the normal picture's box. The greater z becomes
      // the top, as text rectangles expect.
      rect = {box.min.x, box.max.z, box.max.x, box.min.z};
    }
    DrawCaption(rect);
  }
  return CGUIBaseObject::Render();
}

void CGUIButton::DrawCaption(const qivmath::Rect2& rect) const {
  render::DrawText(mGameCore, mCaption, MoveRect(rect, mTemp), GetRenderAlpha(),
                   qivcore::TEXT_ALIGN_CENTER | qivcore::TEXT_ALIGN_VCENTER, {}, 0, 0xFFFFFFFFu,
                   render::TextScale(mTemp));
}

void CGUIButton::ReLoadTexts() {
  // A caption without a key was given literally and stays as it is.
  if (!mKey.empty()) mCaption = ResolveText(*this, mKey);
  CGUIBaseObject::ReLoadTexts();
}

// Packs hover into bit 0 and press into bit 1, so a button held under the mouse gives 3.
// RestoreInputState must read the same bits.
uint32_t CGUIButton::SaveInputState() const { return (mHover ? 1u : 0u) | (mPressed ? 2u : 0u); }

void CGUIButton::RestoreInputState(uint32_t state) {
  mHover = (state & 1u) != 0;
  mPressed = (state & 2u) != 0;
}

bool CGUIButton::GetOwnRect(qivmath::Rect2& rect) const {
  qivmath::Rect2 zone;
  if (mZone.GetLocalRect(zone)) {
    rect = Covered(zone);
    return true;
  }
  return PictureRect(GetStateModel(kNormal), *this, rect);
}

HRESULT CGUIButton::Release(int flags) {
  for (auto& s : mStates) s.reset();
  mZone.Release();
  mCaption.clear();
  mKey.clear();
  mHover = mPressed = false;
  return CGUIBaseObject::Release(flags);
}

void CGUIButton::ClearState() {
  // Without this, a button hidden in mid-press would still hold the press when shown again.
  mHover = mPressed = false;
  CGUIBaseObject::ClearState();
}

void CGUIButton::UpdateTempMatrix() {
  CGUIBaseObject::UpdateTempMatrix();
  // All state pictures are moved, not just the one on show, because the state can change without a
  // new matrix.
  for (auto& s : mStates) PlacePicture(s.get(), mTemp);
  mZone.SetWorld(mTemp);
}

// --- CGUICheckBox ---

CGUICheckBox::CGUICheckBox(CGameCore* core, CGUIBaseObject* parent) : CGUIButton(core, parent) {}
CGUICheckBox::~CGUICheckBox() = default;

HRESULT CGUICheckBox::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIButton::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  const std::wstring file = xml::GetString(element, "ModelFile");
  const char* const names[kStateCount] = {"ModelOn", "ModelOnHover", "ModelOnPressed", "ModelOnDisabled"};
  for (int i = 0; i < kStateCount; ++i) {
    const std::wstring model = xml::GetString(element, names[i]);
    // Assigned when a name is given, so an absent picture stays null and GetStateModel picks a
    // substitute.
    if (!model.empty()) mOnStates[i] = LoadPicture(*this, model, file);
  }
  mCheck = xml::GetInt(element, "Checked", 0) ? 1 : 0;
  mCaptionWidth = std::max(0.0f, xml::GetFloat(element, "CaptionWidth", mCaptionWidth));
  return 1;
}

void CGUICheckBox::DrawCaption(const qivmath::Rect2& rect) const {
  constexpr float kGap = 8;
  // The caption goes to the right of the box: with its right edge at 20 and a CaptionWidth of 200,
  // the text runs from 28 to 228.
  const qivmath::Rect2 beside{rect.right + kGap, rect.top, rect.right + kGap + mCaptionWidth, rect.bottom};
  render::DrawText(mGameCore, mCaption, MoveRect(beside, mTemp), GetRenderAlpha(), qivcore::TEXT_ALIGN_VCENTER, {},
                   0, 0xFFFFFFFFu, render::TextScale(mTemp));
}

// A checked box tries the picture of its state, then the checked normal one, then the unchecked
// set, so a box with just ModelOn still looks checked in each state.
CStaticObject3D* CGUICheckBox::GetStateModel(EState state) const {
  if (!mCheck) return CGUIButton::GetStateModel(state);
  if (mOnStates[state]) return mOnStates[state].get();
  if (mOnStates[kNormal]) return mOnStates[kNormal].get();
  return CGUIButton::GetStateModel(state);
}

HRESULT CGUICheckBox::Release(int flags) {
  for (auto& s : mOnStates) s.reset();
  mCheck = 0;
  return CGUIButton::Release(flags);
}

void CGUICheckBox::UpdateTempMatrix() {
  CGUIButton::UpdateTempMatrix();
  // The checked pictures are a second set that the button's own update does not know about.
  for (auto& s : mOnStates) PlacePicture(s.get(), mTemp);
}

// --- CGUISlider ---

CGUISlider::CGUISlider(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUISlider::~CGUISlider() = default;

HRESULT CGUISlider::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  const std::wstring file = xml::GetString(element, "ModelFile");
  mTrack = LoadPicture(*this, xml::GetString(element, "Model"), file);
  mThumb = LoadPicture(*this, xml::GetString(element, "ModelThumb"), file);
  if (!mZone.Load(*this, element)) return qivcore::E_FAIL;
  mMin = xml::GetFloat(element, "Min", 0.0f);
  mMax = xml::GetFloat(element, "Max", 1.0f);
  // SetValue clamps between these two, and std::clamp requires the lower bound not to exceed the
  // upper.
  if (mMax < mMin) std::swap(mMin, mMax);
  // Comes last because placing the thumb needs the thumb picture, the zone and the range.
  SetValue(xml::GetFloat(element, "Value", mMin));
  return 1;
}

// Raises no event and fires no command; Update does both when the player moves the thumb.
void CGUISlider::SetValue(float value) {
  mValue = std::clamp(value, mMin, mMax);
  PlaceThumb();
}

void CGUISlider::PlaceThumb() {
  if (!mThumb) return;
  qivmath::Rect2 rect;
  if (!mZone.GetLocalRect(rect)) {
    // Without a Rect there is no length to move along, so the thumb stays at the slider's origin.
    PlacePicture(mThumb.get(), mTemp);
    return;
  }
  // An empty range counts as its left end and avoids a division by zero.
  const float share = mMax > mMin ? (mValue - mMin) / (mMax - mMin) : 0.0f;
  const float x = rect.left + share * rect.Width();
  // With a range of 0 to 10, value 2.5 and a rectangle 200 wide starting at 0, the share is 0.25
  // and x is 50. The shift comes before mTemp, so it is measured in the slider's own space.
  PlacePicture(mThumb.get(), qivmath::Mat4::Translation(x, 0, 0) * mTemp);
}

HRESULT CGUISlider::Update(float dt, CMouseCursor* cursor) {
  BeginFrameEvents();
  const IInputState* input = Input(*this);
  if (!mVisible || !mEnable || !cursor || !input) {
    // Losing visibility, input or the cursor ends the drag, so it does not resume by itself later.
    mDragging = false;
    return CGUIBaseObject::Update(dt, cursor);
  }
  // The thumb is tested besides the zone because its picture may stick out past the track.
  auto onSlider = [&](const qivmath::Vec3& p) {
    if (mZone.Contains(*this, p, mTrack.get())) return true;
    if (!mThumb || !mThumb->IsLoaded()) return false;
    const qivmath::AABBox thumb = mThumb->GetAABBox(1);
    return p.x >= thumb.min.x && p.x <= thumb.max.x && p.z >= thumb.min.z && p.z <= thumb.max.z;
  };
  // The press is judged where the button went down and the drag ends where it came up: a hand that takes the
  // knob and pulls at once is off the knob, or at the end of its pull, by the frame that shows the press or
  // the release.
  qivmath::Vec3 point = cursor->GetPosition3D(1);
  if (onSlider(point)) mEvent |= kGuiEventHover;
  if (input->IsButton(0, 1) && onSlider(cursor->GetButtonPosition3D(0, 1, 1))) {
    mDragging = true;
    mEvent |= kGuiEventDown;
  }
  bool last = false;
  // The drag ends once the button is neither pressed nor held. If the release was seen, its
  // position gives one last value; otherwise the value stays where it was.
  if (mDragging && !input->IsButton(0, 1) && !input->IsButton(0, 2)) {
    mDragging = false;
    last = input->IsButton(0, 4);
    if (last) point = cursor->GetButtonPosition3D(0, 4, 1);
  }
  qivmath::Rect2 rect;
  qivmath::Vec3 local;
  // The value is measured along the Rect, so without one, or with no width, the drag does not
  // alter it.
  if ((mDragging || last) && mZone.GetLocalRect(rect) && rect.Width() > 0 && LocalPoint(*this, point, local)) {
    // A mouse past either end is held at that end. In a rectangle from 0 to 200, a local x of 50
    // gives 0.25, and a range of 0 to 10 then gives 2.5.
    const float share = std::clamp((local.x - rect.left) / rect.Width(), 0.0f, 1.0f);
    const float value = mMin + share * (mMax - mMin);
    // Holding the thumb still raises nothing; the event and command come when the value really
    // changes.
    if (value != mValue) {
      // The value is stored before the command runs, so the command can read the new one.
      SetValue(value);
      mEvent |= kGuiEventChanged;
      FireCommand();
    }
  }
  return CGUIBaseObject::Update(dt, cursor);
}

HRESULT CGUISlider::Render() {
  if (!mVisible) return 0;
  DrawPicture(mTrack.get(), *this);
  DrawPicture(mThumb.get(), *this);
  return CGUIBaseObject::Render();
}

HRESULT CGUISlider::Release(int flags) {
  mTrack.reset();
  mThumb.reset();
  mZone.Release();
  mMin = 0;
  mMax = 1;
  mValue = 0;
  mDragging = false;
  return CGUIBaseObject::Release(flags);
}

// The zone or the track counts as the covered area; a thumb that sticks out is not included.
bool CGUISlider::GetOwnRect(qivmath::Rect2& rect) const {
  qivmath::Rect2 zone;
  if (mZone.GetLocalRect(zone)) {
    rect = Covered(zone);
    return true;
  }
  return PictureRect(mTrack.get(), *this, rect);
}

void CGUISlider::ClearState() {
  mDragging = false;
  CGUIBaseObject::ClearState();
}

void CGUISlider::UpdateTempMatrix() {
  CGUIBaseObject::UpdateTempMatrix();
  PlacePicture(mTrack.get(), mTemp);
  mZone.SetWorld(mTemp);
  // Last, because it places the thumb from the new mTemp and the zone's rectangle.
  PlaceThumb();
}

// --- CGUILabel ---

CGUILabel::CGUILabel(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUILabel::~CGUILabel() = default;

HRESULT CGUILabel::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  // If there is no readable rectangle, mRect keeps the value it had.
  ReadRect(element, mRect);
  mAlign = xml::GetInt(element, "Align", 0);
  mFont = xml::GetString(element, "Font");
  mFontHeight = xml::GetInt(element, "FontHeight", 0);
  mColor = xml::GetColor(element, "Color", mColor);
  const std::wstring effect = xml::GetString(element, "Effect");
  mEffect = qivcore::EqualsNoCase(effect, L"Outline")  ? qivcore::TEXT_OUTLINE
            : qivcore::EqualsNoCase(effect, L"Shadow") ? qivcore::TEXT_SHADOW
                                                       : 0u;
  if (!effect.empty() && mEffect == 0) QIV_WARN(L"Label %s: unknown text effect %s is left out.", mName, effect);
  mKey = xml::GetString(element, "Key");
  mText = xml::GetString(element, "Text");
  // The key is looked up at loading when no literal text is given.
  if (mText.empty()) mText = ResolveText(*this, mKey);
  return 1;
}

HRESULT CGUILabel::Draw(std::wstring_view text, const qivmath::Rect2& rect) const {
  // The alignment and the effect are separate bits of one flag word. The caller passes a rectangle
  // already moved into world space.
  render::DrawText(mGameCore, text, rect, GetRenderAlpha(), static_cast<uint32_t>(mAlign) | mEffect, mFont,
                   mFontHeight, mColor, render::TextScale(mTemp));
  return 0;
}

HRESULT CGUILabel::Render() {
  if (!mVisible) return 0;
  Draw(mText, MoveRect(mRect, mTemp));
  return CGUIBaseObject::Render();
}

// Ignores the label's own visible flag; children still test theirs in Render.
HRESULT CGUILabel::RenderAlways() {
  Draw(mText, MoveRect(mRect, mTemp));
  for (auto& child : mChildren) child->Render();
  return 0;
}

// Draws one letter in the place it has within the first line, so letters can be shown one at a
// time without shifting. An index outside the text draws nothing.
HRESULT CGUILabel::RenderSymbol(int index) {
  if (index < 0 || index >= static_cast<int>(mText.size())) return 0;
  const qivmath::Rect2 rect = MoveRect(mRect, mTemp);
  const qivcore::CFont* font = mGameCore ? mGameCore->GetGuiFont(mFont, mFontHeight) : nullptr;
  // Without a font nothing can be measured, so the letter is drawn in the whole rectangle under
  // the label's alignment.
  if (!font) return Draw(std::wstring_view(mText).substr(static_cast<size_t>(index), 1), rect);
  // The letter stands where the whole first line would put it.
  const std::wstring_view line = std::wstring_view(mText).substr(0, mText.find(L'\n'));
  // Letters after the first line break are not drawn.
  if (static_cast<size_t>(index) >= line.size()) return 0;
  const float width = font->GetTextWidth(line);
  float x = rect.left;
  if (mAlign & qivcore::TEXT_ALIGN_CENTER) x = rect.left + (rect.Width() - width) * 0.5f;
  else if (mAlign & qivcore::TEXT_ALIGN_RIGHT) x = rect.right - width;
  x += font->GetTextWidth(line.substr(0, static_cast<size_t>(index)));
  const std::wstring_view letter = line.substr(static_cast<size_t>(index), 1);
  const float letterWidth = font->GetTextWidth(letter) + 2.0f;  // a little room, so the box never breaks it
  const qivmath::Rect2 box{x, rect.top, x + letterWidth, rect.bottom};
  // The horizontal bits are dropped because x has them worked in already; keeping them would shift
  // the letter again inside its box.
  render::DrawText(mGameCore, letter, box, GetRenderAlpha(),
                   static_cast<uint32_t>(mAlign) & qivcore::TEXT_ALIGN_VCENTER, mFont, mFontHeight, mColor);
  return 0;
}

// Gives the width of the longest line, unscaled; 0 without a font or text.
float CGUILabel::GetTextLenght2D() const {
  const qivcore::CFont* font = mGameCore && !mText.empty() ? mGameCore->GetGuiFont(mFont, mFontHeight) : nullptr;
  if (!font) return 0.0f;
  float widest = 0.0f;
  std::wstring_view rest = mText;
  while (true) {
    const size_t end = rest.find(L'\n');
    // At the last line end is npos, and substr then takes all the rest.
    widest = std::max(widest, font->GetTextWidth(rest.substr(0, end)));
    if (end == std::wstring_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return widest;
}

float CGUILabel::GetTextLenght3D() const {
  const qivmath::Mat4& m = mTemp;
  // The length of the matrix's first row is its scale along X, whatever the rotation: at a scale
  // of 1.5, a text 100 wide measures 150.
  const float scaleX = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
  return GetTextLenght2D() * scaleX;
}

void CGUILabel::ReLoadTexts() {
  if (!mKey.empty()) mText = ResolveText(*this, mKey);
  CGUIBaseObject::ReLoadTexts();
}

bool CGUILabel::GetOwnRect(qivmath::Rect2& rect) const {
  rect = Covered(mRect);
  // The whole rectangle counts as covered, even with an empty text.
  return true;
}

// --- CGUIListBox ---

CGUIListBox::CGUIListBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIListBox::~CGUIListBox() = default;

HRESULT CGUIListBox::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  ReadRect(element, mRect);
  // At least 1, since the row arithmetic below divides by it.
  mItemHeight = std::max(1.0f, xml::GetFloat(element, "ItemHeight", mItemHeight));
  mSelectedMark = LoadPicture(*this, xml::GetString(element, "ModelSelected"), xml::GetString(element, "ModelFile"));
  ClearItems();
  for (TiXmlElement* item = xml::FirstChild(element, "Item"); item; item = xml::NextSibling(item, "Item")) {
    std::wstring text = xml::GetString(item, "Text");
    // mItems and mItemKeys run in parallel; an item with literal text gets an empty key so that it
    // is not translated later.
    std::wstring key = text.empty() ? xml::GetString(item, "Key") : std::wstring();
    if (text.empty()) text = ResolveText(*this, key);
    mItems.push_back(std::move(text));
    mItemKeys.push_back(std::move(key));
  }
  mSelected = -1;
  return 1;
}

int CGUIListBox::AddItem(std::wstring_view text) {
  mItems.emplace_back(text);
  // The empty key keeps both lists the same length, which ReLoadTexts relies on when it indexes
  // them together.
  mItemKeys.emplace_back();
  return static_cast<int>(mItems.size()) - 1;
}

void CGUIListBox::ClearItems() {
  mItems.clear();
  mItemKeys.clear();
  mSelected = -1;
  mFirstShown = 0;
}

int CGUIListBox::GetRowsShown() const {
  // Whole rows only: a row that would cross the box's bottom is not shown.
  return std::max(1, static_cast<int>((mRect.top - mRect.bottom + 0.5f) / mItemHeight));
}

// Scrolls just far enough to keep the item and its neighbours in view, so the player sees that the
// list goes on. With 5 rows, 20 items and the first shown at 0, choosing item 4 needs item 5
// visible and moves the first to 1.
void CGUIListBox::ScrollTo(int index) {
  const int rows = GetRowsShown();
  const int count = GetCountItems();
  if (index >= 0 && index < count) {
    const int below = std::min(index + 1, count - 1), above = std::max(index - 1, 0);
    if (below >= mFirstShown + rows) mFirstShown = below - rows + 1;
    if (above < mFirstShown) mFirstShown = above;
  }
  // Also runs for an index of -1, and keeps blank rows from showing below the last item.
  mFirstShown = std::clamp(mFirstShown, 0, std::max(0, count - rows));
}

void CGUIListBox::ReLoadTexts() {
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (!mItemKeys[i].empty()) mItems[i] = ResolveText(*this, mItemKeys[i]);
  }
  CGUIBaseObject::ReLoadTexts();
}

int CGUIListBox::GetItemAt(const qivmath::Vec3& point) const {
  qivmath::Vec3 local;
  if (!LocalPoint(*this, point, local) || !RectContains(mRect, local.x, local.z)) return -1;
  // Rows count down from the top: with the top at 100 and rows of 20, a z of 55 is row 2, which is
  // item 5 when the first shown is 3.
  const int row = static_cast<int>((mRect.top - local.z) / mItemHeight);
  // The strip under the last whole row belongs to the box but to no item.
  if (row < 0 || row >= GetRowsShown()) return -1;
  const int item = mFirstShown + row;
  return item < GetCountItems() ? item : -1;
}

bool CGUIListBox::GetOwnRect(qivmath::Rect2& rect) const {
  rect = Covered(mRect);
  return true;
}

const std::wstring& CGUIListBox::GetItem(int index) const {
  // The result is a reference, so a bad index needs a string that outlives the call.
  static const std::wstring kEmpty;
  return index >= 0 && index < GetCountItems() ? mItems[index] : kEmpty;
}

void CGUIListBox::SetSelected(int index) {
  // An index outside the list clears the selection. No event or command comes from here.
  mSelected = index >= 0 && index < GetCountItems() ? index : -1;
  ScrollTo(mSelected);
}

// A list acts on the press and does not wait for the release, which is why Down and Clicked come
// together. Pressing the chosen row again fires the command too, just without Changed.
HRESULT CGUIListBox::Update(float dt, CMouseCursor* cursor) {
  BeginFrameEvents();
  const IInputState* input = Input(*this);
  if (mVisible && mEnable && cursor && input) {
    const qivmath::Vec3 point = cursor->GetPosition3D(1);
    qivmath::Vec3 local;
    if (LocalPoint(*this, point, local) && RectContains(mRect, local.x, local.z)) {
      mEvent |= kGuiEventHover;
      const int row = GetItemAt(point);
      if (input->IsButton(0, 1) && row >= 0) {
        mEvent |= kGuiEventDown | kGuiEventClicked;
        if (row != mSelected) mEvent |= kGuiEventChanged;
        mSelected = row;
        // The row was worked out before this scroll, so the command still gets the item the player
        // pressed.
        ScrollTo(row);
        FireCommand(row);
      }
    }
  }
  return CGUIBaseObject::Update(dt, cursor);
}

HRESULT CGUIListBox::Render() {
  if (!mVisible) return 0;
  // The last row drawn is limited by the rows that fit and by the end of the list.
  const int end = std::min(GetCountItems(), mFirstShown + GetRowsShown());
  for (int i = mFirstShown; i < end; ++i) {
    const float top = mRect.top - static_cast<float>(i - mFirstShown) * mItemHeight;
    const qivmath::Rect2 row{mRect.left, top, mRect.right, top - mItemHeight};
    // Drawn before the text so that the mark lies beneath it.
    if (i == mSelected) DrawRowMark(row);
    // The text keeps a margin of 0.4 row heights from the row's ends, inside the mark of a chosen row.
    const float margin = std::min(0.4f * mItemHeight, row.Width() / 4);
    // Rows 20 high give a margin of 8. In a narrow list the margin stops at a quarter of the
    // width, which leaves half the row for text.
    const qivmath::Rect2 text{row.left + margin, row.top, row.right - margin, row.bottom};
    render::DrawText(mGameCore, mItems[i], MoveRect(text, mTemp), GetRenderAlpha(), 0, {}, 0, 0xFFFFFFFFu,
                     render::TextScale(mTemp));
  }
  return CGUIBaseObject::Render();
}

void CGUIListBox::DrawRowMark(const qivmath::Rect2& row) {
  if (!mSelectedMark || !mSelectedMark->IsLoaded()) return;
  // The picture's own box stretched onto the row, in the list's space.
  const qivmath::AABBox box = mSelectedMark->GetAABBox(0);
  const float w = box.max.x - box.min.x, h = box.max.z - box.min.z;
  // Both sizes are divisors just below.
  if (w <= 0 || h <= 0) return;
  // Centres the picture on the origin, scales it, then carries it to the middle of the row: a
  // picture 64 wide on a row of 192 is stretched by 3. Scaling before centring would throw it off
  // the row.
  const qivmath::Mat4 fit = qivmath::Mat4::Translation(-(box.min.x + box.max.x) / 2, 0, -(box.min.z + box.max.z) / 2) *
                            qivmath::Mat4::Scaling(row.Width() / w, 1, std::abs(row.top - row.bottom) / h) *
                            qivmath::Mat4::Translation((row.left + row.right) / 2, 0, (row.top + row.bottom) / 2);
  // One picture serves whichever row is chosen, so it is placed at each draw and the list needs no
  // UpdateTempMatrix for it.
  mSelectedMark->SetWorldMatrix3D(fit * mTemp);
  DrawPicture(mSelectedMark.get(), *this);
}

HRESULT CGUIListBox::Release(int flags) {
  mSelectedMark.reset();
  ClearItems();
  return CGUIBaseObject::Release(flags);
}

// --- CGUIEditBox ---

CGUIEditBox::CGUIEditBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIEditBox::~CGUIEditBox() = default;

HRESULT CGUIEditBox::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  ReadRect(element, mRect);
  // Read before SetText, which cuts the text to this length; a negative limit becomes 0.
  mMaxLength = std::max(0, xml::GetInt(element, "MaxLength", mMaxLength));
  SetText(xml::GetString(element, "Text"));
  mFocus = xml::GetInt(element, "Focus", 0) != 0;
  return 1;
}

void CGUIEditBox::SetText(std::wstring_view text) {
  mText = text.substr(0, static_cast<size_t>(mMaxLength));
  // A text set from outside is an offer: the first character typed replaces the whole of it, while
  // an empty one has nothing to replace.
  mOffered = !mText.empty();
}

HRESULT CGUIEditBox::Update(float dt, CMouseCursor* cursor) {
  BeginFrameEvents();
  const IInputState* input = Input(*this);
  // The cursor is not required here, so a box that has the focus takes typed text without one.
  if (mVisible && mEnable && input) {
    if (cursor && input->IsButton(0, 1)) {
      qivmath::Vec3 local;
      // A press outside the box takes the focus away, which is how one box gives way to another.
      mFocus = LocalPoint(*this, cursor->GetPosition3D(1), local) && RectContains(mRect, local.x, local.z);
      if (mFocus) {
        mEvent |= kGuiEventDown;
        mOffered = false;  // a click into the field edits the text it holds
      }
    }
    if (mFocus) {
      // Counts just while the box has the focus, and a negative step cannot turn it back.
      mCaretTime += std::max(dt, 0.0f);
      bool enter = false;
      for (wchar_t c : input->GetTypedText()) {
        // Code 8 is backspace. On an offered text it wipes everything; otherwise it takes off the
        // last character.
        if (c == 8) {
          if (mOffered) mText.clear();
          else if (!mText.empty()) mText.pop_back();
          mOffered = false;
          mEvent |= kGuiEventChanged;
        } else if (c == 13) {
          enter = true;
        } else if (c >= 32 && c != 127) {
          // The offered text gives way to the first character typed.
          if (mOffered) mText.clear();
          mOffered = false;
          // When the box is full, further characters are dropped.
          if (static_cast<int>(mText.size()) < mMaxLength) mText.push_back(c);
          mEvent |= kGuiEventChanged;
        }
      }
      // Handled after the loop, so the command sees all the text typed in this frame and fires
      // once even if Enter came twice.
      if (enter) {
        mEvent |= kGuiEventClicked;
        FireCommand();
      }
    }
  }
  return CGUIBaseObject::Update(dt, cursor);
}

HRESULT CGUIEditBox::Render() {
  if (!mVisible) return 0;
  // An offered text is drawn paler until the player types over it or clicks into it; while the field has the
  // keyboard its caret blinks after the text (half a second on, half off).
  const qivmath::Rect2 rect = MoveRect(mRect, mTemp);
  const float scale = render::TextScale(mTemp);
  // At a caret time of 2.3 the remainder is 0.3 and the caret shows; at 2.7 it is hidden.
  if (mFocus && std::fmod(mCaretTime, 1.0f) < 0.5f) {
    const qivcore::CFont* font = mGameCore ? mGameCore->GetGuiFont({}, 0) : nullptr;
    // The font measures unscaled text, so its width is scaled before being added to the edge,
    // which is in world space already.
    const float x = rect.left + (font ? font->GetTextWidth(mText) * scale : 0.0f);
    render::DrawText(mGameCore, L"|", {x, rect.top, x + 12 * scale, rect.bottom}, GetRenderAlpha(), 0, {}, 0,
                     0xFFFFFFFFu, scale);
  }
  render::DrawText(mGameCore, mText, rect, GetRenderAlpha() * (mOffered ? 0.6f : 1.0f), 0, {}, 0, 0xFFFFFFFFu,
                   render::TextScale(mTemp));
  return CGUIBaseObject::Render();
}

bool CGUIEditBox::GetOwnRect(qivmath::Rect2& rect) const {
  rect = Covered(mRect);
  return true;
}

void CGUIEditBox::ClearState() {
  // The text is kept; just the keyboard focus goes.
  mFocus = false;
  CGUIBaseObject::ClearState();
}

// --- CGUIProgressBar ---

CGUIProgressBar::CGUIProgressBar(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIProgressBar::~CGUIProgressBar() = default;

HRESULT CGUIProgressBar::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  const std::wstring model = xml::GetString(element, "Model");
  mModel = LoadPicture(*this, model, xml::GetString(element, "ModelFile"));
  // A named picture that is missing fails the bar, while a bar with no Model at all is accepted.
  if (!model.empty() && !mModel) return qivcore::E_FAIL;
  // Keeps the unstretched placement. Each later stretch starts from this copy, so stretches do not
  // pile up on one another.
  if (mModel) mModelLocation = mModel->GetLocationMatrix3D();
  mMin = xml::GetFloat(element, "Min", 0.0f);
  mMax = xml::GetFloat(element, "Max", 1.0f);
  if (mMax < mMin) std::swap(mMin, mMax);
  // Comes after the picture and the range, since setting the value stretches the picture at once.
  SetValue(xml::GetFloat(element, "Value", mMin));
  return 1;
}

float CGUIProgressBar::GetProgress() const {
  // An empty range reads as no progress and avoids a division by zero.
  return mMax > mMin ? std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f) : 0.0f;
}

void CGUIProgressBar::SetProgress(float share) {
  // The inverse of GetProgress: a share of 0.5 in a range of 0 to 200 sets 100.
  SetValue(mMin + std::clamp(share, 0.0f, 1.0f) * (mMax - mMin));
}

bool CGUIProgressBar::GetOwnRect(qivmath::Rect2& rect) const { return PictureRect(mModel.get(), *this, rect); }

void CGUIProgressBar::SetValue(float value) {
  mValue = std::clamp(value, mMin, mMax);
  // The length is part of the picture's matrix, so a new value needs the matrices rebuilt.
  UpdateTempMatrix();
}

HRESULT CGUIProgressBar::Render() {
  if (!mVisible) return 0;
  // At zero the picture would be squeezed to no width, so it is not drawn.
  if (GetProgress() > 0) DrawPicture(mModel.get(), *this);
  return CGUIBaseObject::Render();
}

HRESULT CGUIProgressBar::Release(int flags) {
  mModel.reset();
  mMin = 0;
  mMax = 1;
  mValue = 0;
  return CGUIBaseObject::Release(flags);
}

void CGUIProgressBar::UpdateTempMatrix() {
  CGUIBaseObject::UpdateTempMatrix();
  if (!mModel) return;
  // The bar grows from its left edge: scale along X about the picture's left side.
  const qivmath::AABBox box = mModel->GetAABBox(0);
  const float left = box.min.x;
  const float share = GetProgress();
  // Moves the left side to 0, scales, and moves it back: a picture from 10 to 110 at half progress
  // runs from 10 to 60. Scaling alone would shift the left edge as well.
  const qivmath::Mat4 grow = qivmath::Mat4::Translation(-left, 0, 0) * qivmath::Mat4::Scaling(share, 1, 1) *
                             qivmath::Mat4::Translation(left, 0, 0);
  // The stretch is applied before the picture's own placement, so it works along the picture's own
  // X.
  mModel->SetLocationMatrix3D(grow * mModelLocation);
  PlacePicture(mModel.get(), mTemp);
}

// --- the factory ---

std::unique_ptr<CGUIBaseObject> CreateGuiControl(std::string_view name, CGameCore* core, CGUIBaseObject* parent) {
  // Element names match in either letter case. The control comes back neither loaded nor in the
  // tree; CGUIForm::LoadProperty does both.
  auto is = [&](const char* keyword) { return qivcore::EqualsNoCase(name, keyword); };
  if (is("Model")) return std::make_unique<CGUIModel>(core, parent);
  if (is("Button")) return std::make_unique<CGUIButton>(core, parent);
  if (is("CheckBox")) return std::make_unique<CGUICheckBox>(core, parent);
  if (is("Slider")) return std::make_unique<CGUISlider>(core, parent);
  if (is("Label")) return std::make_unique<CGUILabel>(core, parent);
  if (is("ListBox")) return std::make_unique<CGUIListBox>(core, parent);
  if (is("EditBox")) return std::make_unique<CGUIEditBox>(core, parent);
  if (is("ProgressBar")) return std::make_unique<CGUIProgressBar>(core, parent);
  if (is("MessageBox")) return std::make_unique<CGUIMessageBox>(core, parent);
  // Lets one form stand inside another as a control, with its own Controls element and text
  // section.
  if (is("Form")) return std::make_unique<CGUIForm>(core, parent);
  // Null for an unknown name, which the form reports and skips.
  return nullptr;
}

}  // namespace qivgame
