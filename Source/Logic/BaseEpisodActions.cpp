// The episode's script interpreter: the episode's own action table with the branch scheme ("_if1" ..
// "_if15"), conditions and use counters, the broadcast of a call to every bound back, the recursion guard,
// the code-side hook, and the episode's queue of delayed steps.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

bool CBaseEpisod::IsActionRunning(const std::wstring& name) const {
  return std::find(mRunningActions.begin(), mRunningActions.end(), name) != mRunningActions.end();
}

int CBaseEpisod::OnAction(const std::wstring& name, int /*call*/) {
  if (name == L"a_OpenMap") gUser.mMapEnabled = 1;
  return 1;
}

// A counting action (use counter above 1): its branches of counter conditions, the counter lowered. 1, or
// for a query with a step whose branch was taken, that branch's answer.
int CBaseEpisod::RunCounting(SAction& action, const std::wstring& name, int call, const SActionStep* step,
                             int mask) {
  bool taken = false;
  int result = 0;
  for (size_t i = 0; i < action.mIfs.size() && !taken; ++i) {
    taken = RunIfRef(action.mIfs[i], action, BranchName(name, i), result, call, step, mask) != 0;
  }
  if (call != AC_QUERY) --action.mRef;
  if (call == AC_QUERY && step && taken) return result == 1 ? 1 : 0;
  return 1;
}

// An action used once: the first branch whose conditions hold, else the default steps and the hook.
int CBaseEpisod::RunOnce(SAction& action, const std::wstring& name, int call, const SActionStep* step, int mask) {
  const bool queryStep = call == AC_QUERY && step;
  bool taken = false;
  int result = 0;
  for (size_t i = 0; i < action.mIfs.size() && !taken; ++i) {
    taken = RunIf(action.mIfs[i], action, BranchName(name, i), result, call, step, mask) != 0;
  }
  if (taken) {
    if (queryStep) return result == 1 ? 1 : 0;
    return result == 0 ? 0 : 1;
  }
  if (queryStep) return AnyStepMatches(action.mSteps, *step, mask) ? 1 : 0;
  const int ret = action.mRet;
  if (call != AC_QUERY) {
    // The table entry may move while its steps run; run from a copy.
    std::vector<SActionStep> steps = action.mSteps;
    CRunningGuard guard(mRunningActions, name);
    for (SActionStep& s : steps) ExecuteStep(s, call, 1);
  }
  int hook = 1;
  {
    CRunningGuard guard(mRunningActions, name);
    hook = OnAction(name, call);
  }
  if (hook == 0) return 0;
  return ret != 0 ? 1 : 0;
}

bool CBaseEpisod::RefusedAsRecursive(const std::wstring& name, int call, const SActionStep* step) const {
  if (step || call == AC_QUERY || !IsActionRunning(name)) return false;
  if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. EpisodName = %s ActionName = %s", mName, name);
  return true;
}

int CBaseEpisod::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (RefusedAsRecursive(name, call, step)) return 0;
  // Every bound back hears the call: 0 from one ends it, and a query with a step that one answers is done.
  auto broadcast = [&]() -> int {
    const std::vector<CBaseBack*> backs = mBacks;
    for (CBaseBack* back : backs) {
      if (!back) continue;
      const int r = back->RunAction(name, call, step, mask);
      if (r == 0) return 0;
      if (call == AC_QUERY && step) return 1;
    }
    return -1;
  };
  auto hook = [&]() {
    CRunningGuard guard(mRunningActions, name);
    return OnAction(name, call);
  };
  SAction* action = nullptr;
  if (!gUser.mEpisodeState.FindAction(name, action)) {
    const int down = broadcast();
    return down >= 0 ? down : hook();
  }
  if (action->mRef > 1) return RunCounting(*action, name, call, step, mask);
  const int down = broadcast();
  if (down >= 0) return down;
  // The broadcast may have changed the tables; find the action again.
  if (!gUser.mEpisodeState.FindAction(name, action)) return hook();
  return RunOnce(*action, name, call, step, mask);
}

int CBaseEpisod::RunActionE(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (call != AC_QUERY && RunActionE(name, AC_QUERY, nullptr, -1) == 0) return 0;
  if (RefusedAsRecursive(name, call, step)) return 0;
  SAction* action = nullptr;
  if (!gUser.mEpisodeState.FindAction(name, action)) {
    CRunningGuard guard(mRunningActions, name);
    return OnAction(name, call);
  }
  if (action->mRef > 1) return RunCounting(*action, name, call, call == AC_QUERY ? step : nullptr, -1);
  return RunOnce(*action, name, call, step, mask);
}

bool CBaseEpisod::HasAction(const std::wstring& name) {
  SAction* action = nullptr;
  if (gUser.mEpisodeState.FindAction(name, action)) return true;
  return std::any_of(mBacks.begin(), mBacks.end(), [&](CBaseBack* b) { return b && b->HasAction(name); });
}

int CBaseEpisod::RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                       int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckCondition(c, action)) return 0;
  }
  result = branch.mRet;
  if (IsActionRunning(branchName)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. EpisodName = %s ActionName = %s", mName, branchName);
    return 1;
  }
  if (call != AC_QUERY) {
    std::vector<SActionStep> steps = branch.mSteps;
    CRunningGuard guard(mRunningActions, branchName);
    for (SActionStep& s : steps) ExecuteStep(s, call, 1);
  }
  if (call == AC_QUERY && step) result = AnyStepMatches(branch.mSteps, *step, mask) ? 1 : 0;
  return 1;
}

int CBaseEpisod::RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                          int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckRef(c, action)) return 0;
  }
  if (IsActionRunning(branchName)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. EpisodName = %s ActionName = %s", mName, branchName);
    return 1;
  }
  result = branch.mRet;
  if (call != AC_QUERY) {
    std::vector<SActionStep> steps = branch.mSteps;
    CRunningGuard guard(mRunningActions, branchName);
    for (SActionStep& s : steps) ExecuteStep(s, call, 1);
  }
  if (call == AC_QUERY && step) result = AnyStepMatches(branch.mSteps, *step, mask) ? 1 : 0;
  return 1;
}

bool CBaseEpisod::CheckRef(const SActionCondition& c, const SAction& action) { return CheckRefCondition(c, action); }

bool CBaseEpisod::CheckCondition(const SActionCondition& c, const SAction& action) {
  // Object conditions always name a scene of the episode in par2.
  auto objectQuery = [&](int kind) -> bool {
    switch (kind) {
      case 0: return IsTriangleVisibleIn(c.mPar2, c.mPar3, c.mPar1);
      case 1: return IsObjectVisibleIn(c.mPar2, c.mPar3, c.mPar1);
      default: return IsObjectUpdateIn(c.mPar2, c.mPar3, c.mPar1);
    }
  };
  auto task = [&](bool (CBaseEpisod::*simple)(const std::wstring&, const std::wstring&) const,
                  bool (CBaseEpisod::*complex)(const std::wstring&, const std::wstring&) const) -> int {
    if (c.mType != AIT_SADANIE_SIMPLE && c.mType != AIT_SADANIE_COMPLEX) return -1;
    return (this->*(c.mType == AIT_SADANIE_SIMPLE ? simple : complex))(c.mPar1, c.mPar2) ? 1 : 0;
  };
  int plain = -1;  // -1: none of the table's pairs, which holds
  bool negate = false;
  switch (c.mName) {
    case AI_NO_VISIBLE: negate = true; [[fallthrough]];
    case AI_VISIBLE:
      if (c.mType == AIT_OBJ_TRI) plain = objectQuery(0) ? 1 : 0;
      else if (c.mType == AIT_OBJ) plain = objectQuery(1) ? 1 : 0;
      else plain = task(&CBaseEpisod::IsSadanieVisible, &CBaseEpisod::IsComplexVisible);
      break;
    case AI_NO_OPEN: negate = true; [[fallthrough]];
    case AI_OPEN: plain = task(&CBaseEpisod::IsSadanieOpen, &CBaseEpisod::IsComplexOpen); break;
    case AI_NO_DELETE: negate = true; [[fallthrough]];
    case AI_DELETE: plain = task(&CBaseEpisod::IsSadanieDeleted, &CBaseEpisod::IsComplexDeleted); break;
    case AI_NO_EXIST: negate = true; [[fallthrough]];
    case AI_EXIST:
      if (c.mType == AIT_PREDMET) plain = gUser.HasPredmet(c.mPar1) ? 1 : 0;
      break;
    case AI_COUNT_REST_KUS:
      if (c.mType == AIT_SADANIE_COMPLEX) plain = IsComplexKuskiLeft(c.mPar1, c.mPar2, c.mParI1) ? 1 : 0;
      break;
    case AI_CURSOR:
      if (c.mType == AIT_PREDMET) {
        if (!gGamePanel) plain = 1;
        else if (c.mPar1.empty() || qivcore::EqualsNoCase(c.mPar1, L"Empty")) plain = gGamePanel->IsCursorEmpty();
        else plain = gGamePanel->IsCursorPredmet(c.mPar1);
      }
      break;
    case AI_NO_UPDATE: negate = true; [[fallthrough]];
    case AI_UPDATE:
      if (c.mType == AIT_OBJ) plain = objectQuery(2) ? 1 : 0;
      break;
    case AI_REF_QUAL: return action.mRef == c.mParI1;
    case AI_REF_NO_QUAL: return action.mRef != c.mParI1;
    default: break;
  }
  if (plain < 0) return true;
  return negate ? plain == 0 : plain != 0;
}

// ---- delayed steps ----

void CBaseEpisod::UpdateDelayedSteps(float dt) {
  mDelayedSteps.Update(dt, [this](SActionStep& step, int call) { ExecuteStep(step, call, 0); });
}

void CBaseEpisod::FlushDelayedSteps() {
  mDelayedSteps.Flush([this](SActionStep& step, int call) { ExecuteStep(step, call, 0); });
}
