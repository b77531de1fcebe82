// The window system: device events to window messages (SDL's and the neutral ones), the headless window's
// pump, its close and destroy sequence, posted messages, the frame clock and the scripted player's input.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "qivcore/Clock.h"
#include "qivcore/Desktop.h"
#include "qivcore/Hooks.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Trace.h"
#include "qivcore/WindowSystem.h"
// The SDL translation is the sdlgl device's own; it is reached here without a display.
#include "../../Engine/QIVCore/devices/sdlgl/WindowSdl.h"

using namespace qivcore;

namespace {

// Runs CWindowSystem mostly on the headless device, where a window procedure records each message
// before passing it to DefWindowProc, and compares what one PeekMessageWindow call delivers. The
// two translation steps, SDL event to device event and device event to window message, are also
// checked alone with literal events. Engine settings, the recorder pointer, the scene hook, the
// clock and the trace are shared by the process, so tests set the settings and the pointer before
// Init and put back what a later test could trip over. UseHeadless replaces the whole settings
// object, so calling it without a script also drops an earlier one.
void UseHeadless(const std::string& script = {}) {
  SEngineSettings s;
  s.mBackend = EBackend::Headless;
  s.mScriptFile = script;
  OverrideEngineSettings(s);
}

// Puts the engine back on the headless device without a script when a test that gave it one ends: a later test
// of the same process would read a script whose folder is gone.
struct SScriptGiven {
  ~SScriptGiven() { UseHeadless(); }
};

// Records every message the window procedure gets and answers as a plain window would.
struct SRecorder {
  // Not owned. It must be set before Init, because the procedure reaches the window through it
  // without a null check.
  CWindowSystem* window = nullptr;
  std::vector<SWindowMessage> messages;
  // Stays -1 until WM_DESTROY arrives, which tells "never asked" from an answer of 0.
  int isDeleteInDestroy = -1;
};
// The window procedure has no parameter for user data, so it finds its recorder here. Only one
// recorded window can be in use at a time.
SRecorder* gRecorder = nullptr;

LRESULT RecordingProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Recording comes before the default handling, so a message that handling sends in turn is
  // listed after its cause: WM_CLOSE, then WM_DESTROY.
  gRecorder->messages.push_back({message, wParam, lParam});
  // Asked during the call, since afterwards it could not be told whether the flag was already set
  // when the procedure ran.
  if (message == WM_DESTROY) gRecorder->isDeleteInDestroy = gRecorder->window->IsDelete();
  return gRecorder->window->DefWindowProc(hwnd, message, wParam, lParam);
}

struct SHeadlessWindow {
  // Declared first and so destroyed last: the settings go back to a scriptless headless device
  // only after the window is gone.
  SScriptGiven scriptGiven;
  CWindowSystem window;
  SRecorder recorder;
  explicit SHeadlessWindow(const std::string& script = {}, int width = 1024, int height = 768, int full = 0) {
    // The settings and the recorder have to be in place before Init, which is handed a procedure
    // that depends on gRecorder.
    UseHeadless(script);
    recorder.window = &window;
    gRecorder = &recorder;
    int fullScreen = full;
    EXPECT_EQ(window.Init(L"QIV Class name", L"Test", 106, width, height, fullScreen, RecordingProc, nullptr), 1);
  }
  ~SHeadlessWindow() { gRecorder = nullptr; }
  // Pumps one frame and returns the messages it delivered.
  std::vector<SWindowMessage> Frame(int* result = nullptr) {
    // Drops the messages of earlier frames and of Init, so the returned list holds this frame's
    // alone.
    recorder.messages.clear();
    // The tests rely on two results: 0 while the window lives and 3 once the pump has ended.
    const int r = window.PeekMessageWindow();
    if (result) *result = r;
    return recorder.messages;
  }
};

// For checks where the order of messages matters but their parameters do not.
std::vector<uint32_t> Ids(const std::vector<SWindowMessage>& messages) {
  std::vector<uint32_t> ids;
  for (const SWindowMessage& m : messages) ids.push_back(m.message);
  return ids;
}

}  // namespace

TEST(PlatformWindow, TranslatesDeviceEventsIntoWindowMessages) {
  struct SCase {
    const char* name;
    SDeviceEvent event;
    std::vector<SWindowMessage> messages;
  };
  auto ev = [](EDeviceEvent kind, int x = 0, int y = 0, int button = 0, int key = 0, int flag = 0,
               std::wstring text = {}) { return SDeviceEvent{kind, x, y, button, key, flag, std::move(text)}; };
  // A button press carries its mask in wParam (1 left, 2 right) and a release carries 0. In a
  // key's lParam the low bits hold the repeat count 1, bit 30 says the key was down before and bit
  // 31 marks a release. Escape and backspace also yield WM_CHAR, while control characters inside a
  // text, such as \x01, are dropped. A third button or key code 0 gives no message.
  const std::vector<SCase> cases = {
      {"activate", ev(EDeviceEvent::Activate, 0, 0, 0, 0, 1), {{WM_ACTIVATEAPP, 1, 0}}},
      {"deactivate", ev(EDeviceEvent::Activate), {{WM_ACTIVATEAPP, 0, 0}}},
      {"minimise", ev(EDeviceEvent::Minimize), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"restore", ev(EDeviceEvent::Restore, 800, 600), {{WM_SIZE, SIZE_RESTORED, MakePointParam(800, 600)}}},
      {"close", ev(EDeviceEvent::Close), {{WM_CLOSE, 0, 0}}},
      {"move", ev(EDeviceEvent::MouseMove, 5, 7), {{WM_MOUSEMOVE, 0, MakePointParam(5, 7)}}},
      {"left down", ev(EDeviceEvent::ButtonDown, 5, 7), {{WM_LBUTTONDOWN, 1, MakePointParam(5, 7)}}},
      {"left up", ev(EDeviceEvent::ButtonUp, 5, 7), {{WM_LBUTTONUP, 0, MakePointParam(5, 7)}}},
      {"right down", ev(EDeviceEvent::ButtonDown, 1, 2, 1), {{WM_RBUTTONDOWN, 2, MakePointParam(1, 2)}}},
      {"right up", ev(EDeviceEvent::ButtonUp, 1, 2, 1), {{WM_RBUTTONUP, 0, MakePointParam(1, 2)}}},
      {"other button", ev(EDeviceEvent::ButtonDown, 1, 2, 2), {}},
      {"key down", ev(EDeviceEvent::KeyDown, 0, 0, 0, 'F'), {{WM_KEYDOWN, 'F', 1}}},
      {"key repeat", ev(EDeviceEvent::KeyDown, 0, 0, 0, 'F', 1), {{WM_KEYDOWN, 'F', 1 | (LPARAM{1} << 30)}}},
      {"escape types its character", ev(EDeviceEvent::KeyDown, 0, 0, 0, VK_ESCAPE),
       {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, VK_ESCAPE, 1}}},
      {"backspace types its character", ev(EDeviceEvent::KeyDown, 0, 0, 0, VK_BACK),
       {{WM_KEYDOWN, VK_BACK, 1}, {WM_CHAR, VK_BACK, 1}}},
      {"key up", ev(EDeviceEvent::KeyUp, 0, 0, 0, VK_RETURN),
       {{WM_KEYUP, VK_RETURN, 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31)}}},
      {"no key code", ev(EDeviceEvent::KeyDown), {}},
      {"text", ev(EDeviceEvent::Text, 0, 0, 0, 0, 0, L"a\u00e9\x01"), {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}}},
      {"alt+enter", ev(EDeviceEvent::AltEnter), {{WM_SYSCOMMAND, SC_KEYMENU, 13}}},
      {"display change", ev(EDeviceEvent::DisplayChange, 1080, 1920),
       {{WM_DISPLAYCHANGE, 32, MakePointParam(1080, 1920)}, {WM_WININICHANGE, 0, 0}}},
      {"bring to front", ev(EDeviceEvent::BringToFront), {{WM_QIV_BRINGTOFRONT, 0, 0}}},
  };
  for (const SCase& c : cases) EXPECT_EQ(TranslateDeviceEvent(c.event), c.messages) << c.name;
}

TEST(PlatformWindow, TranslatesSdlEventsIntoDeviceEvents) {
  // A 640 x 480 window with a 1280 x 960 drawable (a high-DPI screen): pointer positions double.
  const SSdlPointerMap map{640, 480, 1280, 960};
  // One output object serves the whole test, so its fields are read only after a call that
  // returned true.
  SDeviceEvent out;
  SDL_Event e{};

  e.type = SDL_WINDOWEVENT;
  // Gaining and losing the focus share one kind; flag tells them apart and is 1 for a gain.
  const std::pair<Uint8, EDeviceEvent> windowEvents[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, EDeviceEvent::Activate}, {SDL_WINDOWEVENT_FOCUS_LOST, EDeviceEvent::Activate},
      {SDL_WINDOWEVENT_MINIMIZED, EDeviceEvent::Minimize},    {SDL_WINDOWEVENT_RESTORED, EDeviceEvent::Restore},
      {SDL_WINDOWEVENT_CLOSE, EDeviceEvent::Close}};
  for (const auto& [sdl, kind] : windowEvents) {
    e.window.event = sdl;
    ASSERT_TRUE(TranslateSdlEvent(e, map, out)) << int(sdl);
    EXPECT_EQ(out.kind, kind);
  }
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.flag, 1);
  e.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(TranslateSdlEvent(e, map, out));

  // SDL_Event is a union, so it is cleared between event types to keep bytes of the last one from
  // being read as fields of the next.
  e = {};
  e.type = SDL_QUIT;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::Close);

  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 50;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::ButtonDown);
  EXPECT_EQ(out.button, 1);
  // 100 * 1280 / 640 = 200, and likewise 50 * 960 / 480 = 100 for y.
  EXPECT_EQ(out.x, 200);
  EXPECT_EQ(out.y, 100);
  e.button.button = SDL_BUTTON_MIDDLE;
  EXPECT_FALSE(TranslateSdlEvent(e, map, out));

  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::KeyDown);
  EXPECT_EQ(out.key, VK_ESCAPE);
  e.key.keysym.sym = SDLK_RETURN;
  // With Alt held, Return and F4 stop being plain keys: one becomes AltEnter, the other the same
  // Close that SDL_QUIT gives.
  e.key.keysym.mod = KMOD_LALT;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::AltEnter);
  e.key.keysym.sym = SDLK_F4;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::Close);
  e.type = SDL_KEYUP;
  EXPECT_FALSE(TranslateSdlEvent(e, map, out));  // releasing Alt+F4 is nothing more
  // Without Alt the release of a key is reported again. The lower-case symbol of SDL comes out as
  // the upper-case key code.
  e.key.keysym.mod = 0;
  e.key.keysym.sym = SDLK_q;
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.kind, EDeviceEvent::KeyUp);
  EXPECT_EQ(out.key, 'Q');

  e = {};
  e.type = SDL_TEXTINPUT;
  // The two bytes are the UTF-8 form of one character, which must arrive as a single wide
  // character.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xc3\xa9");
  ASSERT_TRUE(TranslateSdlEvent(e, map, out));
  EXPECT_EQ(out.text, L"\u00e9");

  EXPECT_EQ(SdlKeyToVk(SDLK_F1), VK_F1);
  EXPECT_EQ(SdlKeyToVk(SDLK_7), '7');
  // A key without a code maps to 0, which TranslateDeviceEvent turns into no message.
  EXPECT_EQ(SdlKeyToVk(SDLK_CAPSLOCK), 0);
}

TEST(PlatformWindow, PointerPositionsStayInsideTheDrawable) {
  const SSdlPointerMap map{1920, 1080, 1920, 1080};
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // Each row pairs a window position with the expected one. Window and drawable are the same size,
  // so only the clamping is at work: 1920 is one past the last column and becomes 1919.
  const std::pair<int, int> cases[][2] = {
      {{960, 540}, {960, 540}}, {{-5, -7}, {0, 0}}, {{1920, 1080}, {1919, 1079}}, {{5000, 20}, {1919, 20}}};
  for (const auto& c : cases) {
    e.motion.x = c[0].first;
    e.motion.y = c[0].second;
    SDeviceEvent out;
    ASSERT_TRUE(TranslateSdlEvent(e, map, out));
    EXPECT_EQ(out.x, c[1].first) << c[0].first;
    EXPECT_EQ(out.y, c[1].second) << c[0].second;
  }
}

TEST(PlatformWindow, CloseDestroysTheWindowAndEndsThePump) {
  SHeadlessWindow w;
  EXPECT_NE(w.window.GetHWND(), nullptr);
  EXPECT_EQ(w.window.GetNativeWindow(), nullptr);
  EXPECT_EQ(w.window.IsDelete(), 0);
  int result = -1;
  EXPECT_TRUE(w.Frame(&result).empty());
  EXPECT_EQ(result, 0);

  // A posted message waits for the next pump. The default handling of WM_CLOSE then destroys the
  // window, so WM_DESTROY arrives in the same frame.
  w.window.PostMessage(WM_CLOSE, 0, 0);
  const auto messages = w.Frame(&result);
  EXPECT_EQ(Ids(messages), (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(w.recorder.isDeleteInDestroy, 1);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(w.window.IsDelete(), 1);
  EXPECT_EQ(w.window.GetHWND(), nullptr);
  EXPECT_EQ(w.window.PeekMessageWindow(), 3);  // and stays so
  w.window.DestroyWnd();                       // a second destroy is harmless
  EXPECT_EQ(w.window.SendMessage(WM_CLOSE, 0, 0), 0);
}

TEST(PlatformWindow, QuitEndsThePumpWithoutReachingTheProcedure) {
  SHeadlessWindow w;
  w.window.PostMessage(WM_QUIT, 0, 0);
  int result = -1;
  EXPECT_TRUE(w.Frame(&result).empty());
  EXPECT_EQ(result, 3);
}

TEST(PlatformWindow, EachPumpIsOneFrameOfTheClockAndTheTrace) {
  const testsupport::CTempFolder folder("qiv-platform-trace");
  const auto trace = folder.Path() / "trace.jsonl";
  // Opened before the window is made, so that the first mode, 800 x 600 full screen, gets into the
  // trace too.
  ASSERT_TRUE(OpenTrace(trace.string()));
  UseVirtualClock(100.0, 0.5);
  SHeadlessWindow w("", 800, 600, 1);
  // The frame counter belongs to the process and earlier tests may have advanced it, so the checks
  // use differences. Two pumps at 0.5 seconds each move the clock by 1.0.
  const uint64_t frame0 = FrameNumber();
  const double time0 = ClockSeconds();
  w.Frame();
  w.Frame();
  EXPECT_EQ(FrameNumber(), frame0 + 2);
  EXPECT_DOUBLE_EQ(ClockSeconds(), time0 + 1.0);
  int full = 0;
  ASSERT_EQ(w.window.ReInit(1024, 768, full, 1, nullptr), 1);
  EXPECT_EQ(w.window.IsFullScreen(), 0);
  EXPECT_EQ(w.window.GetClientWidth(), 1024);
  EXPECT_LT(w.window.ReInit(0, 768, full, 1, nullptr), 0);  // a bad size changes nothing
  EXPECT_EQ(w.window.GetClientWidth(), 1024);
  w.Frame();
  w.window.PostMessage(WM_QUIT, 0, 0);
  w.Frame();
  // The trace is closed before it is read back, so that everything written is in the file.
  CloseTrace();

  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  EXPECT_NE(all.find("\"width\":800,\"height\":600,\"fullscreen\":true"), std::string::npos) << all;
  EXPECT_NE(all.find("\"width\":1024,\"height\":768,\"fullscreen\":false"), std::string::npos) << all;
}

TEST(PlatformWindow, ScriptedInputArrivesAsWindowMessagesFrameByFrame) {
  SetSceneToScreenHook(nullptr);
  const testsupport::CTempFolder folder("qiv-platform-script");
  const auto script = folder.Path() / "input.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the window is given its path.
  std::ofstream(script) << "# a player\nmove 0 0\nclick -640 480\nnonsense here\nkey esc\naltenter\n"
                           "minimize\nrestore\nactivate 0\ntext hi\nclose\n";
  // At 1280 x 960 one scene unit is one pixel: 0, 0 becomes 640, 480 and -640, 480 becomes 0, 0.
  SHeadlessWindow w(script.string(), 1280, 960);
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_MOUSEMOVE, 0, MakePointParam(640, 480)}}));
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_MOUSEMOVE, 0, MakePointParam(0, 0)},
                                                    {WM_LBUTTONDOWN, 1, MakePointParam(0, 0)}}));
  EXPECT_EQ(Ids(w.Frame()), (std::vector<uint32_t>{WM_LBUTTONUP}));
  // The bad line between the click and this key took no frame. Escape brings its character along
  // with the key press.
  EXPECT_EQ(Ids(w.Frame()), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(Ids(w.Frame()), (std::vector<uint32_t>{WM_KEYUP}));
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_SYSCOMMAND, SC_KEYMENU, 13}}));
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_SIZE, SIZE_MINIMIZED, 0}}));
  EXPECT_EQ(w.window.IsMinimized(), 1);
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_SIZE, SIZE_RESTORED, MakePointParam(1280, 960)}}));
  EXPECT_EQ(w.window.IsMinimized(), 0);
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_ACTIVATEAPP, 0, 0}}));
  // One text command delivers all its characters in a single frame, one WM_CHAR each.
  EXPECT_EQ(Ids(w.Frame()), (std::vector<uint32_t>{WM_CHAR, WM_CHAR}));
  int result = -1;
  EXPECT_EQ(Ids(w.Frame(&result)), (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(result, 3);
}

TEST(PlatformWindow, BringToFrontRequestRestoresAndRaisesTheWindow) {
  const testsupport::CTempFolder temp("qiv-platform-front");
  const std::filesystem::path& folder = temp.Path();
  ASSERT_EQ(ClaimSingleInstance(folder.wstring(), L"Varrowmere"), 1);
  const auto trace = folder / "trace.jsonl";
  ASSERT_TRUE(OpenTrace(trace.string()));
  SHeadlessWindow w;
  // The default handling of the system command minimises the window, so WM_SIZE follows within the
  // same frame.
  w.window.PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(w.Frame(), (std::vector<SWindowMessage>{{WM_SYSCOMMAND, SC_MINIMIZE, 0}, {WM_SIZE, SIZE_MINIMIZED, 0}}));
  // The signal goes to the test process itself. SIGUSR1 ends a process that has no handler for it,
  // so one must be installed by this point.
  ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
  // The restore comes first: by the time the procedure sees the request, the window is no longer
  // minimised.
  EXPECT_EQ(Ids(w.Frame()), (std::vector<uint32_t>{WM_SIZE, WM_QIV_BRINGTOFRONT}));
  EXPECT_EQ(w.window.IsMinimized(), 0);
  EXPECT_TRUE(w.Frame().empty());  // one request, one answer
  w.window.PostMessage(WM_QUIT, 0, 0);
  w.Frame();
  CloseTrace();
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"name\":\"bring_to_front\""), std::string::npos);
}

// The real window; runs only with a display (under Xvfb: xvfb-run -a ctest ...).
TEST(PlatformWindow, SdlWindowOpensSwitchesModeAndCloses) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  SEngineSettings s;
  s.mBackend = EBackend::SdlGl;
  OverrideEngineSettings(s);
  CWindowSystem window;
  SRecorder recorder;
  recorder.window = &window;
  gRecorder = &recorder;
  int full = 0;
  ASSERT_EQ(window.Init(L"QIV Class name", L"Varrowmere test", 106, 640, 480, full, RecordingProc, nullptr), 1);
  EXPECT_NE(window.GetNativeWindow(), nullptr);
  EXPECT_GE(window.GetPixelWidth(), 640);  // the drawable, at least the client size
  EXPECT_GT(window.GetDesktopWidth(), 0);
  EXPECT_FALSE(window.GetDisplayModes().empty());
  // A real window may receive any number of events from the desktop, so only the end of the pump
  // is ruled out here, not particular messages.
  for (int i = 0; i < 3; ++i) EXPECT_NE(window.PeekMessageWindow(), 3);
  full = 1;
  ASSERT_EQ(window.ReInit(800, 600, full, 1, nullptr), 1);
  EXPECT_EQ(window.IsFullScreen(), full);
  full = 0;
  ASSERT_EQ(window.ReInit(640, 480, full, 1, nullptr), 1);
  EXPECT_EQ(window.IsFullScreen(), 0);
  window.PostMessage(WM_CLOSE, 0, 0);
  int result = 0;
  // Other events may come before the close, so it gets up to three pumps, and the loop stops at
  // the first 3.
  for (int i = 0; i < 3 && result != 3; ++i) result = window.PeekMessageWindow();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(window.GetNativeWindow(), nullptr);
  // The recorder is a local of this test, and the pointer must not outlast it.
  gRecorder = nullptr;
}

namespace {
CInputSystem* gInput = nullptr;
// The input system sees each message before the default handling. Nothing is recorded here;
// gRecorder only supplies the window.
LRESULT InputProc(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  gInput->InputWindowProc(hwnd, message, wParam, lParam);
  return gRecorder->window->DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

// The road of a scripted click: window messages, the input system's latch, one frame pressed, one released.
TEST(PlatformWindow, ScriptedClickReachesTheInputSystemAsOneFrameClick) {
  SetSceneToScreenHook(nullptr);
  const testsupport::CTempFolder folder("qiv-platform-click");
  const auto script = folder.Path() / "click.txt";
  std::ofstream(script) << "click 320 -240\nwait 2\nkey esc\n";
  // Declared before the window, so the settings are reset after it is destroyed, also when an
  // ASSERT leaves the test early.
  const SScriptGiven scriptGiven;
  UseHeadless(script.string());
  CWindowSystem window;
  CInputSystem input;
  SRecorder recorder;
  recorder.window = &window;
  gRecorder = &recorder;
  gInput = &input;
  int full = 0;
  ASSERT_EQ(window.Init(L"c", L"t", 0, 800, 600, full, InputProc, nullptr), 1);
  ASSERT_EQ(input.Init(window.GetHWND()), 1);
  std::vector<std::string> seen;
  for (int frame = 0; frame < 6; ++frame) {
    // The pump must run before Update: it feeds the messages that Update then turns into this
    // frame's button and key state.
    window.PeekMessageWindow();
    input.Update();
    std::string s;
    // The second argument picks the state asked for: 1 just pressed, 2 held, 4 just released.
    if (input.IsButton(0, 1)) s += "down ";
    if (input.IsButton(0, 2)) s += "held ";
    if (input.IsButton(0, 4)) s += "up ";
    if (input.IsVKey(VK_ESCAPE, 1)) s += "esc ";
    seen.push_back(s);
  }
  // Frame 0 presses and frame 1 releases, frames 2 and 3 are waited, frame 4 presses Escape and
  // frame 5 lets it go, so the press is seen in one frame only.
  EXPECT_EQ(seen, (std::vector<std::string>{"down held ", "up ", "", "", "esc ", ""}));
  // 400 + 320 * 800 / 1280 = 600 and 300 + 240 * 600 / 960 = 450; the position remains after the
  // click is over.
  EXPECT_EQ(input.GetMouseX(), 600);
  EXPECT_EQ(input.GetMouseY(), 450);
  gInput = nullptr;
  gRecorder = nullptr;
}
