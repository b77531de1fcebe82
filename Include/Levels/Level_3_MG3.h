// CLevel_3_MG3: the snake ring of back 3 ("B3_MG3"). Twelve numbered chips lie on the twelve places of a ring;
// a straight and a curved snake lie across it and snap to twelve angles when dragged. A click on the chip
// under either end of a resting snake makes the snake carry both end chips along its body, so they change
// places. Solved when every place holds its own chip.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"
#include "Levels/Chip.h"
#include "Levels/SpinObj.h"

namespace qivgame {
class CBaseGeometryObject;
class CStaticObject3D;
}  // namespace qivgame

class CLevel_3_MG3 : public CBaseLevel {
 public:
  static constexpr int kPlaces = 12;

  struct SFishka {
    SChip mChip;  // sprite and zone moving together
    int mNumber = 0;
  };
  struct SPlace {
    qivgame::CStaticObject3D* mShadow = nullptr;  // also where the place's own chip belongs
    qivgame::CStaticObject3D* mWall = nullptr;
    int mNumber = 0;
    SFishka* mChip = nullptr;
  };

  // A snake: a snapping spin object that carries the chips under its two ends along its spline.
  class CSnake : public CStickySpinObj {
   public:
    CSnake();
    ~CSnake() override = default;
    void Reset() override;
    void SetAngle(float a) override;
    void Update(float dt, qivgame::CMouseCursor* cursor) override;
    // Of the stops the other snake allows, the nearest by the plain difference; 0 when none is allowed.
    float NearestStop(float a) const override;
    void ResetFlags();

    // Reads the spline's points (moved by the ring's centre); false (logged) when the file fails.
    bool LoadSpline(const wchar_t* file, const wchar_t* model, qivgame::CGameCore* core);
    void SetAngleNow(float a);
    void SetParts(qivgame::CBaseGeometryObject* shadow, qivgame::CBaseGeometryObject* underlay, CSnake* other,
                  int second);
    void EndPlacesForAngle(float x, int& first, int& second) const;
    bool IsStopAllowed(float stop) const;
    bool IsCarrying() const { return mCarrying != 0; }
    float CarryProgress() const { return mCarryT; }
    int EndPlace(int end) const { return end == 0 ? mEnd1 : mEnd2; }
    float GetRelative() const { return mCurAngle; }

   private:
    void RotatePoints();
    bool IsChipClicked(const SPlace& place, qivgame::CMouseCursor* cursor) const;
    void StartCarry();
    void UpdateCarry(float dt);

    std::vector<qivmath::Vec3> mLoaded;  // as read, so each start turns them afresh
    std::vector<qivmath::Vec3> mPoints;
    float mCarryT = 0;
    int mFromA = 0, mToA = 0, mFromB = 0, mToB = 0;
    int mCount = 0;
    int mCarrying = 0;
    int mPointsRotated = 0;
    float mPointsAngle = 0;
    CSnake* mOther = nullptr;
    int mSecond = 0;
    qivgame::CBaseGeometryObject* mShadow = nullptr;
    qivgame::CBaseGeometryObject* mUnderlay = nullptr;
    int mEnd1 = 0, mEnd2 = 0;
    qivmath::Vec3 mPosA{}, mPosB{};
    bool mSnapToNow = false;  // the start's instant turn: no chip is taken then
  };

  CLevel_3_MG3();
  ~CLevel_3_MG3() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

  // The number of the chip on the place (-1 none), and the snakes (0 straight, 1 curved).
  int ChipOn(int place) const { return mPlaces[place].mChip ? mPlaces[place].mChip->mNumber : -1; }
  qivmath::Vec3 ChipPoint(int chip) const { return mFishki[chip].mChip.GetPosition(); }
  const CSnake& Snake(int snake) const { return snake == 0 ? mSnake1 : mSnake2; }
  bool IsActive() const { return mActive != 0; }
  static qivmath::Vec3 Centre() { return {16, 0, 88}; }

 private:
  int mActive = 0;
  int mWon = 0;
  std::array<SFishka, kPlaces> mFishki{};
  std::array<SPlace, kPlaces> mPlaces{};
  CSnake mSnake1;
  CSnake mSnake2;
};
