// What the scene's and the episode's script interpreters share: the branch names of an action ("_if1" ..
// "_if15"), the running-actions guard, the query of a branch's steps, the reference conditions, and the queue
// of delayed steps with its per-frame countdown and its flush.
#pragma once
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "Logic/Action.h"
#include "Logic/ActionVocabulary.h"

// The name of an action's branch at `position` (0 → "_if1"; positions past 14 share "_if15").
std::wstring BranchName(const std::wstring& action, size_t position);

// True when one of the steps matches `step` under `mask` (the query of an action's steps).
bool AnyStepMatches(const std::vector<SActionStep>& steps, const SActionStep& step, int mask);

// The "RefQual" and "RefNoQual" conditions: the action's reference compared with the condition's number;
// false for any other condition.
bool CheckRefCondition(const SActionCondition& c, const SAction& action);

// Pushes a name on the running-actions list for the life of the guard.
class CRunningGuard {
public:
  CRunningGuard(std::vector<std::wstring>& list, const std::wstring& name) : mList(list) { mList.push_back(name); }
  ~CRunningGuard() { mList.pop_back(); }
  CRunningGuard(const CRunningGuard&) = delete;
  CRunningGuard& operator=(const CRunningGuard&) = delete;

private:
  std::vector<std::wstring>& mList;
};

// CDelayedSteps: the steps waiting for their delay, in the order they were queued. Every operation costs the
// same per step however many steps a story queued.
class CDelayedSteps {
public:
  struct SEntry {
    SActionStep mStep;
    unsigned mSerial = 0;  // order of queuing: tells the steps a run appended from those queued before it
  };
  void Queue(const SActionStep& step) { mSteps.push_back({step, mNextSerial++}); }
  // Counts every step down by dt and runs the due ones, soonest first, as run(step, AC_RUN). What a running
  // step queues is as overdue as the step itself, so it runs in the same update when its own delay is spent.
  template <class Run>
  void Update(float dt, Run&& run);
  // Runs every step at once, soonest first, its delay cleared, as run(step, AC_FLUSH) (AC_FLUSH_AGAIN for a
  // second run of one action in the same flush). Steps delayed 10000 s or more wait for ever and are dropped.
  // Empties the queue.
  template <class Run>
  void Flush(Run&& run);

  bool empty() const { return mSteps.empty(); }
  size_t size() const { return mSteps.size(); }
  void clear() {
    mSteps.clear();
    ++mReorders;
  }
  // In the order of queuing, but during a flush.
  const std::vector<SEntry>& Entries() const { return mSteps; }

private:
  // The due steps, taken out of the queue and ordered soonest first.
  std::vector<SEntry> TakeDue(float dt);
  // Adds `overdue` to the delay of every step queued from serial `firstNew` on; true when there was one.
  bool CarryOverdue(unsigned firstNew, float overdue);
  // A flush takes the steps from a heap, the soonest on top (of steps due at once, the first queued), so
  // that a queue of any length is flushed in n log n. MakeHeap orders the queue so; TakeSoonest takes the top
  // step unless it waits for ever (false); KeepHeap takes in what a run queued, or orders the queue again when
  // the run emptied or changed it (`left` and `reorders`: its size and mReorders before the run).
  void MakeHeap();
  bool TakeSoonest(SActionStep& step);
  void KeepHeap(size_t left, unsigned reorders);

  std::vector<SEntry> mSteps;
  unsigned mNextSerial = 1;
  unsigned mReorders = 0;  // counts what empties or reorders the queue: clear(), and due steps taken out
};

template <class Run>
void CDelayedSteps::Update(float dt, Run&& run) {
  bool appended = false;
  for (SEntry& d : TakeDue(dt)) {
    const unsigned firstNew = mNextSerial;
    run(d.mStep, AC_RUN);
    appended = CarryOverdue(firstNew, d.mStep.mDelay) || appended;
  }
  if (appended) Update(0, run);
}

template <class Run>
void CDelayedSteps::Flush(Run&& run) {
  std::unordered_set<std::wstring> seen;
  SActionStep step;
  MakeHeap();
  while (TakeSoonest(step)) {
    int call = AC_FLUSH;
    if (step.mName == AN_RUN && (step.mType == AT_ACTION || step.mType == AT_ACTION_E)) {
      if (!seen.insert(step.mPar1).second) call = AC_FLUSH_AGAIN;
    }
    const size_t left = mSteps.size();
    const unsigned reorders = mReorders;
    run(step, call);
    KeepHeap(left, reorders);
  }
  mSteps.clear();
}
