// The episode's side of the script interpreter: the episode's own table, the broadcast of a call to every
// bound back, and the table-only form, run by its CActionInterpreter over the episode's own operations.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace {

// The episode as the interpreter's host: its table in the profile's episode state, and its own answers.
class CEpisodActionHost final : public TOwnerActionHost<CBaseEpisod> {
 public:
  explicit CEpisodActionHost(CBaseEpisod& episod) : TOwnerActionHost(episod) {}
  bool FindAction(const std::wstring& name, SAction*& out) override {
    return gUser.mEpisodeState.FindAction(name, out);
  }
  void LogRecursion(const std::wstring& name) const override {
    QIV_ERROR(L"Recursive action. EpisodName = %s ActionName = %s", mOwner.GetName(), name);
  }
  // Object conditions always name a scene of the episode in par2 (its region in par3).
  bool QueryObject(EObjectQuery what, const SActionCondition& c) override {
    switch (what) {
      case EObjectQuery::TriangleVisible: return mOwner.IsTriangleVisibleIn(c.mPar2, c.mPar3, c.mPar1);
      case EObjectQuery::ObjectVisible: return mOwner.IsObjectVisibleIn(c.mPar2, c.mPar3, c.mPar1);
      case EObjectQuery::ObjectUpdate: return mOwner.IsObjectUpdateIn(c.mPar2, c.mPar3, c.mPar1);
    }
    return false;
  }
  bool QueryTask(ETaskQuery what, bool complex, const std::wstring& group, const std::wstring& name) override {
    return mOwner.IsTaskInState(what, complex, group, name);
  }
  bool QueryPiecesLeft(const std::wstring& group, const std::wstring& name, int count) override {
    return mOwner.IsComplexKuskiLeft(group, name, count);
  }
  bool QueryItem(EItemQuery what, const std::wstring& item) override { return CBaseEpisod::IsItemHeld(what, item); }
};

// The bound backs, in the order of the episode's back list, hear a call before the episode runs it.
class CBoundBacks final : public IActionListeners {
 public:
  explicit CBoundBacks(const std::vector<CBaseBack*>& backs) : mBacks(backs) {}
  int Pass(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    const std::vector<CBaseBack*> backs = mBacks;  // a back's steps may bind or unbind backs
    for (CBaseBack* back : backs) {
      if (!back) continue;
      const int r = back->RunAction(name, call, step, mask);
      if (r == 0) return 0;
      if (call == AC_QUERY && step) return 1;
    }
    return -1;
  }

 private:
  const std::vector<CBaseBack*>& mBacks;
};

}  // namespace

std::unique_ptr<IActionHost> CBaseEpisod::MakeActionHost(CBaseEpisod& episod) {
  return std::make_unique<CEpisodActionHost>(episod);
}

bool CBaseEpisod::IsActionRunning(const std::wstring& name) const { return mActions.IsRunning(name); }

int CBaseEpisod::OnAction(const std::wstring& name, int /*call*/) {
  if (name == L"a_OpenMap") gUser.mMapEnabled = 1;
  return 1;
}

int CBaseEpisod::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  CBoundBacks backs(mBacks);
  return mActions.Run(name, call, step, mask, &backs, 1);
}

int CBaseEpisod::RunActionE(const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (call != AC_QUERY && RunActionE(name, AC_QUERY, nullptr, -1) == 0) return 0;
  return mActions.RunOwn(name, call, step, mask);
}

bool CBaseEpisod::HasAction(const std::wstring& name) {
  SAction* action = nullptr;
  if (gUser.mEpisodeState.FindAction(name, action)) return true;
  return std::any_of(mBacks.begin(), mBacks.end(), [&](CBaseBack* b) { return b && b->HasAction(name); });
}

bool CBaseEpisod::IsItemHeld(EItemQuery what, const std::wstring& item) {
  if (what == EItemQuery::InInventory) return gUser.HasPredmet(item);
  // Without the panel there is no cursor to ask, and the condition holds.
  if (!gGamePanel) return true;
  if (item.empty() || qivcore::EqualsNoCase(item, L"Empty")) return gGamePanel->IsCursorEmpty();
  return gGamePanel->IsCursorPredmet(item);
}

bool CBaseEpisod::IsTaskInState(ETaskQuery what, bool complex, const std::wstring& group,
                                const std::wstring& name) const {
  switch (what) {
    case ETaskQuery::Visible: return complex ? IsComplexVisible(group, name) : IsSadanieVisible(group, name);
    case ETaskQuery::Open: return complex ? IsComplexOpen(group, name) : IsSadanieOpen(group, name);
    case ETaskQuery::Deleted: return complex ? IsComplexDeleted(group, name) : IsSadanieDeleted(group, name);
  }
  return false;
}

void CBaseEpisod::UpdateDelayedSteps(float dt) { mActions.UpdateDelayedSteps(dt); }

void CBaseEpisod::FlushDelayedSteps() { mActions.FlushDelayedSteps(); }
