// CRegion_9_1: the six-button close-up over scene 9. Once the script starts the game the player presses three
// buttons; the right three in the right order run "a_win_game_b9r1" when the story allows winning, a wrong
// order springs the buttons back and runs a hint text action.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseRegion.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CRegion_9_1 : public CBaseRegion {
 public:
  static constexpr int kButtons = 6;

  CRegion_9_1();
  ~CRegion_9_1() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsPressed(int button) const { return mButtons[button].mPressed != 0; }
  int PressCount() const { return mPressCount; }
  bool IsPlaying() const { return mPlaying != 0; }
  float Glow(int button) const { return mButtons[button].mGlow; }

 private:
  struct SButton {
    qivgame::CStaticObject3D* mPushSprite = nullptr;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mPressed = 0;
    float mGlow = 0;
    int mOrder = -1;
    bool IsComplete() const { return mPushSprite && mSprite && mZone; }
  };
  void Win();
  void ReleaseButtons();

  int mPlaying = 0;
  int mSkipRequested = 0;
  std::array<int, 3> mCode{};
  int mButtonsUp = 1;
  int mPressCount = 0;
  int mReturning = 0;
  int mCanWin = 0;
  int mCorrect = 0;
  int mShowButtons = 0;
  int mIgnoreClick = 1;
  int mWon = 0;
  float mTimer = 0;
  std::array<SButton, kButtons> mButtons{};
};
