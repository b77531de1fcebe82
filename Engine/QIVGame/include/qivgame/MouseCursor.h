// CMouseCursor: the game's mouse cursor. Its shapes come from a small XML file ("Data\Cursors\Cursors.xml":
// <Cursors Default="name"><Cursor Name Number Texture HotX HotY Width Height Frames FrameRate System/>
// ...</Cursors>). It follows the mouse pixel and gives its point in scene space through the core's camera; a
// shape set with SetCursor holds for the current frame only and falls back to the default shape after the
// cursor is drawn. A shape of several frames ("Frames", a strip of equal pictures side by side) runs at
// "FrameRate" frames a second on the time Update gives it.
//
// The player may choose the system cursor. Shapes marked System="1" (the plain pointer) are then left to
// the system cursor and only the cursor's hint is drawn; any other shape (a hand, an item) is the game's
// own for as long as it is set, and the system cursor hides meanwhile: IsTempCursorSystem says which.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivgame/Types.h"
#include "qivmath/Math.h"

namespace qivcore {
class CTexture;
}

namespace qivgame {

struct SCursorShape {
  std::wstring mName;
  int mNumber = 0;
  std::wstring mTexture;
  float mHotX = 0, mHotY = 0;   // the hot spot in the picture's pixels, from the top left
  float mWidth = 32, mHeight = 32;
  int mFrames = 1;           // pictures in the strip
  float mFrameRate = 10.0f;  // frames a second
  bool mSystem = false;      // the system cursor may stand in for this shape
};

class CMouseCursor {
public:
  explicit CMouseCursor(CGameCore* core);
  ~CMouseCursor();
  CMouseCursor(const CMouseCursor&) = delete;
  CMouseCursor& operator=(const CMouseCursor&) = delete;

  // Reads the shapes. Returns 1, or E_FAIL (logged) when the file is missing or broken or has no shape.
  HRESULT Load(const wchar_t* file);

  // The cursor's point in scene space: in the 2D interface space (y = 0) with 1, on the plane y = 0 seen
  // through the camera with 0. Without a known mouse position: the last point set or the centre.
  qivmath::Vec3 GetPosition3D(int space2D = 1) const;
  // Where the left or right button (0, 1) went down (state 1) or came up (state 4) in the frame that shows
  // it, in the same spaces: a quick hand may be elsewhere by then. GetPosition3D when it did neither.
  qivmath::Vec3 GetButtonPosition3D(int button, int state, int space2D = 1) const;
  // Moves the cursor to a scene point; it stays there until the mouse moves.
  void SetPosition3D(const qivmath::Vec3& point, int space2D = 1);
  // The cursor in back-buffer pixels.
  qivmath::Vec2 GetPosition() const;
  void SetPositionPixel(float x, float y);
  // Non-zero while the mouse lies inside the back buffer.
  int IsWindow() const;
  // Takes the mouse's position for this frame: a position set by the program gives way once the mouse has
  // moved. Called once a frame before anything reads the cursor.
  void UpdatePosition();
  // Advances the animated shapes by dt seconds (negative times count as 0).
  void Update(float dt);

  // The shape for this frame, by name or number; an unknown shape keeps the default (logged once each).
  void SetCursor(const wchar_t* name, int flags);
  void SetCursor(int number, int flags);
  const SCursorShape* GetCurrentShape() const;
  // The hint marker drawn beside the cursor this frame (style names a text style; flags are kept).
  void SetHint(const qivmath::Vec3& position, const wchar_t* style, const wchar_t* text, int show, int flags);
  const std::wstring& GetHintText() const { return mHintText; }

  void SetVisible(int visible) { mVisible = visible; }
  int GetVisible() const { return mVisible; }
  // 1: the system cursor shows (the platform's, over the window); 0: Render draws the shape's picture.
  void SetWindowsCursor(int on) { mWindowsCursor = on; }
  int GetWindowsCursor() const { return mWindowsCursor; }
  // 1 while the system-cursor mode is on and this frame's shape may be shown as the system cursor (the
  // caller then shows the system cursor and draws only the hint); 0 while the game draws the shape itself.
  // After Render it answers for the shape that was drawn.
  int IsTempCursorSystem() const;
  // The frame of the shape's strip drawn now (0 for a still shape).
  int GetCurrentFrame() const;

  // Draws the cursor (and its hint), then returns the shape to the default for the next frame.
  HRESULT Render();
  // Draws only the hint (the system cursor stands in for the picture), then returns the shape to the
  // default as Render does.
  HRESULT RenderHint();

private:
  const SCursorShape* FindShape(const wchar_t* name) const;
  // Draws the shape's picture with its hot spot on the pixel; false when it cannot be drawn now.
  bool DrawPicture(const SCursorShape& shape, const qivmath::Vec2& pixel);
  bool MousePixel(float& x, float& y) const;
  // A back-buffer pixel in the 2D interface space (1) or on the plane y = 0 through the camera (0).
  qivmath::Vec3 PixelToScene(const qivmath::Vec2& px, int space2D) const;
  void DrawHint();
  void EndFrame();

  CGameCore* mCore = nullptr;  // not owned
  std::vector<SCursorShape> mShapes;
  size_t mDefault = 0;
  size_t mCurrent = 0;
  size_t mDrawn = 0;             // the shape of the last drawn frame
  bool mDrawnSinceSet = false;   // Render ran after the last SetCursor
  float mAnimTime = 0;
  int mVisible = 1;
  int mWindowsCursor = 0;
  // A position set by the program holds while the mouse stays at the pixel it was at.
  bool mHasSetPosition = false;
  qivmath::Vec2 mSetPixel{}, mMouseAtSet{};
  std::wstring mHintText, mHintStyle;
  qivmath::Vec3 mHintPosition{};
  std::vector<std::wstring> mUnknownShapes;  // logged once each
  std::map<std::wstring, std::unique_ptr<qivcore::CTexture>> mPictures;  // null: failed to load (logged once)
};

}  // namespace qivgame
