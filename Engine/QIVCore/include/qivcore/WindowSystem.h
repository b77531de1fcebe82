// The window system: the game's one window and its message pump. A device (sdlgl: an SDL window with an
// OpenGL 3.3 core context set up; headless: a virtual window) reports what happened as device events; the
// window system turns them, together with the scripted player's events (QIV_SCRIPT), into the desktop's
// window messages and hands them to the registered window procedure. Each pump is one frame of the engine
// clock and of the frame trace.
//
// Full screen is a borderless window over the whole desktop at the desktop's own resolution: the display
// mode is never switched, so there is nothing to put back at exit. Mouse positions are in the pixels of the
// window's drawable, which is what the render system's back buffer covers (GetPixelWidth / GetPixelHeight).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Desktop.h"
#include "qivcore/WinTypes.h"

namespace qivcore {

// What a device (or the scripted player) saw, before it becomes window messages. Positions are in the
// drawable's pixels.
enum class EDeviceEvent {
  Activate,       // flag: 1 gained the foreground, 0 lost it
  Minimize,
  Restore,
  Close,
  MouseMove,      // x, y
  ButtonDown,     // button 0 left, 1 right; x, y
  ButtonUp,
  KeyDown,        // key: virtual key code; flag: 1 for an auto-repeat
  KeyUp,
  Text,           // text typed
  AltEnter,
  DisplayChange,  // x, y: the new desktop size
  BringToFront,   // another instance asked for us
};

struct SDeviceEvent {
  EDeviceEvent kind = EDeviceEvent::MouseMove;
  int x = 0, y = 0;
  int button = 0;
  int key = 0;
  int flag = 0;
  std::wstring text;
};

inline SDeviceEvent MakeDeviceEvent(EDeviceEvent kind, int flag = 0) {
  SDeviceEvent e;
  e.kind = kind;
  e.flag = flag;
  return e;
}

struct SWindowMessage {
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  constexpr bool operator==(const SWindowMessage&) const = default;
};

// The window messages one device event stands for, in order (none for an event that means nothing here).
std::vector<SWindowMessage> TranslateDeviceEvent(const SDeviceEvent& event);

class IWindowDevice;
class CScriptPlayer;

class CWindowSystem {
public:
  CWindowSystem();
  ~CWindowSystem();
  CWindowSystem(const CWindowSystem&) = delete;
  CWindowSystem& operator=(const CWindowSystem&) = delete;

  // Creates the window with a client area of width x height, full screen when fullScreen is 1 (set to 0
  // when the device had to fall back to a window). name is the window class, caption the title. Loads the
  // scripted player when QIV_SCRIPT is set. Returns 1, or a negative value when the window cannot be made.
  [[nodiscard]] int32_t Init(const std::wstring& name, const std::wstring& caption, int iconId, int width,
                             int height, int& fullScreen, WNDPROC proc, HWND parent);
  // Changes the client size and the full-screen state (fullScreen as in Init). flag is kept for the
  // callers' sake and changes nothing. Returns 1, or negative on failure (the window keeps its old state).
  [[nodiscard]] int32_t ReInit(int width, int height, int& fullScreen, int flag, HWND parent);

  // One frame: ends the frame trace, counts the frame, steps the clock, then delivers all posted messages,
  // all of the device's events and the script's events of this frame through the window procedure. One
  // call empties the queue, so call it once per frame (never in a loop until it returns 0: on a scripted
  // run every call is another frame). Returns 3 once the window is destroyed or WM_QUIT was posted (and
  // from then on), else 1 when a message was delivered and 0 when not.
  int PeekMessageWindow();

  HWND GetHWND() const;
  void* GetNativeWindow() const;  // the SDL_Window* on sdlgl, null on headless
  int IsDelete() const;           // 1 from the moment the window's destruction began
  // Destroys the window: WM_DESTROY is sent (IsDelete is 1 during it), then the device window goes and the
  // next pump returns 3. Safe to call again, also from inside WM_DESTROY.
  void DestroyWnd();

  // Re-measures the desktop. rotated 1: the screen was turned, so when the device still reports the old
  // orientation the stored width and height change places.
  void UpdateSizeDesktop(int rotated);
  // Puts the window back to the given client size and mode when it drifted from it (called every frame).
  void CorrectSizeWindow(int width, int height, int fullScreen);

  // To the own window: SendMessage calls the procedure now and returns its result; PostMessage queues the
  // message for the next pump (WM_QUIT ends the pump instead of reaching the procedure).
  LRESULT SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
  void PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
  // The default handling: WM_CLOSE destroys the window, SC_MINIMIZE / SC_RESTORE minimise and restore;
  // everything else is ignored. Returns 0.
  LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

  int GetDesktopWidth() const { return mDesktop.width; }
  int GetDesktopHeight() const { return mDesktop.height; }
  const SDesktopInfo& GetDesktop() const { return mDesktop; }
  SRectI GetWorkArea() const { return WorkAreaOf(mDesktop); }
  std::vector<SDisplayMode> GetDisplayModes() const;
  int GetDesktopDpi() const { return mDesktop.dpiX; }

  // The client size asked for in Init / ReInit.
  int GetClientWidth() const { return mWidth; }
  int GetClientHeight() const { return mHeight; }
  // The size of the drawable in pixels, the space of mouse positions (the client size on headless; in full
  // screen or on a high-DPI screen the drawable can be larger).
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  int IsFullScreen() const { return mFullScreen ? 1 : 0; }
  int IsMinimized() const { return mMinimized ? 1 : 0; }

private:
  void Deliver(const SDeviceEvent& event);
  LRESULT Dispatch(const SWindowMessage& message);
  void RecordState();

  std::unique_ptr<IWindowDevice> mDevice;
  std::unique_ptr<CScriptPlayer> mScript;
  std::unique_ptr<SWindowHandle> mHandle;
  WNDPROC mProc = nullptr;
  SDesktopInfo mDesktop;
  std::vector<SWindowMessage> mPosted;
  int mWidth = 0;
  int mHeight = 0;
  bool mFullScreen = false;
  bool mMinimized = false;
  bool mCreated = false;
  bool mDeleting = false;
  bool mDestroyed = false;
  bool mQuit = false;
};

}  // namespace qivcore
