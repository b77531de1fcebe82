// The input system's latching: presses and releases between two updates become one settled frame each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qivcore/InputSystem.h"
#include "qivcore/WinTypes.h"

using namespace qivcore;

namespace {

HWND FakeWindow() {
  static int dummy;
  return reinterpret_cast<HWND>(&dummy);
}

// One frame of input: the messages that arrive before the update, then the states seen after it.
struct SFrame {
  std::vector<uint32_t> messages;
  bool wentDown, held, released;
};

struct SLatchCase {
  const char* name;
  std::vector<SFrame> frames;
};

}  // namespace

TEST(PlatformInput, LatchesLeftButtonTransitionsFrameByFrame) {
  const std::vector<SLatchCase> cases = {
      {"press, hold, release",
       {{{WM_LBUTTONDOWN}, true, true, false}, {{}, false, true, false}, {{WM_LBUTTONUP}, false, false, true},
        {{}, false, false, false}}},
      // A click shorter than a frame: pressed in one frame, released in the next.
      {"click within one frame",
       {{{WM_LBUTTONDOWN, WM_LBUTTONUP}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
      // Released and pressed again between two updates: the release first, the new press one frame later.
      {"release and press again",
       {{{WM_LBUTTONDOWN}, true, true, false}, {{WM_LBUTTONUP, WM_LBUTTONDOWN}, false, false, true},
        {{}, true, true, false}}},
      {"release without a press is nothing", {{{WM_LBUTTONUP}, false, false, false}}},
      {"a second press while held is nothing",
       {{{WM_LBUTTONDOWN}, true, true, false}, {{WM_LBUTTONDOWN}, false, true, false}}},
      {"two clicks in one frame take two frames each",
       {{{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}, true, true, false},
        {{}, false, false, true},
        {{}, true, true, false},
        {{}, false, false, true},
        {{}, false, false, false}}},
  };
  for (const SLatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    CInputSystem input;
    ASSERT_EQ(input.Init(FakeWindow()), 1);
    int frame = 0;
    for (const SFrame& f : c.frames) {
      SCOPED_TRACE(frame++);
      for (const uint32_t m : f.messages) input.InputWindowProc(FakeWindow(), m, 0, MakePointParam(10, 20));
      input.Update();
      EXPECT_EQ(input.IsButton(0, 1), f.wentDown);
      EXPECT_EQ(input.IsButton(0, 2), f.held);
      EXPECT_EQ(input.IsButton(0, 4), f.released);
      EXPECT_FALSE(input.IsButton(1, 1 | 2 | 4));  // the right button saw nothing
    }
  }
}

TEST(PlatformInput, KeysTextAndMouseSettleAtTheUpdate) {
  CInputSystem input;
  ASSERT_EQ(input.Init(FakeWindow()), 1);
  input.InputWindowProc(FakeWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
  input.InputWindowProc(FakeWindow(), WM_CHAR, 'h', 1);
  input.InputWindowProc(FakeWindow(), WM_CHAR, 0x416, 1);
  input.InputWindowProc(FakeWindow(), WM_RBUTTONDOWN, 0, MakePointParam(300, 200));
  EXPECT_FALSE(input.IsVKey(VK_ESCAPE, 1));  // nothing shows before the update
  input.Update();
  EXPECT_TRUE(input.IsVKey(VK_ESCAPE, 1));
  EXPECT_TRUE(input.IsButton(1, 1));
  EXPECT_EQ(input.GetTypedText(), L"h\u0416");
  EXPECT_EQ(input.GetMouseX(), 300);
  EXPECT_EQ(input.GetMouseY(), 200);

  // An auto-repeat (bit 30) is not a new press; the text of the frame is gone at the next update.
  input.InputWindowProc(FakeWindow(), WM_KEYDOWN, VK_ESCAPE, 1 | (LPARAM{1} << 30));
  input.Update();
  EXPECT_FALSE(input.IsVKey(VK_ESCAPE, 1));
  EXPECT_TRUE(input.IsVKey(VK_ESCAPE, 2));
  EXPECT_TRUE(input.GetTypedText().empty());
  input.InputWindowProc(FakeWindow(), WM_KEYUP, VK_ESCAPE, 1);
  input.Update();
  EXPECT_TRUE(input.IsVKey(VK_ESCAPE, 4));
  EXPECT_FALSE(input.IsVKey(1000, 1));  // out of range is simply false
  EXPECT_FALSE(input.IsButton(7, 1));
}

TEST(PlatformInput, ClearingForgetsWhatTheFrameShouldNotSeeAgain) {
  CInputSystem input;
  ASSERT_EQ(input.Init(FakeWindow()), 1);
  input.InputWindowProc(FakeWindow(), WM_LBUTTONDOWN, 0, 0);
  input.Update();
  input.ClearStateButtons();
  EXPECT_FALSE(input.IsButton(0, 1));
  EXPECT_TRUE(input.IsButton(0, 2));  // the button is still down

  input.ClearAllState();
  EXPECT_FALSE(input.IsButton(0, 2));
  // The release of a button that was cleared away is not reported.
  input.InputWindowProc(FakeWindow(), WM_LBUTTONUP, 0, 0);
  input.Update();
  EXPECT_FALSE(input.IsButton(0, 4));

  // Messages of another window are not read.
  int other;
  input.InputWindowProc(reinterpret_cast<HWND>(&other), WM_LBUTTONDOWN, 0, 0);
  input.Update();
  EXPECT_FALSE(input.IsButton(0, 1));
  EXPECT_LT(CInputSystem().Init(nullptr), 0);
}

// A press and a pull within one frame, then a pull and a release: the frames that show the press and the
// release give where each happened, while the mouse is already further on.
TEST(PlatformInput, APressAndAReleaseKeepWhereTheyHappened) {
  CInputSystem input;
  ASSERT_EQ(input.Init(FakeWindow()), 1);
  int x = 0, y = 0;
  input.InputWindowProc(FakeWindow(), WM_MOUSEMOVE, 0, MakePointParam(100, 50));
  input.InputWindowProc(FakeWindow(), WM_LBUTTONDOWN, 0, MakePointParam(100, 50));
  input.InputWindowProc(FakeWindow(), WM_MOUSEMOVE, 0, MakePointParam(70, 80));
  input.Update();
  EXPECT_EQ(input.GetMouseX(), 70);
  EXPECT_TRUE(input.GetButtonPixel(0, CInputSystem::kWentDown, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_FALSE(input.GetButtonPixel(0, CInputSystem::kReleased, x, y));
  EXPECT_EQ(x, 70);  // the mouse, for a release that did not happen
  EXPECT_FALSE(input.GetButtonPixel(1, CInputSystem::kWentDown, x, y));

  input.InputWindowProc(FakeWindow(), WM_MOUSEMOVE, 0, MakePointParam(40, 80));
  input.InputWindowProc(FakeWindow(), WM_LBUTTONUP, 0, MakePointParam(40, 80));
  input.InputWindowProc(FakeWindow(), WM_MOUSEMOVE, 0, MakePointParam(5, 90));
  input.Update();
  EXPECT_FALSE(input.GetButtonPixel(0, CInputSystem::kWentDown, x, y));
  EXPECT_TRUE(input.GetButtonPixel(0, CInputSystem::kReleased, x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 80);

  // A click within one frame: the press in this frame, the release in the next, each at its own place.
  input.InputWindowProc(FakeWindow(), WM_LBUTTONDOWN, 0, MakePointParam(10, 10));
  input.InputWindowProc(FakeWindow(), WM_LBUTTONUP, 0, MakePointParam(12, 11));
  input.Update();
  EXPECT_TRUE(input.GetButtonPixel(0, CInputSystem::kWentDown, x, y));
  EXPECT_EQ(x, 10);
  input.Update();
  EXPECT_TRUE(input.GetButtonPixel(0, CInputSystem::kReleased, x, y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 11);
  // A frame's press cleared away has no place.
  input.InputWindowProc(FakeWindow(), WM_LBUTTONDOWN, 0, MakePointParam(1, 1));
  input.Update();
  input.ClearStateButtons();
  EXPECT_FALSE(input.GetButtonPixel(0, CInputSystem::kWentDown, x, y));
}
