// CLevel_52_MG: the gears and axles of back 52 ("B52_MG"). Eight gears of six sizes go onto eight axles: a
// click takes a gear from the table (or off an axle), a second click puts it on a free axle whose room, set
// by the gears on the neighbouring axles, takes its size; anything else sends it back. A gear dragged with
// the button held is dropped where the button comes up. The rooms admit one arrangement: every gear on the
// axle of its own size. Gear 5 starts on axle 0; when all are mounted the scene reports completion once and,
// once the story allows it, turns the gears.
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_52_MG : public CBaseLevel {
 public:
  static constexpr int kGears = 8;
  // The axle each gear belongs on.
  static constexpr int kSolution[kGears] = {5, 1, 6, 2, 4, 0, 7, 3};

  CLevel_52_MG();
  ~CLevel_52_MG() override;

  virtual void UpdateRooms();
  virtual int AllGearsMounted() const;
  virtual int DropOnAxle(int axle);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsActive() const { return mActive != 0; }
  bool IsSolved() const { return mSolved != 0; }
  bool IsReturning() const { return mReturning != 0; }
  int Selected() const { return mSelected; }
  int CarryMode() const { return mCarryMode; }
  int GearOn(int axle) const { return mAxles[static_cast<size_t>(axle)].mGear; }
  int Room(int axle) const { return mAxles[static_cast<size_t>(axle)].mRoom; }
  int HeldSize(int axle) const { return mAxles[static_cast<size_t>(axle)].mHeldSize; }
  bool IsMounted(int gear) const { return mGears[static_cast<size_t>(gear)].mMounted != 0; }
  qivmath::Vec3 AxlePoint(int axle) const;
  qivmath::Vec3 TablePoint(int gear) const;
  qivmath::Vec3 GearPoint(int gear) const;

  using CBaseLevel::Pick;  // the scene's Pick (dt, cursor, no click) beside the gears' own

 private:
  struct SGear {
    qivgame::CStaticObject3D* mLyingSprite = nullptr;
    qivgame::CStaticObject3D* mHangingSprite = nullptr;
    qivgame::CTriangleObject3D* mTableZone = nullptr;
    qivmath::Vec3 mFlightStart{};
    int mSize = 0;
    int mMounted = 0;
    int mLying = 1;
  };
  struct SAxle {
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mHeldSize = 0;
    int mFree = 1;
    int mRoom = 0;
    int mGear = -1;
    int mSize = 0;
  };

  void Pick(const qivmath::Vec3& p);
  void Drop();
  void ReturnFlight(float dt);
  void Completion(float dt);
  void SkipFlight(float dt);
  // The gear carried or flying back: gear mSelected in carry mode 2, the gear on axle mSelected otherwise.
  int CarriedGear() const;
  void PlaceHanging(int gear, const qivmath::Vec3& point);
  void RenderHanging(int gear);

  qivgame::CStaticObject3D* mFlyingFluff = nullptr;
  qivgame::CStaticObject3D* mFurniture = nullptr;
  std::vector<SGear> mGears;
  std::vector<SAxle> mAxles;
  int mCarrying = 0;
  int mSolved = 0;
  int mSkipping = 0;
  int mReturning = 0;
  int mHandleUsed = 0;
  int mActive = 0;
  int mHoldInput = 0;
  int mAnnounced = 0;  // the completion has been announced
  float mTimer = 0;
  int mSelected = -1;
  int mCarryMode = 0;
  qivmath::Vec3 mGrabOffset{};
  // The press that took the carried gear, while its button is held: where it went down and whether the
  // pointer has left that spot since (then the release drops the gear).
  int mPressHeld = 0;
  int mDragged = 0;
  qivmath::Vec3 mPressPoint{};
};
