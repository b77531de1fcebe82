// CLevel_29_MG18: five water tanks of back 29 ("B29_MG18"). A tap pours 4 units into its tank and takes 1 from
// each of the others; a tank that cannot take 4 more refuses its tap, a nearly empty tank must be served next,
// two nearly empty tanks block every tap until the reset button restores the start. Solved when every tank
// stands at its target.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_29_MG18 : public CBaseLevel {
 public:
  static constexpr int kTanks = 5;

  CLevel_29_MG18();
  ~CLevel_29_MG18() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  float Level(int tank) const { return mTanks[tank].mLevel; }
  float Shown(int tank) const { return mTanks[tank].mShown; }
  bool IsActive() const { return mActive != 0; }
  bool IsDeadEnd() const { return mDeadEnd != 0; }
  bool IsAnimating() const { return mTapAnim || mResetting || mSkipping; }

 private:
  struct STank {
    qivgame::CStaticObject3D* mWater = nullptr;
    qivgame::CStaticObject3D* mMarker = nullptr;
    qivgame::CTriangleObject3D* mTap = nullptr;
    float mCapacity = 0;
    float mStart = 0;
    float mLevel = 0;
    float mShown = 0;
    float mTarget = 0;
    qivmath::Vec3 mMarkerShown{};
    qivmath::Vec3 mMarkerHome{};
    qivmath::Vec3 mMarkerBase{};
    int mFull = 0;
    int mBlocked = 0;
    bool IsComplete() const { return mWater && mMarker && mTap; }
  };
  struct SResetButton {
    qivgame::CStaticObject3D* mPushed = nullptr;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mHover = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    bool IsComplete() const { return mPushed && mSprite && mHover && mZone; }
  };
  // Shows the tank at its level plus delta times t (water and marker).
  void Show(STank& tank, float delta, float t);
  void BlockAllBut(int k);
  void ResetTanks();
  bool IsSolved() const;
  void Play(qivgame::CMouseCursor* cursor);
  void Win();

  int mActive = 0;
  int mSkipping = 0;
  int mArmed = 0;
  float mAnimT = 0;
  int mSolved = 0;
  int mTapAnim = 0;
  int mResetting = 0;
  int mWon = 0;
  int mTapIndex = -1;
  float mFillAmount = 4;
  float mDrainAmount = -1;
  int mDeadEnd = 0;
  int mLowCount = 0;
  std::array<STank, kTanks> mTanks{};
  SResetButton mResetButton;
  int mButtonHover = 0;
  int mButtonPushed = 0;
};
