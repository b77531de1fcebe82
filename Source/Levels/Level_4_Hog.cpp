// The hidden-object scene of back 4: the inventory item's two hints.
#include "Levels/Level_4_Hog.h"

#include <vector>

#include "Levels/ConcreteScene.h"
#include "Levels/TutorialHints.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"

namespace {
// Leads the player through two linked hints for the item H4Bant. When the cursor action for the
// item arrives while the panel hint is up, OnAction closes it and shows the push hint; the rehint
// action goes the other way. tutorial::Filter decides which other actions get through.
const std::vector<tutorial::SHint> kHints = {
    {L"HintPredmPanel", {}, 0, 8, tutorial::kAllButObject, L"simple", L"region", L"H4R", L"TR_H4R", L"H4Bant"},
    {L"HintPredmPush", {-120, 0, 200}, 0, 0, tutorial::kOnlyObject, L"simple", L"hpush", L"H4Bant", L"THP_H4Bant"},
};
}  // namespace

CLevel_4_Hog::CLevel_4_Hog() : CBaseLevel(gGameCore) {}

CLevel_4_Hog::~CLevel_4_Hog() { CBaseLevel::Release(0); }

int CLevel_4_Hog::ShowHint(const std::wstring& name) {
  return tutorial::Show(*this, kHints, name) ? CBaseLevel::ShowHint(name) : 0;
}

int CLevel_4_Hog::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_rehint_panel_H4Bant")) {
    // The push hint is closed first, so that the two do not stand together.
    tutorial::CloseIfUp(*this, L"HintPredmPush");
    (void)ShowHint(L"HintPredmPanel");
    return 1;
  }
  if (tutorial::Opens(*this, name, L"a_HintPredmPanel", L"HintPredmPanel")) return 1;
  // The rehint and panel actions are handled above, so the filter cannot refuse them.
  if (!tutorial::Filter(*this, kHints, name)) return 0;
  if (concrete::Is(name, L"a_on_cursor_H4Bant") && tutorial::IsUp(*this, L"HintPredmPanel")) {
    CloseHint(L"HintPredmPanel");
    (void)ShowHint(L"HintPredmPush");
  }
  if (concrete::Is(name, L"del_hpush_H4Bant")) tutorial::CloseIfUp(*this, L"HintPredmPush");
  return 1;
}

void CLevel_4_Hog::OnPredmetCleared(const std::wstring& item) {
  // The hint is checked before the base class handles the cleared item.
  if (item == L"H4Bant" && GetHintName() == L"HintPredmPush" && GetHintMenu()) {
    RunAction(L"a_return_hfind_H4Bant_testing2", 0, nullptr, -1);
  }
  CBaseLevel::OnPredmetCleared(item);
}

void CLevel_4_Hog::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
