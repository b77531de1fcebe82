// CLevel_36_Hog: the floating items pool of back 36. Sixty-two floating items cover the water; a drag
// shoves an item (and up to seven neighbours) aside, the pool's edge bounces them back. Twelve chips lie
// under them: a click on an uncovered chip sends it to the collection corner, and all twelve win. A press
// on the water starts a ripple and the bubbles near it.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/LooseItems.h"

namespace Flickerix {
class CParticleEffect;
}

class CLevel_36_Hog : public CBaseLevel {
 public:
  static constexpr int kItems = 62;
  static constexpr int kChips = 12;
  static constexpr int kBubbles = 26;
  enum EChipState { kWaiting = 1, kFlying = 3, kSkipFlying = 4, kLanded = 5, kClicked = 6 };

  CLevel_36_Hog();
  ~CLevel_36_Hog() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  CLooseItems& Field() { return mField; }
  int GetChipState(int chip) const { return mChips[static_cast<size_t>(chip)].mState; }
  int GetChipsTaken() const { return mChipsTaken; }
  bool IsFinished() const { return mFinished != 0; }
  bool HasRipple() const { return mRipple != nullptr; }

 private:
  struct SHogChip {
    int mState = kWaiting;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    float mT = 0;
    qivmath::Vec3 mStart{}, mTarget{};
    bool TryClick(qivgame::CMouseCursor* cursor);
    void StartFly(int state);
    void Update(float dt);
  };

  void StartBubbles(const qivmath::Vec3& c);
  void Complete();

  CLooseItems mField;
  std::unique_ptr<Flickerix::CParticleEffect> mRipple;
  std::array<qivgame::CBaseObject*, kBubbles> mBubbles{};
  qivgame::CTriangleObject3D* mWaterZone = nullptr;
  std::array<SHogChip, kChips> mChips{};
  int mChipsTaken = 0;
  int mFinished = 0;
  int mSkipFlight = 0;
  int mEndPhase = 0;
  float mEndTimer = 0;
  int mCompleted = 0;  // the completion ran on this visit
};
