// CLevel_22MG11: five concentric rings of back 22 ("B22_MG11"). A ring is grabbed and turned by moving the
// mouse about the centre; released close to its home orientation it locks, but only when it is the first or
// the last ring or a neighbour is locked. All five locked complete the scene. The skip spins the free rings,
// ever faster, until each passes its home and locks.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_22MG11 : public CBaseLevel {
 public:
  static constexpr int kRings = 5;

  CLevel_22MG11();
  ~CLevel_22MG11() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The ring's on-screen angle from its home orientation.
  float RingAngle(int ring) const;
  bool IsLocked(int ring) const { return mRings[ring].mFree == 0; }
  int Locked() const { return mLocked; }
  int Dragged() const { return mDragState ? mDragIndex : -1; }
  bool IsActive() const { return mActive != 0; }
  static qivmath::Vec3 Centre() { return {2, 0, 70}; }

 private:
  struct SRing {
    qivgame::CStaticObject3D* mObject = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    float mHome = 0;  // the on-screen angle the ring locks at
    int mFree = 1;
    float mFlash = 0;
    int mFlashRising = 0;
    // Within `tolerance` of home, measured as the distance of the two direction vectors.
    bool NearHome(float tolerance) const;
  };
  void Lock(SRing& ring);
  void Complete();
  void Play(float dt, qivgame::CMouseCursor* cursor);
  void Spin(float dt);

  int mSkipSpin = 0;
  int mActive = 0;
  int mSkipping = 0;
  int mDragState = 0;
  int mDragIndex = -1;
  int mLocked = 0;
  int mWon = 0;
  float mSpinTime = 0;
  qivmath::Vec3 mLastCursor{};
  qivmath::Vec3 mCentre{2, 0, 70};
  std::array<SRing, kRings> mRings{};
  float mRadius = 0;
  float mPauseTimer = 0;
};
