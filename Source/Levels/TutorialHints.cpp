// Showing the tutorial scenes' hints and filtering the actions while one is up.
#include "Levels/TutorialHints.h"

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Levels/BaseBack.h"
#include "Levels/BaseRegion.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Strings.h"

namespace tutorial {

namespace {
// Shows a scene's tutorial hints from a table and decides which actions may pass while one is up.
// Show looks a hint up by name and places its box, while Filter goes through the same table for
// the hint that IsUp reports.
const SHint* Find(const std::vector<SHint>& hints, const std::wstring& name) {
  for (const SHint& h : hints) {
    if (name == h.mName) return &h;  // hint names compare exactly
  }
  return nullptr;
}
}  // namespace

bool Show(CBaseBack& back, const std::vector<SHint>& hints, const std::wstring& name, const qivmath::Vec3* point) {
  if (!gUser.mTutorial) return false;
  const SHint* hint = Find(hints, name);
  CHintMenu* box = back.GetHintMenu();
  if (!hint || !box || !box->SelectText(name)) return false;
  qivmath::Vec3 at = point ? *point : hint->mPoint;
  // A close-up's points are in its own space: the box points where the open window draws them.
  if (back.GetParent()) at.z += CBaseRegion::kContentLift;
  // A panel item overrides both the given point and the lift above.
  if (hint->mPanelItem) at = gGamePanel ? gGamePanel->GetPredmetPosition(hint->mPanelItem, 1) : qivmath::Vec3{};
  box->Show(at, 1, 1, 0, 0.0f, 2.0f, hint->mP, hint->mQ);
  return true;
}

bool IsUp(const CBaseBack& back, const std::wstring& name) {
  return back.GetHintName() == name && back.GetMode() == BM_HINT;
}

bool Opens(CBaseBack& back, const std::wstring& action, const wchar_t* opening, const wchar_t* hint) {
  if (!qivcore::EqualsNoCase(action, opening)) return false;
  (void)back.ShowHint(hint);
  // True means the action matched, whatever ShowHint returned.
  return true;
}

void CloseIfUp(CBaseBack& back, const std::wstring& name) {
  if (IsUp(back, name)) back.CloseHint(name);
}

int Filter(const CBaseBack& back, const std::vector<SHint>& hints, const std::wstring& action) {
  for (const SHint& h : hints) {
    // Hints that are not up place no limit on the action.
    if (h.mFilter == kNoFilter || !IsUp(back, h.mName)) continue;
    if (h.mFilter == kNothing) return 0;
    const bool concerns = CBaseBack::TakeObject(action, h.mKind, h.mGroup, h.mObject, h.mZone);
    // With kOnlyObject an action that does not concern the object is refused; with the remaining
    // filter value it is the reverse, and one that does concern it is refused.
    if (concerns != (h.mFilter == kOnlyObject)) return 0;
  }
  return 1;
}

}  // namespace tutorial
