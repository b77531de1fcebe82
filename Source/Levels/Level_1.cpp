// The first level: the difficulty choice and the first two hints.
#include "Levels/Level_1.h"

#include <vector>

#include "Interface/SelectDifficultyMenu.h"
#include "Levels/ConcreteScene.h"
#include "Levels/TutorialHints.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"

namespace {
// Runs the first level's two tutorial hints and, shortly after the scene starts, offers the
// difficulty menu. Actions pass through the tutorial helpers, which work from this table and may
// refuse them; a timer reset by the start action decides when the menu opens.
const std::vector<tutorial::SHint> kHints = {
    {L"HintFind", {420, 0, 0}, 2, 8, tutorial::kOnlyObject, L"simple", L"find", L"B1Ruchka", L"TF_B1Ruchka"},
    {L"HintRegion", {-12, 0, 53}, 0, 0, tutorial::kOnlyObject, L"simple", L"region", L"B1R1", L"TR_B1R1"},
};
}  // namespace

CLevel_1::CLevel_1() : CBaseLevel(gGameCore) {}

CLevel_1::~CLevel_1() { CBaseLevel::Release(0); }

int CLevel_1::ShowHint(const std::wstring& name) {
  return tutorial::Show(*this, kHints, name) ? CBaseLevel::ShowHint(name) : 0;
}

int CLevel_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) mStartTimer = 0;
  if (tutorial::Opens(*this, name, L"a_hint_Find", L"HintFind") ||
      tutorial::Opens(*this, name, L"a_hint_Region", L"HintRegion")) {
    return 1;
  }
  // A refused action returns 0 before the closing tests, so a hint comes down just for an action
  // that was let through.
  if (!tutorial::Filter(*this, kHints, name)) return 0;
  if (concrete::Is(name, L"del_find_B1Ruchka")) tutorial::CloseIfUp(*this, L"HintFind");
  if (concrete::Is(name, L"mc_region_B1R1")) tutorial::CloseIfUp(*this, L"HintRegion");
  return 1;
}

void CLevel_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  mStartTimer += dt;
  // Fires once per start. With frames of 0.06 the timer reads 0.06, then 0.12 and opens the
  // window; the jump to 10 leaves it, and the cap below holds the timer there.
  if (mStartTimer > 0.1f && mStartTimer < 5) {
    mStartTimer = 10;
    if (gUser.mDifficulty == 0 && gSelectDifficultyMenu) gSelectDifficultyMenu->Show();
  }
  if (mStartTimer > 10) mStartTimer = 10;
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_1::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
