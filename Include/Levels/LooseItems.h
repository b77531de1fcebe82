// CLooseItems: a field of loose items that the player shoves with a flick of the mouse: each item slides
// with friction and bounces off (or stops at) a boundary of points. The raking scene and the floating pool
// share this physics with their own constants (SLooseRules). Motion runs in fixed ticks of 0.01 s. The
// boundary is a closed line of points: the point before the first is the last.
#pragma once
#include <string>
#include <vector>

#include "qivmath/Math.h"

namespace qivgame {
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

struct SLooseItem {
  qivmath::Vec3 mForce{};     // the push; decays every tick
  qivmath::Vec3 mVelocity{};  // the drift that moves the item
  qivmath::Vec3 mPosition{};
  qivgame::CStaticObject3D* mModel = nullptr;
  qivgame::CTriangleObject3D* mZone = nullptr;
  int mGrabbed = 0;
  qivmath::Vec3 mGrabPoint{};
  int mBounce = 1;    // 0: stops dead at the boundary
  float mSizeSq = 0;  // the squared x-z diagonal of the model's box: the reach of the boundary test

  // Keeps the model and takes its position and size; the model is drawn in the scene's space.
  void SetModel(qivgame::CStaticObject3D* model);
  void Reset();
  void Place();  // model and zone to the item's position
};

struct SLooseRules {
  float mPushScale;           // force per unit of mouse movement
  float mPushLimit;           // the largest x and z of a push
  int mNeighbours;            // items within reach a shove pushes along
  float mRestDriftSq;         // a drift below it stops (0: never)
  bool mBounceNeedsPush;      // the boundary is tested only while the push lasts
  int mWalkFirst, mWalkStop;  // boundary points walked: from mWalkFirst while i < count - mWalkStop
  int mNearStep, mFarStep;    // the walk's step after a near miss and past a far point
  bool mHasInside;            // an item whose box lies in mInside is not tested
  float mInside[4];           // min x, max x, min z, max z
  const wchar_t* mPushSound;  // "<name>_1" to "<name>_5"
};

class CLooseItems {
 public:
  explicit CLooseItems(const SLooseRules& rules, int count) : mRules(rules), mItems(static_cast<size_t>(count)) {}

  std::vector<SLooseItem>& Items() { return mItems; }
  const std::vector<SLooseItem>& Items() const { return mItems; }
  std::vector<qivmath::Vec3>& Boundary() { return mBoundary; }
  // Takes the boundary from a point file ("file", "name"); false (and no boundary) when it does not load.
  bool LoadBoundary(const std::wstring& file, const std::wstring& name);

  void ResetAll();
  // Fixed ticks for the frame's time (the remainder carries over to the next frame).
  void TickFixed(float dt);
  void Tick(SLooseItem& item, float h);
  // Grab, release and shove for every item, the last one first. Returns 1 when the cursor is over an item.
  int Drag(qivgame::CMouseCursor* cursor, bool allowGrab);
  // Drops every grab (a finished field takes none).
  void Release();
  bool IsGrabbing() const { return mGrabbing != 0; }

 private:
  void Shove(size_t index, const qivmath::Vec3& move);
  void TestBoundary(SLooseItem& item);

  SLooseRules mRules;
  std::vector<SLooseItem> mItems;
  std::vector<qivmath::Vec3> mBoundary;
  float mStepTime = 0;  // kept across visits
  int mGrabbing = 0;
};
