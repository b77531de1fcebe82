// CLevel_1_1: the clock face of back 1 with its angel and heart hands, each dragged round and snapped to twelve
// positions. Once the story has placed both hands and allows winning, the angel hand at pi/3 and the heart
// hand at -pi/3 (relative to the hands' base angle) solve it; before that a grab only brings a text up.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/SpinObj.h"

class CLevel_1_1 : public CBaseLevel {
 public:
  // A hand: the snapping spin object with its owner (for the text action) and its target.
  class CClockArrow : public CStickySpinObj {
   public:
    CClockArrow() : CStickySpinObj(nullptr) {}
    void Reset() override;
    void Update(float dt, qivgame::CMouseCursor* cursor) override;
    // Settled, not dragged, and at the target (within a hair: both are floats of one table).
    bool IsAtTarget() const;
    // Eases the hand from where it stands to the target (a drag in progress ends first).
    void SnapTo(float target) { StartSnap(RelativeAngle(), target); }
    float GetCurrent() const { return mCurAngle; }

    CBaseBack* mOwner = nullptr;
    float mTarget = 0;
  };

  CLevel_1_1();
  ~CLevel_1_1() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The relative angle of a hand (0 angel, 1 heart).
  float HandAngle(int hand) const { return hand == 0 ? mArrowAngel.RelativeAngle() : mArrowHeart.RelativeAngle(); }
  bool CanRotate() const { return mCanRotate != 0; }
  static bool CanWin();

 private:
  int mCanRotate = 0;
  int mAngelPlaced = 0;
  int mHeartPlaced = 0;
  CClockArrow mArrowAngel;
  CClockArrow mArrowHeart;
};
