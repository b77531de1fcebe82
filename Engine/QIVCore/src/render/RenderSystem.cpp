// The render system's front end: device lifetime and the frame bracket, the 2D space and camera, transforms,
// lighting, vertex gathering from buffers, meshes and text, and the record of every draw. The device behind
// it (devices/sdlgl or devices/headless) only receives finished triangle, line and point lists.
#include "qivcore/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "qivcore/FileSource.h"
#include "qivcore/Hooks.h"
#include "qivcore/Log.h"
#include "qivcore/MemoryReport.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "render/FontFace.h"
#include "render/RenderDevice.h"

namespace qivcore {

using qivmath::Color;
using qivmath::Mat4;
using qivmath::Vec3;
using qivmath::Vec4;

namespace {

// The render system whose Init succeeded last. The hooks and ReleaseDeviceTexture carry no pointer
// to a render system and reach it through this one; the destructor clears it if it still points to
// the object going away.
CRenderSystem* gCurrent = nullptr;
// Turns the window handle given to Init into the native window the device needs. Shared by all
// render systems; while it is null, the device is started with a null window.
CRenderSystem::NativeWindowFn gResolver = nullptr;
// The last resort of CreateFontW, when the name is neither a registered font nor an existing game
// file.
constexpr const wchar_t* kDefaultFontFile = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The tallest font, in units: half the glyph atlas, far above any text of the game.
constexpr int kMaxFontHeight = 512;
// Depth range of the default camera built by UpdateDefaultCamera. A projection set through
// SetTransform brings its own.
constexpr float kNear = 0.1f, kFar = 1110.0f;

// The scripted player's point (x, z) is where the picture shows that point of the 2D space, the inverse of the
// pixel-to-scene mapping the game's clicks read; not whatever projection the last draw left set.
bool SceneToScreenHook(const Vec3& p, float& x, float& y) {
  return gCurrent && gCurrent->Project2DToScreen(p.x, p.z, x, y);
}
// Answers false when no render system is current, as SceneToScreenHook does.
bool ScreenshotHook(const std::string& file) { return gCurrent && gCurrent->SaveScreenshot(file); }

// Turns a primitive count into the vertices it takes: 2 triangles are 6 vertices as a list but 4
// as a strip or fan. Zero primitives need zero vertices, not the one or two a strip starts with,
// and an unknown type gives 0 as well, which DrawFromStreams then tells apart.
uint32_t ListVertexCount(int type, uint32_t count) {
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count ? count + 1 : 0;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count ? count + 2 : 0;
    default: return 0;
  }
}

// Strips and fans become lists (keeping the facing of every triangle); lists stay as they are. The list is
// built in `spare` and swapped in, so both buffers keep their room from draw to draw.
int ToList(int type, std::vector<SDrawVertex>& v, std::vector<SDrawVertex>& spare) {
  // A strip's triangles alternate in winding, so the odd ones swap their first two vertices:
  // vertices 0 to 3 become (0,1,2) and (2,1,3). Without the swap, culling would drop half the
  // strip. A fan keeps vertex 0 in every triangle and needs no swap. Fewer than three vertices
  // leave an empty list, which Emit does not draw.
  if (type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) {
    spare.clear();
    for (size_t i = 2; i < v.size(); ++i) {
      if (type == D3DPT_TRIANGLEFAN) spare.insert(spare.end(), {v[0], v[i - 1], v[i]});
      else if (i % 2 == 0) spare.insert(spare.end(), {v[i - 2], v[i - 1], v[i]});
      else spare.insert(spare.end(), {v[i - 1], v[i - 2], v[i]});
    }
    v.swap(spare);
    return D3DPT_TRIANGLELIST;
  }
  // Inner points are doubled: three points a, b, c become the segments a-b and b-c, four vertices.
  if (type == D3DPT_LINESTRIP) {
    spare.clear();
    for (size_t i = 1; i < v.size(); ++i) spare.insert(spare.end(), {v[i - 1], v[i]});
    v.swap(spare);
    return D3DPT_LINELIST;
  }
  return type;
}

// Treats the pair as the row vector (u, v, 1), so the shift sits in the third row, not the fourth.
// With a scale of 2 and m[2][0] = 0.5, u = 0.25 becomes 1.0. Both results are worked out before
// either is stored, because each needs the old u and v.
void ApplyTexTransform(const Mat4& m, float& u, float& v) {
  const float nu = u * m.m[0][0] + v * m.m[1][0] + m.m[2][0];
  const float nv = u * m.m[0][1] + v * m.m[1][1] + m.m[2][1];
  u = nu;
  v = nv;
}

// Widens the rectangle to take in a point. It has to start on a real point: one started at zero
// would stretch to the origin. Emit seeds it with the first vertex for that reason.
void Grow(qivmath::Rect2& r, float u, float v) {
  r.left = std::min(r.left, u);
  r.right = std::max(r.right, u);
  r.top = std::min(r.top, v);
  r.bottom = std::max(r.bottom, v);
}

// These three work on red, green and blue and carry the first argument's alpha through, so light
// never changes opacity. Nothing is clamped, so sums may pass 1.
Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a}; }
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a}; }
Color Scale(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a}; }

// What a draw takes where neither the part drawn nor its caller names a render setting: alpha blended over
// what is drawn, unlit (a part's colour is its material's), depth as SetZEnable says. It never comes from
// whatever setting an earlier draw left bound, so a clip's opaque setting or a burst's additive one stays
// with the draw that chose it.
const SRenderState& PlainSeting() {
  // Built once, on first use, and alive to the end of the program, which lets CurrentSeting hand
  // out a reference to it.
  static const SRenderState kPlain = [] {
    SRenderState s;
    s.mBlend = true;
    s.mLighting = false;
    return s;
  }();
  return kPlain;
}

// The setting used for text when the font names none.
SRenderState TextSeting() {
  // Depth is off because text lies over what is drawn, and clamping keeps a glyph at the atlas
  // edge from sampling the opposite side. Returned by value, since DrawLines goes on to change its
  // copy.
  SRenderState s;
  s.mBlend = true;
  s.mZEnable = false;
  s.mZWrite = false;
  s.mLighting = false;
  s.mAddress = EAddress::Clamp;
  return s;
}

}  // namespace

// Where each attribute lives in the bound streams; -1 when absent.
struct CRenderSystem::SVertexLayout {
  // DrawFromStreams tests the stream numbers against -1 to see what a vertex carries, so a layout
  // must start from these defaults before ResolveLayout fills it: that method writes only what it
  // finds.
  int mPosStream = -1, mPosOffset = 0;
  bool mPretransformed = false;
  int mNormalStream = -1, mNormalOffset = 0;
  int mColorStream = -1, mColorOffset = 0;
  int mUvStream = -1, mUvOffset = 0;
  int mUv1Stream = -1, mUv1Offset = 0;  // a second coordinate set, when the vertices carry one
};

// A texture may outlive the device that made its handle, and a later device may use the same
// number for another picture. The generation tells them apart: on a mismatch, or with no running
// system, nothing is destroyed.
void ReleaseDeviceTexture(uint32_t generation, uint32_t handle) {
  if (gCurrent && gCurrent->IsInit() && gCurrent->GetDeviceGeneration() == generation && gCurrent->GetDevice()) {
    gCurrent->GetDevice()->DestroyTexture(handle);
  }
}

// Appends to `modes`, skipping sizes already there, and adds the desktop size last so that an
// unusual one is offered too. For a 1920x1080 desktop, 1920x1200 and 1600x1200 are left out for
// their height, and the final add finds 1920x1080 already listed.
void AddStandardModes(int desktopWidth, int desktopHeight, SModeList& modes) {
  static constexpr int kSizes[][2] = {{800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
                                      {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},
                                      {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}};
  auto add = [&](int w, int h) {
    for (const auto& m : modes) {
      if (m.mWidth == w && m.mHeight == h) return;
    }
    // The one refresh rate given to a listed size is 60, so a search with a higher minimum drops
    // these modes in CAddapterInfo::FindMode.
    modes.push_back({w, h, {60}});
  };
  for (const auto& s : kSizes) {
    if (s[0] <= desktopWidth && s[1] <= desktopHeight) add(s[0], s[1]);
  }
  add(desktopWidth, desktopHeight);
}

// ---- adapter modes ----

SModeList* CAddapterInfo::FindMode(const SFindModeParams& params, const SModeList& deviceModes) {
  // Builds a filtered copy of the device's modes, sorted by width and then height. The list is
  // owned by mLists; the caller gets a plain pointer and gives it back through ReleaseMode. Lists
  // are held by unique_ptr, so adding another does not move those already handed out.
  auto list = std::make_unique<SModeList>();
  for (const auto& m : deviceModes) {
    if (m.mWidth < params.mMinWidth || m.mHeight < params.mMinHeight) continue;
    SModeInfo mode = m;
    // Rates are filtered one by one, and a mode goes only when none is left: with rates 60 and 75
    // and a minimum of 70, the mode stays with 75 alone.
    std::erase_if(mode.mRefreshRates, [&](int r) { return r < params.mMinRefreshRate; });
    std::sort(mode.mRefreshRates.begin(), mode.mRefreshRates.end());
    if (mode.mRefreshRates.empty()) continue;
    list->push_back(std::move(mode));
  }
  // Null, not an empty list, says that nothing matched, and nothing is stored in that case.
  if (list->empty()) return nullptr;
  std::sort(list->begin(), list->end(), [](const SModeInfo& a, const SModeInfo& b) {
    return a.mWidth != b.mWidth ? a.mWidth < b.mWidth : a.mHeight < b.mHeight;
  });
  mLists.push_back(std::move(list));
  return mLists.back().get();
}

// Frees the list if this object owns it and sets the caller's pointer to null either way. A
// pointer it does not own, null included, frees nothing.
void CAddapterInfo::ReleaseMode(SModeList*& list) {
  std::erase_if(mLists, [&](const std::unique_ptr<SModeList>& l) { return l.get() == list; });
  list = nullptr;
}

// ---- lifetime ----

CRenderSystem::CRenderSystem() {
  // The device object exists from here on but runs only after Init; desktop size and display modes
  // are asked of it before that.
  mDevice = IsHeadless() ? CreateHeadlessRenderDevice() : CreateGlRenderDevice();
  // Fixes the number of lights at eight: SetLight and LightEnable refuse any index outside 0 to 7.
  mLights.resize(8);
  UpdateSizeDesktop();
  Set2DOrthoInfo();
}

// The order matters: attachments go first, then Release stops the device while its object still
// exists, and the device object is destroyed last. gCurrent is cleared at the end so that
// ReleaseDeviceTexture can still find this system during the teardown.
CRenderSystem::~CRenderSystem() {
  // Attachments hold textures and buffers of this render system: they go while it is whole, newest first.
  while (!mAttachments.empty()) mAttachments.pop_back();
  Release();
  mDevice.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

CRenderSystem* CRenderSystem::GetCurrent() { return gCurrent; }

// The key is compared by address alone, so a user should pass the address of something unique to
// it, such as a static variable. The render system keeps ownership of what is returned.
CRenderSystem::IAttachment* CRenderSystem::GetAttachment(const void* key) const {
  for (const auto& [k, attachment] : mAttachments)
    if (k == key) return attachment.get();
  return nullptr;
}

// One attachment per key: attaching again under a key destroys the old one and puts the new one in
// its place in the order. The returned reference holds until the key is attached anew or the
// render system goes.
CRenderSystem::IAttachment& CRenderSystem::Attach(const void* key, std::unique_ptr<IAttachment> attachment) {
  // Taken before the move, since the unique_ptr is empty afterwards.
  IAttachment& kept = *attachment;
  for (auto& [k, old] : mAttachments) {
    if (k == key) {
      old = std::move(attachment);
      return kept;
    }
  }
  mAttachments.emplace_back(key, std::move(attachment));
  return kept;
}
// Read in Init only, so it must be set before that call. Setting it later changes nothing for a
// device already running.
void CRenderSystem::SetNativeWindowResolver(NativeWindowFn fn) { gResolver = fn; }

// Starts the device and makes this system the current one. A running device is released before the
// size is checked, so a call refused for a bad size leaves the system stopped. Success is 1, not
// S_OK: test the result with Failed instead of comparing it.
HRESULT CRenderSystem::Init(HWND window, SDevInitParams& params) {
  if (mReady) Release();
  if (params.mWidth <= 0 || params.mHeight <= 0) {
    QIV_ERROR(L"Render system init: bad back buffer size %ix%i", params.mWidth, params.mHeight);
    return E_INVALIDARG;
  }
  void* native = gResolver && window ? gResolver(window) : nullptr;
  const HRESULT r = mDevice->Init(native, params.mWidth, params.mHeight);
  if (Failed(r)) {
    QIV_ERROR(L"Render system init: the %s device cannot start", FromUtf8(mDevice->GetName()));
    return r;
  }
  mReady = true;
  // Generations count across every render system, so a texture can never name another device's handle.
  static uint32_t sGenerations = 0;
  // Counting starts at 1, so the 0 a draw call holds by default never names the first device.
  mDeviceGeneration = ++sGenerations;
  mWindow = window;
  mParams = params;
  mLostState = 0;
  mInFrame = false;
  // The size the device really got replaces the one asked for; Set2DOrthoInfo below and the
  // conversions between pixels and the 2D space all work from it.
  mDevice->GetBackBufferSize(mBackBufferWidth, mBackBufferHeight);
  // Keeps the limit between 1 and kLargestTextureSide whatever the device reports. CreateTexture
  // checks its sizes against it.
  mTextures.SetMaxSide(std::clamp(mDevice->GetMaxTextureSize(), 1, kLargestTextureSide));
  gCurrent = this;
  // The hooks are plain functions without context and work through gCurrent, which is why that is
  // set first.
  SetSceneToScreenHook(&SceneToScreenHook);
  SetScreenshotHook(&ScreenshotHook);
  Set2DOrthoInfo();
  QIV_INFO(L"Render system init: %s device, back buffer %ix%i, %s, textures up to %i a side",
           FromUtf8(mDevice->GetName()), mBackBufferWidth, mBackBufferHeight,
           std::wstring(params.mFullScreen ? L"full screen" : L"windowed"), mTextures.GetMaxSide());
  return 1;
}

// Changes size on the running device without starting it anew: the generation stays, so texture
// handles remain valid. Before the first Init it acts as Init. A refused size leaves the
// parameters and the lost state as they were.
HRESULT CRenderSystem::ReInit(HWND window, SDevInitParams& params, int) {
  if (!mReady) return Init(window, params);
  if (params.mWidth <= 0 || params.mHeight <= 0) {
    QIV_ERROR(L"Render system reinit: bad back buffer size %ix%i", params.mWidth, params.mHeight);
    return E_INVALIDARG;
  }
  if (Failed(mDevice->Resize(params.mWidth, params.mHeight))) {
    QIV_ERROR(L"Render system reinit: the device does not take %ix%i", params.mWidth, params.mHeight);
    return E_FAIL;
  }
  // A null window means keep the present one.
  if (window) mWindow = window;
  mParams = params;
  // A successful resize also ends a lost or needs-reset state, so Begin works again straight away.
  mLostState = 0;
  mDevice->GetBackBufferSize(mBackBufferWidth, mBackBufferHeight);
  Set2DOrthoInfo();
  QIV_INFO(L"Render system reinit: back buffer %ix%i, %s", mBackBufferWidth, mBackBufferHeight,
           std::wstring(params.mFullScreen ? L"full screen" : L"windowed"));
  return 1;
}

// Drops the bound textures and streams while the device still runs, then stops it. A second call
// does nothing. The device object stays, so Init can start it again.
void CRenderSystem::Release() {
  if (!mReady) return;
  mBoundTextures[0].Release();
  mBoundTextures[1].Release();
  mStreams[0] = mStreams[1] = {};
  mDevice->Release();
  mReady = false;
  mInFrame = false;
  // Only the current system takes the hooks down, so releasing an older one does not cut off the
  // one in use. gCurrent itself stays set; the hook functions are simply no longer called.
  if (gCurrent == this) {
    SetSceneToScreenHook(nullptr);
    SetScreenshotHook(nullptr);
  }
}

// Works through mLostState: 0 running, 1 lost, 2 back but not yet noticed, 3 needs a reset. Asking
// has an effect: state 2 answers S_OK and becomes 0. Clear and Begin refuse until then, so a
// caller whose device came back has to ask here before it can draw.
HRESULT CRenderSystem::TestCooperativeLevel() {
  if (!mReady) return D3DERR_DEVICELOST;
  switch (mLostState) {
    case 1: return D3DERR_DEVICELOST;
    case 2: mLostState = 0; return S_OK;
    case 3: return D3DERR_DEVICENOTRESET;
    default: return S_OK;
  }
}

// Coming back moves state 1 to 2, not to 0, so that the caller learns of it through
// TestCooperativeLevel. A call with false in any other state changes nothing.
void CRenderSystem::SetDeviceLost(bool lost) {
  if (lost) mLostState = 1;
  else if (mLostState == 1) mLostState = 2;
}

// Unlike a loss, this state does not pass by asking: it takes a successful Init or ReInit to end
// it.
void CRenderSystem::SetDeviceNeedsReset() { mLostState = 3; }

// May be called outside Begin and End; it only needs a running device that is not lost.
HRESULT CRenderSystem::Clear(uint32_t flags, D3DCOLOR color, float z) {
  if (!mReady || mLostState != 0) return D3DERR_DEVICELOST;
  return mDevice->Clear(flags, color, z);
}

// Opens the frame in which draws are accepted. Frames do not nest: a second Begin before End
// fails. mInFrame is set before the device answers, so End is due even when BeginFrame fails.
HRESULT CRenderSystem::Begin() {
  if (!mReady || mLostState != 0 || mInFrame) return E_FAIL;
  mInFrame = true;
  return mDevice->BeginFrame();
}

// Closes the frame before presenting, so a failed Present does not block the next Begin; the frame
// is counted either way.
HRESULT CRenderSystem::End() {
  if (!mInFrame) return E_FAIL;
  mInFrame = false;
  ++mFrameNumber;
  return mDevice->Present();
}

// ---- desktop, modes ----

void CRenderSystem::UpdateSizeDesktop() { mDevice->GetDesktopSize(mDesktopWidth, mDesktopHeight); }

// Asks the device for its modes on every call, so a changed display is seen. The result belongs to
// mAddapterInfo; null is logged here.
SModeList* CRenderSystem::FindMode(const SFindModeParams& params) {
  SModeList modes;
  mDevice->GetDisplayModes(modes);
  SModeList* list = mAddapterInfo.FindMode(params, modes);
  if (!list) QIV_ERROR(L"Find display modes: none of at least %ix%i", params.mMinWidth, params.mMinHeight);
  return list;
}

// ---- 2D space and camera ----

void CRenderSystem::SetSizeGraphicsInfo(float width, float height) {
  mGraphicsWidth = width;
  mGraphicsHeight = height;
}

// Takes both sides or neither: one that is zero or negative leaves the old size, which keeps the
// divisions by it elsewhere valid.
void CRenderSystem::Set2DSizeInfo(float width, float height) {
  if (width > 0 && height > 0) {
    m2DWidth = width;
    m2DHeight = height;
  }
}

void CRenderSystem::Set2DOrthoInfo(float width, float height) {
  Set2DSizeInfo(width, height);
  Set2DOrthoInfo();
}

// Has to run after any change of the 2D size or of the back buffer. The 2D view looks straight
// down from kCameraHeight with z as its up direction, so x runs right and z runs up on the screen.
// The widening factors come first because the projection and the default camera both use them.
void CRenderSystem::Set2DOrthoInfo() {
  UpdateWideKoef();
  m2DView = Mat4::LookAtLH({0, kCameraHeight, 0}, {0, 0, 0}, {0, 0, 1});
  m2DProjection = Mat4::OrthoLH(m2DWidth * mWideKoefX, m2DHeight * mWideKoefY, 1.0f, 2 * kCameraHeight);
  UpdateDefaultCamera();
}

// Widens one axis of the 2D space so that it fits the screen whole and undistorted. A 1024x768
// space (1.333) on a 1280x720 buffer (1.778) gets X = 1.333, so about 1365 units show across; on
// 1280x1024 (1.25) it gets Y = 1.067, about 819 units in height. The other factor stays 1.
void CRenderSystem::UpdateWideKoef() {
  int w = mBackBufferWidth, h = mBackBufferHeight;
  // Before the device has a back buffer, the size asked for stands in. With neither known, both
  // factors stay 1.
  if (w <= 0 || h <= 0) {
    w = mParams.mWidth;
    h = mParams.mHeight;
  }
  mWideKoefX = mWideKoefY = 1;
  if (w <= 0 || h <= 0 || m2DWidth <= 0 || m2DHeight <= 0) return;
  const float screen = static_cast<float>(w) / static_cast<float>(h);
  const float space = m2DWidth / m2DHeight;
  if (screen > space) mWideKoefX = screen / space;
  else mWideKoefY = space / screen;
}

// The angle under which the widened 2D space is seen from kCameraHeight. On the plane y = 0 the
// perspective picture therefore covers the same area as the 2D projection, and a model there lines
// up with 2D drawing.
float CRenderSystem::GetFovX() const { return 2 * std::atan(m2DWidth * mWideKoefX * 0.5f / kCameraHeight); }
float CRenderSystem::GetFovY() const { return 2 * std::atan(m2DHeight * mWideKoefY * 0.5f / kCameraHeight); }

// Gives the scene camera the 2D view's position and field of view, so unset cameras follow a
// resize. Once a view or projection was set through SetTransform, both are left alone, even if
// just one of them was set.
void CRenderSystem::UpdateDefaultCamera() {
  if (mCameraSet) return;
  mView = Mat4::LookAtLH({0, kCameraHeight, 0}, {0, 0, 0}, {0, 0, 1});
  // The ratio of the tangents, not of the angles, is the picture's aspect: it comes out as widened
  // width over widened height, which is the screen's own ratio.
  const float aspect = std::tan(GetFovX() / 2) / std::tan(GetFovY() / 2);
  mProjection = Mat4::PerspectiveFovLH(GetFovY(), aspect, kNear, kFar);
}

// ---- transforms and states ----

HRESULT CRenderSystem::SetTransform(int state, const Mat4& m) {
  switch (state) {
    // A world matrix set this way draws through the scene camera; SetTransform3DWorld2D is the
    // call that selects the 2D view instead.
    case D3DTS_WORLD: mWorld = m; mWorld2D = false; return S_OK;
    case D3DTS_VIEW: mView = m; mCameraSet = true; return S_OK;
    case D3DTS_PROJECTION: mProjection = m; mCameraSet = true; return S_OK;
    case D3DTS_TEXTURE0: mTexTransform[0] = m; return S_OK;
    case D3DTS_TEXTURE1: mTexTransform[1] = m; return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT CRenderSystem::GetTransform(int state, Mat4& out) const {
  switch (state) {
    case D3DTS_WORLD: out = mWorld; return S_OK;
    case D3DTS_VIEW: out = mView; return S_OK;
    case D3DTS_PROJECTION: out = mProjection; return S_OK;
    case D3DTS_TEXTURE0: out = mTexTransform[0]; return S_OK;
    case D3DTS_TEXTURE1: out = mTexTransform[1]; return S_OK;
    default: return E_INVALIDARG;
  }
}

// An unknown state gives the identity, since the failed lookup leaves `m` at its default; use the
// other overload to tell the two apart.
Mat4 CRenderSystem::GetTransform(int state) const {
  Mat4 m;
  (void)GetTransform(state, m);
  return m;
}

void CRenderSystem::SetTransformIdentity() {
  mWorld = Mat4{};
  mWorld2D = false;
}

// The flag chooses the 2D view and projection in Emit and the 2D view in ToCamera. It stays on
// until the world matrix is set through SetTransform or SetTransformIdentity.
void CRenderSystem::SetTransform3DWorld2D(const Mat4& m, int) {
  mWorld = m;
  mWorld2D = true;
}

// Three states have members of their own that the draws read. Any other is kept in mOtherStates,
// one entry per state with the last value, so that GetRenderState can give it back. No state is
// refused.
HRESULT CRenderSystem::SetRenderState(int state, uint32_t value) {
  switch (state) {
    case D3DRS_AMBIENT: mAmbient = value; break;
    case D3DRS_LIGHTING: mLighting = value != 0; break;
    // This does not replace a setting's own depth flag: Emit needs both to be on, unless depth is
    // forced for the draw.
    case D3DRS_ZENABLE: mZEnable = value != 0; break;
    default: {
      auto it = std::find_if(mOtherStates.begin(), mOtherStates.end(), [&](const auto& p) { return p.first == state; });
      if (it != mOtherStates.end()) it->second = value;
      else mOtherStates.emplace_back(state, value);
    }
  }
  return S_OK;
}

// A state never set reads as 0, which cannot be told from one set to 0.
uint32_t CRenderSystem::GetRenderState(int state) const {
  switch (state) {
    case D3DRS_AMBIENT: return mAmbient;
    case D3DRS_LIGHTING: return mLighting;
    case D3DRS_ZENABLE: return mZEnable;
    default:
      for (const auto& [s, v] : mOtherStates) {
        if (s == state) return v;
      }
      return 0;
  }
}

HRESULT CRenderSystem::SetTextureStageState(int stage, int type, uint32_t value) {
  if (stage < 0 || stage > 1) return S_OK;  // stages beyond 1 are not used by the game
  // Other types are accepted and dropped, and GetTextureStageState then answers 0 for them.
  if (type == D3DTSS_TEXTURETRANSFORMFLAGS) mTexTransformFlags[stage] = value;
  else if (type == D3DTSS_TEXCOORDINDEX) mTexCoordIndex[stage] = value;
  return S_OK;
}

uint32_t CRenderSystem::GetTextureStageState(int stage, int type) const {
  if (stage < 0 || stage > 1) return 0;
  if (type == D3DTSS_TEXTURETRANSFORMFLAGS) return mTexTransformFlags[stage];
  if (type == D3DTSS_TEXCOORDINDEX) return mTexCoordIndex[stage];
  return 0;
}

// Stores the light without switching it on: the pair's second member is the enabled flag, and it
// belongs to LightEnable. The two calls may come in either order.
HRESULT CRenderSystem::SetLight(int index, const SLight& light) {
  if (index < 0 || index >= static_cast<int>(mLights.size())) return E_INVALIDARG;
  mLights[index].first = light;
  return S_OK;
}

HRESULT CRenderSystem::LightEnable(int index, bool enable) {
  if (index < 0 || index >= static_cast<int>(mLights.size())) return E_INVALIDARG;
  mLights[index].second = enable;
  return S_OK;
}

// Null for a light that is switched off, not just for a bad index, even though its values are
// still stored.
const SLight* CRenderSystem::GetLight(int index) const {
  if (index < 0 || index >= static_cast<int>(mLights.size()) || !mLights[index].second) return nullptr;
  return &mLights[index].first;
}

HRESULT CRenderSystem::SetMaterial(const SMaterial& material) {
  mMaterial = material;
  return S_OK;
}

// An id that names no setting is refused and leaves the earlier binding in place. kNoSeting is
// tested first because it names none either, yet is the proper way to unbind; draws then use the
// plain setting.
HRESULT CRenderSystem::BindRenderSeting(int id, int, int, int) {
  if (id == kNoSeting) {
    mBoundSeting = kNoSeting;
    return S_OK;
  }
  if (!mSetings.GetSeting(id)) return E_INVALIDARG;
  mBoundSeting = id;
  return S_OK;
}

// Clears what a draw may have left behind: setting, layout, textures, streams, texture transforms,
// material. The world, view and projection matrices, the lights, the ambient colour and the depth
// switch are not touched, so a caller that needs those at a known value has to set them.
void CRenderSystem::ResetDrawState() {
  mBoundSeting = kNoSeting;
  mBoundDeclaration = -1;
  mFvf = 0;
  mBoundTextures[0].Release();
  mBoundTextures[1].Release();
  mStreams[0] = mStreams[1] = {};
  mTexTransform[0] = mTexTransform[1] = Mat4{};
  mTexTransformFlags[0] = mTexTransformFlags[1] = D3DTTFF_DISABLE;
  mTexCoordIndex[0] = 0;
  mTexCoordIndex[1] = 1;
  mLighting = true;
  mMaterial = SMaterial{};
}

// A bound declaration outranks any FVF in ResolveLayout and stays until SetFVF, ResetDrawState or
// another declaration.
HRESULT CRenderSystem::BindDeclaration(int id) {
  if (!mSetings.GetDeclaration(id)) return E_INVALIDARG;
  mBoundDeclaration = id;
  return S_OK;
}

// Unbinds the declaration, which would otherwise win over the FVF. The stored value serves
// DrawPrimitiveUP; DrawPrimitive takes the FVF of the buffer on stream 0.
HRESULT CRenderSystem::SetFVF(uint32_t fvf) {
  mFvf = fvf;
  mBoundDeclaration = -1;
  return S_OK;
}

// ---- textures and buffers ----

HRESULT CRenderSystem::LoadTexture(const std::wstring& file, CTexture& texture, bool, bool) {
  auto data = mTextures.Acquire(file);
  if (!data) return E_FAIL;
  texture.SetData(file, std::move(data));
  return 1;
}

HRESULT CRenderSystem::LoadTextureReal(const std::wstring& file, CTexture& texture) { return LoadTexture(file, texture); }

// Makes a texture of zeroed pixels in main memory; no device handle is created here. It has an
// empty name, so draw records show none for it.
HRESULT CRenderSystem::CreateTexture(CTexture& texture, int width, int height, int, int, int format, int) {
  if (width <= 0 || height <= 0 || width > mTextures.GetMaxSide() || height > mTextures.GetMaxSide()) {
    QIV_ERROR(L"Create texture: bad size %ix%i (1 to %i a side)", width, height, mTextures.GetMaxSide());
    return E_INVALIDARG;
  }
  const int bytes = TextureFormatBytes(format);
  if (bytes == 0) {
    QIV_ERROR(L"Create texture %ix%i: pixel format %i is not one this render system creates", width, height, format);
    return E_INVALIDARG;
  }
  auto data = std::make_shared<STextureData>();
  data->mWidth = width;
  data->mHeight = height;
  data->mFormat = format;
  // The cast comes before the multiplication so that the whole product is worked out in size_t,
  // not in int.
  data->mPixels.assign(static_cast<size_t>(width) * height * bytes, 0);
  texture.SetData(L"", std::move(data));
  return 1;
}

// Null unbinds the stage. Stage 1 has an effect only when the draw's setting turns its second
// texture on.
HRESULT CRenderSystem::BindTexture(int stage, const CTexture* texture) {
  if (stage < 0 || stage > 1) return E_INVALIDARG;
  if (texture) {
    // The bound copy shares the picture of the object's own texture, brought back first when it was let go.
    (void)texture->Resident();
    mBoundTextures[stage] = *texture;
  } else {
    mBoundTextures[stage].Release();
  }
  return S_OK;
}

// A buffer is entered in mBuffers only after it was created, so refused sizes do not show up in
// what AddLogInfoForBuffers reports. Success is 1.
HRESULT CRenderSystem::CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t, uint32_t fvf, int,
                                          CVertexBuffer& buffer) {
  const HRESULT r = buffer.Create(length, stride, fvf);
  if (Failed(r)) {
    QIV_ERROR(L"Create vertex buffer: bad size %i (stride %i)", static_cast<int>(length), static_cast<int>(stride));
    return r;
  }
  mBuffers.Use(fvf, length);
  return 1;
}

// Keeps the pointer, not a copy: the buffer must stay alive until it is unbound, replaced or drawn
// for the last time. The offset is in bytes and is checked against the buffer's length when
// drawing. Null unbinds the stream.
HRESULT CRenderSystem::SetVertexBuffer(int stream, const CVertexBuffer* buffer, uint32_t offset) {
  if (stream < 0 || stream > 1) return E_INVALIDARG;
  mStreams[stream] = {buffer, offset};
  return S_OK;
}

size_t CRenderSystem::GetFontBytes() const {
  size_t bytes = 0;
  for (const auto& f : mFontFaces) bytes += f->GetBytes();
  return bytes;
}

// Starts from an empty report and sums pixels by owner. Without a current render system only the
// model bytes are filled in.
void ReportMemory(SMemoryReport& report) {
  report = {};
  report.mModelBytes = GetModelCacheBytes();
  CRenderSystem* render = CRenderSystem::GetCurrent();
  if (!render) return;
  report.mFontBytes = render->GetFontBytes();
  render->GetTextureManager().ForEach([&](const STextureData& t) {
    auto owner = std::find_if(report.mPictures.begin(), report.mPictures.end(),
                              [&](const SMemoryReport::SOwner& o) { return o.mName == t.mOwner; });
    if (owner == report.mPictures.end()) owner = report.mPictures.insert(owner, SMemoryReport::SOwner{t.mOwner});
    // Device memory is worked out from size and texel bytes, and only for pictures that hold a
    // handle: 256x256 at 4 bytes counts 262144.
    const size_t device = t.mDeviceHandle ? static_cast<size_t>(t.mDeviceWidth) * t.mDeviceHeight * t.GetTexelBytes() : 0;
    owner->mBytes += t.mPixels.size();
    owner->mDeviceBytes += device;
    ++owner->mPictures;
    report.mPictureBytes += t.mPixels.size();
    report.mDeviceBytes += device;
  });
  // Largest total first, main and device memory together; owners of equal size are ordered by
  // their number of pictures.
  std::sort(report.mPictures.begin(), report.mPictures.end(), [](const auto& a, const auto& b) {
    if (a.mBytes + a.mDeviceBytes != b.mBytes + b.mDeviceBytes) return a.mBytes + a.mDeviceBytes > b.mBytes + b.mDeviceBytes;
    return a.mPictures > b.mPictures;
  });
}

void CRenderSystem::AddLogInfoForBuffers() {
  mBuffers.AddLogInfo();
  QIV_INFO(L"Textures in memory: %i, %i KB", mTextures.GetCount(), static_cast<int>(mTextures.GetBytes() / 1024));
}

// ---- drawing ----

bool CRenderSystem::CanDraw(const char* what) {
  // Every draw entry asks this first. Drawing outside Begin and End is skipped with a warning
  // given once per run, whichever call comes first, so later skips leave no trace in the log.
  if (mReady && mInFrame) return true;
  static bool logged = false;
  if (!logged) QIV_WARN(L"Render: %s outside a frame is skipped", FromUtf8(what));
  logged = true;
  return false;
}

// Falls back to the plain setting when nothing is bound and also when the bound id no longer
// exists, for instance after the settings were cleared. The reference may lead into the settings
// table, so callers copy it before changing anything.
const SRenderState& CRenderSystem::CurrentSeting() const {
  const SRenderSeting* s = mSetings.GetSeting(mBoundSeting);
  return s ? *s : PlainSeting();
}

// Lights one vertex: emissive, plus the scene's ambient, plus the ambient of each enabled light,
// plus the diffuse of lights of type 3 by the angle to the normal. A null normal leaves that last
// part out. Without lighting, the material's diffuse colour is the answer as it stands.
Color CRenderSystem::LitColor(const SMaterial& material, const Vec3* worldNormal, bool lighting) const {
  if (!lighting) return material.mDiffuse;
  const Color ambient = ColorFromArgb(mAmbient);
  Color c = Add(material.mEmissive, Mul(ambient, material.mAmbient));
  for (const auto& [light, enabled] : mLights) {
    if (!enabled) continue;
    c = Add(c, Mul(light.mAmbient, material.mAmbient));
    if (light.mType == 3 && worldNormal) {
      // The direction points away from the light, so it is negated before the comparison. With a
      // normal of (0,1,0), light going (0,-1,0) gives 1, and light from below gives -1, held at 0
      // so that it takes no brightness away.
      const float ndl = std::max(0.0f, qivmath::Dot(*worldNormal, -qivmath::Normalize(light.mDirection)));
      c = Add(c, Scale(Mul(light.mDiffuse, material.mDiffuse), ndl));
    }
  }
  // Opacity is the material's alone; the sum above carried the emissive colour's alpha.
  c.a = material.mDiffuse.a;
  return c;
}

// The one way to the device for all draws: turns the vertices into a list, picks the transform,
// adds what is seen to the record and draws. `vertices` is changed when a strip or fan is
// expanded, and must not be mListScratch. The record accumulates, so a mesh calls this once per
// part with the same record.
void CRenderSystem::Emit(int type, std::vector<SDrawVertex>& vertices, STextureData* texture,
                         const SRenderState& seting, bool use2D, bool pretransformed, SDrawRecord& record,
                         STextureData* texture1, bool shadow, bool forceDepth) {
  SDrawCall call;
  call.mPrimitive = ToList(type, vertices, mListScratch);
  if (vertices.empty()) return;
  // Pretransformed vertices are already in back buffer pixels, so the projection only maps 0 to
  // width and 0 to height, with y going down. The world matrix and the camera are left out.
  if (pretransformed) {
    call.mTransform = Mat4::OrthoOffCenterLH(0, static_cast<float>(mBackBufferWidth),
                                             static_cast<float>(mBackBufferHeight), 0, 0, 1);
  } else {
    call.mTransform = use2D ? mWorld * m2DView * m2DProjection : mWorld * mView * mProjection;
  }
  call.mVertices = vertices.data();
  call.mVertexCount = static_cast<uint32_t>(vertices.size());
  call.mTexture = texture;
  call.mTexture1 = texture1;
  call.mShadow = shadow;
  call.mGeneration = mDeviceGeneration;
  call.mSeting = seting;
  // The setting and the global switch must both allow depth; forceDepth overrides them and is used
  // for the overlay that keeps its depth test.
  call.mSeting.mZEnable = forceDepth || (seting.mZEnable && mZEnable);

  // What the player sees of it: the pixel rectangle, the strongest alpha and the texture coordinates.
  bool any = record.mRect.right > record.mRect.left || record.mRect.bottom > record.mRect.top;
  // The primitive count tells whether an earlier part has filled the coordinates yet, so it must
  // not be raised until the end of this method. The first part seeds the rectangles with a real
  // vertex instead of zero.
  const bool anyUv = record.mPrimitiveCount > 0;
  if (!anyUv) {
    record.mUv = {vertices[0].u, vertices[0].v, vertices[0].u, vertices[0].v};
    record.mUv1 = texture1 ? qivmath::Rect2{vertices[0].u1, vertices[0].v1, vertices[0].u1, vertices[0].v1}
                           : qivmath::Rect2{};
  }
  const float w = static_cast<float>(mBackBufferWidth), h = static_cast<float>(mBackBufferHeight);
  for (const SDrawVertex& v : vertices) {
    record.mAlpha = std::max(record.mAlpha, static_cast<float>(v.color >> 24) / 255.0f);
    Grow(record.mUv, v.u, v.v);
    if (texture1) Grow(record.mUv1, v.u1, v.v1);
    const Vec4 clip = qivmath::Transform(Vec4{v.x, v.y, v.z, 1}, call.mTransform);
    // A point at or behind the eye has no place on the screen, and dividing by its w would mirror
    // it. It is left out of the rectangle only; the triangle is still drawn.
    if (clip.w <= 1e-6f) continue;
    // Clip space runs from -1 to 1 with y up, pixels from the top left with y down: on a 1280x720
    // buffer, (0, 1) lands on pixel (640, 0).
    const float px = (clip.x / clip.w + 1) * 0.5f * w;
    const float py = (1 - clip.y / clip.w) * 0.5f * h;
    if (!any) {
      record.mRect = {px, py, px, py};
      any = true;
    }
    record.mRect.left = std::min(record.mRect.left, px);
    record.mRect.right = std::max(record.mRect.right, px);
    record.mRect.top = std::min(record.mRect.top, py);
    record.mRect.bottom = std::max(record.mRect.bottom, py);
  }
  // The type recorded is the one after expansion, so a strip of two triangles is recorded as a
  // list of two.
  record.mPrimitiveType = call.mPrimitive;
  record.mPrimitiveCount += static_cast<int>(call.mPrimitive == D3DPT_TRIANGLELIST ? vertices.size() / 3
                                             : call.mPrimitive == D3DPT_LINELIST  ? vertices.size() / 2
                                                                                  : vertices.size());
  record.m2D = use2D;
  mDevice->Draw(call);
}

SDrawRecord& CRenderSystem::StartRecord(const char* kind) {
  // One record reused from draw to draw: its texts keep their room, so drawing allocates nothing.
  SDrawRecord& r = mRecord;
  // Since the record is shared, a draw must be finished before the next is started; the reference
  // returned here leads to the same object each time.
  r.mKind = kind;
  r.mName.clear();
  r.mFile.clear();
  r.mTexture.clear();
  r.mTexture1.clear();
  r.mStyle.clear();
  r.mRect = {};
  r.mUv = r.mUv1 = {};
  r.mAlpha = 0;
  r.mPrimitiveType = D3DPT_TRIANGLELIST;
  r.mPrimitiveCount = 0;
  r.mRenderSeting = -1;
  r.m2D = false;
  return r;
}

// Passes a completed draw to the trace and to the device's own record. A draw that emitted nothing
// is dropped. Text also carries its box and the scale it was fitted at, which DrawLines leaves in
// mTextBox and mTextFit.
void CRenderSystem::Finish(const SDrawRecord& record) {
  if (record.mPrimitiveCount == 0) return;
  if (record.mKind == "text") {
    TraceText(record.mName, record.mRect, record.mAlpha, record.mFile, mHasTextBox ? &mTextBox : nullptr, mTextFit);
  } else {
    TraceDraw(record.mKind, record.mName, record.mFile, record.mRect, record.mAlpha,
              {record.mTexture, record.mPrimitiveCount, record.mTexture1, record.mStyle});
  }
  mDevice->Record(record);
}

// Finds where each attribute lies, from the bound declaration if there is one, else from the FVF.
// False means there are no positions, and nothing can be drawn. `l` must arrive with its defaults,
// since absent attributes are not written.
bool CRenderSystem::ResolveLayout(uint32_t fvf, SVertexLayout& l) const {
  if (const SVertexDeclaration* d = mSetings.GetDeclaration(mBoundDeclaration)) {
    for (const SDeclElement& e : d->mElements) {
      switch (e.mUsage) {
        case EDeclUsage::Position:
          l.mPosStream = e.mStream; l.mPosOffset = e.mOffset; l.mPretransformed = e.mType == EDeclType::Float4;
          break;
        case EDeclUsage::Normal: l.mNormalStream = e.mStream; l.mNormalOffset = e.mOffset; break;
        case EDeclUsage::Color:
          if (e.mUsageIndex == 0) { l.mColorStream = e.mStream; l.mColorOffset = e.mOffset; }
          break;
        case EDeclUsage::TexCoord:
          if (e.mUsageIndex == 0) { l.mUvStream = e.mStream; l.mUvOffset = e.mOffset; }
          else if (e.mUsageIndex == 1) { l.mUv1Stream = e.mStream; l.mUv1Offset = e.mOffset; }
          break;
      }
    }
    return l.mPosStream >= 0;
  }
  int offset = 0;
  // FVF vertices keep a fixed order, so offsets follow by adding up: position, normal, diffuse,
  // specular, coordinates. For XYZ, NORMAL, DIFFUSE and two coordinate sets they are 0, 12, 24, 28
  // and 36. A pretransformed position takes 16 bytes because of its fourth number.
  if (fvf & D3DFVF_XYZRHW) { l.mPosStream = 0; l.mPosOffset = 0; l.mPretransformed = true; offset = 16; }
  else if (fvf & D3DFVF_XYZ) { l.mPosStream = 0; l.mPosOffset = 0; offset = 12; }
  if (fvf & D3DFVF_NORMAL) { l.mNormalStream = 0; l.mNormalOffset = offset; offset += 12; }
  if (fvf & D3DFVF_DIFFUSE) { l.mColorStream = 0; l.mColorOffset = offset; offset += 4; }
  // The specular colour is stepped over: it is not drawn, but the coordinates behind it would be
  // read from the wrong place without this.
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  // Bits 8 to 11 hold the number of coordinate sets. Each set is taken as two floats, hence the
  // second one 8 bytes on.
  if ((fvf >> 8) & 0xF) { l.mUvStream = 0; l.mUvOffset = offset; }
  if (((fvf >> 8) & 0xF) >= 2) { l.mUv1Stream = 0; l.mUv1Offset = offset + 8; }
  return l.mPosStream >= 0;
}

// The common path of DrawPrimitive and DrawPrimitiveUP: checks the ranges, builds mScratch from
// the raw streams, then emits and records it. Nothing is read from the streams until every
// attribute the layout names has passed the check.
HRESULT CRenderSystem::DrawFromStreams(int type, uint32_t count, const uint8_t* const streams[2],
                                       const uint32_t strides[2], const size_t available[2], uint32_t start,
                                       const SVertexLayout& l) {
  const uint32_t n = ListVertexCount(type, count);
  // Zero vertices have two causes: no primitives asked of a known type, which is fine, or a type
  // that does not exist, which is an error.
  if (n == 0) return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN ? S_OK : E_INVALIDARG;
  // Every stream an attribute reads must hold the whole range, including the attribute's own bytes.
  auto fits = [&](int stream, int offset, int size) {
    if (stream < 0) return true;
    if (stream > 1 || !streams[stream] || strides[stream] == 0) return false;
    // The end of the last vertex's attribute, not of the whole vertex: three vertices of stride 32
    // with coordinates at offset 24 need 2 * 32 + 24 + 8 = 96 bytes.
    const size_t last = static_cast<size_t>(start + n - 1) * strides[stream] + offset + size;
    return last <= available[stream];
  };
  if (!fits(l.mPosStream, l.mPosOffset, 12) || !fits(l.mNormalStream, l.mNormalOffset, 12) ||
      !fits(l.mColorStream, l.mColorOffset, 4) || !fits(l.mUvStream, l.mUvOffset, 8) ||
      !fits(l.mUv1Stream, l.mUv1Offset, 8)) {
    QIV_ERROR(L"Draw primitive: %i vertices from %i do not fit the vertex data", static_cast<int>(n),
              static_cast<int>(start));
    return E_INVALIDARG;
  }
  const SRenderState seting = CurrentSeting();
  const bool lighting = mLighting && seting.mLighting;
  STextureData* stage1 = SecondStage(seting);
  const Mat4 toCamera = l.mPretransformed ? Mat4{} : ToCamera();
  // Counts vertices from `start`, the same base the range check used.
  auto at = [&](int stream, int offset, uint32_t i) {
    return streams[stream] + static_cast<size_t>(start + i) * strides[stream] + offset;
  };
  mScratch.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    SDrawVertex& v = mScratch[i];
    // Copied with memcpy because the stream bytes need not be aligned for floats. The 12 bytes
    // fill x, y and z, which lie together in SDrawVertex; the fourth number of a pretransformed
    // position is not used.
    std::memcpy(&v.x, at(l.mPosStream, l.mPosOffset, i), 12);
    // A colour in the vertex is taken as it is, and neither the lights nor the material touch it.
    // The material comes in only when the vertices carry none.
    if (l.mColorStream >= 0) {
      std::memcpy(&v.color, at(l.mColorStream, l.mColorOffset, i), 4);
    } else {
      Vec3 normal;
      const bool hasNormal = l.mNormalStream >= 0;
      if (hasNormal) {
        std::memcpy(&normal, at(l.mNormalStream, l.mNormalOffset, i), 12);
        // Brought to world space, where the light directions are, and normalised again because the
        // world matrix may scale.
        normal = qivmath::Normalize(qivmath::TransformNormal(normal, mWorld));
      }
      v.color = ArgbFromColor(LitColor(mMaterial, hasNormal ? &normal : nullptr, lighting));
    }
    float uv[2] = {0, 0}, uv1[2] = {0, 0};
    if (l.mUvStream >= 0) std::memcpy(uv, at(l.mUvStream, l.mUvOffset, i), 8);
    // Vertices with a single coordinate set use it for both stages.
    if (l.mUv1Stream >= 0) std::memcpy(uv1, at(l.mUv1Stream, l.mUv1Offset, i), 8);
    else std::memcpy(uv1, uv, 8);
    const Vec3 p{v.x, v.y, v.z};
    StageCoords(0, toCamera, p, uv[0], uv[1], v.u, v.v);
    // Skipped without a second texture: u1 and v1 of the reused buffer then hold leftovers, which
    // is why Emit reads them only when it is given one.
    if (stage1) StageCoords(1, toCamera, p, uv1[0], uv1[1], v.u1, v.v1);
  }
  SDrawRecord& record = StartRecord("primitive");
  STextureData* picture = mBoundTextures[0].Resident();
  // The name is recorded even when the picture itself is not there; mTexture is filled only when
  // there is one to draw.
  record.mName = mBoundTextures[0].GetName();
  if (picture) record.mTexture = mBoundTextures[0].GetName();
  if (stage1) record.mTexture1 = mBoundTextures[1].GetName();
  record.mRenderSeting = mBoundSeting;
  Emit(type, mScratch, picture, seting, mWorld2D, l.mPretransformed, record, stage1);
  Finish(record);
  return S_OK;
}

// Draws from the bound buffers. The FVF comes from the buffer on stream 0, not from SetFVF, and
// matters only while no declaration is bound. `start` counts vertices.
HRESULT CRenderSystem::DrawPrimitive(int type, uint32_t start, uint32_t count) {
  if (!CanDraw("DrawPrimitive")) return E_FAIL;
  SVertexLayout layout;
  const uint32_t fvf = mStreams[0].mBuffer ? mStreams[0].mBuffer->GetFVF() : 0;
  if (!ResolveLayout(fvf, layout)) {
    QIV_ERROR(L"Draw primitive: no vertex layout (bind a declaration or a buffer with positions)");
    return E_FAIL;
  }
  const uint8_t* streams[2] = {nullptr, nullptr};
  uint32_t strides[2] = {0, 0};
  size_t available[2] = {0, 0};
  for (int s = 0; s < 2; ++s) {
    const CVertexBuffer* b = mStreams[s].mBuffer;
    // An unusable stream is left at null and is no error yet. It becomes one in DrawFromStreams
    // only if the layout reads from it.
    if (!b || !b->IsCreated() || mStreams[s].mOffset > b->GetLength()) continue;
    streams[s] = b->GetBytes() + mStreams[s].mOffset;
    strides[s] = b->GetStride();
    // The stream's offset is taken off the length, so the range check measures from the same byte
    // the reads start at.
    available[s] = b->GetLength() - mStreams[s].mOffset;
  }
  return DrawFromStreams(type, count, streams, strides, available, start, layout);
}

// Draws from the caller's memory with the layout of SetFVF or the bound declaration. The vertices
// are copied into mScratch, so the memory is needed only during the call.
HRESULT CRenderSystem::DrawPrimitiveUP(int type, uint32_t count, const void* vertices, uint32_t stride) {
  if (!CanDraw("DrawPrimitiveUP")) return E_FAIL;
  if (!vertices || stride == 0) return E_INVALIDARG;
  SVertexLayout layout;
  if (!ResolveLayout(mFvf, layout) || layout.mPosStream != 0) {
    QIV_ERROR(L"Draw primitive: no vertex layout for caller memory");
    return E_FAIL;
  }
  const uint32_t n = ListVertexCount(type, count);
  const uint8_t* streams[2] = {static_cast<const uint8_t*>(vertices), nullptr};
  const uint32_t strides[2] = {stride, 0};
  // The length is not known here, so it is assumed that the caller provides all n vertices. The
  // range check then comes down to whether each attribute ends within the stride.
  const size_t available[2] = {static_cast<size_t>(n) * stride, 0};
  return DrawFromStreams(type, count, streams, strides, available, 0, layout);
}

// ---- meshes ----

HRESULT CRenderSystem::LoadMesh(const std::wstring& file, CMesh& mesh, const std::wstring& name, int, int) {
  return mesh.Load(file, name);
}
HRESULT CRenderSystem::LoadMesh(const std::wstring& file, CMesh& mesh, int index, int, int) {
  return mesh.LoadByIndex(file, index);
}
HRESULT CRenderSystem::LoadMesh(const std::wstring& file, CMeshPoint& points, const std::wstring& name, int, int) {
  return points.Load(file, name);
}
HRESULT CRenderSystem::LoadMesh(const std::wstring& file, CMeshPoint& points, int index, int, int) {
  return points.LoadByIndex(file, index);
}

// Takes textures and materials from the mesh itself; only the settings are the caller's choice.
// With useMeshSetings at 0, the bound setting applies to all parts.
HRESULT CRenderSystem::RenderMesh(const CMesh& mesh, int, int useMeshSetings) {
  return RenderMeshEx(mesh, useMeshSetings, 1, 1);
}

HRESULT CRenderSystem::RenderMeshEx(const CMesh& mesh, int useSetings, int useTextures, int useMaterials, int, int) {
  return DrawMesh(mesh, useSetings, useTextures, useMaterials, SMeshStyle{});
}

// A style goes with the parts' own settings, textures and materials, which DrawMesh then adjusts.
HRESULT CRenderSystem::RenderMeshStyled(const CMesh& mesh, const SMeshStyle& style) {
  return DrawMesh(mesh, 1, 1, 1, style);
}

int CRenderSystem::GetCountModel(const std::wstring& file) const { return GetModelCount(file); }

// Chooses the view by the same flag as Emit does when it draws meshes and streams, so coordinates
// made from the camera-space position match the picture.
Mat4 CRenderSystem::ToCamera() const { return mWorld * (mWorld2D ? m2DView : mView); }

// Null both when the setting does not use a second texture and when none is there. Callers test
// this pointer alone to decide about stage 1.
STextureData* CRenderSystem::SecondStage(const SRenderState& seting) const {
  return seting.mSecondTexture != ESecondTexture::Disable ? mBoundTextures[1].Resident() : nullptr;
}

qivmath::Vec2 CRenderSystem::CoordsAtOrigin(const CSubMesh& sub) {
  const auto* v = reinterpret_cast<const SMeshVertex*>(sub.GetVertexBuffer().GetBytes());
  const auto* uv = reinterpret_cast<const float*>(sub.GetTexCoordBuffer().GetBytes());
  // The smaller of the two counts, so that one index check covers both positions and coordinates.
  const auto count = static_cast<uint32_t>(std::min<size_t>(sub.GetVertexCount(), sub.GetTexCoordBuffer().GetLength() / 8));
  const auto& idx = sub.GetIndices();
  for (size_t k = 0; uv && k + 2 < idx.size(); k += 3) {
    const uint32_t a = idx[k], b = idx[k + 1], c = idx[k + 2];
    if (a >= count || b >= count || c >= count) continue;
    // Barycentric coordinates of the origin in the X-Z plane.
    const Vec3 &pa = v[a].mPosition, &pb = v[b].mPosition, &pc = v[c].mPosition;
    const float d = (pb.z - pc.z) * (pa.x - pc.x) + (pc.x - pb.x) * (pa.z - pc.z);
    // A triangle seen edge-on, or with no area, has no mapping in this plane and would divide by
    // almost zero.
    if (std::fabs(d) < 1e-6f) continue;
    const float la = ((pb.z - pc.z) * (0 - pc.x) + (pc.x - pb.x) * (0 - pc.z)) / d;
    const float lb = ((pc.z - pa.z) * (0 - pc.x) + (pa.x - pc.x) * (0 - pc.z)) / d;
    const float lc = 1 - la - lb;
    return {la * uv[a * 2] + lb * uv[b * 2] + lc * uv[c * 2], la * uv[a * 2 + 1] + lb * uv[b * 2 + 1] + lc * uv[c * 2 + 1]};
  }
  return {};
}

// The index value carries two things: the coordinate set in the low bits and the way coordinates
// are generated in the high ones. Just the high part is compared.
bool CRenderSystem::StageUsesPosition(int stage) const {
  return (mTexCoordIndex[stage] & ~D3DTSS_TCI_PASSTHRU_MASK) == D3DTSS_TCI_CAMERASPACEPOSITION;
}

// Gives one stage's final coordinates, either from the vertex or from its position before the
// camera, and puts them through the stage's texture matrix when that is switched on.
void CRenderSystem::StageCoords(int stage, const Mat4& toCamera, const Vec3& p, float u, float v, float& outU,
                                float& outV) const {
  const bool transform = mTexTransformFlags[stage] != D3DTTFF_DISABLE;
  const Mat4& m = mTexTransform[stage];
  if (StageUsesPosition(stage)) {
    const Vec3 c = qivmath::TransformCoord(p, toCamera);
    if (transform) {
      // Here the input is (x, y, z, 1), so the shift is in the fourth row, while ApplyTexTransform
      // has it in the third. A matrix made for one case does not shift correctly in the other.
      outU = c.x * m.m[0][0] + c.y * m.m[1][0] + c.z * m.m[2][0] + m.m[3][0];
      outV = c.x * m.m[0][1] + c.y * m.m[1][1] + c.z * m.m[2][1] + m.m[3][1];
    } else {
      outU = c.x;
      outV = c.y;
    }
    return;
  }
  if (transform) ApplyTexTransform(m, u, v);
  outU = u;
  outV = v;
}

// Draws a mesh part by part into one record. For each part it settles the render setting, then the
// material, lights the vertices, and writes the triangles out with their final coordinates. A
// style changes copies of these values, never the mesh. The result is S_OK even when no triangle
// was left to draw.
HRESULT CRenderSystem::DrawMesh(const CMesh& mesh, int useSetings, int useTextures, int useMaterials,
                                const SMeshStyle& style) {
  if (!CanDraw("RenderMesh")) return E_FAIL;
  if (!mesh.IsLoaded()) return E_FAIL;
  const bool overlay = style.mStyle == EMeshStyle::Overlay || style.mStyle == EMeshStyle::OverlayZ;
  const bool shadow = style.mStyle == EMeshStyle::Shadow;
  // A scale of exactly 1 on both axes means no truncation.
  const bool truncate = style.mTruncateScale.x != 1 || style.mTruncateScale.y != 1;
  SDrawRecord& record = StartRecord("mesh");
  record.mName = mesh.GetName();
  record.mFile = mesh.GetFile();
  record.mStyle = style.mStyle == EMeshStyle::Overlay    ? "overlay"
                  : style.mStyle == EMeshStyle::OverlayZ ? "overlay_z"
                  : shadow                               ? "shadow"
                  : truncate                             ? "truncate"
                                                         : "";
  const Mat4 toCamera = ToCamera();
  bool firstPart = true;
  std::vector<uint32_t>& colors = mColors;
  for (int s = 0; s < mesh.GetSubMeshCount(); ++s) {
    const CSubMesh& sub = *mesh.GetSubMesh(s);
    const SRenderSeting* own = useSetings ? mSetings.GetSeting(sub.GetRenderSeting()) : nullptr;
    // A part without a setting of its own, drawn with the parts' own settings, takes the plain one.
    SRenderState seting = own          ? static_cast<const SRenderState&>(*own)
                          : useSetings ? PlainSeting()
                                       : CurrentSeting();
    if (!sub.IsSmooth()) seting.mFilter = EFilter::Point;
    // Truncation scales the coordinates past the picture's edge so that it repeats. Clamping would
    // smear the border pixels instead, so a part's clamp flag is ignored then.
    seting.mAddress = sub.IsTextureClamp() && !truncate ? EAddress::Clamp : EAddress::Wrap;
    if (overlay || shadow) {
      // Both lie over what is drawn already and leave the depth buffer as it was.
      seting.mBlend = true;
      seting.mSrcBlend = EBlend::SrcAlpha;
      seting.mDestBlend = overlay ? EBlend::One : EBlend::InvSrcAlpha;
      seting.mZWrite = false;
      seting.mLighting = false;
      if (overlay) seting.mZEnable = false;  // an overlay with depth has it forced on in Emit
    }
    // The record has room for one setting and keeps that of the first part.
    if (record.mRenderSeting < 0) {
      record.mRenderSeting = own ? sub.GetRenderSeting() : useSetings ? kNoSeting : mBoundSeting;
    }
    STextureData* stage1 = SecondStage(seting);
    if (stage1) record.mTexture1 = mBoundTextures[1].GetName();
    SMaterial material = useMaterials ? sub.GetMaterial() : mMaterial;
    // The style's opacity multiplies the part's own: 0.5 on a part of 0.8 gives 0.4.
    material.mDiffuse.a *= style.mAlpha;
    if (shadow) {
      // A shadow takes its colour from the style and only the opacity from the part. Lighting was
      // switched off above, so this colour reaches the vertices unchanged.
      material.mDiffuse = {style.mColor.r, style.mColor.g, style.mColor.b, material.mDiffuse.a * style.mColor.a};
    }
    const bool lighting = mLighting && seting.mLighting;
    const auto* v = reinterpret_cast<const SMeshVertex*>(sub.GetVertexBuffer().GetBytes());
    const auto* uv = reinterpret_cast<const float*>(sub.GetTexCoordBuffer().GetBytes());
    const int count = sub.GetVertexCount();
    const int uvCount = static_cast<int>(sub.GetTexCoordBuffer().GetLength() / 8);
    // Lit once per vertex, not once per index, as neighbouring triangles share vertices. The
    // buffer is kept from part to part.
    colors.resize(count);
    for (int i = 0; i < count; ++i) {
      const Vec3 n = qivmath::Normalize(qivmath::TransformNormal(v[i].mNormal, mWorld));
      colors[i] = ArgbFromColor(LitColor(material, &n, lighting));
    }
    const auto& indices = sub.GetIndices();
    const qivmath::Vec2 origin = truncate ? CoordsAtOrigin(sub) : qivmath::Vec2{};
    // Sized for every whole triangle, with leftover indices ignored: 7 indices give room for 6
    // vertices. The loop counts what it fills, and the buffer is cut to that afterwards.
    mScratch.resize(indices.size() - indices.size() % 3);
    size_t used = 0;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
      // The loader checks indices; a part written by hand may not, and its bad triangles are left out.
      if (indices[k] >= static_cast<uint32_t>(count) || indices[k + 1] >= static_cast<uint32_t>(count) ||
          indices[k + 2] >= static_cast<uint32_t>(count)) {
        continue;
      }
      for (size_t c = k; c < k + 3; ++c) {
        const uint32_t i = indices[c];
        SDrawVertex& d = mScratch[used++];
        const Vec3& p = v[i].mPosition;
        d.x = p.x;
        d.y = p.y;
        d.z = p.z;
        d.color = colors[i];
        // A part with fewer coordinates than vertices gets 0 for the missing ones instead of a
        // read past the end.
        float u = uv && static_cast<int>(i) < uvCount ? uv[i * 2] : 0;
        float tv = uv && static_cast<int>(i) < uvCount ? uv[i * 2 + 1] : 0;
        // Comes before the truncation below on purpose: the second texture uses the unscaled
        // coordinates.
        if (stage1) StageCoords(1, toCamera, p, u, tv, d.u1, d.v1);
        if (truncate) {
          // Scales about the origin's coordinates, so the picture stays put at the mesh's centre:
          // with origin 0.5 and scale 2, u = 1 becomes 1.5 and u = 0.5 stays.
          u = origin.x + (u - origin.x) * style.mTruncateScale.x;
          tv = origin.y + (tv - origin.y) * style.mTruncateScale.y;
        }
        StageCoords(0, toCamera, p, u, tv, d.u, d.v);
      }
    }
    mScratch.resize(used);
    const CTexture& texture = useTextures ? sub.GetTexture(0) : mBoundTextures[0];
    STextureData* picture = texture.Resident();
    // The record names the first part's texture; if that part has none, the field stays empty.
    if (firstPart && picture) record.mTexture = texture.GetName();
    firstPart = false;
    Emit(D3DPT_TRIANGLELIST, mScratch, picture, seting, mWorld2D, false, record, stage1, shadow,
         style.mStyle == EMeshStyle::OverlayZ);
  }
  Finish(record);
  return S_OK;
}

// An empty transform file means the transform is read from the model's own file.
HRESULT CRenderSystem::GetMatrixTransform(const std::wstring& transformFile, Mat4& out, const std::wstring& modelFile,
                                          const std::wstring& objectName) {
  return GetMatrixTransform(out, transformFile.empty() ? modelFile : transformFile, objectName);
}

// Reads into a local first, so `out` keeps its value when the object is not found.
HRESULT CRenderSystem::GetMatrixTransform(Mat4& out, const std::wstring& modelFile, const std::wstring& objectName) {
  Mat4 m;
  if (GetModelTransform(modelFile, objectName, m) < 0) return E_FAIL;
  out = m;
  return 1;
}

HRESULT CRenderSystem::GetAABBox(qivmath::AABBox& out, const std::wstring& modelFile, const std::wstring& objectName) {
  return GetModelBox(modelFile, objectName, out) < 0 ? E_FAIL : 1;
}

// ---- fonts and text ----

HRESULT CRenderSystem::AddResourceFont(const std::wstring& fontName, const std::wstring& fontFile,
                                       const std::wstring& metricsFile, const std::wstring& language) {
  return AddResourceFontEffect(fontName, fontFile, L"", metricsFile, language);
}

HRESULT CRenderSystem::AddResourceFont(const std::wstring& fontFile, const std::wstring& metricsFile,
                                       const std::wstring& language) {
  return AddResourceFontEffect(fontFile, L"", metricsFile, language);
}

HRESULT CRenderSystem::AddResourceFontEffect(const std::wstring& fontFile, const std::wstring& effectFile,
                                             const std::wstring& metricsFile, const std::wstring& language) {
  return AddResourceFontEffect(L"", fontFile, effectFile, metricsFile, language);
}

// Registers a font file under a name without opening it at a size; CreateFontW does that later.
// Several files may share a name and form a family, from which CreateFontW picks by boldness.
HRESULT CRenderSystem::AddResourceFontEffect(const std::wstring& name, const std::wstring& fontFile,
                                             const std::wstring& effectFile, const std::wstring& metricsFile,
                                             const std::wstring& language) {
  // A font without a name of its own is known by its file's name without folder and extension.
  std::wstring fontName = name;
  // The last dot counts, so "fonts\Main.Bold.ttf" becomes "Main.Bold". Both kinds of slash are
  // accepted.
  if (fontName.empty()) {
    fontName = fontFile;
    if (const size_t slash = fontName.find_last_of(L"\\/"); slash != std::wstring::npos) fontName = fontName.substr(slash + 1);
    if (const size_t dot = fontName.rfind(L'.'); dot != std::wstring::npos) fontName = fontName.substr(0, dot);
  }
  bool bold = false;
  if (!GameFileExists(fontFile)) {
    QIV_ERROR(L"Add font %s: font file %s not found", fontName, fontFile);
    return E_FAIL;
  }
  if (!CFontFace::ReadStyle(fontFile, bold)) return E_FAIL;  // logged
  SFontResource r{fontName, fontFile, effectFile, metricsFile, language, bold};
  // Both name and file must match to replace an entry: names without regard to case, files
  // exactly. Adding the same font twice thus updates it instead of growing the list.
  auto it = std::find_if(mFontResources.begin(), mFontResources.end(), [&](const SFontResource& f) {
    return EqualsNoCase(f.mName, fontName) && f.mFile == fontFile;
  });
  if (it != mFontResources.end()) *it = r;
  else mFontResources.push_back(r);
  QIV_INFO(L"Add font %s: %s%s", fontName, fontFile, bold ? L" (bold)" : L"");
  return 1;
}

// Looks for the name among the registered fonts, then as a file of its own, and falls back to the
// default font, so an unknown name still gives text. It fails only when the chosen file cannot be
// opened. Success is 1.
HRESULT CRenderSystem::CreateFontW(CFont& font, const std::wstring& name, int height, int bold, int, int, uint32_t,
                                   uint32_t) {
  // Done first, so after a failure the font is empty and DrawLines refuses it, instead of going on
  // with the old face.
  font.Release();
  const SFontResource* chosen = nullptr;
  for (const auto& r : mFontResources) {
    if (!EqualsNoCase(r.mName, name)) continue;
    // The first face of the asked weight ends the search; failing that, the first of the family is
    // used.
    if (r.mBold == (bold != 0)) {
      chosen = &r;
      break;
    }
    if (!chosen) chosen = &r;  // the family's first face, should it have none of the kind asked
  }
  std::wstring file = chosen ? chosen->mFile : std::wstring();
  const std::wstring effect = chosen ? chosen->mEffectFile : std::wstring();
  if (file.empty()) {
    if (!name.empty() && GameFileExists(name)) {
      file = name;
    } else {
      QIV_WARN(L"Create font %s: no such font, the default font is used", name);
      file = kDefaultFontFile;
    }
  }
  if (height <= 0) height = 20;
  if (height > kMaxFontHeight) {
    // A glyph is rasterised whole at the font's height: a height from a file may not ask for gigabytes.
    QIV_WARN(L"Create font %s: height %i is more than the %i a font may have; %i is used", name, height,
             kMaxFontHeight, kMaxFontHeight);
    height = kMaxFontHeight;
  }
  // Faces are shared by file and height, so fonts that differ just in spacing or effect use the
  // same glyph atlas.
  std::shared_ptr<CFontFace> face;
  for (const auto& f : mFontFaces) {
    if (f->GetPixelHeight() == height && f->GetFile() == file) face = f;
  }
  if (!face) {
    face = CFontFace::Open(file, height);
    if (!face) return E_FAIL;
    mFontFaces.push_back(face);
  }
  font.Attach(name, face, height, effect);
  return 1;
}

// Lays out lines that are already broken and draws them in one batch, with shadow and outline
// beneath. `left` and `top` are in the 2D space, where z goes up. With useWidth the alignment is
// within `width`; without it, `left` is the point the text is aligned to. Box and fit serve the
// trace only and do not move anything.
HRESULT CRenderSystem::DrawLines(const CFont& font, const std::vector<std::wstring_view>& lines, float left, float top,
                                 float width, bool useWidth, D3DCOLOR color, uint32_t flags, float scale,
                                 const qivmath::Rect2* box, float fit) {
  if (!CanDraw("DrawText")) return E_FAIL;
  if (!font.IsCreated()) return E_FAIL;
  SRenderState seting = TextSeting();
  if (const SRenderSeting* s = mSetings.GetSeting(font.GetRenderSeting())) seting = *s;
  // Applied after the font's own setting, so that no setting can light text: its colour is given
  // by the caller.
  seting.mLighting = false;
  if (!font.GetEffectFile().empty()) {
    static bool logged = false;
    if (!logged) QIV_INFO(L"Render: font effect pictures (%s) are not drawn by this render system", font.GetEffectFile());
    logged = true;
  }
  // The record and the buffers are kept between texts: drawing a text allocates nothing once they have room.
  SDrawRecord& record = StartRecord("text");
  record.mFile = font.GetFile();
  record.mRenderSeting = font.GetRenderSeting();
  record.mAlpha = static_cast<float>(color >> 24) / 255.0f;
  mHasTextBox = box != nullptr;
  mTextFit = fit;
  if (box) {
    // The box is handed on in pixels. Since z goes up and pixels go down, top and bottom are
    // sorted after the conversion.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Project2DToScreen(box->left, box->top, x0, y0);
    Project2DToScreen(box->right, box->bottom, x1, y1);
    mTextBox = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }
  std::wstring& all = record.mName;
  const Mat4 savedWorld = mWorld;
  const bool savedWorld2D = mWorld2D;
  // The glyph positions are already in the 2D space, and Emit multiplies by mWorld, so it has to
  // be the identity meanwhile. The caller's matrix and its 2D flag are put back at the end.
  mWorld = Mat4{};
  const float lineHeight = font.GetLineHeight() * scale;
  // The atlas grows with new glyphs, which moves the texture coordinates of those laid out before: a text
  // that made it grow is laid out once more, all its glyphs in place by then.
  const STextureData* atlasData = font.GetAtlas().GetData().get();
  const int atlasWidth = atlasData ? atlasData->mWidth : 0, atlasHeight = atlasData ? atlasData->mHeight : 0;
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass runs only if the atlas changed size during the first. It starts from empty
    // buffers, so no glyph is drawn twice.
    if (pass == 1 && (!atlasData || (atlasData->mWidth == atlasWidth && atlasData->mHeight == atlasHeight))) break;
    all.clear();
    mScratch.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::wstring_view line = lines[i];
      if (!all.empty()) all += L'\n';
      all += line;
      const float lineWidth = font.GetTextWidth(line) * scale;
      float x = left;
      // Centring a line of 60 in a width of 200 from left = 100 starts it at 170. Without a width,
      // it is centred on 100 itself and starts at 70.
      if (flags & TEXT_ALIGN_CENTER) x = useWidth ? left + (width - lineWidth) / 2 : left - lineWidth / 2;
      else if (flags & TEXT_ALIGN_RIGHT) x = useWidth ? left + width - lineWidth : left - lineWidth;
      // Later lines go down the screen, which is towards smaller z.
      const float lineTop = top - static_cast<float>(i) * lineHeight;
      font.LayoutLine(line, mGlyphs);
      for (const SGlyphQuad& q : mGlyphs) {
        const float gx0 = x + q.mX0 * scale, gx1 = x + q.mX1 * scale;
        const float gz0 = lineTop - q.mY0 * scale, gz1 = lineTop - q.mY1 * scale;
        const SDrawVertex a{gx0, 0, gz0, color, q.mU0, q.mV0};
        const SDrawVertex b{gx1, 0, gz0, color, q.mU1, q.mV0};
        const SDrawVertex c{gx0, 0, gz1, color, q.mU0, q.mV1};
        const SDrawVertex d{gx1, 0, gz1, color, q.mU1, q.mV1};
        // Two triangles for each glyph, sharing the edge from b to c.
        mScratch.insert(mScratch.end(), {a, b, c, c, b, d});
      }
    }
  }
  // Asked for after the layout, when all glyphs of this text are in place.
  STextureData* atlas = font.GetAtlas().GetData().get();
  // The shadow and the outline lie under the letters in black of the text's opacity; their records are not
  // kept, only the text's.
  auto under = [&](std::initializer_list<std::pair<float, float>> offsets, const SRenderState& passSeting) {
    // A buffer of its own, because mScratch still holds the letters, which are copied here once
    // per offset and drawn last.
    std::vector<SDrawVertex>& pass = mShadowScratch;
    pass.clear();
    for (const auto& [dx, dz] : offsets) {
      for (SDrawVertex v : mScratch) {
        v.x += dx;
        v.z += dz;
        // Keeps the alpha byte and clears the colour: 0x80FF0000 becomes 0x80000000.
        v.color = color & 0xFF000000u;
        pass.push_back(v);
      }
    }
    // The spare record is reset for each pass, since Emit adds to what it finds. It is never
    // passed to Finish.
    mShadowRecord.mPrimitiveCount = 0;
    mShadowRecord.mRect = {};
    mShadowRecord.mAlpha = 0;
    Emit(D3DPT_TRIANGLELIST, pass, atlas, passSeting, true, false, mShadowRecord);
  };
  if (flags & TEXT_SHADOW) {
    SRenderState shadowSeting = seting;
    // The shadow may have a setting of its own; without one it shares the text's.
    if (const SRenderSeting* s = mSetings.GetSeting(font.GetRenderSetingShadow())) shadowSeting = *s;
    // Two units right and two down, whatever the size of the letters.
    under({{2, -2}}, shadowSeting);
  }
  if (flags & TEXT_OUTLINE) {
    // A ring of eight copies about a twelfth of the letters' height out.
    const float r = std::max(1.0f, static_cast<float>(font.GetHeight()) * font.GetScaleY() * scale / 12);
    // The diagonal copies are set in by the cosine of 45 degrees, so all eight lie at the same
    // distance: for letters 24 high, r is 2 and d about 1.41.
    const float d = r * 0.7071f;
    under({{-r, 0}, {r, 0}, {0, -r}, {0, r}, {-d, -d}, {d, -d}, {-d, d}, {d, d}}, seting);
  }
  Emit(D3DPT_TRIANGLELIST, mScratch, atlas, seting, true, false, record);
  mWorld = savedWorld;
  mWorld2D = savedWorld2D;
  Finish(record);
  mHasTextBox = false;
  mTextFit = 1;
  return S_OK;
}

HRESULT CRenderSystem::DrawText(const CFont& font, std::wstring_view text, float x, float z, D3DCOLOR color,
                                uint32_t flags) {
  // A width of 0 turns wrapping off. The lines are views into `text`, which therefore has to live
  // until the draw is done.
  font.BreakLines(text, 0, mTextLines);
  return DrawLines(font, mTextLines, x, z, 0, false, color, flags);
}

namespace {
// The layouts of texts in boxes, each made once and then reused: a menu draws the same captions every frame,
// and breaking a long caption into lines and searching the scale it fits at measures it a dozen times over.
// A layout depends on nothing but its key (the font's file, size and spacing, the text, the box, the wrap), so
// a key that differs in anything is a layout of its own, and a changed text never finds an old one. A frame's
// lookup hashes the text and compares it, and allocates nothing.
struct STextLayoutKey {
  // Owns copies of the strings, since an entry outlives the call that made it. A new property that
  // affects how a font measures must be added here, in LayoutHash and in SameLayoutKey together,
  // or a wrong layout would be found.
  std::wstring mFile;
  int mHeight = 0, mIntervalX = 0, mIntervalY = 0;
  float mScaleX = 1, mScaleY = 1, mWidth = 0, mBoxHeight = 0;
  bool mWrap = false;
  std::wstring mText;
};
// The lines are stored as positions, not as views: the next caller's text has the same letters but
// lies elsewhere in memory.
struct STextLayout {
  STextLayoutKey mKey;
  float mFit = 1;
  std::vector<std::pair<size_t, size_t>> mLines;  // each line's start and length in the text
};
// Per thread, so that no lock is needed; a frame's texts are far fewer than kMaxLayouts.
constexpr size_t kMaxLayouts = 512;
// Keyed by the hash, with the full key in the value: two keys with the same hash are told apart by
// SameLayoutKey and take turns in the one slot.
thread_local std::unordered_map<uint64_t, STextLayout> tTextLayouts;

// An FNV-1a hash over the raw bytes of everything a layout depends on. It only chooses the slot,
// so a collision costs a new layout, not a wrong one.
uint64_t LayoutHash(const CFont& font, std::wstring_view text, float width, float height, bool wrap) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  const int ints[3] = {font.GetHeight(), font.GetIntervalX(), font.GetIntervalY()};
  const float floats[4] = {font.GetScaleX(), font.GetScaleY(), width, height};
  mix(ints, sizeof ints);
  mix(floats, sizeof floats);
  // Without the wrap flag, a wrapped and an unwrapped layout of the same text and box would
  // compete for one slot.
  mix(&wrap, sizeof wrap);
  mix(font.GetFile().data(), font.GetFile().size() * sizeof(wchar_t));
  mix(text.data(), text.size() * sizeof(wchar_t));
  return h;
}

// Declared here because FitTextBox calls it ahead of its definition below.
float LayOutTextBox(const CFont& font, std::wstring_view text, float width, float height, bool wrap,
                    std::vector<std::wstring_view>& lines);

// Compares the numbers first and the strings last, so most mismatches are found without reading
// the text.
bool SameLayoutKey(const STextLayoutKey& key, const CFont& font, std::wstring_view text, float width, float height,
                   bool wrap) {
  return key.mHeight == font.GetHeight() && key.mIntervalX == font.GetIntervalX() &&
         key.mIntervalY == font.GetIntervalY() && key.mScaleX == font.GetScaleX() && key.mScaleY == font.GetScaleY() &&
         key.mWidth == width && key.mBoxHeight == height && key.mWrap == wrap && key.mFile == font.GetFile() &&
         key.mText == text;
}
}  // namespace

// Returns the scale at which the text fits the box and fills `lines` with views into the caller's
// `text`, from the cache if possible. The views are valid only as long as that text is.
float CRenderSystem::FitTextBox(const CFont& font, std::wstring_view text, float width, float height, bool wrap,
                                std::vector<std::wstring_view>& lines) const {
  const uint64_t hash = LayoutHash(font, text, width, height, wrap);
  if (const auto found = tTextLayouts.find(hash);
      found != tTextLayouts.end() && SameLayoutKey(found->second.mKey, font, text, width, height, wrap)) {
    lines.clear();
    for (const auto& [start, length] : found->second.mLines) lines.push_back(text.substr(start, length));
    return found->second.mFit;
  }
  const float fit = LayOutTextBox(font, text, width, height, wrap, lines);
  std::vector<std::pair<size_t, size_t>> spans;
  spans.reserve(lines.size());
  for (const std::wstring_view line : lines) {
    const auto at = std::less_equal<const wchar_t*>{};
    // A line that does not point into `text` cannot be stored as a position, so that layout is
    // returned without being kept. std::less_equal is used because comparing pointers into
    // different arrays with <= has no specified result.
    if (!at(text.data(), line.data()) || !at(line.data() + line.size(), text.data() + text.size())) return fit;
    spans.emplace_back(static_cast<size_t>(line.data() - text.data()), line.size());
  }
  // At the limit the whole cache is emptied, not the oldest entry; the texts in use are laid out
  // once more and fill it again.
  if (tTextLayouts.size() >= kMaxLayouts) tTextLayouts.clear();
  // On a hash collision this overwrites the other text's entry.
  STextLayout& layout = tTextLayouts[hash];
  layout.mKey = STextLayoutKey{font.GetFile(), font.GetHeight(), font.GetIntervalX(), font.GetIntervalY(),
                               font.GetScaleX(), font.GetScaleY(), width, height, wrap, std::wstring(text)};
  layout.mFit = fit;
  layout.mLines = std::move(spans);
  return fit;
}

namespace {
// The lines of a text at the largest scale it fits its box at (see FitTextBox).
float LayOutTextBox(const CFont& font, std::wstring_view text, float width, float height, bool wrap,
                    std::vector<std::wstring_view>& lines) {
  // Every line takes the font's whole line height, its letters' reach above and below included.
  const float lineHeight = font.GetLineHeight(), ownHeight = font.GetMaxHChar();
  // Whether the text fits at a scale, its lines broken for that scale. Smaller letters leave more room
  // across, so lines only join as the scale falls: a text that fits at a scale fits at every smaller one.
  auto fits = [&](float scale) {
    // The font measures at full size, so the box is enlarged instead of the letters shrunk: a box
    // 200 wide at scale 0.5 breaks the lines at 400. Each call rewrites `lines`.
    font.BreakLines(text, wrap && width > 0 ? width / scale : 0, lines);
    float widest = 0;
    for (const std::wstring_view line : lines) widest = std::max(widest, font.GetTextWidth(line));
    // All lines but the last count with the full line height, and the last with the letters' own:
    // three lines take two line heights plus one letter height.
    const float tall = lines.empty() ? 0 : static_cast<float>(lines.size() - 1) * lineHeight + ownHeight;
    // A side of zero or less sets no limit.
    return (width <= 0 || widest * scale <= width) && (height <= 0 || tall * scale <= height);
  };
  if (fits(1)) return 1;
  // The largest scale that fits, to a hundredth of the size; below the least the text is drawn as it comes.
  float fitting = CRenderSystem::kLeastTextScale, failing = 1;
  if (fits(fitting)) {
    // Halves the gap between a scale that fits and one that does not, so `fitting` is a proven fit
    // throughout. A gap of 0.5 is down to 0.01 after six steps.
    while (failing - fitting > 0.01f) {
      const float middle = (fitting + failing) / 2;
      (fits(middle) ? fitting : failing) = middle;
    }
  }
  (void)fits(fitting);
  // The extra call just above is made for its effect on `lines`: the last scale tried may have
  // been one that failed, with its lines broken for that.
  return fitting;
}
}  // namespace

// Fits the text into the box, shrinking it if needed but never enlarging it beyond `scale`, and
// passes the lines on to DrawLines. The box reaches from `top` down by `height`.
HRESULT CRenderSystem::DrawTextBox(const CFont& font, std::wstring_view text, float left, float top, float width,
                                   float height, D3DCOLOR color, uint32_t flags, float scale) {
  std::vector<std::wstring_view>& lines = mTextLines;
  // Written this way round so that a NaN is caught as well as zero and negative values.
  if (!(scale > 0)) scale = 1;
  // The box is measured in the text's own size: 300 wide at scale 1.5 is laid out in 200, and a
  // fit of 0.8 is then drawn at 1.2. Line breaks thus stay the same while a form grows.
  const float fit = FitTextBox(font, text, width / scale, height / scale, (flags & TEXT_WORDBREAK) != 0, lines);
  const float drawn = fit * scale;
  float z = top;
  if (flags & TEXT_ALIGN_VCENTER) {
    // The spacing after the last line is taken off, so it does not push the text upwards.
    const float total = lines.empty() ? 0 : (lines.size() * font.GetLineHeight() - font.GetIntervalY()) * drawn;
    // With top = 100, height = 80 and a text 40 tall, the first line starts at 80, leaving 20
    // above and below.
    z = top - (height - total) / 2;
  }
  const qivmath::Rect2 box{left, top, left + width, top - height};
  return DrawLines(font, lines, left, z, width, true, color, flags, drawn, &box, fit);
}

// Draws part of a text in a rectangle given in screen layout units, converting it to the 2D space
// and handing it to DrawTextBox. Words are wrapped whatever the flags say, and centring wins when
// centre and right are both asked for.
HRESULT CRenderSystem::Draw2DText2D(const CFont& font, const qivmath::Rect2& rect, int useWorld, std::wstring_view text,
                                    int first, int count, uint32_t align, D3DCOLOR color, uint32_t effect) {
  if (first < 0) first = 0;
  // A negative count means to the end, and a start past the end gives an empty part instead of the
  // exception substr would throw.
  const std::wstring_view part =
      static_cast<size_t>(first) < text.size()
          ? text.substr(static_cast<size_t>(first), count < 0 ? std::wstring_view::npos : static_cast<size_t>(count))
          : std::wstring_view{};
  // The layout space has its origin on the screen's top-left corner and y going down; the 2D space is
  // centred with z going up.
  const float halfWidth = m2DWidth * mWideKoefX * 0.5f, halfHeight = m2DHeight * mWideKoefY * 0.5f;
  // In a space shown 1024 by 768 units, the layout point (100, 50) becomes x = -412, z = 334.
  Vec3 a{rect.left - halfWidth, 0, halfHeight - rect.top};
  Vec3 b{rect.right - halfWidth, 0, halfHeight - rect.bottom};
  // The corners are transformed here because DrawLines draws with an identity world matrix. A
  // world matrix meant for the scene camera is ignored.
  if (useWorld && mWorld2D) {
    a = qivmath::TransformCoord(a, mWorld);
    b = qivmath::TransformCoord(b, mWorld);
  }
  uint32_t flags = TEXT_WORDBREAK;
  if (align & TEXT2D_CENTER) flags |= TEXT_ALIGN_CENTER;
  else if (align & TEXT2D_RIGHT) flags |= TEXT_ALIGN_RIGHT;
  if (align & TEXT2D_VCENTER) flags |= TEXT_ALIGN_VCENTER;
  if (effect & TEXT2D_EFFECT_SHADOW) flags |= TEXT_SHADOW;
  if (effect & TEXT2D_EFFECT_OUTLINE) flags |= TEXT_OUTLINE;
  // A form drawn scaled (growing in) lays its texts out at their full size and scales them with it.
  float scale = 1;
  if (useWorld && mWorld2D) {
    const Mat4& m = mWorld;
    // The lengths of the matrix's x and z rows are the scales along the two axes, unaffected by
    // rotation. The smaller one is used, so the letters are not stretched and stay within both
    // sides.
    scale = std::min(std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]),
                     std::sqrt(m.m[2][0] * m.m[2][0] + m.m[2][1] * m.m[2][1] + m.m[2][2] * m.m[2][2]));
  }
  // Sorted again, since the world matrix may have mirrored the rectangle.
  const float left = std::min(a.x, b.x), top = std::max(a.z, b.z);
  return DrawTextBox(font, part, left, top, std::max(a.x, b.x) - left, top - std::min(a.z, b.z), color, flags,
                     scale > 1e-3f ? scale : 1e-3f);
}

// ---- projection and picking ----

bool CRenderSystem::ProjectToScreen(const Vec3& p, float& px, float& py) const {
  if (mBackBufferWidth <= 0 || mBackBufferHeight <= 0) return false;
  const Vec4 clip = qivmath::Transform(Vec4{p.x, p.y, p.z, 1}, mView * mProjection);
  if (clip.w <= 1e-6f) return false;
  px = (clip.x / clip.w + 1) * 0.5f * static_cast<float>(mBackBufferWidth);
  py = (1 - clip.y / clip.w) * 0.5f * static_cast<float>(mBackBufferHeight);
  return true;
}

// Maps the 2D space straight to pixels, without matrices or the scene camera. With about 1365
// units shown across 1280 pixels, x = 0 is pixel 640 and x = 512 is pixel 1120. ScreenTo2D is the
// inverse, so the two must change together.
bool CRenderSystem::Project2DToScreen(float x, float z, float& px, float& py) const {
  if (mBackBufferWidth <= 0 || mBackBufferHeight <= 0) return false;
  px = (x / (m2DWidth * mWideKoefX) + 0.5f) * static_cast<float>(mBackBufferWidth);
  py = (0.5f - z / (m2DHeight * mWideKoefY)) * static_cast<float>(mBackBufferHeight);
  return true;
}

// Gives the ray through a pixel in scene space, with a direction of length 1. False when there is
// no back buffer or when the view or projection cannot be inverted.
bool CRenderSystem::GetPickRay(float px, float py, qivmath::Ray& ray) const {
  if (mBackBufferWidth <= 0 || mBackBufferHeight <= 0) return false;
  // Solved in view space from the projection's own terms (inverting the whole view-projection in floats
  // loses half a unit at the far plane), then carried to scene space by the inverse view.
  Mat4 inverseView;
  if (!qivmath::Inverse(mView, inverseView)) return false;
  const Mat4& p = mProjection;
  // Both terms are divided by below; a projection with either at zero has no width or height.
  if (p.m[0][0] == 0 || p.m[1][1] == 0) return false;
  const float nx = px / static_cast<float>(mBackBufferWidth) * 2 - 1;
  const float ny = 1 - py / static_cast<float>(mBackBufferHeight) * 2;
  Vec3 origin, direction;
  // This term feeds z into w, which a perspective projection does and an orthographic one does
  // not.
  if (p.m[2][3] != 0) {  // perspective: every ray starts at the eye
    direction = {(nx - p.m[2][0]) / p.m[0][0], (ny - p.m[2][1]) / p.m[1][1], 1};
  } else {  // orthographic: parallel rays from the near plane
    origin = {(nx - p.m[3][0]) / p.m[0][0], (ny - p.m[3][1]) / p.m[1][1], 0};
    direction = {0, 0, 1};
  }
  // The origin is transformed as a point and the direction as a vector, so the view's translation
  // moves just the first.
  ray.origin = qivmath::TransformCoord(origin, inverseView);
  ray.direction = qivmath::Normalize(qivmath::TransformNormal(direction, inverseView));
  return true;
}

// Turns a pixel into a point of the 2D space, undoing Project2DToScreen: pixel 1120 of 1280 with
// about 1365 units across gives 512. Without a back buffer it returns a default Vec2.
qivmath::Vec2 CRenderSystem::ScreenTo2D(float px, float py) const {
  if (mBackBufferWidth <= 0 || mBackBufferHeight <= 0) return {};
  return {(px / static_cast<float>(mBackBufferWidth) - 0.5f) * m2DWidth * mWideKoefX,
          (0.5f - py / static_cast<float>(mBackBufferHeight)) * m2DHeight * mWideKoefY};
}

// Reads the back buffer and writes it as a PNG. A device without pixels, such as the headless one
// may be, gives false every time but one warning per run; a failed write is logged each time.
bool CRenderSystem::SaveScreenshot(const std::string& pngFile) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!mReady || !mDevice->ReadPixels(w, h, rgba)) {
    static bool logged = false;
    if (!logged) QIV_WARN(L"Screenshot: the %s device has no pixels to save", FromUtf8(mDevice->GetName()));
    logged = true;
    return false;
  }
  // Four channels and a row length of w * 4 bytes, matching the tightly packed RGBA rows from the
  // top that ReadPixels delivers.
  if (!stbi_write_png(pngFile.c_str(), w, h, 4, rgba.data(), w * 4)) {
    QIV_ERROR(L"Screenshot: cannot write %s", FromUtf8(pngFile));
    return false;
  }
  return true;
}

// Devices that keep no record answer null; a static empty list then stands behind the returned
// reference, so callers can loop over it without a check.
const std::vector<SDrawRecord>& CRenderSystem::GetLastFrameDraws() const {
  static const std::vector<SDrawRecord> kNone;
  const auto* list = mDevice ? mDevice->GetLastFrame() : nullptr;
  return list ? *list : kNone;
}

// The draws of the frame under way, while GetLastFrameDraws gives those of the one before. The
// list belongs to the device, so copy it if it must outlast further drawing.
const std::vector<SDrawRecord>& CRenderSystem::GetFrameDraws() const {
  static const std::vector<SDrawRecord> kNone;
  const auto* list = mDevice ? mDevice->GetCurrentFrame() : nullptr;
  return list ? *list : kNone;
}

}  // namespace qivcore
