// sdlgl window and desktop: an SDL window made for an OpenGL 3.3 core context (the render system creates the
// context on it and swaps it), SDL events as device events, and the desktop from SDL's display 0.
// Full screen is SDL_WINDOW_FULLSCREEN_DESKTOP: the desktop keeps its resolution, so leaving full screen or
// the program never has to put a mode back.
#include "WindowSdl.h"

#include <algorithm>
#include <cmath>

#include "platform/WindowDevice.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {

// What a player without a screen (a terminal over ssh, a test machine) can do about it.
constexpr const wchar_t* kNoDisplayHint = L"set DISPLAY, or QIV_BACKEND=headless for scripted runs";

// SDL's video subsystem, started once for the desktop queries and the window; false when there is no display.
bool EnsureSdlVideo() {
  static const bool ok = [] {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    QIV_ERROR(L"SDL video cannot start: %s; %s", FromUtf8(SDL_GetError()), kNoDisplayHint);
    return false;
  }();
  return ok;
}

// Where a window of client size w x h sits: centred in the work area, its caption inside it too.
void CentredPosition(int w, int h, int& x, int& y) {
  x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const int frame = kFrameEdge + kFrameBorder;
  x = usable.x + std::max((usable.w - w) / 2, frame);
  y = usable.y + std::max((usable.h - h - kCaptionHeight) / 2, 0) + kCaptionHeight + frame;
}

// A full-screen window is placed on the display's corner itself: without a window manager nothing moves it
// there, and it would stand where a window's caption would be, its bottom rows off the screen.
void DisplayCorner(int& x, int& y) {
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return;
  x = bounds.x;
  y = bounds.y;
}

int MapAxis(int v, int window, int draw) {
  if (window <= 0 || draw <= 0) return v;
  const int pixel = static_cast<int>(static_cast<long long>(v) * draw / window);
  return std::clamp(pixel, 0, draw - 1);
}

void MapPoint(const SSdlPointerMap& map, int x, int y, SDeviceEvent& out) {
  out.x = MapAxis(x, map.windowW, map.drawW);
  out.y = MapAxis(y, map.windowH, map.drawH);
}

}  // namespace

int SdlKeyToVk(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

bool TranslateSdlEvent(const SDL_Event& event, const SSdlPointerMap& map, SDeviceEvent& out) {
  out = SDeviceEvent{};
  switch (event.type) {
    case SDL_QUIT:
      out.kind = EDeviceEvent::Close;
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = EDeviceEvent::Activate; out.flag = 1; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = EDeviceEvent::Activate; out.flag = 0; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = EDeviceEvent::Minimize; return true;
        case SDL_WINDOWEVENT_RESTORED: out.kind = EDeviceEvent::Restore; return true;
        case SDL_WINDOWEVENT_CLOSE: out.kind = EDeviceEvent::Close; return true;
        default: return false;
      }
    case SDL_DISPLAYEVENT: {
      out.kind = EDeviceEvent::DisplayChange;
      SDL_DisplayMode mode{};
      if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        out.x = mode.w;
        out.y = mode.h;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      out.kind = EDeviceEvent::MouseMove;
      MapPoint(map, event.motion.x, event.motion.y, out);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) return false;
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? EDeviceEvent::ButtonDown : EDeviceEvent::ButtonUp;
      out.button = event.button.button == SDL_BUTTON_LEFT ? 0 : 1;
      MapPoint(map, event.button.x, event.button.y, out);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      const SDL_Keycode sym = event.key.keysym.sym;
      // The desktop's own Alt shortcuts: Alt+Enter switches the screen mode, Alt+F4 closes the window.
      if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_F4)) {
        if (!down || event.key.repeat) return false;
        out.kind = sym == SDLK_F4 ? EDeviceEvent::Close : EDeviceEvent::AltEnter;
        return true;
      }
      out.key = SdlKeyToVk(sym);
      if (!out.key) return false;
      out.kind = down ? EDeviceEvent::KeyDown : EDeviceEvent::KeyUp;
      out.flag = event.key.repeat ? 1 : 0;
      return true;
    }
    case SDL_TEXTINPUT:
      out.kind = EDeviceEvent::Text;
      out.text = FromUtf8(event.text.text);
      return !out.text.empty();
    default:
      return false;
  }
}

namespace {

class CSdlWindow final : public IWindowDevice {
public:
  ~CSdlWindow() override { Destroy(); }

  bool Create(const std::wstring& caption, int width, int height, bool& fullScreen) override {
    if (!EnsureSdlVideo()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = 0, y = 0;
    CentredPosition(width, height, x, y);
    int fullX = x, fullY = y;
    if (fullScreen) DisplayCorner(fullX, fullY);
    mWindow = SDL_CreateWindow(ToUtf8(caption).c_str(), fullX, fullY, width, height, flags);
    if (!mWindow && fullScreen) {
      QIV_WARN(L"SDL cannot open a full-screen window (%s); trying a window.", FromUtf8(SDL_GetError()));
      fullScreen = false;
      mWindow = SDL_CreateWindow(ToUtf8(caption).c_str(), x, y, width, height, flags & ~SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!mWindow) {
      QIV_ERROR(L"SDL cannot create the window: %s", FromUtf8(SDL_GetError()));
      return false;
    }
    SDL_StartTextInput();
    return true;
  }

  bool Resize(int width, int height, bool& fullScreen) override {
    if (!mWindow) return false;
    const bool wasFull = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!fullScreen && wasFull && SDL_SetWindowFullscreen(mWindow, 0) != 0) {
      QIV_ERROR(L"SDL cannot leave full screen: %s", FromUtf8(SDL_GetError()));
      return false;
    }
    // The windowed size is kept even in full screen, so leaving it lands on the requested window.
    SDL_SetWindowSize(mWindow, width, height);
    if (!fullScreen || !wasFull) {
      int x = 0, y = 0;
      if (fullScreen) DisplayCorner(x, y);
      else CentredPosition(width, height, x, y);
      SDL_SetWindowPosition(mWindow, x, y);
    }
    if (fullScreen && !wasFull && SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      QIV_WARN(L"SDL cannot enter full screen (%s); staying in a window.", FromUtf8(SDL_GetError()));
      fullScreen = false;
    }
    return true;
  }

  void Destroy() override {
    if (mWindow) SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
  }

  void Poll(std::vector<SDeviceEvent>& out) override {
    if (!EnsureSdlVideo()) return;
    SSdlPointerMap map;
    if (mWindow) {
      SDL_GetWindowSize(mWindow, &map.windowW, &map.windowH);
      SDL_GL_GetDrawableSize(mWindow, &map.drawW, &map.drawH);
    }
    bool closed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT && mWindow && event.window.windowID != SDL_GetWindowID(mWindow)) continue;
      SDeviceEvent translated;
      if (!TranslateSdlEvent(event, map, translated)) continue;
      // Closing the last window makes SDL post a quit as well: one close request is enough.
      if (translated.kind == EDeviceEvent::Close) {
        if (closed) continue;
        closed = true;
      }
      out.push_back(std::move(translated));
    }
    // A new desktop resolution comes without an event of its own: compare the desktop mode every pump.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      if (mDesktopW && (mode.w != mDesktopW || mode.h != mDesktopH)) {
        SDeviceEvent change = MakeDeviceEvent(EDeviceEvent::DisplayChange);
        change.x = mode.w;
        change.y = mode.h;
        out.push_back(change);
      }
      mDesktopW = mode.w;
      mDesktopH = mode.h;
    }
  }

  void Raise() override {
    if (!mWindow) return;
    SDL_RestoreWindow(mWindow);
    SDL_RaiseWindow(mWindow);
  }

  void* NativeWindow() const override { return mWindow; }

  void PixelSize(int& width, int& height) const override {
    width = height = 0;
    if (mWindow) SDL_GL_GetDrawableSize(mWindow, &width, &height);
  }

private:
  SDL_Window* mWindow = nullptr;
  int mDesktopW = 0, mDesktopH = 0;  // the desktop mode seen at the last pump
};

class CSdlDesktop final : public IDesktopDevice {
public:
  SDesktopInfo Measure() override {
    SDesktopInfo info;
    const SEngineSettings& s = GetEngineSettings();
    info.width = s.mDesktopWidth;
    info.height = s.mDesktopHeight;
    info.dpiX = info.dpiY = s.mDpi;
    SDL_DisplayMode mode{};
    if (!EnsureSdlVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      WarnOnce(mSizeWarned, L"the desktop size");
      return info;
    }
    info.width = mode.w;
    info.height = mode.h;
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // The taskbar is the strip of the display that the usable area leaves out.
      const int x0 = bounds.x, y0 = bounds.y;
      if (usable.y > bounds.y) info.taskbar = {0, 0, bounds.w, usable.y - y0};
      else if (usable.y + usable.h < bounds.y + bounds.h) info.taskbar = {0, usable.y + usable.h - y0, bounds.w, bounds.h};
      else if (usable.x > bounds.x) info.taskbar = {0, 0, usable.x - x0, bounds.h};
      else if (usable.x + usable.w < bounds.x + bounds.w) info.taskbar = {usable.x + usable.w - x0, 0, bounds.w, bounds.h};
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi >= 48 && hdpi <= 960 && vdpi >= 48 && vdpi <= 960) {
      info.dpiX = static_cast<int>(std::lround(hdpi));
      info.dpiY = static_cast<int>(std::lround(vdpi));
    } else {
      WarnOnce(mDpiWarned, L"a usable screen DPI");
    }
    return info;
  }

  std::vector<SDisplayMode> Modes() override {
    std::vector<SDisplayMode> modes;
    if (!EnsureSdlVideo()) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m{};
      if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;  // a driver without a screen
      auto it = std::find_if(modes.begin(), modes.end(),
                             [&](const SDisplayMode& e) { return e.width == m.w && e.height == m.h; });
      if (it == modes.end()) it = modes.insert(modes.end(), SDisplayMode{m.w, m.h, {}});
      const int rate = m.refresh_rate > 0 ? m.refresh_rate : 60;
      if (std::find(it->refreshRates.begin(), it->refreshRates.end(), rate) == it->refreshRates.end())
        it->refreshRates.push_back(rate);
    }
    for (SDisplayMode& m : modes) std::sort(m.refreshRates.begin(), m.refreshRates.end());
    return modes;
  }

  void ShowSystemCursor(bool visible) override {
    if (EnsureSdlVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

private:
  static void WarnOnce(bool& warned, const wchar_t* what) {
    if (warned) return;
    warned = true;
    QIV_WARN(L"The display does not report %s; the configured value (QIV_DESKTOP, QIV_DPI) is used.", what);
  }
  bool mSizeWarned = false;
  bool mDpiWarned = false;
};

}  // namespace

std::unique_ptr<IWindowDevice> CreateSdlWindowDevice() { return std::make_unique<CSdlWindow>(); }

IDesktopDevice& GetSdlDesktopDevice() {
  static CSdlDesktop desktop;
  return desktop;
}

}  // namespace qivcore
