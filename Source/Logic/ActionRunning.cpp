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
  for (size_t i = 0; i < mSteps.size();) {
    mSteps[i].mStep.mDelay -= dt;
    if (mSteps[i].mStep.mDelay <= 0) {
      due.push_back(std::move(mSteps[i]));
      mSteps.erase(mSteps.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const SEntry& a, const SEntry& b) { return a.mStep.mDelay < b.mStep.mDelay; });
  return due;
}

bool CDelayedSteps::CarryOverdue(unsigned firstNew, float overdue) {
  // The serials find what a step queued even when it flushed or emptied the queue meanwhile.
  bool any = false;
  for (SEntry& q : mSteps) {
    if (q.mSerial >= firstNew) {
      q.mStep.mDelay += overdue;
      any = true;
    }
  }
  return any;
}

bool CDelayedSteps::TakeSoonest(SActionStep& step) {
  if (mSteps.empty()) return false;
  auto next = std::min_element(mSteps.begin(), mSteps.end(),
                               [](const SEntry& a, const SEntry& b) { return a.mStep.mDelay < b.mStep.mDelay; });
  if (next->mStep.mDelay >= 10000) return false;
  step = std::move(next->mStep);
  mSteps.erase(next);
  step.mDelay = step.mTime = step.mTimeRange = 0;
  return true;
}
