// The level's interpreter with its pass-down to the regions, its "In" operations and step additions, its
// regions' binding, opening and closing, the forwarding of object operations to them, its portals, and its
// frame.
#include "Levels/BaseLevel.h"

#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Levels/BaseRegion.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
const wchar_t* const kSuffixes[15] = {L"_if1", L"_if2",  L"_if3",  L"_if4",  L"_if5",  L"_if6",  L"_if7", L"_if8",
                                      L"_if9", L"_if10", L"_if11", L"_if12", L"_if13", L"_if14", L"_if15"};
}  // namespace

CBaseLevel::CBaseLevel(qivgame::CGameCore* core) : CBaseBack(core) {}

CBaseLevel::~CBaseLevel() { CBaseLevel::Release(0); }

void CBaseLevel::AddRegion(const std::wstring& name, CBaseRegion* region) {
  if (region) mRegions[name] = region;
}

CBaseRegion* CBaseLevel::FindRegion(const std::wstring& name) const {
  auto it = mRegions.find(name);
  return it == mRegions.end() ? nullptr : it->second;
}

bool CBaseLevel::FindAction(const std::wstring& name, SAction*& out) {
  return gUser.mEpisodeState.FindBackAction(GetName(), name, out);
}

int CBaseLevel::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (!step && call != AC_QUERY && IsActionRunning(name)) {
    if (!IsFlushCall(call)) QIV_ERROR(L"Recursive action. BackName = %s ActionName = %s", GetName(), name);
    return 0;
  }
  // The regions hear the call first; 0 from one ends it, and a query with a step that one answers is done.
  auto passDown = [&]() -> int {
    for (auto& [regionName, region] : mRegions) {
      const int r = region->RunAction(name, call, step, mask);
      if (r == 0) return 0;
      if (call == AC_QUERY && step) return 1;
    }
    return -1;
  };
  auto hook = [&]() {
    mRunningActions.push_back(name);
    const int r = OnAction(name, call);
    mRunningActions.pop_back();
    return r;
  };
  SAction* action = nullptr;
  if (!FindAction(name, action)) {
    const int down = passDown();
    if (down >= 0) return down;
    return hook();
  }
  const bool queryStep = call == AC_QUERY && step;
  if (action->mRef > 1) {
    bool taken = false;
    int result = 0;
    for (size_t i = 0; i < action->mIfs.size() && !taken; ++i) {
      taken = RunIfRef(action->mIfs[i], *action, name + kSuffixes[std::min<size_t>(i, 14)], result, call, step,
                       mask) != 0;
    }
    if (call != AC_QUERY) --action->mRef;
    if (queryStep && taken) return result == 1 ? 1 : 0;
    return 0;
  }
  const int down = passDown();
  if (down >= 0) return down;
  bool taken = false;
  int result = 0;
  for (size_t i = 0; i < action->mIfs.size() && !taken; ++i) {
    taken = RunIf(action->mIfs[i], *action, name + kSuffixes[std::min<size_t>(i, 14)], result, call, step, mask) != 0;
  }
  if (taken) {
    if (queryStep) return result == 1 ? 1 : 0;
    return result == 0 ? 0 : 1;
  }
  if (queryStep) {
    for (const SActionStep& s : action->mSteps) {
      if (s.Match(*step, mask)) return 1;
    }
    return 0;
  }
  if (call != AC_QUERY) {
    std::vector<SActionStep> steps = action->mSteps;
    mRunningActions.push_back(name);
    for (SActionStep& s : steps) ExecuteStep(s, call, 1);
    mRunningActions.pop_back();
  }
  const int ret = action->mRet;
  if (hook() == 0) return 0;
  return ret != 0 ? 1 : 0;
}

int CBaseLevel::RunRegionAction(const std::wstring& region, const std::wstring& name, int call,
                                const SActionStep* step, int mask) {
  if (region.empty()) return RunAction(name, call, step, mask);
  CBaseRegion* r = FindRegion(region);
  return r ? r->RunAction(name, call, step, mask) : 0;
}

int CBaseLevel::RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call,
                                    const SActionStep* step, int mask) {
  if (region.empty()) return RunBackAction(name, call, step, mask);
  CBaseRegion* r = FindRegion(region);
  return r ? r->RunBackAction(name, call, step, mask) : 0;
}

bool CBaseLevel::HasAction(const std::wstring& name) {
  for (auto& [regionName, region] : mRegions) {
    if (region->HasAction(name)) return true;
  }
  return CBaseBack::HasAction(name);
}

int CBaseLevel::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (call != AC_RUN && call != AC_PROBE) return CBaseBack::ExecuteStep(step, call, randomize);
  if (randomize) step.mDelay = step.mTimeRange * RandFloat() + step.mTime;
  if (call == AC_RUN && step.mDelay > 0) {
    QueueDelayedStep(step);
    return 1;
  }
  if (step.mName == AN_RUN && step.mType == AT_REGION) {
    // A probe only learns the region's name.
    if (call == AC_PROBE) {
      mProbeRegion = step.mPar1;
      return 1;
    }
    if (!step.mPar2.empty()) mClickedRegionObject = step.mPar2;
    if (OpenRegion(step.mPar1, step.mParI2 != 1, step.mParI3 == 1, !step.mPar2.empty())) PushMode(BM_REGION, 0);
    return 1;
  }
  if (step.mName == AN_RUN && step.mType == AT_HINT) {
    // The panel's hint effect moves to the record named (its model, else its click zone).
    if (gGamePanel) gGamePanel->StopHintEffects();
    const int record = FindRecord(step.mPar1);
    if (record >= 0) StartHintEffectAt(record, nullptr, 0);
  }
  return CBaseBack::ExecuteStep(step, call, 0);
}

#define QIV_LEVEL_IN(call)                             \
  if (region.empty()) return call;                     \
  if (CBaseRegion* r = FindRegion(region)) return r->call

void CBaseLevel::SetObjectUpdateIn(const std::wstring& region, const std::wstring& name, int value) {
  QIV_LEVEL_IN(SetObjectUpdate(name, value));
}
void CBaseLevel::SetRender2DIn(const std::wstring& region, const std::wstring& name, int value) {
  QIV_LEVEL_IN(SetRender2D(name, value));
}
void CBaseLevel::SetTopRenderIn(const std::wstring& region, const std::wstring& name, int value) {
  QIV_LEVEL_IN(SetTopRender(name, value));
}
void CBaseLevel::SetObjectVisibleIn(const std::wstring& region, const std::wstring& name, int value,
                                    const std::wstring& effect, int reloadTransform) {
  QIV_LEVEL_IN(SetObjectVisible(name, value, effect, reloadTransform));
}
void CBaseLevel::SetTriangleVisibleIn(const std::wstring& region, const std::wstring& name, int value) {
  QIV_LEVEL_IN(SetTriangleVisible(name, value));
}
void CBaseLevel::SetVisibleMaskIn(const std::wstring& region, const std::wstring& prefix, int value,
                                  const std::wstring& appear, int reloadTransform, int first, int count) {
  QIV_LEVEL_IN(SetVisibleMask(prefix, value, appear, reloadTransform, first, count));
}
void CBaseLevel::SetTriangleMaskIn(const std::wstring& region, const std::wstring& prefix, int value, int first,
                                   int count) {
  QIV_LEVEL_IN(SetTriangleMask(prefix, value, first, count));
}
void CBaseLevel::SetObjectUpdateWithRegions(const std::wstring& name, int value) {
  SetObjectUpdate(name, value);
  for (auto& [regionName, region] : mRegions) region->SetObjectUpdate(name, value);
}
bool CBaseLevel::IsObjectUpdateIn(const std::wstring& region, const std::wstring& name) const {
  QIV_LEVEL_IN(IsObjectUpdate(name));
  return false;
}
bool CBaseLevel::IsObjectVisibleIn(const std::wstring& region, const std::wstring& name) const {
  QIV_LEVEL_IN(IsObjectVisible(name));
  return false;
}
bool CBaseLevel::IsTriangleVisibleIn(const std::wstring& region, const std::wstring& name) const {
  QIV_LEVEL_IN(IsTriangleVisible(name));
  return false;
}

