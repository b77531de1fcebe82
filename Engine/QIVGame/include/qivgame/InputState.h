// What the cursor and the GUI read of the input in a frame. The game core gives one that reads the
// platform's input system; a scripted run or a test may put its own in its place.
#pragma once
#include <string>

namespace qivgame {

class IInputState {
public:
  virtual ~IInputState() = default;
  // Button 0 left, 1 right; state 1 went down this frame, 2 held, 4 released this frame.
  virtual bool IsButton(int button, int state) const = 0;
  // Key code (27 Escape, 13 Enter...); state 1 went down this frame.
  virtual bool IsVKey(int key, int state) const = 0;
  // The mouse in back-buffer pixels. False when the position is not known.
  virtual bool GetMousePixel(float& x, float& y) const = 0;
  // Where button went down (state 1) or came up (state 4) in the frame that shows it, in back-buffer pixels:
  // a quick hand has moved on by then. False when it did neither this frame, with the mouse pixel as
  // GetMousePixel gives it (also all an input without such places gives).
  virtual bool GetButtonPixel(int button, int state, float& x, float& y) const {
    (void)button;
    (void)state;
    (void)GetMousePixel(x, y);
    return false;
  }
  // The characters typed this frame, in order (edit boxes read it).
  virtual std::wstring GetTypedText() const = 0;
};

}  // namespace qivgame
