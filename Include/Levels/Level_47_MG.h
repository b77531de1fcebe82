// CLevel_47_MG: the two rings of twelve segments of back 47 round the centre (-16, 0, 64). A drag on a
// segment turns its ring (released, it snaps to a twelfth of a turn); a click on a segment lying on the
// horizontal line through the centre slides it (and, by the rules, the neighbour of the other ring) out to
// the parking places beyond the rings or back in. Each start takes the segments' places as their homes and
// scrambles fourteen of them; every segment home again wins.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

// One segment: its model and zone (moved together) with the home it must return to.
class Fishka {
 public:
  virtual ~Fishka() = default;
  // Turns model and zone about the centre by the angle (the polar angle grows by it).
  virtual void Rotate(float angle);

  qivgame::CStaticObject3D* mModel = nullptr;
  qivgame::CTriangleObject3D* mZone = nullptr;
  qivmath::Vec3 mHome{};
  int mDetached = 0;  // off its ring on a parking place: it does not turn with the ring
  float mHomeAngle = 0;
};

class CLevel_47_MG : public CBaseLevel {
 public:
  static constexpr int kSegments = 12;

  CLevel_47_MG();
  ~CLevel_47_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  static qivmath::Vec3 Centre() { return {-16, 0, 64}; }
  Fishka& Segment(bool outer, int k) { return (outer ? mSegBig : mSegSmall)[static_cast<size_t>(k)]; }
  bool IsSolvedNow() const { return mSolved != 0; }
  bool IsReady() const { return mReady != 0 && !mSnapping; }
  int IsSolved() const;

 private:
  int GetPressCode(qivgame::CMouseCursor* cursor);
  static int IsOnRightTrack(const Fishka& s);
  static int IsOnLeftTrack(const Fishka& s);
  int IsOccupied(const Fishka& s, int dx) const;
  void UpdateShift(int code, float dt, qivgame::CMouseCursor* cursor);
  void UpdateSnap(float step);
  void TurnRing(qivgame::CMouseCursor* cursor);
  void Move(float step, int index, bool outer, float direction, int distance);
  void Scramble();
  void Win();
  std::vector<Fishka>& Ring(bool outer) { return outer ? mSegBig : mSegSmall; }

  qivgame::CStaticObject3D* mAnchor = nullptr;
  std::vector<Fishka> mSegBig, mSegSmall;
  int mDragBig = 0, mDragSmall = 0;
  int mReady = 1;
  int mSnapping = 0;
  int mSolved = 0;
  float mDragRadius = 0, mDragTotal = 0;
  float mAnimTime = 0, mBigShiftTime = 0;
  float mSnapDelta = 0;
  int mPressCode = 0;
  int mShiftSmall = -1, mShiftBig = -1;
  int mShiftDistance = 0;
  Fishka mSmallShift, mBigShift;
  qivmath::Vec3 mDragPrev{};
  qivmath::Vec3 mSmallShiftStart{}, mBigShiftStart{};
};
