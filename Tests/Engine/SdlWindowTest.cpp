// The sdlgl window on a real display: where a full-screen window stands when no window manager places it.
// Skipped without a display (the test suite runs under a virtual one).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "../../Engine/QIVCore/src/platform/WindowDevice.h"

using namespace qivcore;

namespace {

// Where the X server has the window's top-left pixel: SDL's own idea of the position is what it asked for.
void ScreenCorner(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  XSync(display, False);
  ::Window child = 0;
  XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

}  // namespace

TEST(SdlWindow, AFullScreenWindowCoversTheDisplayFromItsCorner) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::unique_ptr<IWindowDevice> window = CreateSdlWindowDevice();
  bool fullScreen = true;
  ASSERT_TRUE(window->Create(L"Varrowmere test", 640, 480, fullScreen));
  // A virtual display that many tests share can refuse one more client; SDL then opens its window elsewhere,
  // and there is no X window to measure.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") {
    window->Destroy();
    GTEST_SKIP() << "SDL did not open the window on the X display (video driver " << (driver ? driver : "none") << ")";
  }
  ASSERT_TRUE(fullScreen);
  auto* sdl = static_cast<SDL_Window*>(window->NativeWindow());
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  int x = -1, y = -1;
  ScreenCorner(sdl, x, y);
  EXPECT_EQ(x, display.x);
  EXPECT_EQ(y, display.y);

  // Back to a window and into full screen again, as Alt+Enter does.
  fullScreen = false;
  ASSERT_TRUE(window->Resize(640, 480, fullScreen));
  fullScreen = true;
  ASSERT_TRUE(window->Resize(640, 480, fullScreen));
  ScreenCorner(sdl, x, y);
  EXPECT_EQ(x, display.x);
  EXPECT_EQ(y, display.y);
  window->Destroy();
}
