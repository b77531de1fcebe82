// A value that drifts endlessly from one random level to the next, each leg taking a random time: legs run
// linearly from the level reached to a new target between two levels, over a time between two times. It
// starts at 0 with a leg of no length, so the first leg rises from 0. One update begins at most eleven legs
// (legs of no time cannot hold it); the rest of such a step is dropped.
#pragma once

class CRandomDrift {
 public:
  // The ranges of the legs' times and targets; the drift starts again from 0.
  void Set(float time1, float time2, float value1, float value2);
  void Advance(float dt);
  float Value() const;

 private:
  float mTime1 = 1, mTime2 = 2, mValue1 = 0, mValue2 = 0;
  float mT = 0, mStart = 0, mEnd = 0, mFrom = 0, mTo = 0;
};
