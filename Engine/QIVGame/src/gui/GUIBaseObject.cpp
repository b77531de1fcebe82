// GUI objects: children, transforms and alpha passed down, events and bound commands, covered rectangles;
// and the form loader with its anchor correction.
#include "qivgame/GUIBaseObject.h"

#include <algorithm>

#include "core/Xml.h"
#include "gui/GuiRect.h"
#include "qivcore/Log.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

namespace qivgame {

// Forms the tree of GUI objects: a parent owns its children, passes its matrix, visibility and
// text reloads down to them, and merges the rectangles they cover. Objects begin in the 2D space.
// A form reads its own properties first, then creates each control, adds it to the tree and loads
// it, because a loading control asks its parents for the model file, triangle file and text
// section. Commands go by name to the game core's script table.
CGUIBaseObject::CGUIBaseObject(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core, parent) {
  mRender2D = 1;
}

CGUIBaseObject::~CGUIBaseObject() = default;

// The current value is the fallback for each attribute read here, so an absent one leaves the
// member as it was. The same holds for each axis of the position.
HRESULT CGUIBaseObject::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  if (!element) return qivcore::E_FAIL;
  CBaseGeometryObject::LoadProperty(element, flags, flags1, flags2);
  mEnable = xml::GetInt(element, "Enable", mEnable);
  mCommand = xml::GetString(element, "Command", mCommand);
  mOwnModelFile = xml::GetString(element, "File", mOwnModelFile);
  mOwnTriangleFile = xml::GetString(element, "FileTriangle", mOwnTriangleFile);
  const qivmath::Vec3 p{xml::GetFloat(element, "X", mPosition.x), xml::GetFloat(element, "Y", mPosition.y),
                        xml::GetFloat(element, "Z", mPosition.z)};
  SetPosition3D(p);
  return 1;
}

HRESULT CGUIBaseObject::Load(TiXmlElement* element, DWORD flags, DWORD flags2) {
  return LoadProperty(element, 0, flags, flags2);
}

HRESULT CGUIBaseObject::Render() {
  if (!mVisible) return 0;
  for (auto& child : mChildren) {
    if (child->GetVisible()) child->Render();
  }
  return 0;
}

// A hidden object returns at once, so its whole subtree gets no update, whatever the children's
// own flags say.
HRESULT CGUIBaseObject::Update(float dt, CMouseCursor* cursor) {
  if (!mVisible) return 0;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    // A command may hide or change other controls, never delete them: index the list anew each turn.
    CGUIBaseObject* child = mChildren[i].get();
    if (child->GetVisible()) child->Update(dt, cursor);
  }
  return 0;
}

HRESULT CGUIBaseObject::Release(int flags) {
  // Children are released while the parent still has its state, and destroyed by the clear that
  // follows.
  for (auto& child : mChildren) child->Release(flags);
  mChildren.clear();
  mCommand.clear();
  mOwnModelFile.clear();
  mOwnTriangleFile.clear();
  mEnable = 1;
  mEvent = 0;
  const HRESULT r = CBaseGeometryObject::Release(flags);
  // Set again after the base release so that the object can be reloaded in the 2D space, as the
  // constructor left it.
  mRender2D = 1;
  return r;
}

HRESULT CGUIBaseObject::UnLoad(DWORD flags) {
  for (auto& child : mChildren) child->UnLoad(flags);
  return 1;
}

HRESULT CGUIBaseObject::ReInit() {
  for (auto& child : mChildren) child->ReInit();
  return 1;
}

// Overwrites the flag of each descendant: hiding and showing a form also shows a control that had
// been hidden by itself.
void CGUIBaseObject::SetVisible(int visible) {
  mVisible = visible;
  for (auto& child : mChildren) child->SetVisible(visible);
}

void CGUIBaseObject::SetRender2D(int render2D) {
  CBaseGeometryObject::SetRender2D(render2D);
  for (auto& child : mChildren) child->SetRender2D(render2D);
}

// Direct children are tried before deeper ones, so a near control wins over a nested one of the
// same name; the second pass goes depth first.
CGUIBaseObject* CGUIBaseObject::GetChild(std::wstring_view name) const {
  for (const auto& child : mChildren) {
    if (child->GetName() == name) return child.get();
  }
  for (const auto& child : mChildren) {
    if (CGUIBaseObject* found = child->GetChild(name)) return found;
  }
  return nullptr;
}

// Start with null and pass back each result. Null comes after the last child, and also for an
// object that is not a direct child.
CGUIBaseObject* CGUIBaseObject::IterateChild(const CGUIBaseObject* previous) const {
  if (!previous) return mChildren.empty() ? nullptr : mChildren.front().get();
  // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
  for (size_t i = 0; i + 1 < mChildren.size(); ++i) {
    if (mChildren[i].get() == previous) return mChildren[i + 1].get();
  }
  return nullptr;
}

// Takes ownership and places the child under this object's matrix at once. The returned pointer is
// good while the child stays in the list; a null child is not added.
CGUIBaseObject* CGUIBaseObject::AddChild(std::unique_ptr<CGUIBaseObject> child) {
  if (!child) return nullptr;
  child->mParent = this;
  child->SetWorldMatrix3D(mTemp);
  mChildren.push_back(std::move(child));
  return mChildren.back().get();
}

void CGUIBaseObject::ClearState() {
  mEvent = 0;
  for (auto& child : mChildren) child->ClearState();
}

void CGUIBaseObject::SetEnable(int enable) {
  mEnable = enable ? 1 : 0;
  // A control disabled in mid-frame also drops the events it has gathered.
  if (!mEnable) mEvent = 0;
}

// Climbs the parents until one answers with a section of its own; the root without one gives an
// empty string.
std::wstring CGUIBaseObject::GetDefaultKeyText() const {
  return mParent ? mParent->GetDefaultKeyText() : std::wstring();
}

std::wstring CGUIBaseObject::GetModelFile() const {
  if (!mOwnModelFile.empty()) return mOwnModelFile;
  return mParent ? mParent->GetModelFile() : std::wstring();
}

std::wstring CGUIBaseObject::GetTriangleFile() const {
  if (!mOwnTriangleFile.empty()) return mOwnTriangleFile;
  return mParent ? mParent->GetTriangleFile() : std::wstring();
}

// Multiplies the opacities up to the root: 0.5 under a parent of 0.5 draws at 0.25. The stored
// values do not change.
float CGUIBaseObject::GetRenderAlpha() const {
  float alpha = mAlpha;
  for (const CGUIBaseObject* p = mParent; p; p = p->GetParent()) alpha *= p->GetAlpha();
  return alpha;
}

void CGUIBaseObject::ReLoadTexts() {
  for (auto& child : mChildren) child->ReLoadTexts();
}

using gui::TransformRect;
using gui::Unite;

// The own rectangle is in own space and goes through mTemp, while children already answer in world
// space. Hidden children are left out, but this object's own visibility is not tested. False means
// that nothing is covered.
bool CGUIBaseObject::GetWorldRect(qivmath::Rect2& rect) const {
  bool has = false;
  qivmath::Rect2 own;
  if (GetOwnRect(own)) Unite(rect, has, TransformRect(own, mTemp));
  for (const auto& child : mChildren) {
    qivmath::Rect2 r;
    if (child->GetVisible() && child->GetWorldRect(r)) Unite(rect, has, r);
  }
  return has;
}

qivmath::Rect2 CGUIBaseObject::GetRect3D(int inWorld) const {
  qivmath::Rect2 rect;
  const bool has = GetWorldRect(rect);
  if (!has) {
    // An object that covers nothing is reported as a rectangle of no size at its origin.
    const qivmath::Vec3 origin = qivmath::TransformCoord({0, 0, 0}, mTemp);
    rect = {origin.x, origin.z, origin.x, origin.z};
  }
  if (!inWorld && mParent) {
    qivmath::Mat4 inverse;
    // With inWorld 0 the rectangle is moved into the parent's space; if the parent's matrix has no
    // inverse, it stays in world space.
    if (qivmath::Inverse(mParent->GetTempMatrix3D(), inverse)) rect = TransformRect(rect, inverse);
  }
  return rect;
}

qivmath::Rect2 CGUIBaseObject::GetRect2D(int inWorld) const {
  const qivmath::Rect2 r = GetRect3D(inWorld);
  const SDisplayInfo info = mGameCore ? mGameCore->GetDisplayInfo() : SDisplayInfo{};
  const float halfWidth = info.m2DWidth * info.mWideKoefX * 0.5f;
  const float halfHeight = info.m2DHeight * info.mWideKoefY * 0.5f;
  // Moves from a centred space with z upward to one with its origin at the top left and y
  // downward, so top and bottom change places. At 1024 by 768 with both factors 1, left -512
  // becomes 0 and the upper edge z 384 becomes 0.
  return {r.left + halfWidth, halfHeight - r.bottom, r.right + halfWidth, halfHeight - r.top};
}

void CGUIBaseObject::UpdateTempMatrix() {
  CBaseGeometryObject::UpdateTempMatrix();
  for (auto& child : mChildren) child->SetWorldMatrix3D(mTemp);
}

// A control without a command is silent; a command name that is not registered is logged by
// RunCommand.
void CGUIBaseObject::FireCommand(int item) {
  if (mCommand.empty() || !mGameCore || !mGameCore->GetScript()) return;
  mGameCore->GetScript()->RunCommand(mCommand, this, item);
}

// --- CGUIForm ---

CGUIForm::CGUIForm(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIForm::~CGUIForm() = default;

HRESULT CGUIForm::Load(const wchar_t* formFile, DWORD flags, DWORD flags2) {
  const std::wstring path = formFile ? formFile : L"";
  Release(0);
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(path, doc, error)) {
    QIV_ERROR(L"Load form %s: %s.", path, error);
    return qivcore::E_FAIL;
  }
  TiXmlElement* root = doc.RootElement();
  if (!xml::NameIs(root, "Form")) {
    QIV_ERROR(L"Load form %s: the root element is not Form.", path);
    return qivcore::E_FAIL;
  }
  // Set after Release, which clears it, and before LoadProperty, whose messages name the file.
  mFormFile = path;
  const HRESULT r = LoadProperty(root, 0, flags, flags2);
  if (qivcore::Failed(r)) {
    QIV_ERROR(L"Load form %s: its properties could not be read.", path);
    return r;
  }
  return 1;
}

HRESULT CGUIForm::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  if (!element) return qivcore::E_FAIL;
  const HRESULT base = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(base)) return base;
  // The section and model file must be known before the controls are made, because the controls
  // ask for them while loading.
  mDefaultKeyText = xml::GetString(element, "DefaultKeyText");
  mOwnModelFile = xml::GetString(element, "FileModel", mOwnModelFile);
  TiXmlElement* controls = xml::FirstChild(element, "Controls");
  for (TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    std::unique_ptr<CGUIBaseObject> control = CreateGuiControl(e->Value(), mGameCore, this);
    // An unknown element is skipped with a warning, but a known control that fails to load ends
    // the loading of the form.
    if (!control) {
      QIV_WARN(L"Form %s: unknown control %s is skipped.", mFormFile, qivcore::FromUtf8(e->Value()));
      continue;
    }
    // Added before it is loaded, so that its pictures and zone are placed from the parent's
    // matrix.
    CGUIBaseObject* added = AddChild(std::move(control));
    if (qivcore::Failed(added->LoadProperty(e, flags, flags1, flags2))) {
      QIV_ERROR(L"Form %s: control %s could not be loaded.", mFormFile, added->GetName());
      return qivcore::E_FAIL;
    }
    if (added->GetName().empty()) {
      QIV_WARN(L"Form %s: a %s control has no Name.", mFormFile, qivcore::FromUtf8(e->Value()));
    }
  }
  return 1;
}

HRESULT CGUIForm::Release(int flags) {
  mFormFile.clear();
  mDefaultKeyText.clear();
  mOpornPoint = {};
  mOpornX = mOpornZ = 0;
  // Forgetting the applied offset lets a newly loaded form receive its full correction.
  mOpornOffset = {};
  return CGUIBaseObject::Release(flags);
}

HRESULT CGUIForm::ReInit() {
  // The display size may differ by now, so the anchor correction is worked out anew.
  ApplyOpornPoint();
  return CGUIBaseObject::ReInit();
}

void CGUIForm::KorectOpornPoint2D(const qivmath::Vec3& point, int correctX, int correctZ) {
  mOpornPoint = point;
  mOpornX = correctX;
  mOpornZ = correctZ;
  ApplyOpornPoint();
}

// With a width of 1024, an anchor at x 1000 and a factor of 1.25, the offset is (1000 - 512) *
// 0.25 = 122. The form moves by the difference from the offset already applied, so a second call
// with the same display moves it by 0.
void CGUIForm::ApplyOpornPoint() {
  const SDisplayInfo info = mGameCore ? mGameCore->GetDisplayInfo() : SDisplayInfo{};
  // A design point px from the left sits at px - W/2 in the centred space; on a screen KX times as wide it
  // keeps its share at (px - W/2) KX: the form moves by the difference. Likewise down the screen.
  qivmath::Vec3 offset{};
  if (mOpornX) offset.x = (mOpornPoint.x - info.m2DWidth * 0.5f) * (info.mWideKoefX - 1.0f);
  if (mOpornZ) offset.z = (info.m2DHeight * 0.5f - mOpornPoint.y) * (info.mWideKoefY - 1.0f);
  const qivmath::Vec3 move = offset - mOpornOffset;
  mOpornOffset = offset;
  if (move.x != 0 || move.z != 0) AddPosition3D(move);
}

}  // namespace qivgame
