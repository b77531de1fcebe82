// The window system: the window's state, the message pump and the translation of device events into window
// messages.
#include "qivcore/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <csignal>

#include "WindowDevice.h"
#include "qivcore/Clock.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"
#include "qivcore/ScriptPlayer.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"

namespace qivcore {

namespace {
// A termination request (SIGTERM: the session ending; SIGHUP: the terminal that started the game closed;
// SIGINT: Ctrl+C) is the desktop's close request: the handler only sets a flag, which the next pump turns into
// WM_CLOSE, so the game shuts down in order and keeps its profile. A reader of the game's output that has gone
// (SIGPIPE) ends nothing: the write fails and says so.
std::atomic<bool> gTerminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler's flag must be lock-free");
extern "C" void OnTerminationSignal(int) { gTerminationRequested.store(true); }
// Init calls this for each window, but the handlers go in once per process.
void InstallTerminationHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // An ignored signal stays ignored across exec, which is why Start in Spawn.cpp sets the defaults
  // again for its children.
  sigaction(SIGPIPE, &ignore, nullptr);
}
}  // namespace


// What an HWND points to. The address is the handle's identity: DefWindowProc compares it with
// mHandle and turns away others.
struct SWindowHandle {
  CWindowSystem* owner = nullptr;
};

namespace {
constexpr int kMaxClientSize = 16384;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
// Key messages carry a repeat count of 1 in the low bits, bit 30 for a key that was down before
// and bit 31 for a release. A held key sends 0x40000001, a release 0xC0000001.
constexpr LPARAM kKeyRepeatBit = LPARAM{1} << 30;
constexpr LPARAM kKeyUpBits = (LPARAM{1} << 30) | (LPARAM{1} << 31);
constexpr size_t kMaxPosted = 1024;

// The codes of these four keys equal their characters (8, 9, 13, 27), so the key code can be sent
// as WM_CHAR unchanged.
bool IsControlChar(int vk) { return vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE; }
}  // namespace

// Turns one event into zero, one or two messages, in the order they must arrive. It reads no
// window state; for Restore and DisplayChange, x and y hold a size, which Deliver fills in
// beforehand.
std::vector<SWindowMessage> TranslateDeviceEvent(const SDeviceEvent& e) {
  const LPARAM point = MakePointParam(e.x, e.y);
  switch (e.kind) {
    case EDeviceEvent::Activate: return {{WM_ACTIVATEAPP, e.flag ? WPARAM{1} : WPARAM{0}, 0}};
    case EDeviceEvent::Minimize: return {{WM_SIZE, SIZE_MINIMIZED, 0}};
    case EDeviceEvent::Restore: return {{WM_SIZE, SIZE_RESTORED, point}};
    case EDeviceEvent::Close: return {{WM_CLOSE, 0, 0}};
    case EDeviceEvent::MouseMove: return {{WM_MOUSEMOVE, 0, point}};
    case EDeviceEvent::ButtonDown:
      if (e.button == 0) return {{WM_LBUTTONDOWN, MK_LBUTTON, point}};
      if (e.button == 1) return {{WM_RBUTTONDOWN, MK_RBUTTON, point}};
      return {};
    case EDeviceEvent::ButtonUp:
      if (e.button == 0) return {{WM_LBUTTONUP, 0, point}};
      if (e.button == 1) return {{WM_RBUTTONUP, 0, point}};
      return {};
    case EDeviceEvent::KeyDown: {
      if (e.key <= 0 || e.key > 0xFF) return {};
      std::vector<SWindowMessage> out{{WM_KEYDOWN, static_cast<WPARAM>(e.key), 1 | (e.flag ? kKeyRepeatBit : 0)}};
      // These keys type a character as well, as they do on the desktop (edit boxes wait for it).
      if (IsControlChar(e.key)) out.push_back({WM_CHAR, static_cast<WPARAM>(e.key), 1});
      return out;
    }
    case EDeviceEvent::KeyUp:
      if (e.key <= 0 || e.key > 0xFF) return {};
      return {{WM_KEYUP, static_cast<WPARAM>(e.key), 1 | kKeyUpBits}};
    case EDeviceEvent::Text: {
      std::vector<SWindowMessage> out;
      // Control characters are dropped here because KeyDown already sends those of IsControlChar;
      // letting them through would type Return or Tab twice.
      for (const wchar_t c : e.text)
        if (c >= 0x20 && c != 0x7F) out.push_back({WM_CHAR, static_cast<WPARAM>(c), 1});
      return out;
    }
    // DefWindowProc does nothing with SC_KEYMENU, so changing the mode is left to the window
    // procedure.
    case EDeviceEvent::AltEnter: return {{WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN}};
    case EDeviceEvent::DisplayChange: return {{WM_DISPLAYCHANGE, 32, point}, {WM_WININICHANGE, 0, 0}};
    case EDeviceEvent::BringToFront: return {{WM_QIV_BRINGTOFRONT, 0, 0}};
  }
  return {};
}

CWindowSystem::CWindowSystem() = default;

CWindowSystem::~CWindowSystem() {
  // This also runs after DestroyWnd, so a device's Destroy must bear a second call. No WM_DESTROY
  // is sent from here.
  if (mDevice) mDevice->Destroy();
}

// Refuses a second live window, but may be called again after DestroyWnd. The size and the script
// are checked before a device is made, and fullScreen is written back with the mode the device
// really gave.
int32_t CWindowSystem::Init(const std::wstring& name, const std::wstring& caption, int iconId, int width,
                            int height, int& fullScreen, WNDPROC proc, HWND parent) {
  if (mCreated && !mDestroyed) {
    QIV_ERROR(L"Window system: the window %s exists already.", name);
    return E_FAIL;
  }
  if (width <= 0 || height <= 0 || width > kMaxClientSize || height > kMaxClientSize) {
    QIV_ERROR(L"Window system: no window of %i x %i can be made.", width, height);
    return E_INVALIDARG;
  }
  // A script that was asked for but cannot be read is a failed start, not a run that nobody drives.
  const std::string& script = GetEngineSettings().mScriptFile;
  std::unique_ptr<CScriptPlayer> player;
  if (!script.empty()) {
    player = std::make_unique<CScriptPlayer>();
    if (!player->Load(script)) return E_FAIL;
    player->SetCloseAtEnd(IsHeadless());
  }
  mDevice = IsHeadless() ? CreateHeadlessWindowDevice() : CreateSdlWindowDevice();
  InstallTerminationHandler();
  mDesktop = MeasureDesktop();
  bool full = fullScreen != 0;
  if (!mDevice->Create(caption, width, height, full)) {
    mDevice.reset();
    return E_FAIL;
  }
  fullScreen = full ? 1 : 0;
  mHandle = std::make_unique<SWindowHandle>(SWindowHandle{this});
  mProc = proc;
  mWidth = width;
  mHeight = height;
  mFullScreen = full;
  mMinimized = false;
  mCreated = true;
  // Without clearing these flags, a window made after an earlier one was destroyed would get 3
  // from its first pump.
  mDeleting = mDestroyed = mQuit = false;
  mPosted.clear();
  RecordState();
  QIV_INFO(L"Window %s: %i x %i, %s, on the %s device.", caption, width, height,
           full ? L"full screen" : L"windowed", IsHeadless() ? L"headless" : L"sdlgl");
  // Moved in only after success; with no script configured this also drops the player of an
  // earlier window.
  mScript = std::move(player);
  return S_DONE;
}

// Keeps the handle, the procedure and the queued messages. Size and mode are stored only after the
// device agreed, so a failure leaves the recorded state matching the old window.
int32_t CWindowSystem::ReInit(int width, int height, int& fullScreen, int flag, HWND parent) {
  if (!mCreated || mDestroyed || !mDevice) {
    QIV_ERROR(L"Window system: ReInit without a window.");
    return E_FAIL;
  }
  if (width <= 0 || height <= 0 || width > kMaxClientSize || height > kMaxClientSize) {
    QIV_ERROR(L"Window system: no window of %i x %i can be made.", width, height);
    return E_INVALIDARG;
  }
  bool full = fullScreen != 0;
  if (!mDevice->Resize(width, height, full)) return E_FAIL;
  fullScreen = full ? 1 : 0;
  mWidth = width;
  mHeight = height;
  mFullScreen = full;
  RecordState();
  return S_DONE;
}

void CWindowSystem::RecordState() { TraceWindowState(mWidth, mHeight, mFullScreen); }

// Returns 0 when nothing came, 1 when something was delivered and 3 once the window is gone or
// WM_QUIT was taken. After that, further calls return 3 without counting a frame.
int CWindowSystem::PeekMessageWindow() {
  if (mQuit) return 3;
  // A pump starts a frame. The trace first closes the frame before it (what was drawn in it, under its own
  // frame number and time), then the frame is counted and the clock steps, and only then come this frame's
  // messages, so everything they cause is recorded in the frame that sees it.
  TraceEndFrame(FrameNumber(), ClockSeconds());
  CountFrame();
  AdvanceFrameClock();

  int delivered = 0;
  std::vector<SWindowMessage> posted;
  // Handlers may post while this loop runs. Their messages land in the emptied mPosted and wait
  // for the next pump, so the list being walked never changes and a handler that keeps reposting
  // cannot hold the pump.
  posted.swap(mPosted);
  for (const SWindowMessage& m : posted) {
    // WM_QUIT is not dispatched, and messages queued behind it are dropped.
    if (m.message == WM_QUIT) {
      mQuit = true;
      break;
    }
    Dispatch(m);
    ++delivered;
    if (mDestroyed) break;
  }

  std::vector<SDeviceEvent> events;
  if (!mQuit && !mDestroyed) {
    if (mDevice) mDevice->Poll(events);
    if (TakeBringToFrontRequest()) events.push_back(MakeDeviceEvent(EDeviceEvent::BringToFront));
    // Reading and clearing in one step loses no signal; several signals between two pumps become
    // one Close.
    if (gTerminationRequested.exchange(false)) events.push_back(MakeDeviceEvent(EDeviceEvent::Close));
    if (mScript) mScript->Step(GetPixelWidth(), GetPixelHeight(), events);
  }
  for (const SDeviceEvent& e : events) {
    if (mQuit || mDestroyed) break;
    Deliver(e);
    // Counts events, not messages: a press of button 2 translates to nothing but still makes the
    // pump return 1.
    ++delivered;
  }

  if (mQuit || mDestroyed) {
    mQuit = true;
    TraceEndFrame(FrameNumber(), ClockSeconds());  // the last frame's events are not lost
    return 3;
  }
  return delivered > 0 ? 1 : 0;
}

// Updates the window's own state first, then sends the messages, so a handler already sees the new
// state. It works on a copy because some events get their size here: restoring an 800 x 600 window
// sends WM_SIZE with 800 and 600.
void CWindowSystem::Deliver(const SDeviceEvent& event) {
  SDeviceEvent e = event;
  switch (e.kind) {
    case EDeviceEvent::Minimize:
      mMinimized = true;
      break;
    case EDeviceEvent::Restore:
      mMinimized = false;
      e.x = mWidth;
      e.y = mHeight;
      break;
    case EDeviceEvent::DisplayChange:
      mDesktop = MeasureDesktop();
      if (e.x <= 0 || e.y <= 0) {
        e.x = mDesktop.width;
        e.y = mDesktop.height;
      }
      break;
    case EDeviceEvent::BringToFront:
      TraceEvent("window", L"bring_to_front");
      QIV_INFO(L"Another instance asked for this window: restoring and raising it.");
      if (mDevice) mDevice->Raise();
      // The nested call clears mMinimized and sends its WM_SIZE first, so the window procedure is
      // restored before it sees WM_QIV_BRINGTOFRONT.
      if (mMinimized) Deliver(MakeDeviceEvent(EDeviceEvent::Restore));
      break;
    default:
      break;
  }
  for (const SWindowMessage& m : TranslateDeviceEvent(e)) {
    // The first message may destroy the window: if WM_KEYDOWN for Escape does, its WM_CHAR is not
    // sent.
    if (mDestroyed) return;
    Dispatch(m);
  }
}

// A window procedure receives everything and must pass on to DefWindowProc what it does not
// handle; otherwise WM_CLOSE destroys nothing.
LRESULT CWindowSystem::Dispatch(const SWindowMessage& m) {
  if (mDestroyed && m.message != WM_DESTROY) return 0;
  if (mProc) return mProc(mHandle.get(), m.message, m.wParam, m.lParam);
  return DefWindowProc(mHandle.get(), m.message, m.wParam, m.lParam);
}

int CWindowSystem::GetPixelWidth() const {
  int w = 0, h = 0;
  if (mDevice && !mDestroyed) mDevice->PixelSize(w, h);
  // Falls back to the client width when there is no device window or it reports 0.
  return w > 0 ? w : mWidth;
}

int CWindowSystem::GetPixelHeight() const {
  int w = 0, h = 0;
  if (mDevice && !mDestroyed) mDevice->PixelSize(w, h);
  return h > 0 ? h : mHeight;
}

HWND CWindowSystem::GetHWND() const { return (mCreated && !mDestroyed) ? mHandle.get() : nullptr; }

void* CWindowSystem::GetNativeWindow() const { return (mDevice && !mDestroyed) ? mDevice->NativeWindow() : nullptr; }

// Already 1 while WM_DESTROY is being handled, when GetHWND still returns the handle.
int CWindowSystem::IsDelete() const { return (mDeleting || mDestroyed) ? 1 : 0; }

void CWindowSystem::DestroyWnd() {
  if (!mCreated || mDeleting || mDestroyed) return;
  // Set before the dispatch so that a handler calling DestroyWnd again returns at once. WM_DESTROY
  // goes out while the device window still exists, and mDestroyed follows only when it is gone.
  mDeleting = true;
  Dispatch({WM_DESTROY, 0, 0});
  if (mDevice) mDevice->Destroy();
  mDestroyed = true;
  // A WM_QUIT posted by the WM_DESTROY handler is dropped here too, but the pump returns 3 on
  // mDestroyed alone.
  mPosted.clear();
  QIV_INFO(L"Window destroyed.");
}

void CWindowSystem::UpdateSizeDesktop(int rotated) {
  const SDesktopInfo old = mDesktop;
  mDesktop = MeasureDesktop();
  const bool oldLandscape = old.width > old.height;
  const bool newLandscape = mDesktop.width > mDesktop.height;
  // Swaps only when the desktop was reported as rotated but the measurement kept its orientation:
  // 1920 x 1080 measured again as 1920 x 1080 becomes 1080 x 1920. A measured 1080 x 1920 is left
  // as it is, and square sizes have no orientation to compare.
  if (rotated && old.width != old.height && oldLandscape == newLandscape && mDesktop.width != mDesktop.height) {
    std::swap(mDesktop.width, mDesktop.height);
    std::swap(mDesktop.dpiX, mDesktop.dpiY);
    mDesktop.taskbar = {};  // where the bar went is the shell's to measure again
  }
}

void CWindowSystem::CorrectSizeWindow(int width, int height, int fullScreen) {
  if (!mCreated || mDestroyed) return;
  if (width == mWidth && height == mHeight && (fullScreen != 0) == mFullScreen) return;
  QIV_INFO(L"Window size corrected to %i x %i.", width, height);
  // ReInit writes to this copy, so a fallback to windowed mode shows in mFullScreen, not to the
  // caller.
  int full = fullScreen;
  if (ReInit(width, height, full, 0, nullptr) < 0) QIV_ERROR(L"Window size correction failed.");
}

// Runs the handler at once, inside the call, and returns its result; PostMessage leaves the
// message for a later pump.
LRESULT CWindowSystem::SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!mCreated || mDestroyed) return 0;
  return Dispatch({message, wParam, lParam});
}

void CWindowSystem::PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!mCreated || mDestroyed) return;
  // When the queue is full the newest message is lost; those already waiting keep their order.
  if (mPosted.size() >= kMaxPosted) {
    QIV_WARN(L"Window system: the message queue is full; message 0x%x dropped.", static_cast<int>(message));
    return;
  }
  mPosted.push_back({message, wParam, lParam});
}

LRESULT CWindowSystem::DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (window != mHandle.get() || mDestroyed) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWnd();
      break;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved, so they are masked off before
      // comparing. The mMinimized tests keep a repeated command from sending a second WM_SIZE.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && !mMinimized) Deliver(MakeDeviceEvent(EDeviceEvent::Minimize));
      else if ((wParam & 0xFFF0) == SC_RESTORE && mMinimized) Deliver(MakeDeviceEvent(EDeviceEvent::Restore));
      break;
    default:
      break;
  }
  return 0;
}

// The qualified name is needed: a plain GetDisplayModes() would find this method and recurse.
std::vector<SDisplayMode> CWindowSystem::GetDisplayModes() const { return qivcore::GetDisplayModes(); }

}  // namespace qivcore
