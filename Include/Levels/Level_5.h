// CLevel_5: the five ropes of back 5. A click pulls a rope down 50 units; pulls in the right order stay down,
// a pull out of order slides down and then every pulled rope returns up and the order starts again. The
// fifth right pull wins once its slide ends ("a_win_mg_kanat_b5").
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_5 : public CBaseLevel {
 public:
  static constexpr int kRopes = 5;

  CLevel_5();
  ~CLevel_5() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsPulled(int rope) const { return mRopes[rope].mPulled != 0; }
  bool IsActive() const { return mActive != 0; }
  bool IsBusy() const { return mBusy || mReturning || mSkipping; }
  using CBaseLevel::IsBusy;  // the scene's IsBusy (name, place) beside it
  qivmath::Vec3 RopePoint(int rope) const;
  float Glow(int rope) const { return mRopes[rope].mGlow; }

 private:
  struct SRope {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mPulled = 0;
    int mMoving = 0;
    float mGlow = 0;
    qivmath::Vec3 mHome{};
    qivmath::Vec3 mDown{};
    bool IsComplete() const { return mSprite && mZone; }
    void Place(const qivmath::Vec3& p);
  };
  void Play(float dt, qivgame::CMouseCursor* cursor);
  void Win();

  int mActive = 0;
  int mSkipping = 0;
  int mBusy = 0;
  int mFixSoundPending = 0;
  int mReturnSoundPending = 0;
  int mWon = 0;
  std::array<int, kRopes> mOrder{};
  int mStep = -1;
  int mCorrect = 0;
  int mLastPulled = -1;
  int mReturning = 0;
  float mT = 0;
  std::array<SRope, kRopes> mRopes{};
};
