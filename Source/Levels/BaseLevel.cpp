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

CBaseLevel::CBaseLevel(qivgame::CGameCore* core) : CBaseBack(core) {}

// The qualified call names this class's Release outright; a virtual call in a destructor wouldn't
// reach a derived class anyway.
CBaseLevel::~CBaseLevel() { CBaseLevel::Release(0); }

// A null region is refused, which lets the loops over mRegions call through the pointer without a
// check. A name used twice keeps the later region, and the earlier one isn't deleted here.
void CBaseLevel::AddRegion(const std::wstring& name, CBaseRegion* region) {
  if (region) mRegions[name] = region;
}

CBaseRegion* CBaseLevel::FindRegion(const std::wstring& name) const {
  // find is used instead of operator[], which would insert a null region for an unknown name and
  // isn't allowed in a const method.
  auto it = mRegions.find(name);
  return it == mRegions.end() ? nullptr : it->second;
}

// The level's actions are looked up in the user's episode state under the level's own name, so two
// levels can have actions of the same name.
bool CBaseLevel::FindAction(const std::wstring& name, SAction*& out) {
  return gUser.mEpisodeState.FindBackAction(GetName(), name, out);
}

namespace {

// The level's regions, in the order of their names, hear a call before the level runs it.
class CLevelRegions final : public IActionListeners {
 public:
  explicit CLevelRegions(const std::map<std::wstring, CBaseRegion*>& regions) : mRegions(regions) {}
  int Pass(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    // A region that answers 0 ends the pass at once, so regions later in name order don't hear the
    // call. The -1 at the end reports that no region settled it.
    for (const auto& [regionName, region] : mRegions) {
      const int r = region->RunAction(name, call, step, mask);
      if (r == 0) return 0;
      if (call == AC_QUERY && step) return 1;
    }
    return -1;
  }

 private:
  // Only a reference is held, so the object mustn't outlive the map. RunAction below keeps it on
  // the stack for a single Run call.
  const std::map<std::wstring, CBaseRegion*>& mRegions;
};

}  // namespace

int CBaseLevel::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  CLevelRegions regions(mRegions);
  return mActions.Run(name, call, step, mask, &regions);
}

// An empty region name runs the action on the level, with its regions listening. A named region is
// called directly and the level doesn't take part. An unknown name gives 0.
int CBaseLevel::RunRegionAction(const std::wstring& region, const std::wstring& name, int call,
                                const SActionStep* step, int mask) {
  if (region.empty()) return RunAction(name, call, step, mask);
  CBaseRegion* r = FindRegion(region);
  return r ? r->RunAction(name, call, step, mask) : 0;
}

// Follows the same routing as RunRegionAction, but reaches RunBackAction on whichever side is
// chosen.
int CBaseLevel::RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call,
                                    const SActionStep* step, int mask) {
  if (region.empty()) return RunBackAction(name, call, step, mask);
  CBaseRegion* r = FindRegion(region);
  return r ? r->RunBackAction(name, call, step, mask) : 0;
}

// True if a region or the level itself has the action. This matches RunAction, where a call made
// on the level is also heard by its regions.
bool CBaseLevel::HasAction(const std::wstring& name) {
  for (auto& [regionName, region] : mRegions) {
    if (region->HasAction(name)) return true;
  }
  return CBaseBack::HasAction(name);
}

// The handlers of the level's own verbs: (level, step, call type). Neither acts in a flush.
struct SLevelSteps {
  using L = CBaseLevel;
  using S = SActionStep;

  static void RunRegion(L& l, S& s, int call) {
    // A probe only learns the region's name.
    if (call == AC_PROBE) {
      // AddHintTarget reads this after a probe to learn which region a spot leads to, without
      // opening it.
      l.mProbeRegion = s.mPar1;
      return;
    }
    if (call != AC_RUN) return;
    // The clicked object is noted before OpenRegion is called, whose last argument tells whether
    // there was one. When the step names none, the earlier value stays.
    if (!s.mPar2.empty()) l.mClickedRegionObject = s.mPar2;
    // The region mode is pushed only if the region really opened; otherwise the level would sit in
    // a mode with no region to serve.
    if (l.OpenRegion(s.mPar1, s.mParI2 != 1, s.mParI3 == 1, !s.mPar2.empty())) l.PushMode(BM_REGION, 0);
  }
  static void RunHint(L& l, S& s, int call) {
    if (call != AC_RUN && call != AC_PROBE) return;
    // The panel's hint effect moves to the record named (its model, else its click zone).
    if (gGamePanel) gGamePanel->StopHintEffects();
    const int record = l.FindRecord(s.mPar1);
    if (record >= 0) l.StartHintEffectAt(record, nullptr, 0);
  }
};

namespace {

const TStepRow<CBaseLevel> kLevelSteps[] = {
    {AN_RUN, AT_REGION, &SLevelSteps::RunRegion},
    {AN_RUN, AT_HINT, &SLevelSteps::RunHint},
};

}  // namespace

// A step is offered to the delay handling first, and if that takes it nothing else runs now. Then
// the level's own table is tried, and a verb without a row there goes to the shared RunStepVerb.
// The table comes first so that the level can answer its own verbs.
int CBaseLevel::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (mActions.DelayPrologue(step, call, randomize)) return 1;
  if (!RunStepRow(kLevelSteps, *this, step, call)) RunStepVerb(step, call);
  return 1;
}

// Expands to two tests that need a parameter called region. Empty runs the call on the level, a
// known name runs it on that region, and an unknown name falls through: setters then do nothing
// and queries reach their return false. Returning a void call is legal in a void function, so one
// macro serves both.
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
// Sets the flag on the level and on each of its regions, for callers that know the object's name
// but not who holds it.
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

