// Spin objects: a scene object turned about its vertical axis by dragging it round with the mouse
// (CSpinObj), and one that snaps to the nearest of its stop angles when released (CStickySpinObj). Two
// class-wide flags keep one drag and one hover at a time across every spin object of the program; the owner
// calls ResetHover once a frame before it updates its spin objects, and ResetDragFlags when it resets its
// puzzle ("a_back_start"), so that leaving a scene in the middle of a drag never freezes the others.
#pragma once
#include <vector>

#include "qivmath/Math.h"

namespace qivgame {
class CBaseGeometryObject;
class CGameCore;
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

namespace concrete {
// A scene-plane object's angle about the depth axis, counter-clockwise on screen (X right, Z up), 0 as the
// scene file places it: the angle whose direction is (cos a, 0, sin a). The engine turns objects by their Y
// angle, which runs the other way; these keep the puzzles' angles and the drawn turn one thing.
float PlaneAngle(const qivgame::CBaseGeometryObject* object);
void SetPlaneAngle(qivgame::CBaseGeometryObject* object, float a);
void TurnPlane(qivgame::CBaseGeometryObject* object, float delta);
}  // namespace concrete

class CSpinObj {
 public:
  explicit CSpinObj(qivgame::CGameCore* core);
  virtual ~CSpinObj() = default;

  virtual void SetGameCore(qivgame::CGameCore* core) { mCore = core; }
  // Clears the drag, the hover and the highlight (the class-wide flags stay).
  virtual void Reset();
  // With it on the grab point is taken 50 units below the cursor (the cursor shows above the piece).
  virtual void SetCursorOffset(int on) { mCursorOffset = on; }
  virtual void SetAngle(float a);
  // atan2 of the object's direction in the X-Z plane; 0 without an object.
  virtual float GetAngle() const;
  virtual void SetObject(qivgame::CStaticObject3D* object) { mObject = object; }
  virtual void SetZone(qivgame::CTriangleObject3D* zone) { mZone = zone; }
  virtual void SetRotateZone(int on) { mRotateZone = on; }
  virtual int GetRotateZone() const { return mRotateZone; }
  virtual void SetOffset(float x, float y, float z) { mOffset = {x, y, z}; }
  virtual void Update(float dt, qivgame::CMouseCursor* cursor);
  // The object, then the object again as an overlay with the highlight alpha.
  virtual void Render();

  bool IsHovered() const { return mHovered != 0; }
  float GetHighlight() const { return mHighlight; }
  qivgame::CStaticObject3D* GetObject() const { return mObject; }

  static void ResetHover() { gSpinHoverTaken = 0; }
  static void ResetDragFlags() {
    gSpinDragging = 0;
    gSpinHoverTaken = 0;
  }
  static int IsAnyDragging() { return gSpinDragging; }

 protected:
  // The object's and the cursor's points in the X-Z plane (y 0), the cursor's with the offset applied.
  qivmath::Vec3 ObjectPoint() const;
  qivmath::Vec3 GrabPoint(const qivgame::CMouseCursor& cursor) const;
  void ApplyAngle(float a);

  qivgame::CGameCore* mCore = nullptr;  // not owned
  qivgame::CStaticObject3D* mObject = nullptr;  // the back's
  qivgame::CTriangleObject3D* mZone = nullptr;  // the back's
  int mRotateZone = 0;
  int mCursorOffset = 0;
  int mDragging = 0;
  int mHovered = 0;
  float mRadius = 0;
  float mHighlight = 0;
  qivmath::Vec3 mOffset{};
  float mLastAngle = 0;
  float mCurAngle = 0;
  float mDeltaAngle = 0;

  static int gSpinDragging;
  static int gSpinHoverTaken;
};

class CStickySpinObj : public CSpinObj {
 public:
  explicit CStickySpinObj(qivgame::CGameCore* core);

  // Also stops a running snap move.
  void Reset() override;
  void Update(float dt, qivgame::CMouseCursor* cursor) override;

  int IsDragging() const { return mDragging; }
  bool IsSettled() const { return mSnapT <= 0; }
  void SetBaseAngle(float a) { mBaseAngle = a; }
  float GetBaseAngle() const { return mBaseAngle; }
  void SetSnapSpeed(float speed) { mSnapSpeed = speed; }
  void ClearStops() { mStops.clear(); }
  // A stop angle relative to the base angle, wrapped once into [-pi, pi].
  void AddStop(float a);
  // The stop nearest to the relative angle by the plain difference (the first of equals); 0 without one.
  virtual float NearestStop(float a) const;
  // Starts the eased snap move from the relative angle `from` to `to`, ending a drag first.
  void StartSnap(float from, float to);
  // The object's angle relative to the base angle, wrapped once into [-pi, pi].
  float RelativeAngle() const;
  const std::vector<float>& Stops() const { return mStops; }

 protected:
  void ApplyRelative(float a) { ApplyAngle(a + mBaseAngle); }

  std::vector<float> mStops;
  float mSnapT = 0;
  float mSnapSpeed = 3.0f;
  float mSnapTo = 0;
  float mBaseAngle = 1.5707964f;
  int mWasDragging = 0;
};
