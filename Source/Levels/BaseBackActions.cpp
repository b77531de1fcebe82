// The scene's script interpreter: actions run by name through the branch scheme ("_if1" .. "_if15"), their
// conditions and use counters, the recursion guard on the running-actions list, the code-side hook, and the
// queue of delayed steps with its per-frame countdown and its flush.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

bool CBaseBack::IsActionRunning(const std::wstring& name) const {
  return std::find(mRunningActions.begin(), mRunningActions.end(), name) != mRunningActions.end();
}

int CBaseBack::RunRegionAction(const std::wstring& region, const std::wstring& name, int call,
                               const SActionStep* step, int mask) {
  return mParent ? mParent->RunRegionAction(region, name, call, step, mask) : 0;
}

int CBaseBack::RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call,
                                   const SActionStep* step, int mask) {
  return mParent ? mParent->RunRegionBackAction(region, name, call, step, mask) : 0;
}

int CBaseBack::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  return RunBackAction(name, call, step, mask);
}

int CBaseBack::OnAction(const std::wstring& /*name*/, int /*call*/) { return 1; }

bool CBaseBack::FindAction(const std::wstring& /*name*/, SAction*& /*out*/) { return false; }

bool CBaseBack::HasAction(const std::wstring& name) {
  SAction* action = nullptr;
  return FindAction(name, action);
}

int CBaseBack::RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (!step && call != AC_QUERY && IsActionRunning(name)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. BackName = %s ActionName = %s", GetName(), name);
    return 0;
  }
  SAction* action = nullptr;
  if (!FindAction(name, action)) {
    if (call == AC_QUERY && step) return 0;
    if (call == AC_PROBE) return 1;
    CRunningGuard guard(mRunningActions, name);
    return OnAction(name, call);
  }
  const bool queryStep = call == AC_QUERY && step;
  if (action->mRef > 1) {
    bool taken = false;
    int result = 0;
    for (size_t i = 0; i < action->mIfs.size() && !taken; ++i) {
      taken = RunIfRef(action->mIfs[i], *action, BranchName(name, i), result, call, step, mask) != 0;
    }
    if (call != AC_QUERY) --action->mRef;
    if (queryStep && taken) return result == 1 ? 1 : 0;
    return 0;
  }
  bool taken = false;
  int result = 0;
  for (size_t i = 0; i < action->mIfs.size() && !taken; ++i) {
    taken = RunIf(action->mIfs[i], *action, BranchName(name, i), result, call, step, mask) != 0;
  }
  if (taken) {
    if (queryStep) return result == 1 ? 1 : 0;
    return result == 0 ? 0 : 1;
  }
  if (queryStep) return AnyStepMatches(action->mSteps, *step, mask) ? 1 : 0;
  if (call != AC_QUERY) {
    // The table entry may move while its steps run (steps can load actions); run from a copy.
    std::vector<SActionStep> steps = action->mSteps;
    CRunningGuard guard(mRunningActions, name);
    for (SActionStep& s : steps) ExecuteStep(s, call, 1);
  }
  const int ret = action->mRet;
  int hook = 1;
  if (call != AC_PROBE) {
    CRunningGuard guard(mRunningActions, name);
    hook = OnAction(name, call);
  }
  if (hook == 0) return 0;
  return ret != 0 ? 1 : 0;
}

int CBaseBack::RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                     int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckCondition(c, action)) return 0;
  }
  result = branch.mRet;
  if (IsActionRunning(branchName)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. BackName = %s ActionName = %s", GetName(), branchName);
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

int CBaseBack::RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                        int call, const SActionStep* step, int mask) {
  for (const SActionCondition& c : branch.mConditions) {
    if (!CheckRef(c, action)) return 0;
  }
  if (IsActionRunning(branchName)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. BackName = %s ActionName = %s", GetName(), branchName);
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

bool CBaseBack::CheckRef(const SActionCondition& c, const SAction& action) { return CheckRefCondition(c, action); }

bool CBaseBack::CheckCondition(const SActionCondition& c, const SAction& action) {
  // Object conditions: another scene of the episode, this scene's region, or this scene.
  auto objectQuery = [&](int kind) -> bool {
    if (!c.mPar2.empty()) {
      if (!mEpisod) return false;
      switch (kind) {
        case 0: return mEpisod->IsTriangleVisibleIn(c.mPar2, c.mPar3, c.mPar1);
        case 1: return mEpisod->IsObjectVisibleIn(c.mPar2, c.mPar3, c.mPar1);
        default: return mEpisod->IsObjectUpdateIn(c.mPar2, c.mPar3, c.mPar1);
      }
    }
    if (!c.mPar3.empty()) {
      switch (kind) {
        case 0: return IsTriangleVisibleIn(c.mPar3, c.mPar1);
        case 1: return IsObjectVisibleIn(c.mPar3, c.mPar1);
        default: return IsObjectUpdateIn(c.mPar3, c.mPar1);
      }
    }
    switch (kind) {
      case 0: return IsTriangleVisible(c.mPar1);
      case 1: return IsObjectVisible(c.mPar1);
      default: return IsObjectUpdate(c.mPar1);
    }
  };
  // Task conditions: group in par1, item in par2; false without an episode.
  auto task = [&](bool (CBaseEpisod::*simple)(const std::wstring&, const std::wstring&) const,
                  bool (CBaseEpisod::*complex)(const std::wstring&, const std::wstring&) const) -> int {
    if (c.mType != AIT_SADANIE_SIMPLE && c.mType != AIT_SADANIE_COMPLEX) return -1;
    if (!mEpisod) return 0;
    return (mEpisod->*(c.mType == AIT_SADANIE_SIMPLE ? simple : complex))(c.mPar1, c.mPar2) ? 1 : 0;
  };
  auto visibility = [&]() -> int {
    if (c.mType == AIT_OBJ_TRI) return objectQuery(0) ? 1 : 0;
    if (c.mType == AIT_OBJ) return objectQuery(1) ? 1 : 0;
    return task(&CBaseEpisod::IsSadanieVisible, &CBaseEpisod::IsComplexVisible);
  };
  int plain = -1;  // -1: the pair is none of the table's, and holds
  bool negate = false;
  switch (c.mName) {
    case AI_NO_VISIBLE: negate = true; [[fallthrough]];
    case AI_VISIBLE: plain = visibility(); break;
    case AI_NO_OPEN: negate = true; [[fallthrough]];
    case AI_OPEN: plain = task(&CBaseEpisod::IsSadanieOpen, &CBaseEpisod::IsComplexOpen); break;
    case AI_NO_DELETE: negate = true; [[fallthrough]];
    case AI_DELETE: plain = task(&CBaseEpisod::IsSadanieDeleted, &CBaseEpisod::IsComplexDeleted); break;
    case AI_NO_EXIST: negate = true; [[fallthrough]];
    case AI_EXIST:
      if (c.mType == AIT_PREDMET) plain = gUser.HasPredmet(c.mPar1) ? 1 : 0;
      break;
    case AI_COUNT_REST_KUS:
      if (c.mType == AIT_SADANIE_COMPLEX) {
        plain = mEpisod && mEpisod->IsComplexKuskiLeft(c.mPar1, c.mPar2, c.mParI1) ? 1 : 0;
      }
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

void CBaseBack::QueueDelayedStep(const SActionStep& step) { mDelayedSteps.Queue(step); }

void CBaseBack::UpdateDelayedSteps(float dt) {
  mDelayedSteps.Update(dt, [this](SActionStep& step, int call) { ExecuteStep(step, call, 0); });
}

void CBaseBack::FlushDelayedSteps() {
  mDelayedSteps.Flush([this](SActionStep& step, int call) { ExecuteStep(step, call, 0); });
}
