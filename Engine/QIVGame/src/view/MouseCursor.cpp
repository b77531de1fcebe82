// The mouse cursor: shapes from its XML file, the position through the camera, animated shapes and the
// hand-over to the system cursor.
#include "qivgame/MouseCursor.h"

#include <algorithm>

#include "core/Xml.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Texture.h"
#include "qivcore/Strings.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"
#include "view/RenderBridge.h"

namespace qivgame {

// Loads the cursor shapes, decides which shape and which pixel count as the cursor, and draws the
// picture, the hint and a trace record. A shape request and a hint last one frame: SetCursor and
// SetHint come before Render or RenderHint, whose EndFrame returns to the default shape and clears
// the hint. Positions are held in back-buffer pixels, taken from the mouse or from a position set
// in code until the mouse moves, and become scene points through the camera on request.
CMouseCursor::CMouseCursor(CGameCore* core) : mCore(core) {}
CMouseCursor::~CMouseCursor() = default;

// Shapes are parsed into a local list first, so a file that fails to load or holds no named shape
// leaves the present ones in use. Success returns 1.
HRESULT CMouseCursor::Load(const wchar_t* file) {
  const std::wstring path = file ? file : L"";
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(path, doc, error)) {
    QIV_ERROR(L"Load cursors %s: %s.", path, error);
    return qivcore::E_FAIL;
  }
  std::vector<SCursorShape> shapes;
  TiXmlElement* root = doc.RootElement();
  for (TiXmlElement* e = xml::FirstChild(root, "Cursor"); e; e = xml::NextSibling(e, "Cursor")) {
    SCursorShape s;
    s.mName = xml::GetString(e, "Name");
    s.mNumber = xml::GetInt(e, "Number", static_cast<int>(shapes.size()));
    s.mTexture = xml::GetString(e, "Texture");
    s.mHotX = xml::GetFloat(e, "HotX", 0);
    s.mHotY = xml::GetFloat(e, "HotY", 0);
    s.mWidth = xml::GetFloat(e, "Width", 32);
    s.mHeight = xml::GetFloat(e, "Height", 32);
    // At least one frame, because the count is a divisor in DrawPicture; a rate below zero would
    // give negative frame numbers.
    s.mFrames = std::clamp(xml::GetInt(e, "Frames", 1), 1, 256);
    s.mFrameRate = std::max(0.0f, xml::GetFloat(e, "FrameRate", 10.0f));
    if (s.mName.empty()) {
      QIV_WARN(L"Cursors %s: a shape without Name is skipped.", path);
      continue;
    }
    shapes.push_back(std::move(s));
  }
  if (shapes.empty()) {
    QIV_ERROR(L"Load cursors %s: no cursor shapes.", path);
    return qivcore::E_FAIL;
  }
  mShapes = std::move(shapes);
  mDefault = 0;
  const std::wstring def = xml::GetString(root, "Default");
  // Without a match the first shape stays the default; with several, the last match wins.
  for (size_t i = 0; i < mShapes.size(); ++i) {
    if (qivcore::EqualsNoCase(mShapes[i].mName, def)) mDefault = i;
  }
  // The system cursor stands in for the default shape unless the file says otherwise.
  size_t i = 0;
  for (TiXmlElement* e = xml::FirstChild(root, "Cursor"); e; e = xml::NextSibling(e, "Cursor")) {
    // Skips the same nameless elements as the first pass, or i would no longer point at the shape
    // built from this element.
    if (xml::GetString(e, "Name").empty()) continue;
    mShapes[i].mSystem = xml::GetInt(e, "System", i == mDefault ? 1 : 0) != 0;
    ++i;
  }
  mCurrent = mDrawn = mDefault;
  mDrawnSinceSet = false;
  return 1;
}

bool CMouseCursor::MousePixel(float& x, float& y) const {
  return mCore && mCore->GetInputState().GetMousePixel(x, y);
}

qivmath::Vec2 CMouseCursor::GetPosition() const {
  float x = 0, y = 0;
  const bool known = MousePixel(x, y);
  // The set pixel holds while the mouse stays where it was at that moment. Set to 400, 300 with
  // the mouse at 10, 10, the answer is 400, 300 until the mouse reports another pixel.
  if (mHasSetPosition && (!known || (x == mMouseAtSet.x && y == mMouseAtSet.y))) return mSetPixel;
  if (known) return {x, y};
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  return {info.mBackBufferWidth * 0.5f, info.mBackBufferHeight * 0.5f};
}

void CMouseCursor::SetPositionPixel(float x, float y) {
  float mx = -1, my = -1;
  MousePixel(mx, my);
  mHasSetPosition = true;
  mSetPixel = {x, y};
  mMouseAtSet = {mx, my};
}

qivmath::Vec3 CMouseCursor::GetPosition3D(int space2D) const { return PixelToScene(GetPosition(), space2D); }

qivmath::Vec3 CMouseCursor::GetButtonPosition3D(int button, int state, int space2D) const {
  float x = 0, y = 0;
  if (!mCore || !mCore->GetInputState().GetButtonPixel(button, state, x, y)) return GetPosition3D(space2D);
  return PixelToScene({x, y}, space2D);
}

qivmath::Vec3 CMouseCursor::PixelToScene(const qivmath::Vec2& px, int space2D) const {
  const CCamera* camera = mCore ? mCore->GetCamera() : nullptr;
  if (!camera) {
    const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
    return {(px.x / info.mBackBufferWidth - 0.5f) * info.m2DWidth, 0.0f,
            (0.5f - px.y / info.mBackBufferHeight) * info.m2DHeight};
  }
  if (space2D) return camera->ScreenToScene2D(px.x, px.y);
  qivmath::Vec3 p;
  // A view ray running level with the plane y = 0 has no usable hit, so the point comes from the
  // flat 2D space.
  if (!camera->ScreenToPlaneY(px.x, px.y, 0.0f, p)) return camera->ScreenToScene2D(px.x, px.y);
  return p;
}

void CMouseCursor::SetPosition3D(const qivmath::Vec3& point, int space2D) {
  const qivmath::Vec2 px = render::SceneToPixel(mCore, point, space2D != 0);
  SetPositionPixel(px.x, px.y);
}

void CMouseCursor::UpdatePosition() {
  if (!mHasSetPosition) return;
  float x = 0, y = 0;
  // The set position is dropped for good here: GetPosition only compares, so a mouse coming back
  // to the old pixel would otherwise revive it.
  if (MousePixel(x, y) && (x != mMouseAtSet.x || y != mMouseAtSet.y)) mHasSetPosition = false;
}

void CMouseCursor::Update(float dt) {
  if (dt > 0) mAnimTime += dt;
}

int CMouseCursor::GetCurrentFrame() const {
  const SCursorShape* shape = GetCurrentShape();
  if (!shape || shape->mFrames <= 1) return 0;
  // Wraps round the strip: at 10 frames a second and 4 frames, 0.75 s gives 7 % 4 = 3.
  return static_cast<int>(mAnimTime * shape->mFrameRate) % shape->mFrames;
}

int CMouseCursor::IsTempCursorSystem() const {
  if (!mWindowsCursor) return 0;
  // EndFrame has already put mCurrent back to the default, so the shape last drawn is the one to
  // ask until the next SetCursor.
  const size_t index = mDrawnSinceSet ? mDrawn : mCurrent;
  return index < mShapes.size() && mShapes[index].mSystem ? 1 : 0;
}

int CMouseCursor::IsWindow() const {
  float x = 0, y = 0;
  if (!MousePixel(x, y)) return 0;
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  return x >= 0 && y >= 0 && x < info.mBackBufferWidth && y < info.mBackBufferHeight ? 1 : 0;
}

// Ignores case and returns the first match. The pointer reaches into mShapes, so it does not
// outlive the next successful Load.
const SCursorShape* CMouseCursor::FindShape(const wchar_t* name) const {
  if (!name) return nullptr;
  for (const SCursorShape& s : mShapes) {
    if (qivcore::EqualsNoCase(s.mName, name)) return &s;
  }
  return nullptr;
}

void CMouseCursor::SetCursor(const wchar_t* name, int) {
  if (mShapes.empty()) return;
  mDrawnSinceSet = false;
  if (!name || !*name) {
    mCurrent = mDefault;
    return;
  }
  if (const SCursorShape* s = FindShape(name)) {
    mCurrent = static_cast<size_t>(s - mShapes.data());
    return;
  }
  const std::wstring key = name;
  // Each unknown name is logged once, however often it is asked for.
  if (std::find(mUnknownShapes.begin(), mUnknownShapes.end(), key) == mUnknownShapes.end()) {
    mUnknownShapes.push_back(key);
    QIV_WARN(L"Cursor shape %s is not defined; the default shape is shown.", key);
  }
}

void CMouseCursor::SetCursor(int number, int) {
  for (size_t i = 0; i < mShapes.size(); ++i) {
    if (mShapes[i].mNumber == number) {
      mCurrent = i;
      mDrawnSinceSet = false;
      return;
    }
  }
  // No shape has this number, so its digits are tried as a name, which also brings the one-time
  // warning.
  SetCursor(std::to_wstring(number).c_str(), 0);
}

const SCursorShape* CMouseCursor::GetCurrentShape() const {
  return mCurrent < mShapes.size() ? &mShapes[mCurrent] : nullptr;
}

void CMouseCursor::SetHint(const qivmath::Vec3& position, const wchar_t* style, const wchar_t* text, int show,
                           int) {
  if (!show || !text) {
    mHintText.clear();
    return;
  }
  mHintPosition = position;
  mHintStyle = style ? style : L"";
  mHintText = text;
}

bool CMouseCursor::DrawPicture(const SCursorShape& shape, const qivmath::Vec2& px) {
  qivcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
  const CCamera* camera = mCore ? mCore->GetCamera() : nullptr;
  if (!render || !render->IsInFrame() || !camera || shape.mTexture.empty()) return false;
  auto it = mPictures.find(shape.mName);
  if (it == mPictures.end()) {
    auto texture = std::make_unique<qivcore::CTexture>();
    if (qivcore::Failed(render->LoadTexture(shape.mTexture, *texture))) {
      QIV_ERROR(L"Cursor %s: picture %s cannot be loaded; the shape is not drawn.", shape.mName, shape.mTexture);
      texture.reset();
    }
    // A failed load is stored as an empty pointer, so it is neither retried nor logged again in
    // later frames.
    it = mPictures.emplace(shape.mName, std::move(texture)).first;
  }
  if (!it->second) return false;
  // Field order and sizes must match the SetFVF call below: position, diffuse colour, one pair of
  // texture coordinates.
  struct SVertex {
    float x, y, z;
    qivcore::D3DCOLOR color;
    float u, v;
  };
  // a is the upper left corner and b the lower right, so a.z is the greater: z grows upwards while
  // pixels grow downwards.
  const qivmath::Vec3 a = camera->ScreenToScene2D(px.x - shape.mHotX, px.y - shape.mHotY);
  const qivmath::Vec3 b =
      camera->ScreenToScene2D(px.x - shape.mHotX + shape.mWidth, px.y - shape.mHotY + shape.mHeight);
  // A strip of frames side by side: the frame of the moment is its share of the picture's width.
  const float frames = static_cast<float>(shape.mFrames);
  // With 4 frames, frame 2 spans u from 0.5 to 0.75.
  const float u0 = static_cast<float>(GetCurrentFrame()) / frames, u1 = u0 + 1.0f / frames;
  const SVertex quad[4] = {{a.x, 0, b.z, 0xFFFFFFFF, u0, 1}, {b.x, 0, b.z, 0xFFFFFFFF, u1, 1},
                           {a.x, 0, a.z, 0xFFFFFFFF, u0, 0}, {b.x, 0, a.z, 0xFFFFFFFF, u1, 0}};
  // The cursor is drawn last, over whatever the frame left bound: it starts from a clean state and names
  // its own blended setting (the plain one where the data has none).
  render->ResetDrawState();
  static const std::wstring kCursorSeting = L"MT_CURSOR";
  (void)render->BindRenderSeting(render->GetRenderSetingID(kCursorSeting));
  render->SetTransform3DWorld2D(qivmath::Mat4::Identity());
  render->SetRenderState(qivcore::D3DRS_LIGHTING, 0);
  render->BindTexture(0, *it->second);
  render->SetFVF(qivcore::D3DFVF_XYZ | qivcore::D3DFVF_DIFFUSE | qivcore::D3DFVF_TEX1);
  const bool drawn = render->DrawPrimitiveUP(qivcore::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex)) >= 0;
  render->ResetDrawState();
  return drawn;
}

HRESULT CMouseCursor::Render() {
  const SCursorShape* shape = GetCurrentShape();
  if (mVisible && shape) {
    // The picture's hot spot sits on the cursor pixel; the trace records the picture's pixel rectangle.
    const qivmath::Vec2 px = GetPosition();
    render::SDrawItem item;
    item.mKind = "cursor";
    item.mName = shape->mName;
    item.mFile = shape->mTexture;
    item.mRender2D = true;
    // In the system-cursor mode the system cursor stands in for the shapes that allow it.
    if (!mWindowsCursor || !shape->mSystem) DrawPicture(*shape, px);
    const CCamera* camera = mCore ? mCore->GetCamera() : nullptr;
    if (camera) {
      const qivmath::Vec3 a = camera->ScreenToScene2D(px.x - shape->mHotX, px.y - shape->mHotY);
      const qivmath::Vec3 b =
          camera->ScreenToScene2D(px.x - shape->mHotX + shape->mWidth, px.y - shape->mHotY + shape->mHeight);
      // The box is written as lower and upper corner, hence b.z before a.z. It is recorded even
      // when the system cursor replaces the picture.
      item.mBox = {{a.x, 0, b.z}, {b.x, 0, a.z}};
      render::Draw(mCore, item);
    }
    DrawHint();
  }
  // Runs for a hidden cursor too, so that a request does not carry over to a later frame.
  EndFrame();
  return 0;
}

// Takes the place of Render when only the hint is wanted. After either call in a frame, the other
// would find the default shape and no hint.
HRESULT CMouseCursor::RenderHint() {
  if (mVisible) DrawHint();
  EndFrame();
  return 0;
}

void CMouseCursor::DrawHint() {
  if (mHintText.empty()) return;
  // The box is 200 units wide and 20 high, centred on the hint position with its lower edge there.
  render::DrawText(mCore, mHintText,
                   {mHintPosition.x - 100, mHintPosition.z + 20, mHintPosition.x + 100, mHintPosition.z}, 1.0f);
}

void CMouseCursor::EndFrame() {
  // Must be saved before mCurrent is reset, as IsTempCursorSystem answers from it.
  mDrawn = mCurrent;
  mDrawnSinceSet = true;
  mCurrent = mDefault;
  mHintText.clear();
}

}  // namespace qivgame
