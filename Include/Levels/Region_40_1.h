// CRegion_40_1: the five symbol buttons of the close-up of back 40. A pressed button stays lit; after the
// fifth press the order is compared with the code 1, 4, 5, 2, 3: right (once the story has started the
// game) runs "B40_R1_final_effect", anything else darkens the buttons for a new attempt.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Levels/BaseRegion.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CRegion_40_1 : public CBaseRegion {
 public:
  static constexpr int kButtons = 5;

  CRegion_40_1();
  ~CRegion_40_1() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsSolved() const { return mSolved != 0; }
  bool IsOn(int button) const { return mButtons.mOn[static_cast<size_t>(button)] != 0; }
  int GetEntered() const { return mEntered; }
  float GetSelectAlpha(int button) const { return mButtons.mSelectAlpha[static_cast<size_t>(button)]; }

 private:
  struct SSymbolButtons {
    std::array<qivgame::CStaticObject3D*, kButtons> mButtons{};
    std::array<qivgame::CStaticObject3D*, kButtons> mSelects{};
    std::array<qivgame::CTriangleObject3D*, kButtons> mZones{};
    std::array<uint8_t, kButtons> mOn{}, mHover{};
    std::array<float, kButtons> mSelectAlpha{}, mGlowAlpha{};
    float mFadeSpeed = 3.0f;
    void ClearButtons() { *this = SSymbolButtons{}; }
    void ResetToggles() { mOn = {}, mHover = {}; }
  };

  void ResetCode();
  void UpdateButtons(qivgame::CMouseCursor* cursor);
  void EnterSymbol(int button);
  void UpdateFade(float dt) override;

  uint8_t mSolved = 0, mWrong = 0, mEntered = 0, mStarted = 0;
  SSymbolButtons mButtons;
  std::array<uint8_t, kButtons> mCode{};
};
