// Clearing the states of one mouse button, so that a click that opened something does not reach it.
#include <gtest/gtest.h>

#include "qivcore/InputSystem.h"
#include "qivcore/WinTypes.h"

using namespace qivcore;

namespace {
HWND Window() { return reinterpret_cast<HWND>(0x1234); }
}  // namespace

TEST(InputButton, ClearingOneButtonLeavesTheOtherAndTheOtherStates) {
  CInputSystem input;
  ASSERT_EQ(input.Init(Window()), 1);
  input.InputWindowProc(Window(), WM_LBUTTONDOWN, 0, 0);
  input.InputWindowProc(Window(), WM_RBUTTONDOWN, 0, 0);
  input.Update();
  input.ClearStateButton(0, CInputSystem::kWentDown | CInputSystem::kReleased);
  EXPECT_FALSE(input.IsButton(0, 1));
  EXPECT_TRUE(input.IsButton(0, 2));  // still held
  EXPECT_TRUE(input.IsButton(1, 1));  // the right button is untouched
  input.ClearStateButton(5, 7);       // no such button: nothing happens
  input.ClearStateButton(-1, 7);

  // The release in a later frame is still seen; clearing it hides it for that frame only.
  input.InputWindowProc(Window(), WM_LBUTTONUP, 0, 0);
  input.Update();
  EXPECT_TRUE(input.IsButton(0, 4));
  input.ClearStateButton(0, CInputSystem::kReleased);
  EXPECT_FALSE(input.IsButton(0, 4));
  input.Update();
  EXPECT_FALSE(input.IsButton(0, 4));
}

TEST(InputButton, ClearingTheHeldStateConsumesThePressUntilTheNextOne) {
  CInputSystem input;
  ASSERT_EQ(input.Init(Window()), 1);
  input.InputWindowProc(Window(), WM_LBUTTONDOWN, 0, 0);
  input.Update();
  input.ClearStateButton(0, CInputSystem::kWentDown | CInputSystem::kHeld);
  EXPECT_FALSE(input.IsButton(0, 1 | 2));
  input.Update();
  EXPECT_FALSE(input.IsButton(0, 2));  // the button is still down, but this press is used up
  input.InputWindowProc(Window(), WM_LBUTTONUP, 0, 0);
  input.InputWindowProc(Window(), WM_LBUTTONDOWN, 0, 0);
  input.Update();
  EXPECT_TRUE(input.IsButton(0, 4));  // its release shows
  input.Update();
  EXPECT_TRUE(input.IsButton(0, 1 | 2));  // and the next press counts again
}
