/*
 * Takes a named action from lookup to its answer. Run and RunOwn first refuse a recursion, then
 * look the name up through the host and hand the entry to RunCounting while its use counter is
 * above 1, otherwise to RunOnce. Both try the branches in order and stop at the first that holds.
 * Steps and hooks run with their name on mRunning, the list that nested calls are checked against.
 * Steps with a delay wait in mDelayed until UpdateDelayedSteps or FlushDelayedSteps is called.
 */
#include "Logic/ActionInterpreter.h"

#include <algorithm>

#include "Logic/ActionVocabulary.h"
#include "Utils.h"

bool CActionInterpreter::IsRunning(const std::wstring& name) const {
  return std::find(mRunning.begin(), mRunning.end(), name) != mRunning.end();
}

bool CActionInterpreter::DelayPrologue(SActionStep& step, int call, int randomize) {
  if (call == AC_QUERY) return true;
  // With mTime 2 and mTimeRange 3, a random value of 0.5 gives a delay of 3.5 seconds. Without
  // randomize the delay already in the step is used.
  if (randomize) step.mDelay = step.mTimeRange * RandFloat() + step.mTime;
  if ((call == AC_RUN || call == AC_FLUSH) && step.mDelay > 0) {
    mDelayed.Queue(step);
    return true;
  }
  return false;
}

bool CActionInterpreter::RefusedAsRecursive(const std::wstring& name, int call, const SActionStep* step) const {
  // A query runs no steps, and a call that carries a step is let through, so neither is refused
  // even while the name is running.
  if (step || call == AC_QUERY || !IsRunning(name)) return false;
  if (!IsFlushCall(call)) mHost.LogRecursion(name);
  return true;
}

bool CActionInterpreter::BranchRefused(const std::wstring& branchName, int call) const {
  if (!IsRunning(branchName)) return false;
  if (!IsFlushCall(call)) mHost.LogRecursion(branchName);
  return true;
}

int CActionInterpreter::Hook(const std::wstring& name, int call) {
  // The guard covers the hook as well as the steps, so a hook that runs its own action again is
  // refused instead of recursing without end.
  CRunningGuard guard(mRunning, name);
  return mHost.OnAction(name, call);
}

int CActionInterpreter::Run(const std::wstring& name, int call, const SActionStep* step, int mask,
                            IActionListeners* listeners, int countingAnswer) {
  if (RefusedAsRecursive(name, call, step)) return 0;
  SAction* action = nullptr;
  if (!mHost.FindAction(name, action)) {
    if (listeners) {
      const int heard = listeners->Pass(name, call, step, mask);
      return heard >= 0 ? heard : Hook(name, call);
    }
    if (call == AC_QUERY && step) return 0;
    if (call == AC_PROBE) return 1;
    return Hook(name, call);
  }
  // This comes before the listeners are asked, so they do not hear a call that only counts down.
  if (action->mRef > 1) return RunCounting(*action, name, call, step, mask, countingAnswer);
  if (listeners) {
    const int heard = listeners->Pass(name, call, step, mask);
    if (heard >= 0) return heard;
    // The listeners' runs may have changed the tables; find the action again.
    if (!mHost.FindAction(name, action)) return Hook(name, call);
  }
  return RunOnce(*action, name, call, step, mask, listeners != nullptr);
}

int CActionInterpreter::RunOwn(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (RefusedAsRecursive(name, call, step)) return 0;
  SAction* action = nullptr;
  if (!mHost.FindAction(name, action)) return Hook(name, call);
  // The caller's mask is replaced by -1 here, so a query's step is compared on all fields but
  // mDelay.
  if (action->mRef > 1) return RunCounting(*action, name, call, call == AC_QUERY ? step : nullptr, -1, 1);
  return RunOnce(*action, name, call, step, mask, true);
}

// A counting action (use counter above 1): its branches of counter conditions, then the counter lowered.
int CActionInterpreter::RunCounting(SAction& action, const std::wstring& name, int call, const SActionStep* step,
                                    int mask, int answer) {
  bool taken = false;
  int result = 0;
  for (size_t i = 0; !taken && i < action.mIfs.size(); ++i) {
    taken = RunIfRef(action.mIfs[i], action, BranchName(name, i), result, call, step, mask) != 0;
  }
  // Lowered after the branches, so their conditions see the value from before this call. From 3,
  // two calls that are not queries bring it to 2 and then 1, and the next one goes to RunOnce.
  if (call != AC_QUERY) --action.mRef;
  if (call == AC_QUERY && step && taken) return result == 1 ? 1 : 0;
  return answer;
}

// An action used once: the first branch whose conditions hold, else the default steps and the hook.
int CActionInterpreter::RunOnce(SAction& action, const std::wstring& name, int call, const SActionStep* step,
                                int mask, bool hookOnProbe) {
  const bool queryStep = call == AC_QUERY && step;
  bool taken = false;
  int result = 0;
  for (size_t i = 0; !taken && i < action.mIfs.size(); ++i) {
    taken = RunIf(action.mIfs[i], action, BranchName(name, i), result, call, step, mask) != 0;
  }
  if (taken) {
    // For a query with a step, RunBranchSteps has replaced the branch's mRet with 1 or 0 for a
    // match. Other calls get mRet reduced to 0 or 1.
    if (queryStep) return result == 1 ? 1 : 0;
    return result == 0 ? 0 : 1;
  }
  if (queryStep) return AnyStepMatches(action.mSteps, *step, mask) ? 1 : 0;
  const int ret = action.mRet;  // read before the steps, which may move the table entry
  if (call != AC_QUERY) RunSteps(action.mSteps, name, call);
  // A hook answer of 0 stops the action whatever mRet says. Any other answer leaves the decision
  // to mRet, so a hook answer of 2 with mRet 5 gives 1.
  if ((call != AC_PROBE || hookOnProbe) && Hook(name, call) == 0) return 0;
  return ret != 0 ? 1 : 0;
}

int CActionInterpreter::RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName,
                              int& result, int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckCondition(c, action)) return 0;
  }
  result = branch.mRet;
  // A branch that is already running still counts as taken, with its mRet as the answer. Returning
  // 0 here would let a later branch or the default steps run in its place.
  if (BranchRefused(branchName, call)) return 1;
  return RunBranchSteps(branch, branchName, result, call, step, mask);
}

int CActionInterpreter::RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName,
                                 int& result, int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckRefCondition(c, action)) return 0;
  }
  if (BranchRefused(branchName, call)) return 1;  // the answer is left as it was
  result = branch.mRet;
  return RunBranchSteps(branch, branchName, result, call, step, mask);
}

int CActionInterpreter::RunBranchSteps(const SActionIf& branch, const std::wstring& branchName, int& result,
                                       int call, const SActionStep* step, int mask) {
  if (call != AC_QUERY) RunSteps(branch.mSteps, branchName, call);
  if (call == AC_QUERY && step) result = AnyStepMatches(branch.mSteps, *step, mask) ? 1 : 0;
  return 1;
}

void CActionInterpreter::RunSteps(const std::vector<SActionStep>& steps, const std::wstring& name, int call) {
  // The delays are drawn in this copy, so the table's records keep their own mDelay. What
  // ExecuteStep returns is not looked at, so one step cannot stop those after it.
  std::vector<SActionStep> copy = steps;
  CRunningGuard guard(mRunning, name);
  for (SActionStep& s : copy) mHost.ExecuteStep(s, call, 1);
}

bool CActionInterpreter::CheckCondition(const SActionCondition& c, const SAction& action) {
  auto object = [&](EObjectQuery what) { return mHost.QueryObject(what, c) ? 1 : 0; };
  // Task conditions: group in par1, item in par2; -1 for a type that is not a task's.
  auto task = [&](ETaskQuery what) -> int {
    if (c.mType != AIT_SADANIE_SIMPLE && c.mType != AIT_SADANIE_COMPLEX) return -1;
    return mHost.QueryTask(what, c.mType == AIT_SADANIE_COMPLEX, c.mPar1, c.mPar2) ? 1 : 0;
  };
  // The negated names set the flag and fall through to the plain question. A host answer of false
  // makes plain 0, so AI_NO_OPEN holds where AI_OPEN does not, also when there is no episode to
  // ask.
  int plain = -1;  // -1: the pair is none of the table's, and holds
  bool negate = false;
  switch (c.mName) {
    case AI_NO_VISIBLE: negate = true; [[fallthrough]];
    case AI_VISIBLE:
      if (c.mType == AIT_OBJ_TRI) plain = object(EObjectQuery::TriangleVisible);
      else if (c.mType == AIT_OBJ) plain = object(EObjectQuery::ObjectVisible);
      else plain = task(ETaskQuery::Visible);
      break;
    case AI_NO_OPEN: negate = true; [[fallthrough]];
    case AI_OPEN: plain = task(ETaskQuery::Open); break;
    case AI_NO_DELETE: negate = true; [[fallthrough]];
    case AI_DELETE: plain = task(ETaskQuery::Deleted); break;
    case AI_NO_EXIST: negate = true; [[fallthrough]];
    case AI_EXIST:
      if (c.mType == AIT_PREDMET) plain = mHost.QueryItem(EItemQuery::InInventory, c.mPar1) ? 1 : 0;
      break;
    case AI_COUNT_REST_KUS:
      if (c.mType == AIT_SADANIE_COMPLEX) plain = mHost.QueryPiecesLeft(c.mPar1, c.mPar2, c.mParI1) ? 1 : 0;
      break;
    case AI_CURSOR:
      if (c.mType == AIT_PREDMET) plain = mHost.QueryItem(EItemQuery::OnCursor, c.mPar1) ? 1 : 0;
      break;
    case AI_NO_UPDATE: negate = true; [[fallthrough]];
    case AI_UPDATE:
      if (c.mType == AIT_OBJ) plain = object(EObjectQuery::ObjectUpdate);
      break;
    // The counter conditions ignore the type and compare the counter as it stands now: with mRef 1
    // and mParI1 1, AI_REF_QUAL holds and AI_REF_NO_QUAL does not.
    case AI_REF_QUAL: return action.mRef == c.mParI1;
    case AI_REF_NO_QUAL: return action.mRef != c.mParI1;
    default: break;
  }
  // This is tested before the negation, so an unknown pair holds under a negated name too.
  if (plain < 0) return true;
  return negate ? plain == 0 : plain != 0;
}

void CActionInterpreter::UpdateDelayedSteps(float dt) {
  // Randomize is 0 because a fresh draw above 0 could put the step back into the queue instead of
  // carrying it out.
  mDelayed.Update(dt, [this](SActionStep& step, int call) { mHost.ExecuteStep(step, call, 0); });
}

void CActionInterpreter::FlushDelayedSteps() {
  mDelayed.Flush([this](SActionStep& step, int call) { mHost.ExecuteStep(step, call, 0); });
}
