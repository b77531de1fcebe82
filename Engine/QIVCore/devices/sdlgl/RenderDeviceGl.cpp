// The OpenGL 3.3 core render device (through libepoxy) on the window system's SDL window: one shader that
// multiplies a texture by the vertex colour (or, for shadows, takes only its alpha), and a second texture
// stage over that, with an optional alpha test; one streaming vertex buffer, and
// the render setting's blend, depth and cull state per draw. The front end has done the rest. Frames are
// drawn into an off-screen back buffer that is copied to the window at Present, so a screenshot can read
// the last finished frame at any time.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "render/RenderDevice.h"

namespace qivcore {

namespace {

// Draws prepared vertex lists with OpenGL and keeps the finished picture readable. Init finds or
// makes a window, creates the context, the program and the vertex layout, and ends in Resize,
// which builds the back buffer. A frame then runs through BeginFrame, Clear, Draw and Present;
// Draw sets the state it depends on for each call and has BindTexture upload pictures on demand.
// The context, the back buffer and the texture generation are the shared state: without a context
// or back buffer the frame calls fail early, and a texture handle counts only within its
// generation.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv1;
uniform mat4 uMvp;
out vec4 vColor;
out vec2 vUv;
out vec2 vUv1;
void main() {
  vec4 p = uMvp * vec4(aPos, 1.0);
  // Depth comes in 0..1 of w; OpenGL clips -w..w.
  gl_Position = vec4(p.x, p.y, p.z * 2.0 - p.w, p.w);
  vColor = aColor;
  vUv = aUv;
  vUv1 = aUv1;
}
)";

// The vertex colour is the starting point, so an untextured draw shows it as it is. uTextured1 is
// a mode: 0 leaves the second stage out, 1 multiplies all four channels, 2 multiplies alpha alone.
// The alpha test comes last, on the combined alpha, and a pixel whose alpha equals uAlphaRef is
// dropped too.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec2 vUv1;
uniform sampler2D uTex;
uniform sampler2D uTex1;
uniform int uTextured;
uniform int uTextured1;
uniform int uShadow;
uniform int uAlphaTest;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (uTextured == 1) {
    vec4 t = texture(uTex, vUv);
    if (uShadow == 1) c.a *= t.a;
    else c *= t;
  }
  if (uTextured1 == 1) c *= texture(uTex1, vUv1);
  else if (uTextured1 == 2) c.a *= texture(uTex1, vUv1).a;
  if (uAlphaTest == 1 && c.a <= uAlphaRef) discard;
  oColor = c;
}
)";

// The switch has no default; a value outside the listed ones falls through to GL_ONE.
GLenum BlendFactor(EBlend b) {
  switch (b) {
    case EBlend::Zero: return GL_ZERO;
    case EBlend::One: return GL_ONE;
    case EBlend::SrcColor: return GL_SRC_COLOR;
    case EBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case EBlend::SrcAlpha: return GL_SRC_ALPHA;
    case EBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case EBlend::DestAlpha: return GL_DST_ALPHA;
    case EBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case EBlend::DestColor: return GL_DST_COLOR;
    case EBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// Returns 0 after logging the compiler's message, and the failed shader is already deleted then. A
// shader that is returned belongs to the caller.
GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    QIV_ERROR(L"OpenGL shader: %s", FromUtf8(log));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A non-null mContext marks the device as initialised. The context always belongs to the device;
// the window does only when mOwnWindow is set, and SDL's video part only when mVideoStarted is.
class CGlRenderDevice final : public IRenderDevice {
public:
  ~CGlRenderDevice() override {
    // The context and window have to go before the video subsystem they live on is shut down.
    Release();
    if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  const char* GetName() const override { return "sdlgl"; }

  HRESULT Init(void* nativeWindow, int width, int height) override {
    // Lets Init be called again: the former context and its objects go before new ones are made.
    Release();
    mWindow = static_cast<SDL_Window*>(nativeWindow);
    // The window passed in comes first, then an existing OpenGL window, and a hidden one of the
    // device's own as the last resort.
    if (!mWindow) mWindow = FindOpenGlWindow();
    if (!mWindow) mWindow = mOwnWindow = CreateOwnWindow(width, height);
    if (!mWindow) {
      QIV_ERROR(L"OpenGL device: no OpenGL window to draw into (%s)", FromUtf8(SDL_GetError()));
      return E_FAIL;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
      QIV_ERROR(L"OpenGL device: no OpenGL 3.3 context (%s)", FromUtf8(SDL_GetError()));
      return E_FAIL;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 is 33 and 4.6 is
    // 46. It asks the current context, hence the SDL_GL_MakeCurrent before it.
    if (epoxy_gl_version() < 33) {
      QIV_ERROR(L"OpenGL device: version %i.%i is below 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
      Release();
      return E_FAIL;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
      Release();
      return E_FAIL;
    }
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vs);
    glAttachShader(mProgram, fs);
    glLinkProgram(mProgram);
    // The linked program keeps what it needs; a shader still attached is only marked here and goes
    // away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (!linked) {
      QIV_ERROR(L"OpenGL device: the shader program does not link");
      Release();
      return E_FAIL;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    mMvp = glGetUniformLocation(mProgram, "uMvp");
    mTextured = glGetUniformLocation(mProgram, "uTextured");
    mAlphaTest = glGetUniformLocation(mProgram, "uAlphaTest");
    mAlphaRef = glGetUniformLocation(mProgram, "uAlphaRef");
    mTextured1 = glGetUniformLocation(mProgram, "uTextured1");
    mShadow = glGetUniformLocation(mProgram, "uShadow");
    glUseProgram(mProgram);
    // Sampler bindings are stored in the program, so setting them once is enough: uTex reads unit
    // 0 and uTex1 unit 1, the units BindTexture selects.
    glUniform1i(glGetUniformLocation(mProgram, "uTex"), 0);
    glUniform1i(glGetUniformLocation(mProgram, "uTex1"), 1);

    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    // The vertex array records the attribute setup that follows together with the buffer bound at
    // that time, so both must be bound first. Draw then needs just the vertex array to get the
    // layout back.
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glEnableVertexAttribArray(0);
    // The offsets must match SDrawVertex: position at 0 (three floats), colour at 12 (four bytes),
    // first texture coordinates at 16 and second at 24 (two floats each). A change of that struct
    // has to be repeated here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SDrawVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // ARGB in a little-endian 32-bit word is B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SDrawVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SDrawVertex), reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(SDrawVertex), reinterpret_cast<void*>(24));
    // Less or equal lets a later draw at the same depth cover an earlier one.
    glDepthFunc(GL_LEQUAL);
    SDL_GL_SetSwapInterval(0);  // the game's frame limiter sets the pace
    return Resize(width, height);
  }

  // The back buffer has the size the game asked for; Present scales it to the window's drawable size.
  HRESULT Resize(int width, int height) override {
    if (!mContext) return E_FAIL;
    // A size of zero or less stands for the window's own drawable size; if that is empty as well,
    // the old back buffer stays in place.
    if (width <= 0 || height <= 0) SDL_GL_GetDrawableSize(mWindow, &width, &height);
    if (width <= 0 || height <= 0) return E_FAIL;
    mWidth = width;
    mHeight = height;
    // The old buffers go before the new ones are made. If the new ones turn out incomplete, mFbo
    // stays 0, and Clear, BeginFrame, Present and ReadPixels fail until a later Resize succeeds.
    DeleteBackBuffer();
    glGenFramebuffers(1, &mFbo);
    glGenRenderbuffers(2, mRenderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, mWidth, mHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, mWidth, mHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mRenderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      QIV_ERROR(L"OpenGL device: no back buffer of %ix%i", mWidth, mHeight);
      DeleteBackBuffer();
      return E_FAIL;
    }
    glViewport(0, 0, mWidth, mHeight);
    return 1;
  }

  // Needs the context to be current. Clearing the names makes a second call harmless; the two
  // renderbuffers are made and deleted as a pair, so testing the first covers both.
  void DeleteBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (mFbo) glDeleteFramebuffers(1, &mFbo);
    if (mRenderbuffers[0]) glDeleteRenderbuffers(2, mRenderbuffers);
    mFbo = 0;
    mRenderbuffers[0] = mRenderbuffers[1] = 0;
  }

  // The order matters: the objects are deleted while their context is current, then the context,
  // and last the window it draws into. Textures have no list here and end with the context, so
  // after a new Init the caller has to pass another generation to Draw, or BindTexture would take
  // stale handles for live ones.
  void Release() override {
    if (!mContext) return;
    SDL_GL_MakeCurrent(mWindow, mContext);
    DeleteBackBuffer();
    if (mVbo) glDeleteBuffers(1, &mVbo);
    if (mVao) glDeleteVertexArrays(1, &mVao);
    if (mProgram) glDeleteProgram(mProgram);
    mVbo = mVao = mProgram = 0;
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
    if (mOwnWindow) SDL_DestroyWindow(mOwnWindow);
    mOwnWindow = nullptr;
  }

  void GetBackBufferSize(int& width, int& height) const override {
    width = mWidth;
    height = mHeight;
  }

  // Asks for the first display; without a video driver or a mode the size from the engine settings
  // stands in.
  void GetDesktopSize(int& width, int& height) const override {
    SDL_DisplayMode mode{};
    if (StartVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width = mode.w;
      height = mode.h;
      return;
    }
    width = GetEngineSettings().mDesktopWidth;
    height = GetEngineSettings().mDesktopHeight;
  }

  int GetMaxTextureSize() const override { return mMaxTextureSize; }
  void GetDisplayModes(SModeList& modes) const override {
    const int count = StartVideo() ? SDL_GetNumDisplayModes(0) : 0;
    // Stays true as long as no mode with a real size turns up; a single usable one makes it false.
    bool screenless = count > 0;
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m{};
      if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
      screenless = screenless && (m.w <= 0 || m.h <= 0);
      if (m.w <= 0 || m.h <= 0) continue;
      // Modes are gathered by size: 1920x1080 at 60 and at 144 Hz becomes one entry with two
      // rates.
      auto it = std::find_if(modes.begin(), modes.end(), [&](const SModeInfo& e) { return e.mWidth == m.w && e.mHeight == m.h; });
      if (it == modes.end()) it = modes.insert(modes.end(), SModeInfo{m.w, m.h, {}});
      // SDL reports 0 for an unspecified rate; such a mode is listed as 60 Hz.
      const int rate = m.refresh_rate > 0 ? m.refresh_rate : 60;
      // SDL lists a size and rate once per pixel format, so repeats are to be expected.
      if (std::find(it->mRefreshRates.begin(), it->mRefreshRates.end(), rate) == it->mRefreshRates.end()) {
        it->mRefreshRates.push_back(rate);
      }
    }
    if (screenless) {
      // Without DISPLAY, SDL falls back to a video driver that has no screen: its one mode is 0x0, and a game
      // started on it would run where nobody sees it.
      const char* driver = SDL_GetCurrentVideoDriver();
      QIV_ERROR(L"No display: the video driver \"%s\" has no screen; set DISPLAY, or QIV_BACKEND=headless for "
                L"scripted runs",
                FromUtf8(driver ? driver : "none"));
      return;
    }
    // Reached with an empty list when SDL named no modes at all; the standard sizes for the
    // desktop are offered then.
    if (modes.empty()) {
      int w = 0, h = 0;
      GetDesktopSize(w, h);
      AddStandardModes(w, h, modes);
    }
  }

  HRESULT Clear(uint32_t flags, D3DCOLOR color, float z) override {
    if (!mContext || !mFbo) return E_FAIL;
    SDL_GL_MakeCurrent(mWindow, mContext);
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
      // The colour is 0xAARRGGBB: 0xFF336699 becomes red 0.2, green 0.4, blue 0.6 and alpha 1.
      glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                   ((color >> 24) & 0xFF) / 255.0f);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
      // glClear obeys the depth mask, and the last draw may have switched depth writing off;
      // without this line the old depths would stay.
      glDepthMask(GL_TRUE);
      glClearDepth(z);
      bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
    return S_OK;
  }

  HRESULT BeginFrame() override {
    if (!mContext || !mFbo) return E_FAIL;
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Sends the draws to the back buffer with a viewport of its size, not of the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, mWidth, mHeight);
    return S_OK;
  }

  HRESULT Present() override {
    if (!mContext) return E_FAIL;
    if (!mFbo) return E_FAIL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    // A window without a drawable area still gets a valid target rectangle, that of the back
    // buffer.
    if (w <= 0 || h <= 0) {
      w = mWidth;
      h = mHeight;
    }
    // Equal sizes are copied pixel for pixel; a different window size is scaled with smoothing and
    // without regard to the aspect ratio.
    glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      w == mWidth && h == mHeight ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(mWindow);
    // The following draws must land in the back buffer again. The blit leaves its content
    // untouched, which is why ReadPixels still finds the frame after Present.
    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    return S_OK;
  }

  // Sets program, textures, blending, depth and culling anew for each call, so nothing carries
  // over from the draw before. The target is the exception: it is whatever Clear, BeginFrame or
  // Present bound last.
  void Draw(const SDrawCall& call) override {
    if (!mContext || call.mVertexCount == 0) return;
    glUseProgram(mProgram);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // Gives the buffer new storage for each draw, so the driver need not wait for an earlier draw
    // that still reads the old vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.mVertexCount * sizeof(SDrawVertex)), call.mVertices,
                 GL_STREAM_DRAW);
    // The matrix goes over without transposing: each row of m arrives as a column of uMvp, which
    // turns a matrix meant for row vectors into the one the shader multiplies from the left.
    glUniformMatrix4fv(mMvp, 1, GL_FALSE, &call.mTransform.m[0][0]);
    const SRenderState& s = call.mSeting;
    // Stage 1 first, so that stage 0's unit is the active one for its sampling parameters below.
    if (call.mTexture1 && BindTexture(*call.mTexture1, call.mGeneration, 1)) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      // The value selects the shader's mode: 2 takes just the alpha of the second texture, 1 its
      // colour and alpha.
      glUniform1i(mTextured1, s.mSecondTexture == ESecondTexture::ModulateAlpha ? 2 : 1);
    } else {
      glUniform1i(mTextured1, 0);
    }
    glUniform1i(mShadow, call.mShadow ? 1 : 0);
    // A texture that cannot be bound does not stop the draw; the shape then appears in its vertex
    // colour alone.
    if (call.mTexture && BindTexture(*call.mTexture, call.mGeneration, 0)) {
      const GLint filter = s.mFilter == EFilter::Point ? GL_NEAREST : GL_LINEAR;
      const GLint wrap = s.mAddress == EAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      // Filter and wrapping are stored with the texture, not with the unit. They are set for every
      // draw because the same picture may be used with other settings next time.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      glUniform1i(mTextured, 1);
    } else {
      glUniform1i(mTextured, 0);
    }
    glUniform1i(mAlphaTest, s.mAlphaTest ? 1 : 0);
    // The reference is scaled to the shader's 0 to 1 range: 128 becomes about 0.502.
    glUniform1f(mAlphaRef, static_cast<float>(s.mAlphaRef) / 255.0f);
    if (s.mBlend) {
      glEnable(GL_BLEND);
      glBlendFunc(BlendFactor(s.mSrcBlend), BlendFactor(s.mDestBlend));
    } else {
      glDisable(GL_BLEND);
    }
    // With the depth test off OpenGL writes no depth either, so mZWrite has an effect only
    // together with mZEnable.
    if (s.mZEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(s.mZWrite ? GL_TRUE : GL_FALSE);
    // The game's culling names the winding on a screen whose y grows downwards; OpenGL's grows upwards.
    if (s.mCull == ECull::None) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(s.mCull == ECull::CCW ? GL_CCW : GL_CW);
    }
    // Whatever is neither a line list nor a point list is drawn as separate triangles, so strips
    // and fans must have been expanded into three vertices per triangle beforehand.
    const GLenum mode = call.mPrimitive == D3DPT_LINELIST ? GL_LINES
                        : call.mPrimitive == D3DPT_POINTLIST ? GL_POINTS
                                                             : GL_TRIANGLES;
    glDrawArrays(mode, 0, static_cast<GLsizei>(call.mVertexCount));
  }

  // The handle comes by value, so the caller has to clear its own copy. Without a context there is
  // nothing to delete, since the textures went with it.
  void DestroyTexture(uint32_t handle) override {
    if (!mContext || !handle) return;
    const GLuint name = handle;
    glDeleteTextures(1, &name);
  }

  // Gives four bytes per pixel, R, G, B, A, with the top row first. On failure the size and rgba
  // are left as they were.
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override {
    if (!mContext || !mFbo || mWidth <= 0 || mHeight <= 0) return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(static_cast<size_t>(mWidth) * mHeight * 4);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    width = mWidth;
    height = mHeight;
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y) {
      // OpenGL delivers the bottom row first, so the rows are turned over: at a height of 480,
      // output row 0 comes from raw row 479.
      std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(mHeight - 1 - y) * row, row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
    return true;
  }

private:
  // Tries the window ids 1 to 63 and takes the first window made for OpenGL; a window without that
  // flag could not carry the context.
  static SDL_Window* FindOpenGlWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return w;
    }
    return nullptr;
  }

  // Without a window of the window system (tools, device tests) the device opens a hidden one of its own.
  SDL_Window* CreateOwnWindow(int width, int height) const {
    if (!StartVideo()) return nullptr;
    // SDL reads these attributes when the window and later its context are created, so they have
    // to be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    return SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }

  // Video that was already running is used without claiming it, so the destructor shuts down only
  // what was started here. It is const because the size and mode queries need it too.
  bool StartVideo() const {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    mVideoStarted = true;
    return true;
  }

  // Makes the picture resident on this device (uploading it when new, changed or grown). A picture read from a
  // file is decoded for its upload and lets its texels go once the device holds them.
  // Texels are 0xAARRGGBB words (bytes B, G, R, A), or alpha bytes (D3DFMT_A8, drawn white).
  bool BindTexture(STextureData& t, uint32_t generation, int unit) {
    if (t.mWidth <= 0 || t.mHeight <= 0) return false;
    // A handle from another generation is not reused: its number may mean nothing, or another
    // picture, in the present context.
    const bool fresh = t.mDeviceHandle == 0 || t.mDeviceGeneration != generation;
    const bool resized = !fresh && (t.mDeviceWidth != t.mWidth || t.mDeviceHeight != t.mHeight);
    const bool changed = fresh || resized || t.mUploadedVersion != t.mVersion;
    const size_t bytes = static_cast<size_t>(t.mWidth) * t.mHeight * t.GetTexelBytes();
    // Checked before any OpenGL call: a buffer shorter than the picture would be read past its
    // end. Since mUploadedVersion is not touched, the next draw tries again.
    if (changed && (!t.ReadPixels() || t.mPixels.size() < bytes)) return false;
    // The chosen unit stays active on return, and Draw relies on that when it sets the sampling
    // parameters.
    glActiveTexture(unit == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    const bool alphaOnly = t.mFormat == D3DFMT_A8;
    if (fresh) {
      GLuint name = 0;
      glGenTextures(1, &name);
      t.mDeviceHandle = name;
      t.mDeviceGeneration = generation;
    }
    glBindTexture(GL_TEXTURE_2D, t.mDeviceHandle);
    if (changed) {
      // Rows are packed without padding. With OpenGL's default of 4, an alpha picture 5 pixels
      // wide would be read as 8 bytes per row and come out slanted.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (fresh || resized) {
        if (alphaOnly) {
          glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.mWidth, t.mHeight, 0, GL_RED, GL_UNSIGNED_BYTE, t.mPixels.data());
          // The single channel is stored as red; the swizzle makes the shader see white with that
          // value as alpha.
          const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
          glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.mWidth, t.mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.mPixels.data());
          // A format without alpha draws opaque whatever its top byte holds.
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, t.mFormat == D3DFMT_X8R8G8B8 ? GL_ONE : GL_ALPHA);
        }
        t.mDeviceWidth = t.mWidth;
        t.mDeviceHeight = t.mHeight;
      } else {
        // The size is unchanged, so the new texels go into the existing storage, and the swizzle
        // set at its creation stays in force.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.mWidth, t.mHeight, alphaOnly ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE,
                        t.mPixels.data());
      }
      // Noted after the upload, so the same version is not sent again. The texels may be gone
      // after DropPixels, which is why a later upload starts with ReadPixels.
      t.mUploadedVersion = t.mVersion;
      t.DropPixels();
    }
    return true;
  }

  // The window drawn into, whoever owns it; mOwnWindow is set besides when the device created it,
  // and Release destroys only that one.
  SDL_Window* mWindow = nullptr;
  SDL_Window* mOwnWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  GLuint mProgram = 0, mVao = 0, mVbo = 0;
  // Renderbuffer 0 holds the colour and 1 the depth of the back buffer.
  GLuint mFbo = 0, mRenderbuffers[2] = {0, 0};
  // OpenGL ignores a uniform set at location -1, so a name the program does not have does no harm.
  GLint mMvp = -1, mTextured = -1, mAlphaTest = -1, mAlphaRef = -1, mTextured1 = -1, mShadow = -1;
  // Size of the back buffer, which may differ from the window's.
  int mWidth = 0, mHeight = 0;
  GLint mMaxTextureSize = 0;
  // Mutable because const queries such as GetDesktopSize may be the first to start the video
  // subsystem.
  mutable bool mVideoStarted = false;
};

}  // namespace

// Creating the object touches neither SDL nor OpenGL; that begins with Init or a query for the
// desktop size or modes.
std::unique_ptr<IRenderDevice> CreateGlRenderDevice() { return std::make_unique<CGlRenderDevice>(); }

}  // namespace qivcore
