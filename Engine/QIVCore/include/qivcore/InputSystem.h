// The input system: reads the mouse and the keyboard from the window messages it is handed first by the
// window procedure, and gives the game one settled picture per frame. Presses and releases are latched
// between two updates, so a click shorter than a frame is still seen: its press shows in one frame and its
// release in the next. Each press and release keeps the place where it happened: the mouse may have moved
// on before the frame that shows it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qivcore/WinTypes.h"

namespace qivcore {

class CInputSystem {
public:
  // Button states for IsButton and key modes for IsVKey.
  static constexpr int kWentDown = 1;
  static constexpr int kHeld = 2;
  static constexpr int kReleased = 4;

  // Attaches to the window whose messages it will read. Returns 1, or a negative value without a window.
  [[nodiscard]] int32_t Init(HWND window);
  // Reads one window message (mouse, keys, typed characters); returns 0 and never consumes a message.
  LRESULT InputWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
  // Settles this frame's picture from the messages since the last update. Called once per frame.
  void Update();

  // button 0 left, 1 right; state 1 went down this frame, 2 is held, 4 was released this frame (states
  // may be or-ed: any of them holding answers true).
  bool IsButton(int button, int state) const;
  // key: virtual key code; mode as the button states (1 went down this frame).
  bool IsVKey(int key, int mode) const;
  // Forgets this frame's presses and releases, so later code in the frame does not see them again.
  void ClearStateButtons();
  // The same for one button and the given states (or-ed kWentDown, kHeld, kReleased); clearing kHeld
  // makes the button read as up until it is pressed again. Other buttons keep their states.
  void ClearStateButton(int button, int states);
  // Forgets everything, held buttons and keys included (on activation changes).
  void ClearAllState();

  // Where the button went down (state kWentDown) or came up (kReleased) in the frame that shows it; false,
  // with the frame's mouse position, when it did neither this frame.
  bool GetButtonPixel(int button, int state, int& x, int& y) const;

  int GetMouseX() const { return mMouseX; }
  int GetMouseY() const { return mMouseY; }
  // The characters typed this frame, control characters such as backspace (8) and enter (13) included.
  const std::wstring& GetTypedText() const { return mTyped; }

  // Whether the system cursor should show over the window; UpdateVisibleSysCursor applies the wish
  // (force 1: even when it did not change). The desktop's display counter still has the last word.
  void SetVisibleSystemCursor(int visible);
  void UpdateVisibleSysCursor(int force);
  int GetVisibleSystemCursor() const { return mCursorWanted ? 1 : 0; }

  void Release();

private:
  static constexpr int kButtons = 2;
  static constexpr int kKeys = 256;
  static constexpr size_t kMaxQueued = 16;  // transitions kept per button or key between two updates

  struct STransition {
    bool press = false;  // false: a release
    int x = 0, y = 0;    // the mouse's pixel at the message (keys: unused)
  };
  struct SLatch {
    bool down = false;      // at message time
    bool held = false;      // this frame's picture
    bool wentDown = false;
    bool released = false;
    int downX = 0, downY = 0, upX = 0, upY = 0;  // where this frame's press and release happened
    std::vector<STransition> queue;  // transitions since the last update
  };
  static void Push(SLatch& latch, bool press, int x = 0, int y = 0);
  static void Settle(SLatch& latch);
  static bool Answer(const SLatch& latch, int state);

  HWND mWindow = nullptr;
  std::array<SLatch, kButtons> mButtons;
  std::array<SLatch, kKeys> mKeys;
  int mPendingX = 0, mPendingY = 0;
  int mMouseX = 0, mMouseY = 0;
  std::wstring mPendingTyped;
  std::wstring mTyped;
  bool mCursorWanted = true;
  bool mCursorApplied = true;
};

}  // namespace qivcore
