// CRegion_12_2: the six-button close-up of back 12. The buttons must be pressed in a fixed order; a right press
// stays down, a wrong one springs every button back after half a second. Only once the story has given the
// code can it be won ("a_win_game_b12r2"); before that every press springs back and fires "a_dont_nowmgb12".
// While the buttons wait to spring back, the pressed ones show their "S_KnopkaWrong_NN" look where the scene
// has one: the player sees the attempt refused.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseRegion.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CRegion_12_2 : public CBaseRegion {
 public:
  static constexpr int kButtons = 6;

  CRegion_12_2();
  ~CRegion_12_2() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsPressed(int button) const { return mButtons[button].mPressed != 0; }
  bool IsActive() const { return mActive != 0; }
  bool CanWin() const { return mCanWin != 0; }

 private:
  struct SCodeButton {
    qivgame::CStaticObject3D* mPushSprite = nullptr;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mSelSprite = nullptr;
    qivgame::CStaticObject3D* mWrongSprite = nullptr;  // optional: the pressed look of a refused attempt
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mPressed = 0;
    int mHover = 0;
    bool IsComplete() const { return mPushSprite && mSprite && mSelSprite && mZone; }
  };
  void Win();

  int mActive = 0;
  int mSkipping = 0;
  std::array<int, kButtons> mOrder{};
  int mStep = -1;
  int mCorrect = 0;
  int mLastPressed = -1;
  int mReturning = 0;
  int mCanWin = 0;
  int mWon = 0;
  float mT = 0;
  std::array<SCodeButton, kButtons> mButtons{};
};
