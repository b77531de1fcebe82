// CRegion_24_1: the brick close-up of back 24. Eight bricks are pushed in or pulled out by clicks; exactly the
// right four in solve it ("a_win_game_b24r1"), but only once the story has given the code; before that each
// click fires "a_test_text_b24r1".
#pragma once
#include <array>
#include <string>

#include "Levels/BaseRegion.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CRegion_24_1 : public CBaseRegion {
 public:
  static constexpr int kBricks = 8;

  CRegion_24_1();
  ~CRegion_24_1() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsIn(int brick) const { return mBricks[brick].mPressed != 0; }
  bool IsActive() const { return mActive != 0; }
  float Glow(int brick) const { return mBricks[brick].mGlow; }

 private:
  struct SBrick {
    qivgame::CStaticObject3D* mPushSprite = nullptr;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mPressed = 0;
    float mGlow = 0;
    bool IsComplete() const { return mPushSprite && mSprite && mZone; }
  };
  void Win();

  int mActive = 0;
  int mSkipping = 0;
  int mSolved = 0;
  int mWon = 0;
  std::array<int, 4> mIn{};
  std::array<int, 4> mOut{};
  int mCanWin = 0;
  int mReleasedThisFrame = 0;
  float mT = 0;
  std::array<SBrick, kBricks> mBricks{};
};
