// The scene's side of the script interpreter: its virtual operations of the interpreter delegate to its
// CActionInterpreter, which asks this back (through the host below) for its table, its hook, its steps and
// its objects, so that an override in a level, a region or a concrete scene answers.
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "qivcore/Log.h"

namespace {

// The back as the interpreter's host: its table, its objects and those its episode answers for.
class CBackActionHost final : public TOwnerActionHost<CBaseBack> {
 public:
  explicit CBackActionHost(CBaseBack& back) : TOwnerActionHost(back) {}
  bool FindAction(const std::wstring& name, SAction*& out) override { return mOwner.FindAction(name, out); }
  void LogRecursion(const std::wstring& name) const override {
    QIV_ERROR(L"Recursive action. BackName = %s ActionName = %s", mOwner.GetName(), name);
  }
  // Another scene of the episode (par2, region par3), this scene's region (par3), or this scene.
  bool QueryObject(EObjectQuery what, const SActionCondition& c) override {
    if (!c.mPar2.empty()) {
      CBaseEpisod* episod = mOwner.GetEpisod();
      if (!episod) return false;
      switch (what) {
        case EObjectQuery::TriangleVisible: return episod->IsTriangleVisibleIn(c.mPar2, c.mPar3, c.mPar1);
        case EObjectQuery::ObjectVisible: return episod->IsObjectVisibleIn(c.mPar2, c.mPar3, c.mPar1);
        case EObjectQuery::ObjectUpdate: return episod->IsObjectUpdateIn(c.mPar2, c.mPar3, c.mPar1);
      }
      return false;
    }
    if (!c.mPar3.empty()) {
      switch (what) {
        case EObjectQuery::TriangleVisible: return mOwner.IsTriangleVisibleIn(c.mPar3, c.mPar1);
        case EObjectQuery::ObjectVisible: return mOwner.IsObjectVisibleIn(c.mPar3, c.mPar1);
        case EObjectQuery::ObjectUpdate: return mOwner.IsObjectUpdateIn(c.mPar3, c.mPar1);
      }
      return false;
    }
    switch (what) {
      case EObjectQuery::TriangleVisible: return mOwner.IsTriangleVisible(c.mPar1);
      case EObjectQuery::ObjectVisible: return mOwner.IsObjectVisible(c.mPar1);
      case EObjectQuery::ObjectUpdate: return mOwner.IsObjectUpdate(c.mPar1);
    }
    return false;
  }
  bool QueryTask(ETaskQuery what, bool complex, const std::wstring& group, const std::wstring& name) override {
    const CBaseEpisod* episod = mOwner.GetEpisod();
    return episod && episod->IsTaskInState(what, complex, group, name);
  }
  bool QueryPiecesLeft(const std::wstring& group, const std::wstring& name, int count) override {
    const CBaseEpisod* episod = mOwner.GetEpisod();
    return episod && episod->IsComplexKuskiLeft(group, name, count);
  }
  // The inventory and the cursor are the player's: a scene asks them with or without an episode.
  bool QueryItem(EItemQuery what, const std::wstring& item) override { return CBaseEpisod::IsItemHeld(what, item); }
};

}  // namespace

std::unique_ptr<IActionHost> CBaseBack::MakeActionHost(CBaseBack& back) {
  return std::make_unique<CBackActionHost>(back);
}

bool CBaseBack::IsActionRunning(const std::wstring& name) const { return mActions.IsRunning(name); }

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
  return mActions.Run(name, call, step, mask);
}

void CBaseBack::QueueDelayedStep(const SActionStep& step) { mActions.DelayedSteps().Queue(step); }

void CBaseBack::UpdateDelayedSteps(float dt) { mActions.UpdateDelayedSteps(dt); }

void CBaseBack::FlushDelayedSteps() { mActions.FlushDelayedSteps(); }
