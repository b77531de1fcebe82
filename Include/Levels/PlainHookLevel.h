// CPlainHookLevel: the shared body of the plain hook levels (backs 37 and 10MG3). Its fixed-tick hook keeps
// the class-wide remainder of frame time the subclass names, in steps of 0.01 s, and does no other work; the
// update runs it and then the base update.
#pragma once
#include "Levels/BaseLevel.h"

class CPlainHookLevel : public CBaseLevel {
 public:
  explicit CPlainHookLevel(float& remainder);
  ~CPlainHookLevel() override;

  virtual void FixedTick(float dt);
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

 private:
  float& mRemainder;
};
