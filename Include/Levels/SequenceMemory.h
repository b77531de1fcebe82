// CMemory: checks that the player enters a fixed sequence of ids in order; a wrong id ends the attempt.
#pragma once
#include <vector>

class CMemory {
 public:
  CMemory() { Reset(); }
  virtual ~CMemory() = default;

  // A new attempt.
  virtual void Reset() {
    mComplete = 0;
    mEntered.clear();
  }
  // 1 when the id is the next of the sequence; 0 when it is wrong (the attempt starts again, and the wrong id
  // is not its first), when the sequence is complete, or when it is empty.
  virtual int Enter(int id) {
    if (mComplete || mEntered.size() >= mTarget.size()) return 0;
    if (id != mTarget[mEntered.size()]) {
      mEntered.clear();
      return 0;
    }
    mEntered.push_back(id);
    if (mEntered.size() == mTarget.size()) mComplete = 1;
    return 1;
  }
  void AddToSequence(int id) { mTarget.push_back(id); }
  int IsComplete() const { return mComplete; }
  const std::vector<int>& GetEntered() const { return mEntered; }

 private:
  std::vector<int> mTarget;
  int mComplete = 0;
  std::vector<int> mEntered;
};
