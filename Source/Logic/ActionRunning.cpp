/*
 * Names the branches of script actions, compares steps and keeps the queue of delayed steps. An
 * update counts every queued step down, takes out the due ones and runs them by lateness; a flush
 * turns the same vector into a heap and pops the soonest until it is empty or just endless waits
 * remain. In both, a running step may queue more, found again by serial number or by queue length,
 * so new steps must go in at the end.
 */
#include "Logic/ActionRunning.h"

#include <algorithm>


std::wstring BranchName(const std::wstring& action, size_t position) {
  return action + L"_if" + std::to_wstring(std::min<size_t>(position, 14) + 1);
}

bool AnyStepMatches(const std::vector<SActionStep>& steps, const SActionStep& step, int mask) {
  return std::any_of(steps.begin(), steps.end(), [&](const SActionStep& s) { return s.Match(step, mask); });
}

bool CheckRefCondition(const SActionCondition& c, const SAction& action) {
  if (c.mName == AI_REF_QUAL) return action.mRef == c.mParI1;
  if (c.mName == AI_REF_NO_QUAL) return action.mRef != c.mParI1;
  return false;
}

std::vector<CDelayedSteps::SEntry> CDelayedSteps::TakeDue(float dt) {
  std::vector<SEntry> due;
  size_t kept = 0;
  for (SEntry& entry : mSteps) {
    entry.mStep.mDelay -= dt;
    if (entry.mStep.mDelay <= 0) {
      due.push_back(std::move(entry));
    } else {
      // The waiting steps close up in their old order; an entry already in place is skipped, as
      // moving it onto itself could empty its strings.
      if (&mSteps[kept] != &entry) mSteps[kept] = std::move(entry);
      ++kept;
    }
  }
  mSteps.resize(kept);
  if (!due.empty()) ++mReorders;
  std::stable_sort(due.begin(), due.end(),
                   [](const SEntry& a, const SEntry& b) { return a.mStep.mDelay < b.mStep.mDelay; });
  return due;
}

bool CDelayedSteps::CarryOverdue(unsigned firstNew, float overdue) {
  // The serials find what a step queued even when it flushed or emptied the queue meanwhile; it was appended,
  // so it is the end of the queue.
  bool any = false;
  for (auto it = mSteps.rbegin(); it != mSteps.rend() && it->mSerial >= firstNew; ++it) {
    // The overdue time is zero or negative: a new step with delay 0.05 from a step 0.2 late gets
    // -0.15 and is due at once.
    it->mStep.mDelay += overdue;
    any = true;
  }
  return any;
}

namespace {
// The heap's order: a is taken after b.
bool TakenAfter(const CDelayedSteps::SEntry& a, const CDelayedSteps::SEntry& b) {
  if (a.mStep.mDelay != b.mStep.mDelay) return a.mStep.mDelay > b.mStep.mDelay;
  return a.mSerial > b.mSerial;
}
}  // namespace

void CDelayedSteps::MakeHeap() { std::make_heap(mSteps.begin(), mSteps.end(), TakenAfter); }

bool CDelayedSteps::TakeSoonest(SActionStep& step) {
  if (mSteps.empty() || mSteps.front().mStep.mDelay >= 10000) return false;
  std::pop_heap(mSteps.begin(), mSteps.end(), TakenAfter);
  step = std::move(mSteps.back().mStep);
  mSteps.pop_back();
  step.mDelay = step.mTime = step.mTimeRange = 0;
  return true;
}

void CDelayedSteps::KeepHeap(size_t left, unsigned reorders) {
  if (reorders != mReorders || mSteps.size() < left) {
    MakeHeap();
    return;
  }
  // Only the first `left` entries are a heap, so each later one is pushed in turn.
  for (size_t n = left + 1; n <= mSteps.size(); ++n) std::push_heap(mSteps.begin(), mSteps.begin() + n, TakenAfter);
}
