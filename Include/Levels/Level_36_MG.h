// CLevel_36_MG: the programmed ball maze of back 36 ("B36_MG"). The player enters ten moves with four arrow
// buttons; the ball then runs the program, each move rolling it along one leg of the corridor. A move that
// leaves the corridor or runs backwards along it fails: lightning, the ball rolls back to the last
// checkpoint (every tenth point), the moves before the failed one stay and the rest are entered again. The
// last point of the corridor wins.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CPointObject3D;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_36_MG : public CBaseLevel {
 public:
  static constexpr int kSteps = 10;

  CLevel_36_MG();
  ~CLevel_36_MG() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  int Mode() const { return mMode; }
  int PointCount() const { return mTrack.mSize; }
  qivmath::Vec3 CorridorPoint(int k) const { return mTrack.mPoints[static_cast<size_t>(k)]; }
  qivmath::Vec3 BallPoint() const;
  qivmath::Vec3 ButtonPoint(int button) const;  // button 1..4
  int QueueState() const { return mQueue.mQueueState; }
  int QueueIndex() const { return mQueue.mIndex; }
  int LegStart() const { return mQueue.mLegStart; }
  int StepState(int step) const { return mQueue.mStates[static_cast<size_t>(step)]; }
  int RollState() const { return mTrack.mRollState; }
  float Progress() const { return mTrack.mProgress; }

  using CBaseLevel::ExecuteStep;  // the script's ExecuteStep (step, call, randomize) beside the path's own

 private:
  struct SBallTrack {
    qivgame::CStaticObject3D* mGlow = nullptr;
    qivgame::CStaticObject3D* mBall = nullptr;
    qivgame::CStaticObject3D* mRedGlow = nullptr;
    qivgame::CStaticObject3D* mRedBall = nullptr;
    std::vector<qivmath::Vec3> mPoints;
    qivmath::Vec3 mRollStart{};
    float mTotalLength = 0;
    float mBlink = 0;
    int mBlinkRising = 0;
    std::vector<float> mLengths;
    float mProgress = 0;
    float mRollT = 0;
    float mCovered = 0;
    float mWidth = 8.0f;
    int mSize = 0;
    int mRollTarget = -1;
    int mLeg = 0;
    int mRollState = 0;  // 0 driven by the program, 1 rolling back, 2 rolling forward to the end

    void Reset();
    bool Ready() const;  // the ball and the corridor are there
    qivmath::Vec3 Ball() const;
    void PutBall(const qivmath::Vec3& p);
    float Length(int leg) const;  // 0 outside the corridor
    void NextSegment();
    void PrevSegment();
    void FollowPath(const qivmath::Vec3& p);
    void Update(float dt);
  };
  struct SArrowButtons {
    int mFree = 1;
    std::array<qivgame::CStaticObject3D*, 4> mHighlight{}, mNormal{}, mPressed{};
    std::array<qivgame::CTriangleObject3D*, 4> mZones{};
    std::array<int, 4> mStates{};
    std::array<float, 4> mAlphas{};
    int Update(float dt, qivgame::CMouseCursor* cursor);
  };
  struct SMoveQueue {
    std::array<qivgame::CStaticObject3D*, 4> mIndicators{}, mFailures{};
    std::array<qivgame::CTriangleObject3D*, kSteps> mSlots{};
    std::array<int, kSteps> mCommands{};
    std::array<float, kSteps> mAlphas{};
    std::array<int, kSteps> mStates{};
    int mBlinkCounter = 0;
    int mBlinkUp = 0;
    int mIndex = 0;
    int mLegStart = 0;
    int mQueueState = 0;  // 0 entering, 1 running, 2 failed
    float mLegLength = 0;
    void AddCommand(int button);
    void Animate(float dt);
    void StepDone();
    void StepFailed();
  };
  struct SLightning {
    std::array<float, 6> mFlicker{};
    std::array<qivgame::CStaticObject3D*, 6> mSprites{};
    qivgame::CStaticObject3D* mOverlay = nullptr;
    void Update(float dt);
    void Render();
  };

  void LoadPath();
  void ExecuteStep(float dt);
  void RenderBall();
  void RenderButtons();
  void RenderQueue();

  std::unique_ptr<qivgame::CPointObject3D> mPathObject;
  float mSpeed = 200;
  int mMode = 0;  // 0 waiting, 1 playing, 2 won
  SArrowButtons mButtons;
  SMoveQueue mQueue;
  SLightning mLightning;
  SBallTrack mTrack;
};
