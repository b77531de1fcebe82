// The window-size ladder, the render parameters and the 2D interface space.
#include <gtest/gtest.h>

#include "AppSetting.h"

namespace {
// The reset comes first so that it cannot undo the values set after it; a test that needs display
// modes fills gDisplayModeList after this call. The taskbar only shortens the work area: 1080
// lines with a taskbar of 40 leave 1040.
void SetDesktop(int w, int h, int taskbarBottom) {
  ResetDisplayGlobals();
  gDesktopWidth = w;
  gDesktopHeight = h;
  gWorkArea = {0, 0, w, h - taskbarBottom};
  gDpiScaleX = gDpiScaleY = 1.0f;
}

SRenderParams Params(int full, int w, int h, int wide) {
  SRenderParams p;
  p.mFullScreen = full;
  p.mWidth = w;
  p.mHeight = h;
  p.mWide = wide;
  return p;
}
}  // namespace

TEST(WindowedSize, ClimbsDownTheLadderUntilTheWindowFits) {
  // The third row is 0.8 of 1280 by 1024, which is 1024 by 819.2, without the fraction. In the
  // second, 600 lines at the desktop's shape give 600 * 1366 / 768 = 1067. In the last, the
  // taskbar leaves only 560 lines, and 0 by 0 stands for no fitting size.
  const struct {
    int desktopW, desktopH, taskbar;
    int w, h;
  } cases[] = {
      {1920, 1080, 40, 1280, 960},  // room for the design size with its frame
      {1366, 768, 40, 1067, 600},   // 0.8 of the desktop is too tall; 600 lines fit
      {1280, 1024, 40, 1024, 819},  // 1280 plus the frame is too wide; 0.8 of the desktop fits
      {1024, 768, 40, 800, 600},    // nothing larger fits
      {800, 600, 40, 0, 0},         // not even 800 by 600
  };
  for (const auto& c : cases) {
    SetDesktop(c.desktopW, c.desktopH, c.taskbar);
    ChooseWindowedSize();
    EXPECT_EQ(gWindowMode.mWidth, c.w) << c.desktopW << "x" << c.desktopH;
    EXPECT_EQ(gWindowMode.mHeight, c.h) << c.desktopW << "x" << c.desktopH;
  }
}

TEST(RenderParams, WindowedWithoutAFittingSizeBecomesFullScreenAtTheDesktopSize) {
  SetDesktop(800, 600, 40);
  gDisplayModeList = {{800, 600, {60, 75}}, {1024, 768, {60}}};
  // Leaves gWindowMode at 0 by 0, as in the last row of the ladder above, which is what turns the
  // windowed request below into full screen.
  ChooseWindowedSize();
  SRenderParams p = Params(0, 0, 0, 0);
  ASSERT_TRUE(InitRenderParams(p));
  EXPECT_EQ(p.mFullScreen, 1);
  EXPECT_EQ(p.mWidth, 800);
  EXPECT_EQ(p.mRefreshRate, 75);  // the last rate of the entry
}

TEST(RenderParams, AnUnknownFullScreenSizeFallsBackToTheDesktopOrFails) {
  SetDesktop(1024, 768, 40);
  gDisplayModeList = {{1024, 768, {}}};
  SRenderParams p = Params(1, 1600, 1200, 0);
  ASSERT_TRUE(InitRenderParams(p));
  EXPECT_EQ(p.mWidth, 1024);
  EXPECT_EQ(p.mRefreshRate, 60);  // no rates listed
  // Now neither the requested size nor the 1024 by 768 desktop is listed, so there is nothing to
  // fall back to.
  gDisplayModeList = {{640, 480, {60}}};
  // Built again because the first call changed p to the desktop size.
  p = Params(1, 1600, 1200, 0);
  EXPECT_FALSE(InitRenderParams(p));
}

TEST(Interface2DSpace, FollowsTheModeAndTheDesktop) {
  // Full screen at 1920 by 1080 keeps 768 lines and gets 768 * 1920 / 1080 = 1365.33, cut to 1365;
  // with the wide flag the width is 1280.
  const struct {
    int desktopW, desktopH;
    SRenderParams p;
    float w, h;
  } cases[] = {
      {1920, 1080, Params(0, 800, 600, 0), 1024, 768},
      {1280, 1024, Params(1, 1280, 1024, 0), 1280, 1024},
      {1280, 1024, Params(1, 1280, 1024, 1), 1280, 960},
      {1920, 1080, Params(1, 1920, 1080, 0), 1365, 768},
      {1920, 1080, Params(1, 1920, 1080, 1), 1280, 768},
      {1920, 1080, Params(0, 1280, 960, 0), 1280, 960},
      {1366, 768, Params(0, 1067, 600, 0), 1280, 768},
  };
  for (const auto& c : cases) {
    SetDesktop(c.desktopW, c.desktopH, 0);
    float w = 0, h = 0;
    Calculate2DSize(w, h, c.p);
    // The comparison is exact although these are floats, so an uncut 1365.33 would fail.
    EXPECT_EQ(w, c.w) << c.p.mWidth << "x" << c.p.mHeight << " full " << c.p.mFullScreen << " wide " << c.p.mWide;
    EXPECT_EQ(h, c.h) << c.p.mWidth << "x" << c.p.mHeight << " full " << c.p.mFullScreen << " wide " << c.p.mWide;
  }
}
