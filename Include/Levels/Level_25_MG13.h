// CLevel_25_MG13: the sliding plates of back 25 ("B25_MG13"). Eighteen plates lie on a closed ring of 15 spots
// and an open line of 9 spots that share one spot, the junction; dragging a plate shifts its whole track by
// one spot. The four key plates standing in order on the first four line spots open the bolt.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_25_MG13 : public CBaseLevel {
 public:
  static constexpr int kPlates = 18;
  static constexpr int kRingSpots = 15;
  static constexpr int kLineSpots = 9;
  enum ETrack { kRing = 0, kLine = 1 };

  CLevel_25_MG13();
  ~CLevel_25_MG13() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // What stands where: the plate id on a spot of a track, -1 when it is empty.
  int PlateAt(int track, int spot) const;
  // A spot's place in the scene plane (x, 0, z).
  qivmath::Vec3 SpotPoint(int track, int spot) const;
  bool IsWon() const { return mWon; }
  bool IsActive() const { return mActive; }
  bool IsAnyPlateMoving() const;
  float GetBoltOffset() const;

 private:
  struct SSpot;
  struct SPlate {
    int mId = 0;
    qivgame::CStaticObject3D* mModel = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    float mMoveT = 0;
    float mShakeT = 0;  // a refused shift's shake, 0 to 1; 0 when still
    qivmath::Vec3 mFrom{}, mPos{}, mTo{}, mControl{};
    SSpot* mTarget = nullptr;
    bool mHovered = false;
    bool mDragging = false;
    int mPathKind = 0;  // 0 curved (ring), 1 straight (line)
  };
  struct SSpot {
    int mIndex = 0;
    float mX = 0, mZ = 0;
    SPlate* mPlate = nullptr;
    int mLineSpot = 0;
    int mKeyPlate = -1;  // the plate this spot wants, -1 for none
    qivgame::CStaticObject3D* mCode = nullptr;
    float mLockT = 0;
    float mChainOffsetA = 0, mChainOffsetB = 0;  // texture v offsets of the two chains
    qivgame::CStaticObject3D* mGear = nullptr;
    qivgame::CStaticObject3D* mChainA = nullptr;
    qivgame::CStaticObject3D* mChainB = nullptr;
  };
  struct STrack {
    int mKind = kRing;
    SSpot* mSpots = nullptr;
    int mCount = 0;
    qivgame::CBaseObject* mRope = nullptr;
    float mShiftT = 0;
    float mRopeU = 0, mRopeV = 0;  // the rope texture's offset
  };

  void ResetPuzzle();
  void SetPlate(SSpot& spot, SPlate* plate);
  void PlacePlate(SPlate& plate);
  void StartMove(SPlate& plate, SSpot& from, SSpot& to);
  void UpdatePlate(SPlate& plate, float dt, qivgame::CMouseCursor* cursor);
  void UpdateTrack(STrack& track, float dt);
  void UpdateSpot(SSpot& spot, float dt);
  void DecideShift(const qivmath::Vec3& drag);
  // back: towards lower spot indices.
  void Shift(STrack& track, bool back);
  void CheckWin();
  void UpdateBolt(float dt);
  void RenderWithOffset(qivgame::CBaseObject* object, float u, float v);

  std::array<SPlate, kPlates> mPlates{};
  std::array<SSpot, kRingSpots> mRingSpots{};
  std::array<SSpot, kLineSpots> mLineSpots{};
  STrack mRing, mLine;
  bool mActive = false;
  bool mWon = false;
  int mArrivals = 0;
  qivgame::CStaticObject3D* mBolt = nullptr;
  float mBoltStartX = 0;
  float mBoltT = 0;
  float mBoltAmplitude = 0;
  int mDraggedId = -1;
  bool mHoverTaken = false;
  qivmath::Vec3 mPressPoint{};
  qivmath::Vec3 mGrabOffset{};
};
