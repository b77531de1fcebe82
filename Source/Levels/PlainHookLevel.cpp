// The plain hook levels' fixed tick and update.
#include "Levels/PlainHookLevel.h"

#include <cmath>

#include "Services.h"

CPlainHookLevel::CPlainHookLevel(float& remainder) : CBaseLevel(gGameCore), mRemainder(remainder) {}

CPlainHookLevel::~CPlainHookLevel() { CBaseLevel::Release(0); }

void CPlainHookLevel::FixedTick(float dt) {
  constexpr float kTick = 0.01f;
  if (!(dt > 0)) return;  // no time, or not a number
  mRemainder = std::fmod(mRemainder + dt, kTick);
}

void CPlainHookLevel::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  FixedTick(dt);
  CBaseLevel::OnUpdate(dt, cursor);
}
