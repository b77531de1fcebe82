// The second level's two hints.
#include "Levels/Level_2.h"

#include <vector>

#include "Levels/ConcreteScene.h"
#include "Levels/TutorialHints.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"

namespace {
// Two tutorial hints are opened by story actions and closed when the player does what they ask.
// OnAction first lets an opening action show its hint, then passes the rest through the tutorial
// filter, and only then looks for the closing actions. The table feeds both that filter and
// ShowHint.
const std::vector<tutorial::SHint> kHints = {
    {L"HintHogScene", {-300, 0, 0}, 0, 8, tutorial::kOnlyObject, L"simple", L"hog", L"B2HogDivan", L"TH_B2HogDivan"},
    {L"HintDialog_Tutorial", {-140, 0, 100}, 0, 8, tutorial::kOnlyObject, L"simple", L"mouse", L"B2Tovanna",
     L"TM_B2Tovanna"},
};
}  // namespace

CLevel_2::CLevel_2() : CBaseLevel(gGameCore) {}

CLevel_2::~CLevel_2() { CBaseLevel::Release(0); }

int CLevel_2::ShowHint(const std::wstring& name) {
  return tutorial::Show(*this, kHints, name) ? CBaseLevel::ShowHint(name) : 0;
}

int CLevel_2::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (tutorial::Opens(*this, name, L"a_hint_HogScene", L"HintHogScene") ||
      tutorial::Opens(*this, name, L"a_hint_Man", L"HintDialog_Tutorial")) {
    return 1;
  }
  // A refused action ends here with 0, so it cannot close a hint either.
  if (!tutorial::Filter(*this, kHints, name)) return 0;
  // The hint must be up, or a later repeat of the same action would run the done action again.
  if (concrete::Is(name, L"mc_hog_B2HogDivan") && tutorial::IsUp(*this, L"HintHogScene")) {
    CloseHint(L"HintHogScene");
    RunAction(L"a_hint_HogScene_done", 0, nullptr, -1);
  }
  if (concrete::Is(name, L"del_mouse_B2Tovanna")) tutorial::CloseIfUp(*this, L"HintDialog_Tutorial");
  return 1;
}

void CLevel_2::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
