// CLevel_56: back 56's ambient life. Three flying creatures (particle effects) cross the scene along three
// lines of a point model, each at a random speed, in a random direction, after a random pause.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "Levels/BaseLevel.h"
#include "Objects/MultiPointsInterpolator.h"

namespace Flickerix {
class CParticleEffect;
}

class CLevel_56 : public CBaseLevel {
 public:
  static constexpr int kLines = 3;

  CLevel_56();
  ~CLevel_56() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  const MultiPointsInterpolator& Line(int k) const { return mLines[static_cast<size_t>(k)]; }
  float Delay(int k) const { return mDelays[static_cast<size_t>(k)]; }
  int Forward(int k) const { return mForward[static_cast<size_t>(k)]; }
  bool HasFlyer(int k) const { return mFlyers[static_cast<size_t>(k)] != nullptr; }
  Flickerix::CParticleEffect* Flyer(int k) const { return mFlyers[static_cast<size_t>(k)].get(); }
  // Frees a flyer, as a failed load leaves it (tests).
  void DropFlyer(int k);

 private:
  float Speed() const;
  float PauseLength() const;
  void NewCrossing(int k);

  std::array<std::unique_ptr<Flickerix::CParticleEffect>, kLines> mFlyers;
  qivmath::Vec3 mCurrent{};
  float mMaxX = 640, mMinX = -640;
  float mSpeed = 0;
  std::array<float, kLines> mDelays{};
  float mMinSpeed = 15, mMaxSpeed = 20;
  float mMinDelay = 5, mMaxDelay = 35;
  std::array<int, kLines> mForward{};
  std::array<MultiPointsInterpolator, kLines> mLines;
};
