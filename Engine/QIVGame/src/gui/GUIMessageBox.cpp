// The message box: texts laid out in lines, buttons and a check box created as its children.
#include "qivgame/GUIMessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Xml.h"
#include "qivcore/Font.h"
#include "qivcore/Strings.h"
#include "qivgame/GameCore.h"
#include "qivgame/StaticObject3D.h"
#include "view/RenderBridge.h"

namespace qivgame {

namespace {
// Lays out, draws and polls a modal-style message box in its own flat x/z space. The setters only
// store text, captions or flags and then call Layout, which works out the box rectangle and
// rebuilds the buttons and check box as children. UpdateBox turns a click on one of these buttons
// into a result mask, while hiding the box is left to CloseBox. Rendering reads the rectangles of
// the last Layout, so a change to size, text or alignment needs a new Layout before the next draw.
constexpr float kButtonWidth = 110, kButtonHeight = 32, kMargin = 12;
}

CGUIMessageBox::CGUIMessageBox(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}
CGUIMessageBox::~CGUIMessageBox() = default;

HRESULT CGUIMessageBox::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT r = CGUIBaseObject::LoadProperty(element, flags, flags1, flags2);
  if (qivcore::Failed(r)) return r;
  mOwnModelFile = xml::GetString(element, "FileModel", mOwnModelFile);
  // Without an own attribute the parent's key text is taken over, or an empty one when there is no
  // parent.
  mDefaultKeyText = xml::GetString(element, "DefaultKeyText", GetParent() ? GetParent()->GetDefaultKeyText() : L"");
  mWidth = std::max(2 * kButtonWidth, xml::GetFloat(element, "Width", mWidth));
  mMinHeight = std::max(0.0f, xml::GetFloat(element, "MinHeight", mMinHeight));
  // Wrap divides by this width when there is no font, so it must stay above zero.
  mCharWidth = std::max(1.0f, xml::GetFloat(element, "CharWidth", mCharWidth));
  mLineHeight = std::max(1.0f, xml::GetFloat(element, "LineHeight", mLineHeight));
  mTextColor = xml::GetColor(element, "Color", mTextColor);
  mButtonModel = xml::GetString(element, "ButtonModel");
  mButtonModelHover = xml::GetString(element, "ButtonModelHover");
  mCheckModel = xml::GetString(element, "CheckModel");
  mCheckModelOn = xml::GetString(element, "CheckModelOn");
  const std::wstring background = xml::GetString(element, "Background");
  if (!background.empty()) {
    // The background is held apart from mChildren, so the rebuild in Layout does not destroy it
    // and RenderAlways has to draw it explicitly.
    mBackground = std::make_unique<CStaticObject3D>(mGameCore, this);
    const std::wstring file = GetModelFile();
    if (mBackground->LoadModel(file.c_str(), background.c_str(), 9, 0) <= 0) return qivcore::E_FAIL;
    mBackground->SetName(mName);
    mBackground->SetTraceKind("form");
    mBackground->SetRender2D(1);
  }
  // Set before Layout, which hands mVisible on to the children it creates: a loaded box stays
  // hidden until VisibleBox.
  mVisible = 0;
  Layout();
  return 1;
}

// Empties the content but keeps the background, size and alignment. As the check box goes too, its
// tick is lost, and a later SetCheckProperty starts unticked.
void CGUIMessageBox::Clear() {
  mTitle.clear();
  mTextLines.clear();
  for (auto& c : mCaptions) c.clear();
  mHasCheck = false;
  mCheckCaption.clear();
  Layout();
}

// Splits text at newlines, then breaks each paragraph if wrap is set or if breakWide is set and
// the font measures it too wide. Blank lines inside the text are kept when not wrapping, trailing
// ones are dropped, so empty text gives no lines at all.
std::vector<std::wstring> CGUIMessageBox::Wrap(std::wstring_view text, int wrap, float maxLength,
                                               bool breakWide) const {
  std::vector<std::wstring> lines;
  const float width = maxLength > 0 ? std::min(maxLength, mWidth - 2 * kMargin) : mWidth - 2 * kMargin;
  // Used only when there is no font. A width of 376 with 8 per character gives 47 characters; the
  // minimum of 1 keeps the cutting loop moving.
  const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width / mCharWidth));
  size_t start = 0;
  // The test includes text.size() so that a last paragraph ending at the end of the text is still
  // taken; start then becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view para = text.substr(start, end - start);
    const qivcore::CFont* font = mGameCore ? mGameCore->GetGuiFont({}, 0) : nullptr;
    // A text line wider than the box is broken even without wrapping: the box shows nothing beyond its edge.
    const bool tooWide = breakWide && font && font->GetTextWidth(para) > width;
    if (!wrap && !tooWide) {
      lines.emplace_back(para);
    } else if (font) {
      // With the font the box draws in, lines break where its letters reach the width, and only at spaces.
      font->BreakLines(para, width, mWrapScratch);
      // The scratch entries are views, so they are copied into strings before the next paragraph
      // reuses the buffer.
      for (const std::wstring_view l : mWrapScratch) lines.emplace_back(l);
    } else {
      // Break at the last space that fits; a word longer than a line is cut.
      while (para.size() > perLine) {
        // The search includes index perLine, so a space just after a full line counts: with
        // perLine 5, "hello world" gives "hello" and "world". A space at index 0 is refused
        // because it would cut an empty line.
        size_t cut = para.rfind(L' ', perLine);
        if (cut == std::wstring_view::npos || cut == 0) cut = perLine;
        lines.emplace_back(para.substr(0, cut));
        para.remove_prefix(std::min(para.size(), cut + (para[cut] == L' ' ? 1 : 0)));
      }
      lines.emplace_back(para);
    }
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Layout and RenderAlways both take the line height from here, so the reserved space matches the
// drawn lines. A setting of 20 with a font height of 22.3 gives 23.
float CGUIMessageBox::LineHeight() const {
  // Lines closer than the font's own would run into each other.
  const qivcore::CFont* font = mGameCore ? mGameCore->GetGuiFont({}, 0) : nullptr;
  return font ? std::max(mLineHeight, std::ceil(font->GetLineHeight())) : mLineHeight;
}

// Only the broken lines are stored, not the source text. After a change of width the text must be
// set again to be wrapped anew.
void CGUIMessageBox::SetText3D(std::wstring_view text, int wrap, std::wstring_view, float maxLength) {
  mTextLines = Wrap(text, wrap, maxLength, true);
  Layout();
}

void CGUIMessageBox::SetTitle3D(std::wstring_view title, int wrap, std::wstring_view, float maxLength) {
  const std::vector<std::wstring> lines = Wrap(title, wrap, maxLength, false);
  // The title takes one line, the height Layout reserves for it; further lines from wrapping or
  // newlines are dropped.
  mTitle = lines.empty() ? std::wstring() : lines.front();
  Layout();
}

void CGUIMessageBox::SetButtonProperty(std::wstring_view ok, std::wstring_view cancel, std::wstring_view close) {
  mCaptions[0] = ok;
  mCaptions[1] = cancel;
  mCaptions[2] = close;
  Layout();
}

void CGUIMessageBox::SetCheckProperty(int hasCheck, std::wstring_view caption) {
  mHasCheck = hasCheck != 0;
  mCheckCaption = caption;
  Layout();
}

// Destroys and recreates the children on each call, so pointers to a button or the check box must
// not be kept across any setter, VisibleBox or ReInit.
void CGUIMessageBox::Layout() {
  // The box in its own space, top-left at the origin, z downwards negative.
  const float lineHeight = LineHeight();
  const float textHeight = (mTitle.empty() ? 0 : lineHeight + kMargin) + mTextLines.size() * lineHeight;
  int buttons = 0;
  for (const auto& c : mCaptions) buttons += c.empty() ? 0 : 1;
  const float bottomHeight = (buttons ? kButtonHeight + kMargin : 0) + (mHasCheck ? kButtonHeight : 0);
  // With a line height of 20, a title, two text lines and one button: 32 + 40 for text, 44 for the
  // button row and 24 for margins give 140, unless mMinHeight is larger.
  const float height = std::max(mMinHeight, textHeight + bottomHeight + 2 * kMargin);
  float left = 0, top = 0;
  // Horizontally 0 starts the box at the origin, 1 centres it and 2 ends it there. Vertically 4
  // centres it and 8 stands it on the origin; with both bits set, 8 wins.
  if (mAlignH == 1) left = -mWidth / 2;
  if (mAlignH == 2) left = -mWidth;
  if (mAlignV & 4) top = height / 2;
  if (mAlignV & 8) top = height;
  // Here the rectangle's top holds the lower z and bottom the higher one, so the visible upper
  // edge is mBoxRect.bottom.
  mBoxRect = {left, top - height, left + mWidth, top};

  // Children are rebuilt: buttons along the bottom, the check box above them.
  const int checkState = mCheck ? mCheck->GetCheck() : 0;
  for (auto& child : mChildren) child->Release(0);
  mChildren.clear();
  for (auto& b : mButtons) b = nullptr;
  mCheck = nullptr;
  // Each child stands at the centre of its place (its pictures are drawn about its position), its click
  // zone around it.
  auto place = [](TiXmlElement& e, float x0, float z0, float x1, float z1) {
    char text[96];
    std::snprintf(text, sizeof text, "%f", (x0 + x1) / 2);
    e.SetAttribute("X", text);
    std::snprintf(text, sizeof text, "%f", (z0 + z1) / 2);
    e.SetAttribute("Z", text);
    std::snprintf(text, sizeof text, "%f %f %f %f", (x0 - x1) / 2, (z0 - z1) / 2, (x1 - x0) / 2, (z1 - z0) / 2);
    e.SetAttribute("Rect", text);
  };
  const wchar_t* names[3] = {L"MB_Ok", L"MB_Cancel", L"MB_Close"};
  float x = left + mWidth - kMargin;
  // Placed from the right edge leftwards, and an empty caption leaves no gap. With left 0 and
  // width 400, close spans 278 to 388, cancel 156 to 266 and ok 34 to 144.
  for (int i = 2; i >= 0; --i) {
    if (mCaptions[i].empty()) continue;
    auto button = std::make_unique<CGUIButton>(mGameCore, this);
    TiXmlElement e("Button");
    e.SetAttribute("Name", qivcore::ToUtf8(mName + L"_" + names[i]));
    place(e, x - kButtonWidth, top - height + kMargin, x, top - height + kMargin + kButtonHeight);
    if (!mButtonModel.empty()) e.SetAttribute("Model", qivcore::ToUtf8(mButtonModel));
    if (!mButtonModelHover.empty()) e.SetAttribute("ModelHover", qivcore::ToUtf8(mButtonModelHover));
    // The child list owns the button; mButtons keeps a plain pointer for UpdateBox.
    CGUIButton* added = static_cast<CGUIButton*>(AddChild(std::move(button)));
    added->LoadProperty(&e, 0, 0, 0);
    added->SetCaption(mCaptions[i]);
    mButtons[i] = added;
    x -= kButtonWidth + kMargin;
  }
  if (mHasCheck) {
    auto check = std::make_unique<CGUICheckBox>(mGameCore, this);
    TiXmlElement e("CheckBox");
    e.SetAttribute("Name", qivcore::ToUtf8(mName + L"_MB_Check"));
    const float z0 = top - height + kMargin + (buttons ? kButtonHeight + kMargin : 0);
    place(e, left + kMargin, z0, left + kMargin + kButtonHeight, z0 + kButtonHeight);
    if (!mCheckModel.empty()) e.SetAttribute("Model", qivcore::ToUtf8(mCheckModel));
    if (!mCheckModelOn.empty()) e.SetAttribute("ModelOn", qivcore::ToUtf8(mCheckModelOn));
    mCheck = static_cast<CGUICheckBox*>(AddChild(std::move(check)));
    mCheck->LoadProperty(&e, 0, 0, 0);
    // The caption is written beside the box (RenderAlways), not squeezed into the box's own square.
    mCheck->SetCheck(checkState);
    // Unlike mBoxRect, this row has the higher z in top, the order in which RenderAlways passes it
    // to DrawText.
    mCheckRow = {left + kMargin + kButtonHeight + kMargin / 2, z0 + kButtonHeight, left + mWidth - kMargin, z0};
  }
  for (auto& child : mChildren) child->SetVisible(mVisible);
}

// The alignment is stored, so later setters lay the box out around the same origin.
void CGUIMessageBox::VisibleBox(int alignH, int alignV) {
  mAlignH = alignH;
  mAlignV = alignV;
  Layout();
  SetVisible(1);
}

qivmath::Rect2 CGUIMessageBox::GetRectRender3D(int) const {
  const qivmath::Vec3 a = qivmath::TransformCoord({mBoxRect.left, 0, mBoxRect.top}, mTemp);
  const qivmath::Vec3 b = qivmath::TransformCoord({mBoxRect.right, 0, mBoxRect.bottom}, mTemp);
  // Sorting the corners keeps left and top the smaller values even if mTemp mirrors the box.
  return {std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
}

qivmath::Rect2 CGUIMessageBox::GetRectRender2D(int mode, int withShadow) const {
  const qivmath::Rect2 r = GetRectRender3D(withShadow);
  if (mode) return r;
  // The pixel rectangle starts from the corner with the higher z, which r.bottom holds.
  const qivmath::Vec2 a = render::SceneToPixel(mGameCore, {r.left, 0, r.bottom}, true);
  const qivmath::Vec2 b = render::SceneToPixel(mGameCore, {r.right, 0, r.top}, true);
  return {a.x, a.y, b.x, b.y};
}

// Returns 0 while hidden or unclicked. Otherwise the mask holds kBoxResultClosed, bit 1 for ok, 2
// for cancel or 4 for close, and kBoxResultChecked if ticked. The box stays visible.
int CGUIMessageBox::UpdateBox(float dt, CMouseCursor* cursor) {
  if (!mVisible) return 0;
  CGUIBaseObject::Update(dt, cursor);
  for (int i = 0; i < 3; ++i) {
    // Events are read after the base update of this same call. If several buttons report a click,
    // the lowest index wins.
    if (mButtons[i] && (mButtons[i]->GetEvent() & kGuiEventClicked)) {
      int result = kBoxResultClosed | (1 << i);
      if (GetCheck()) result |= kBoxResultChecked;
      return result;
    }
  }
  return 0;
}

int CGUIMessageBox::GetCheck() const { return mCheck ? mCheck->GetCheck() : 0; }

HRESULT CGUIMessageBox::Render() {
  if (!mVisible) return 0;
  return RenderAlways();
}

HRESULT CGUIMessageBox::RenderAlways() {
  const float alpha = GetRenderAlpha();
  if (mBackground) {
    // The background picture is stretched onto the box as laid out, whatever its alignment and height.
    const qivmath::AABBox box = mBackground->GetAABBox(0);
    const float w = box.max.x - box.min.x, h = box.max.z - box.min.z;
    qivmath::Mat4 fit = qivmath::Mat4::Identity();
    if (w > 0 && h > 0) {
      // Applied left to right: move the picture's centre to the origin, scale it, then move it to
      // the box centre. A picture 200 wide on a box 400 wide is scaled by 2. A picture without
      // extent skips this, avoiding a division by zero.
      fit = qivmath::Mat4::Translation(-(box.min.x + box.max.x) / 2, 0, -(box.min.z + box.max.z) / 2) *
            qivmath::Mat4::Scaling(mBoxRect.Width() / w, 1, std::abs(mBoxRect.bottom - mBoxRect.top) / h) *
            qivmath::Mat4::Translation((mBoxRect.left + mBoxRect.right) / 2, 0, (mBoxRect.top + mBoxRect.bottom) / 2);
    }
    mBackground->SetWorldMatrix3D(fit * mTemp);
    mBackground->SetAlpha(alpha);
    mBackground->Render();
  } else {
    render::SDrawItem item;
    item.mKind = "sprite";
    item.mName = mName;
    item.mBox = {{mBoxRect.left, 0, mBoxRect.top}, {mBoxRect.right, 0, mBoxRect.bottom}};
    item.mWorld = mTemp;
    item.mAlpha = alpha;
    render::Draw(mGameCore, item);
  }
  // Text starts below the upper edge and each line lowers z.
  float z = mBoxRect.bottom - kMargin;
  const float lineHeight = LineHeight();
  auto line = [&](const std::wstring& text) {
    const qivmath::Vec3 a = qivmath::TransformCoord({mBoxRect.left + kMargin, 0, z}, mTemp);
    const qivmath::Vec3 b = qivmath::TransformCoord({mBoxRect.right - kMargin, 0, z - lineHeight}, mTemp);
    // Each line was laid out already: it stays one line (drawn smaller should one word still be too wide).
    render::DrawText(mGameCore, text, {a.x, a.z, b.x, b.z}, alpha, qivcore::TEXT_NOWRAP, {}, 0, mTextColor,
                     render::TextScale(mTemp));
    z -= lineHeight;
  };
  if (!mTitle.empty()) {
    line(mTitle);
    // The same gap Layout adds to the title's height; the two must change together.
    z -= kMargin;
  }
  for (const std::wstring& text : mTextLines) line(text);
  if (mCheck && !mCheckCaption.empty()) {
    const qivmath::Vec3 a = qivmath::TransformCoord({mCheckRow.left, 0, mCheckRow.top}, mTemp);
    const qivmath::Vec3 b = qivmath::TransformCoord({mCheckRow.right, 0, mCheckRow.bottom}, mTemp);
    render::DrawText(mGameCore, mCheckCaption, {a.x, a.z, b.x, b.z}, alpha, qivcore::TEXT_ALIGN_VCENTER, {}, 0,
                     mTextColor);
  }
  // Drawn last, so buttons and check box come after the background and texts.
  for (auto& child : mChildren) child->Render();
  return 0;
}

// Texts and captions are kept, so VisibleBox can show the same box again.
void CGUIMessageBox::CloseBox() {
  ClearState();
  SetVisible(0);
}

std::wstring CGUIMessageBox::GetDefaultFileModel(int, int) const { return GetModelFile(); }

bool CGUIMessageBox::GetOwnRect(qivmath::Rect2& rect) const {
  rect = mBoxRect;
  return true;
}

HRESULT CGUIMessageBox::ReInit() {
  Layout();
  return 1;
}

// Unlike Clear it also drops the background and runs no Layout, which would create new children.
// The plain child pointers are nulled before the base class releases its part.
HRESULT CGUIMessageBox::Release(int flags) {
  mBackground.reset();
  mTitle.clear();
  mTextLines.clear();
  for (auto& c : mCaptions) c.clear();
  for (auto& b : mButtons) b = nullptr;
  mCheck = nullptr;
  mHasCheck = false;
  mCheckCaption.clear();
  return CGUIBaseObject::Release(flags);
}

}  // namespace qivgame
