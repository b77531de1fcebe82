// The render system: one front end that decides everything about a frame (transforms, projection, the 2D
// interface space and its wide-screen factors, lighting, text layout, picking maths, what is recorded in the
// trace) over a device that only puts pixels out: OpenGL 3.3 on the window (QIV_BACKEND=sdlgl) or a
// recording device without pixels (headless), which keeps the last frame's draw list for tests.
//
// Spaces. Scene space uses the game axes: X right, Z up on screen, Y toward the camera, which sits at
// (0, 1010, 0) looking down -Y. The 2D interface space has its origin at the centre of the screen, X right,
// Z up, and spans Get2DWidth() x WideKoefX by Get2DHeight() x WideKoefY units; the default 3D camera sees
// the plane Y = 0 exactly as the 2D space, so a point at the scene centre lands on the back buffer centre.
// Pixels count from the back buffer's top-left corner.
//
// Results: HRESULT values (Result.h): 1 or S_OK on success, negative on failure.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qivcore/Font.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSettings.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Result.h"
#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivcore/WinTypes.h"
#include "qivmath/Math.h"

namespace qivcore {

class IRenderDevice;  // devices/: the part that puts pixels out
struct SDrawVertex;   // one vertex as a device draws it

// The adapter's display modes.
class CAddapterInfo {
public:
  // Modes of at least the minimum size, sorted by width then height, refresh rates ascending. Null when
  // the device reports none. The list is owned by this object until ReleaseMode.
  SModeList* FindMode(const SFindModeParams& params, const SModeList& deviceModes);
  // Frees a list FindMode gave and sets the pointer to null.
  void ReleaseMode(SModeList*& list);

private:
  std::vector<std::unique_ptr<SModeList>> mLists;
};

// One draw as the trace and the headless device record it.
struct SDrawRecord {
  std::string mKind;           // "mesh", "primitive", "text"
  std::wstring mName;          // mesh name, texture name, or the text drawn
  std::wstring mFile;          // model file, texture file, or the font file of a text
  std::wstring mTexture;       // name of the stage-0 texture of the first part drawn (empty: none, created, or
                               // drawn without its picture)
  std::wstring mTexture1;      // name of the stage-1 texture, when a second stage was drawn
  std::string mStyle;          // "" plain, "overlay", "overlay_z" (overlay with depth), "shadow", "truncate"
  qivmath::Rect2 mRect;        // back-buffer pixels (left, top, right, bottom)
  // The texture coordinates sent, as they reach the texture (after coordinate generation and transforms):
  // left / right the least and greatest u, top / bottom the least and greatest v; of stage 1 when drawn.
  qivmath::Rect2 mUv, mUv1;
  float mAlpha = 1;            // the largest alpha drawn (material or vertex colours)
  int mPrimitiveType = D3DPT_TRIANGLELIST;
  int mPrimitiveCount = 0;     // triangles, lines or points sent, summed over the parts
  int mRenderSeting = -1;
  bool m2D = false;            // drawn through the 2D interface projection
};

// How RenderMeshStyled draws a mesh besides its plain look.
enum class EMeshStyle {
  Plain,     // as RenderMesh
  Overlay,   // added on top of what is drawn (source x alpha + destination), no depth test or write
  OverlayZ,  // the same with the depth test on whatever the setting and SetZEnable say (hidden where
             // something nearer was drawn), no depth write
  Shadow,    // the silhouette in one colour: the colour's RGB, alpha = texture alpha x material alpha x the
             // colour's alpha x mAlpha, blended over what is drawn, no depth write
};

struct SMeshStyle {
  EMeshStyle mStyle = EMeshStyle::Plain;
  float mAlpha = 1;                     // multiplies the materials' alpha for this draw
  qivmath::Color mColor{0, 0, 0, 1};    // shadow colour
  // The scale (x, z) the model is drawn with, for a cut picture instead of a squeezed one
  // (RenderTruncateTexture): every part's stage-0 coordinates are scaled by it about the coordinates the
  // part's picture has at the model's origin, so the picture stays where the unscaled model had it and the
  // scaled model shows the piece it still covers. (1, 1): unchanged.
  qivmath::Vec2 mTruncateScale{1, 1};
};

class CRenderSystem {
public:
  CRenderSystem();
  ~CRenderSystem();
  CRenderSystem(const CRenderSystem&) = delete;
  CRenderSystem& operator=(const CRenderSystem&) = delete;

  // The render system that runs (the last one initialised), or null.
  static CRenderSystem* GetCurrent();
  // How a window handle becomes the device's native window (SDL_Window*). The window system installs it;
  // without it the sdlgl device takes the first OpenGL window SDL knows.
  using NativeWindowFn = void* (*)(HWND window);
  static void SetNativeWindowResolver(NativeWindowFn fn);

  // ---- device ----
  // Creates the device for the window with the parameters (back buffer size, full screen). Installs the
  // SceneToScreen and SaveScreenshot hooks. Negative when the device cannot be created (logged).
  [[nodiscard]] HRESULT Init(HWND window, SDevInitParams& params);
  // Applies new parameters to the running device (size, full screen). `flags` is reserved. Negative on
  // failure (logged; the old parameters stay in force).
  [[nodiscard]] HRESULT ReInit(HWND window, SDevInitParams& params, int flags);
  // Frees the device; textures and buffers keep their data and upload again after a new Init.
  void Release();
  bool IsInit() const { return mReady; }
  const SDevInitParams& GetParams() const { return mParams; }
  bool IsFullScreen() const { return mParams.mFullScreen != 0; }
  int GetBackBufferWidth() const { return mBackBufferWidth; }
  int GetBackBufferHeight() const { return mBackBufferHeight; }

  // S_OK when frames can be drawn; D3DERR_DEVICELOST while the device is lost (paused in full screen);
  // D3DERR_DEVICENOTRESET when it needs a ReInit before drawing again.
  HRESULT TestCooperativeLevel();
  bool IsDeviceLost() const { return mLostState != 0; }
  // Marks the device lost (true) or back (false: it resets itself at the next TestCooperativeLevel).
  void SetDeviceLost(bool lost);
  // Makes TestCooperativeLevel report D3DERR_DEVICENOTRESET until the next ReInit (display rotated).
  void SetDeviceNeedsReset();

  // Frame bracket: Clear and Begin must succeed before drawing; End presents. Negative without a device,
  // while it is lost, or for Begin twice / End without Begin.
  HRESULT Clear(uint32_t flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR color = 0xFF000000, float z = 1.0f);
  HRESULT Begin();
  HRESULT End();
  bool IsInFrame() const { return mInFrame; }
  uint64_t GetFrameNumber() const { return mFrameNumber; }

  // ---- desktop and modes ----
  // Measures the desktop again (SDL's desktop mode, or QIV_DESKTOP on the headless device).
  void UpdateSizeDesktop();
  int GetDesktopWidth() const { return mDesktopWidth; }
  int GetDesktopHeight() const { return mDesktopHeight; }
  // The display modes that fit the parameters; null when none (see CAddapterInfo).
  SModeList* FindMode(const SFindModeParams& params);
  CAddapterInfo& GetAddapterInfo() { return mAddapterInfo; }

  // ---- 2D interface space and camera ----
  void SetSizeGraphicsInfo(float width, float height);  // design size, 1280 x 960
  float GetGraphicsWidth() const { return mGraphicsWidth; }
  float GetGraphicsHeight() const { return mGraphicsHeight; }
  // Size of the 2D interface space (from the program's layout rules).
  void Set2DSizeInfo(float width, float height);
  float Get2DWidth() const { return m2DWidth; }
  float Get2DHeight() const { return m2DHeight; }
  // Builds the 2D projection from the 2D size and the back buffer (and refreshes the wide factors). The
  // overload sets the size first.
  void Set2DOrthoInfo();
  void Set2DOrthoInfo(float width, float height);
  // Wide factors: how much more than the 2D size the screen shows across / down, so that pixels stay
  // square when the 2D space's shape differs from the back buffer's (1 when they agree).
  void UpdateWideKoef();
  float GetWideKoefX() const { return mWideKoefX; }
  float GetWideKoefY() const { return mWideKoefY; }
  // Fields of view (radians) of a camera at distance 1010 that sees the plane Y = 0 as the 2D space.
  float GetFovX() const;
  float GetFovY() const;
  // The camera's distance from the plane Y = 0.
  static constexpr float kCameraHeight = 1010.0f;
  // View and projection of the 2D interface space.
  const qivmath::Mat4& Get2DView() const { return m2DView; }
  const qivmath::Mat4& Get2DProjection() const { return m2DProjection; }

  // ---- transforms and states ----
  // D3DTS_WORLD (the world transform of what is drawn next, in scene space), D3DTS_VIEW, D3DTS_PROJECTION,
  // D3DTS_TEXTURE0 / 1 (texture coordinate transforms of stages 0 and 1, used while the stage's
  // D3DTSS_TEXTURETRANSFORMFLAGS is not D3DTTFF_DISABLE). Negative for another state.
  HRESULT SetTransform(int state, const qivmath::Mat4& matrix);
  HRESULT GetTransform(int state, qivmath::Mat4& out) const;
  qivmath::Mat4 GetTransform(int state) const;
  void SetTransformIdentity();  // world = identity, scene space
  // World transform of something drawn in the 2D interface space (until the next SetTransform of the world).
  void SetTransform3DWorld2D(const qivmath::Mat4& matrix, int flag = 1);
  bool IsWorld2D() const { return mWorld2D; }

  // Depth test of everything drawn next (together with the render setting's own ZEnable).
  void SetZEnable(int enable) { mZEnable = enable != 0; }
  bool GetZEnable() const { return mZEnable; }
  // D3DRS_AMBIENT (0xAARRGGBB ambient light), D3DRS_LIGHTING, D3DRS_SPECULARENABLE, D3DRS_ZENABLE; other
  // states are kept and ignored.
  HRESULT SetRenderState(int state, uint32_t value);
  uint32_t GetRenderState(int state) const;
  // D3DTSS_TEXTURETRANSFORMFLAGS and D3DTSS_TEXCOORDINDEX of stage 0 and 1; others are kept and ignored.
  // A stage's coordinates are the vertex's own (D3DTSS_TCI_PASSTHRU; meshes and buffers carry one set, which
  // every index reads) or its position in camera space (D3DTSS_TCI_CAMERASPACEPOSITION: the point through
  // the world and view transforms). With a transform flag the coordinates go through the stage's
  // D3DTS_TEXTURE matrix as row vectors: (u, v, 1) for the vertex's own, (x, y, z, 1) for camera space; the
  // first two results are the texture coordinates. Stage 1 draws when a texture is bound to it and the
  // render setting of the draw says what it does (SecondTexture, RenderSettings.h).
  HRESULT SetTextureStageState(int stage, int type, uint32_t value);
  uint32_t GetTextureStageState(int stage, int type) const;
  HRESULT SetLight(int index, const SLight& light);
  HRESULT LightEnable(int index, bool enable);
  const SLight* GetLight(int index) const;  // null when not set or disabled
  // Material of vertex-buffer draws (meshes use their own unless told otherwise).
  HRESULT SetMaterial(const SMaterial& material);

  // ---- render settings and declarations ----
  CRenderSetingsManager& GetRenderSetingsManager() { return mSetings; }
  int GetRenderSetingID(const std::wstring& name) const { return mSetings.GetRenderSetingID(name); }
  int GetDeclarationID(const std::wstring& name) const { return mSetings.GetDeclarationID(name); }
  // Binds a render setting for the draws that follow (the arguments after the id are reserved); kNoSeting
  // unbinds it, and the draws that follow take the plain setting (alpha blended, unlit). Negative for an
  // unknown id.
  HRESULT BindRenderSeting(int id, int a = 1, int b = 0, int c = 1);
  static constexpr int kNoSeting = -1;
  int GetBoundSeting() const { return mBoundSeting; }
  // Puts back the state a render system starts with: no setting, declaration, vertex format, textures or
  // streams bound, both texture stages passing the vertices' own coordinates untransformed, lighting on and
  // the default material. A draw that sets up little of its own calls it first, so nothing an earlier draw
  // left behind reaches it.
  void ResetDrawState();
  // Binds a vertex declaration (streams) for DrawPrimitive / DrawPrimitiveUP; SetFVF unbinds it.
  HRESULT BindDeclaration(int id);
  HRESULT SetFVF(uint32_t fvf);

  // ---- textures ----
  // Loads a texture by file name (shared with other textures of that name). The flags are reserved.
  // Negative when the file is missing or not a picture (logged).
  [[nodiscard]] HRESULT LoadTexture(const std::wstring& file, CTexture& texture, bool flag1 = true,
                                    bool flag2 = false);
  // The same; the picture's real size is then the texture's GetRealWidth / GetRealHeight.
  [[nodiscard]] HRESULT LoadTextureReal(const std::wstring& file, CTexture& texture);
  // A blank (transparent black) texture in a 32-bit format (D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8) to fill
  // with LockRect; levels beyond the first, usage and pool are accepted and change nothing. Negative for a
  // bad size or another format (logged).
  [[nodiscard]] HRESULT CreateTexture(CTexture& texture, int width, int height, int levels = 1, int usage = 0,
                                      int format = D3DFMT_A8R8G8B8, int pool = D3DPOOL_MANAGED);
  // Texture of a stage (0 or 1) for the draws that follow; null unbinds.
  HRESULT BindTexture(int stage, const CTexture* texture);
  HRESULT BindTexture(int stage, const CTexture& texture) { return BindTexture(stage, &texture); }
  CTextureManager& GetTextureManager() { return mTextures; }

  // ---- vertex buffers ----
  [[nodiscard]] HRESULT CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t usage, uint32_t fvf,
                                           int pool, CVertexBuffer& buffer);
  // Stream source of DrawPrimitive (stream 0 or 1; offset in bytes). Null unbinds.
  HRESULT SetVertexBuffer(int stream, const CVertexBuffer* buffer, uint32_t offset = 0);
  HRESULT SetVertexBuffer(int stream, const CVertexBuffer& buffer, uint32_t offset = 0) {
    return SetVertexBuffer(stream, &buffer, offset);
  }
  // Draws `count` primitives from the bound streams starting at vertex `start`. Negative without a device,
  // with no stream bound, or when the range passes a buffer's end.
  HRESULT DrawPrimitive(int type, uint32_t start, uint32_t count);
  // Draws primitives from caller memory laid out by the bound declaration (stream 0) or the FVF.
  // Vertex-buffer and caller-memory draws are lit with SetMaterial's material unless their vertices carry
  // a colour, and use the bound render setting and the textures bound to stages 0 and 1.
  HRESULT DrawPrimitiveUP(int type, uint32_t count, const void* vertices, uint32_t stride);
  CVertexBufferManager& GetVertexBufferManager() { return mBuffers; }
  // Declares a vertex-buffer pool: type (reserved, 0), vertex format, size in bytes, memory pool.
  void AddInfoBuffer(int type, uint32_t fvf, uint32_t bytes, int pool) { mBuffers.AddInfoBuffer(type, fvf, bytes, pool); }
  // Logs the vertex-buffer pools and the textures in memory.
  void AddLogInfoForBuffers();
  // The bytes the font faces hold (atlases, font files), for the memory report.
  size_t GetFontBytes() const;

  // ---- meshes and model files ----
  [[nodiscard]] HRESULT LoadMesh(const std::wstring& file, CMesh& mesh, const std::wstring& name, int flags = 0,
                                 int flags2 = 0);
  [[nodiscard]] HRESULT LoadMesh(const std::wstring& file, CMesh& mesh, int index, int flags = 0, int flags2 = 0);
  [[nodiscard]] HRESULT LoadMesh(const std::wstring& file, CMeshPoint& points, const std::wstring& name,
                                 int flags = 0, int flags2 = 0);
  [[nodiscard]] HRESULT LoadMesh(const std::wstring& file, CMeshPoint& points, int index, int flags = 0,
                                 int flags2 = 0);
  // Draws every sub-mesh with its texture, material and render setting, through the world transform.
  HRESULT RenderMesh(const CMesh& mesh, int flags = 0, int useMeshSetings = 1);
  // The same with choices, in this order: useSetings 0 keeps the bound render setting (else each part's
  // own, the plain setting for a part without: never one an earlier draw left bound); useTextures 0 keeps the texture bound to stage 0 (else each
  // part's own); useMaterials 0 lights with SetMaterial's material (else each part's own). The last two are
  // reserved. A texture bound to stage 1 is drawn over either way where the setting used asks for it.
  // Negative outside a frame or for an empty mesh.
  HRESULT RenderMeshEx(const CMesh& mesh, int useSetings, int useTextures, int useMaterials, int e = 1,
                       int f = 1);
  // Draws a mesh with its own settings, textures and materials in one of the styles of SMeshStyle.
  HRESULT RenderMeshStyled(const CMesh& mesh, const SMeshStyle& style);
  // Number of models (nodes) in a model file, or a negative result when it cannot be read (logged).
  int GetCountModel(const std::wstring& file) const;
  // World matrix of a model: the node `objectName` of `transformFile` when that is not empty, else of
  // `modelFile`. 1, or E_FAIL when the file or node is missing (logged); `out` is left as it was then.
  [[nodiscard]] HRESULT GetMatrixTransform(const std::wstring& transformFile, qivmath::Mat4& out,
                                           const std::wstring& modelFile, const std::wstring& objectName);
  [[nodiscard]] HRESULT GetMatrixTransform(qivmath::Mat4& out, const std::wstring& modelFile,
                                           const std::wstring& objectName);
  // Node-space box of a model. 1 or E_FAIL.
  [[nodiscard]] HRESULT GetAABBox(qivmath::AABBox& out, const std::wstring& modelFile,
                                  const std::wstring& objectName);

  // ---- fonts and 2D text ----
  // Registers a font resource: `fontName` stands for the font file (TTF/OTF) from then on. Several files under
  // one name are the faces of one family (the sub-fonts of the configuration: a regular face and a bold one);
  // whether a face is bold its file says. The same file under its name again replaces that face alone. The
  // metrics file and language are kept for the log. Without a name (empty, or the three-argument forms) the
  // resource is named after the file's name without folder and extension.
  // Negative when the font file cannot be read or is not a font (logged).
  HRESULT AddResourceFont(const std::wstring& fontName, const std::wstring& fontFile,
                          const std::wstring& metricsFile, const std::wstring& language);
  HRESULT AddResourceFont(const std::wstring& fontFile, const std::wstring& metricsFile,
                          const std::wstring& language);
  // The same with an effect picture (drawn by the effect render setting where the device can).
  HRESULT AddResourceFontEffect(const std::wstring& fontName, const std::wstring& fontFile,
                                const std::wstring& effectFile, const std::wstring& metricsFile,
                                const std::wstring& language);
  HRESULT AddResourceFontEffect(const std::wstring& fontFile, const std::wstring& effectFile,
                                const std::wstring& metricsFile, const std::wstring& language);
  // Creates a font of a registered resource (or a font file name) at `height` units: of its family the first
  // bold face when `bold` is not 0, else the first regular one, and the family's first face when it has none of
  // that kind. An unknown name falls back to the default font (DejaVu Sans) with a warning. Negative when no
  // font can be opened.
  [[nodiscard]] HRESULT CreateFontW(CFont& font, const std::wstring& name, int height, int bold = 0, int dynamic = 0,
                                    int resource = 0, uint32_t maxChar = 100, uint32_t flags = 0);
  // Draws text in the 2D space: (x, z) is the top-left corner of the first line; lines go down. Flags of
  // ETextAlign (alignment relative to x for single lines). Negative outside a frame or for an empty font.
  HRESULT DrawText(const CFont& font, std::wstring_view text, float x, float z, D3DCOLOR color,
                   uint32_t flags = 0);
  // Draws text into a box of the 2D space (top-left corner (left, top), size in units), breaking lines at
  // its width with TEXT_WORDBREAK (at spaces only: a word is never cut) and aligning with the flags. The
  // text is laid out as if the box and the font were `scale` times their size (a form drawn scaled keeps
  // its lines) and drawn at that scale; a text that does not fit its box then (its widest word wider, or
  // its lines taller than the box) is drawn smaller until it does, so that it never leaves the box nor
  // runs into a neighbour's lines.
  HRESULT DrawTextBox(const CFont& font, std::wstring_view text, float left, float top, float width, float height,
                      D3DCOLOR color, uint32_t flags = TEXT_WORDBREAK, float scale = 1);
  // The share of its size a text is drawn at in a box of width x height units (0: unbounded) so that it
  // fits there, 1 when it fits as it is, never below kLeastTextScale; `lines` receives its lines broken
  // for that size (at spaces when wrap is set).
  float FitTextBox(const CFont& font, std::wstring_view text, float width, float height, bool wrap,
                   std::vector<std::wstring_view>& lines) const;
  static constexpr float kLeastTextScale = 0.25f;
  // Draws text into a rectangle of the 2D layout space (x from the left edge, y down from the top edge of
  // the screen, in 2D units; left/top/right/bottom). useWorld 1: the rectangle is moved and scaled by the
  // world transform set with SetTransform3DWorld2D (a form's own transform). The characters first ..
  // first + count - 1 are drawn (count -1: to the end). align: TEXT2D_* flags; color 0xAARRGGBB (-1 is
  // opaque white); effect: TEXT2D_EFFECT_* flags. Lines break at the rectangle's width. Negative outside
  // a frame or for an empty font.
  HRESULT Draw2DText2D(const CFont& font, const qivmath::Rect2& rect, int useWorld, std::wstring_view text,
                       int first = 0, int count = -1, uint32_t align = 0, D3DCOLOR color = 0xFFFFFFFFu,
                       uint32_t effect = 0);

  // ---- projection, picking, screenshots ----
  // A scene-space point through the current view and projection to back-buffer pixels. False when the point
  // is behind the camera or there is no back buffer.
  bool ProjectToScreen(const qivmath::Vec3& scenePoint, float& pixelX, float& pixelY) const;
  // A 2D-space point (x, z) to pixels.
  bool Project2DToScreen(float x, float z, float& pixelX, float& pixelY) const;
  // The pick ray through a back-buffer pixel (origin on the near plane, unit direction), scene space.
  bool GetPickRay(float pixelX, float pixelY, qivmath::Ray& ray) const;
  // A back-buffer pixel to the 2D space (x, z).
  qivmath::Vec2 ScreenTo2D(float pixelX, float pixelY) const;
  // Saves the back buffer as PNG. False on the headless device (logged once) or on failure.
  bool SaveScreenshot(const std::string& pngFile);

  // ---- what was drawn (headless device; empty lists on sdlgl) ----
  const std::vector<SDrawRecord>& GetLastFrameDraws() const;
  const std::vector<SDrawRecord>& GetFrameDraws() const;  // the frame in progress

  // Engine side: the device generation (bumped per device) that texture uploads belong to.
  uint32_t GetDeviceGeneration() const { return mDeviceGeneration; }
  IRenderDevice* GetDevice() { return mDevice.get(); }

  // ---- what another library keeps for this render system ----
  // An object made over this render system (a particle library's device with its textures and buffers),
  // owned here so that it goes when the render system goes, first of all, while what it holds can still be
  // freed. A later render system never sees it, even one made at the same address.
  class IAttachment {
  public:
    virtual ~IAttachment() = default;
  };
  // The object kept under `key` (the keeping library's own address of choice), or null.
  IAttachment* GetAttachment(const void* key) const;
  // Keeps `attachment` under `key`, replacing (and destroying) one kept there before; returns it.
  IAttachment& Attach(const void* key, std::unique_ptr<IAttachment> attachment);

private:
  struct SStream {
    const CVertexBuffer* mBuffer = nullptr;
    uint32_t mOffset = 0;
  };
  struct SVertexLayout;

  void UpdateDefaultCamera();
  bool CanDraw(const char* what);
  // The bound setting's states (the defaults while none is bound).
  const SRenderState& CurrentSeting() const;
  HRESULT DrawMesh(const CMesh& mesh, int useSetings, int useTextures, int useMaterials, const SMeshStyle& style);
  // Texture coordinates of stage `stage` for a vertex: its own (u, v) or its camera-space position, through
  // the stage's transform when one is on.
  void StageCoords(int stage, const qivmath::Mat4& toCamera, const qivmath::Vec3& position, float u, float v,
                   float& outU, float& outV) const;
  bool StageUsesPosition(int stage) const;
  // The texture coordinates a part's picture has at the model's origin, from the first of its triangles
  // that spans the X-Z plane (its own coordinates being linear over it); (0, 0) when none does.
  static qivmath::Vec2 CoordsAtOrigin(const CSubMesh& sub);
  // The texture of stage 1 when the setting draws it, else null.
  STextureData* SecondStage(const SRenderState& seting) const;
  // World (and 2D or 3D view) to camera space of what is drawn next.
  qivmath::Mat4 ToCamera() const;
  qivmath::Color LitColor(const SMaterial& material, const qivmath::Vec3* worldNormal, bool lighting) const;
  // Sends one list of vertices (any primitive type; strips and fans become lists) to the device and grows
  // the record's rectangle and alpha.
  void Emit(int type, std::vector<SDrawVertex>& vertices, STextureData* texture, const SRenderState& seting,
            bool use2D, bool pretransformed, SDrawRecord& record, STextureData* texture1 = nullptr,
            bool shadow = false, bool forceDepth = false);
  SDrawRecord& StartRecord(const char* kind);
  void Finish(const SDrawRecord& record);
  HRESULT DrawFromStreams(int type, uint32_t count, const uint8_t* const streams[2], const uint32_t strides[2],
                          const size_t available[2], uint32_t start, const SVertexLayout& layout);
  bool ResolveLayout(uint32_t fvf, SVertexLayout& layout) const;
  // Draws laid-out lines at a scale of the font's size; `box` (2D units, z up) is the box they were laid
  // into and `fit` the share they were shrunk by to fit it, for the record (box null: none).
  HRESULT DrawLines(const CFont& font, const std::vector<std::wstring_view>& lines, float left, float top, float width,
                    bool useWidth, D3DCOLOR color, uint32_t flags, float scale = 1,
                    const qivmath::Rect2* box = nullptr, float fit = 1);

  std::unique_ptr<IRenderDevice> mDevice;  // created with the render system; drawing needs Init
  bool mReady = false;
  uint32_t mDeviceGeneration = 0;
  SDevInitParams mParams{};
  HWND mWindow = nullptr;
  int mBackBufferWidth = 0, mBackBufferHeight = 0;
  int mDesktopWidth = 0, mDesktopHeight = 0;
  int mLostState = 0;  // 0 ok, 1 lost, 2 lost and back (resets itself), 3 needs ReInit
  bool mInFrame = false;
  uint64_t mFrameNumber = 0;

  float mGraphicsWidth = 1280, mGraphicsHeight = 960;
  float m2DWidth = 1024, m2DHeight = 768;
  float mWideKoefX = 1, mWideKoefY = 1;
  qivmath::Mat4 m2DView, m2DProjection;

  qivmath::Mat4 mWorld, mView, mProjection, mTexTransform[2];
  bool mCameraSet = false;  // the program set a view or projection of its own
  bool mWorld2D = false;
  bool mZEnable = true;
  uint32_t mAmbient = 0;
  bool mLighting = true;
  uint32_t mTexTransformFlags[2] = {0, 0};
  uint32_t mTexCoordIndex[2] = {0, 1};
  std::vector<std::pair<int, uint32_t>> mOtherStates;
  std::vector<std::pair<SLight, bool>> mLights;
  SMaterial mMaterial;

  CRenderSetingsManager mSetings;
  int mBoundSeting = -1;
  int mBoundDeclaration = -1;
  uint32_t mFvf = 0;
  CTexture mBoundTextures[2];
  SStream mStreams[2];
  std::vector<SDrawVertex> mScratch, mListScratch, mShadowScratch;
  // The box (pixels) a text was laid into and the share it was shrunk by to fit, for its record (text only).
  qivmath::Rect2 mTextBox{};
  bool mHasTextBox = false;
  float mTextFit = 1;
  // Kept from text to text: the lines of the text and the glyphs of a line.
  std::vector<std::wstring_view> mTextLines;
  std::vector<SGlyphQuad> mGlyphs;
  std::vector<uint32_t> mColors;
  SDrawRecord mRecord, mShadowRecord;

  CTextureManager mTextures;
  CVertexBufferManager mBuffers;
  CAddapterInfo mAddapterInfo;

  struct SFontResource {
    std::wstring mName, mFile, mEffectFile, mMetricsFile, mLanguage;
    bool mBold = false;  // the face is bold (its file's style)
  };
  std::vector<SFontResource> mFontResources;
  std::vector<std::shared_ptr<CFontFace>> mFontFaces;
  std::vector<std::pair<const void*, std::unique_ptr<IAttachment>>> mAttachments;
};

}  // namespace qivcore
