// The input system: latches mouse buttons, keys and typed characters from window messages into one picture
// per frame.
#include "qivcore/InputSystem.h"

#include "qivcore/Desktop.h"
#include "qivcore/Log.h"

namespace qivcore {

int32_t CInputSystem::Init(HWND window) {
  if (!window) {
    QIV_ERROR(L"Input system: no window to read from.");
    return -1;
  }
  mWindow = window;
  ClearAllState();
  return 1;
}

void CInputSystem::Push(SLatch& latch, bool press, int x, int y) {
  // A press of something already down is an auto-repeat, a release of something not down was cleared away:
  // neither is a transition.
  if (press == latch.down) return;
  latch.down = press;
  if (latch.queue.size() < kMaxQueued) latch.queue.push_back({press, x, y});
}

void CInputSystem::Settle(SLatch& latch) {
  latch.wentDown = false;
  latch.released = false;
  // At most one press and one release per frame, press first: a press and release that arrived between two
  // updates show as a press now and a release in the next frame, the way a real one-frame click would.
  size_t used = 0;
  for (; used < latch.queue.size(); ++used) {
    const STransition& t = latch.queue[used];
    if (t.press) {
      if (latch.wentDown || latch.released) break;
      latch.wentDown = true;
      latch.held = true;
      latch.downX = t.x;
      latch.downY = t.y;
    } else {
      if (latch.released || latch.wentDown) break;
      latch.released = true;
      latch.held = false;
      latch.upX = t.x;
      latch.upY = t.y;
    }
  }
  latch.queue.erase(latch.queue.begin(), latch.queue.begin() + static_cast<std::ptrdiff_t>(used));
}

bool CInputSystem::Answer(const SLatch& latch, int state) {
  return ((state & kWentDown) && latch.wentDown) || ((state & kHeld) && latch.held) ||
         ((state & kReleased) && latch.released);
}

LRESULT CInputSystem::InputWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!mWindow || window != mWindow) return 0;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      mPendingX = PointParamX(lParam);
      mPendingY = PointParamY(lParam);
      if (message == WM_LBUTTONDOWN) Push(mButtons[0], true, mPendingX, mPendingY);
      if (message == WM_LBUTTONUP) Push(mButtons[0], false, mPendingX, mPendingY);
      if (message == WM_RBUTTONDOWN) Push(mButtons[1], true, mPendingX, mPendingY);
      if (message == WM_RBUTTONUP) Push(mButtons[1], false, mPendingX, mPendingY);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Bit 30 marks an auto-repeat of a key that is already down.
      if (wParam < kKeys && !(lParam & (LPARAM{1} << 30))) Push(mKeys[wParam], true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam < kKeys) Push(mKeys[wParam], false);
      break;
    case WM_CHAR:
      if (wParam != 0 && wParam <= 0x10FFFF && mPendingTyped.size() < 256)
        mPendingTyped.push_back(static_cast<wchar_t>(wParam));
      break;
    default:
      break;
  }
  return 0;
}

void CInputSystem::Update() {
  for (SLatch& b : mButtons) Settle(b);
  for (SLatch& k : mKeys) Settle(k);
  mMouseX = mPendingX;
  mMouseY = mPendingY;
  mTyped.swap(mPendingTyped);
  mPendingTyped.clear();
}

bool CInputSystem::IsButton(int button, int state) const {
  if (button < 0 || button >= kButtons) return false;
  return Answer(mButtons[button], state);
}

bool CInputSystem::GetButtonPixel(int button, int state, int& x, int& y) const {
  x = mMouseX;
  y = mMouseY;
  if (button < 0 || button >= kButtons) return false;
  const SLatch& b = mButtons[button];
  if ((state & kWentDown) && b.wentDown) {
    x = b.downX;
    y = b.downY;
    return true;
  }
  if ((state & kReleased) && b.released) {
    x = b.upX;
    y = b.upY;
    return true;
  }
  return false;
}

bool CInputSystem::IsVKey(int key, int mode) const {
  if (key < 0 || key >= kKeys) return false;
  return Answer(mKeys[key], mode);
}

void CInputSystem::ClearStateButtons() {
  for (SLatch& b : mButtons) {
    b.wentDown = false;
    b.released = false;
  }
}

void CInputSystem::ClearStateButton(int button, int states) {
  if (button < 0 || button >= kButtons) return;
  SLatch& b = mButtons[button];
  if (states & kWentDown) b.wentDown = false;
  if (states & kReleased) b.released = false;
  if (states & kHeld) b.held = false;
}

void CInputSystem::ClearAllState() {
  for (SLatch& b : mButtons) b = SLatch{};
  for (SLatch& k : mKeys) k = SLatch{};
  mPendingTyped.clear();
  mTyped.clear();
}

void CInputSystem::SetVisibleSystemCursor(int visible) { mCursorWanted = visible != 0; }

void CInputSystem::UpdateVisibleSysCursor(int force) {
  if (!force && mCursorWanted == mCursorApplied) return;
  mCursorApplied = mCursorWanted;
  SetSystemCursorWanted(mCursorWanted);
  ApplySystemCursor(force != 0);
}

void CInputSystem::Release() {
  ClearAllState();
  mWindow = nullptr;
}

}  // namespace qivcore
