/*
 * Advance moves a clock through the current leg and draws a new leg at its end; Value reads the
 * level at the clock's place without changing anything.
 */
#include "Objects/RandomDrift.h"

#include <algorithm>

#include "Objects/KindContract.h"

void CRandomDrift::Set(float time1, float time2, float value1, float value2) {
  mTime1 = time1;
  mTime2 = time2;
  mValue1 = value1;
  mValue2 = value2;
  mT = mStart = mEnd = mFrom = mTo = 0;
}

void CRandomDrift::Advance(float dt) {
  constexpr int kMaxWraps = 10;
  int wraps = 0;
  while (dt > 0) {
    if (mT + dt < mEnd) {
      mT += dt;
      break;
    }
    // The rest of the step goes to the next leg: mT 0.9, mEnd 1 and dt 0.3 leave 0.2.
    dt = mT + dt - mEnd;
    mT = mEnd;
    if (++wraps > kMaxWraps) dt = 0;
    // The leg's time first, then its target.
    const float length = std::max(0.0f, kindrand::Between(mTime1, mTime2));
    const float target = kindrand::Between(mValue1, mValue2);
    mStart = mEnd;
    mEnd += length;
    mFrom = mTo;
    mTo = target;
  }
}

float CRandomDrift::Value() const {
  const float length = mEnd - mStart;
  // A leg of no length counts as finished, which also avoids dividing by zero.
  const float f = length > 0 ? std::clamp((mT - mStart) / length, 0.0f, 1.0f) : 1.0f;
  return mFrom + (mTo - mFrom) * f;
}
