// What the scene's and the episode's script interpreters share: the branch names of an action ("_if1" ..
// "_if15"), the running-actions guard, the query of a branch's steps, the reference conditions, and the queue
// of delayed steps with its per-frame countdown and its flush.
#pragma once
#include <algorithm>
#include <string>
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

// CDelayedSteps: the steps waiting for their delay, in the order they were queued.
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
  void clear() { mSteps.clear(); }
  const std::vector<SEntry>& Entries() const { return mSteps; }

private:
  // The due steps, taken out of the queue and ordered soonest first.
  std::vector<SEntry> TakeDue(float dt);
  // Adds `overdue` to the delay of every step queued from serial `firstNew` on; true when there was one.
  bool CarryOverdue(unsigned firstNew, float overdue);
  // The soonest step that does not wait for ever, taken out of the queue; false when none is left.
  bool TakeSoonest(SActionStep& step);

  std::vector<SEntry> mSteps;
  unsigned mNextSerial = 1;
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
  std::vector<std::wstring> seen;
  SActionStep step;
  while (TakeSoonest(step)) {
    int call = AC_FLUSH;
    if (step.mName == AN_RUN && (step.mType == AT_ACTION || step.mType == AT_ACTION_E)) {
      if (std::find(seen.begin(), seen.end(), step.mPar1) != seen.end()) call = AC_FLUSH_AGAIN;
      else seen.push_back(step.mPar1);
    }
    run(step, call);
  }
  mSteps.clear();
}
