// CButton: up to three scene objects and a touch zone made into a push button (normal, hover and pressed
// looks, a fading highlight), polled each frame. The buttons of the program share one game core for the input
// and one hover per frame: the owner calls ResetHover once a frame before it updates its buttons.
#pragma once

namespace qivgame {
class CGameCore;
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CButton {
 public:
  CButton();
  virtual ~CButton() = default;

  void Reset();
  // The objects and the zone belong to the back.
  void SetObject(qivgame::CStaticObject3D* object) { mObject = object; }
  void SetHoverObject(qivgame::CStaticObject3D* object) { mHoverObject = object; }
  void SetPressedObject(qivgame::CStaticObject3D* object) { mPressedObject = object; }
  void SetZone(qivgame::CTriangleObject3D* zone) { mZone = zone; }
  void SetCursorChange(int on) { mCursorChange = on; }
  void Update(float dt, qivgame::CMouseCursor* cursor);
  void Render();
  // The button went down in this update.
  bool IsPressed() const { return mState == 2 && (mPrevState == 0 || mPrevState == 1); }
  // The button came up over its zone in this update.
  bool IsClicked() const { return mPrevState == 2 && (mState == 0 || mState == 1); }
  int GetState() const { return mState; }
  float GetHighlight() const { return mHighlight; }

  static void SetGameCore(qivgame::CGameCore* core) { gButtonGameCore = core; }
  static void ResetHover() { gButtonHoverTaken = 0; }

 private:
  qivgame::CStaticObject3D* mObject = nullptr;
  qivgame::CStaticObject3D* mHoverObject = nullptr;
  qivgame::CStaticObject3D* mPressedObject = nullptr;
  qivgame::CTriangleObject3D* mZone = nullptr;
  int mPrevState = 0;
  int mState = 0;  // 0 normal, 1 hover, 2 pressed
  int mHovered = 0;
  int mCursorChange = 1;
  float mHighlight = 0;

  static qivgame::CGameCore* gButtonGameCore;
  static int gButtonHoverTaken;
};
