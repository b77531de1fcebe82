// Input states a test drives frame by frame in place of the platform's: the engine tests' left button with its
// went-down / held / released states and typed text, and the scene player's hand (a click lasts a frame).
#pragma once
#include <string>

#include "qivgame/InputState.h"
#include "qivmath/Math.h"

namespace gametest {

// The left button's went-down / held / released states, the mouse pixel and typed text.
class CScriptedInput final : public qivgame::IInputState {
 public:
  bool IsButton(int button, int state) const override {
    if (button != 0) return false;
    return ((state & 1) && mDown) || ((state & 2) && mHeld) || ((state & 4) && mReleased);
  }
  bool IsVKey(int, int) const override { return false; }
  bool GetMousePixel(float& x, float& y) const override {
    x = mX;
    y = mY;
    return mKnown;
  }
  bool GetButtonPixel(int button, int state, float& x, float& y) const override {
    const bool down = button == 0 && (state & 1) && mDown && mHasPressPixel;
    const bool up = button == 0 && (state & 4) && mReleased && mHasReleasePixel;
    x = down ? mPressX : up ? mReleaseX : mX;
    y = down ? mPressY : up ? mReleaseY : mY;
    return down || up;
  }
  std::wstring GetTypedText() const override { return mTyped; }

  // A press or release this frame at a pixel of its own: the mouse has moved on since (MoveTo after it).
  void PressAt(float x, float y) {
    Press();
    mPressX = x, mPressY = y, mHasPressPixel = true;
  }
  void ReleaseAt(float x, float y) {
    Release();
    mReleaseX = x, mReleaseY = y, mHasReleasePixel = true;
  }

  void MoveTo(float x, float y) {
    mX = x;
    mY = y;
    mKnown = true;
  }
  void Press() { mDown = mHeld = true, mReleased = false; }
  void Release() { mDown = mHeld = false, mReleased = true; }
  void NextFrame() { mDown = mReleased = mHasPressPixel = mHasReleasePixel = false, mTyped.clear(); }

  float mX = 0, mY = 0;
  float mPressX = 0, mPressY = 0, mReleaseX = 0, mReleaseY = 0;
  bool mHasPressPixel = false, mHasReleasePixel = false;
  bool mKnown = false, mDown = false, mHeld = false, mReleased = false;
  std::wstring mTyped;
};

}  // namespace gametest

namespace scenetest {

// The player's hand: where the mouse is, and a click: the left button goes down in one frame and comes up
// in the next.
class CPlayerInput : public qivgame::IInputState {
 public:
  bool IsButton(int button, int state) const override {
    return button == 0 && (((state & 1) && mPressed) || ((state & 2) && mPressed) || ((state & 4) && mReleased));
  }
  bool IsVKey(int, int) const override { return false; }
  bool GetMousePixel(float& x, float& y) const override {
    x = mPixel.x;
    y = mPixel.y;
    return true;
  }
  std::wstring GetTypedText() const override { return {}; }
  qivmath::Vec2 mPixel{400, 300};
  bool mPressed = false;
  bool mReleased = false;
};

}  // namespace scenetest
