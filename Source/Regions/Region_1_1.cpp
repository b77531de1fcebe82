// The first close-up's hints.
#include "Levels/Region_1_1.h"

#include <vector>

#include "Interface/GamePanel.h"
#include "Levels/ConcreteScene.h"
#include "Levels/TutorialHints.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"

namespace {
// Shows the tutorial hints of one close-up and decides which actions pass. OnAction handles the
// names that open hints first and sends the rest through tutorial::Filter with kHints; ShowHint
// asks tutorial::Show before the base opens anything, and OnPredmetCleared takes HintKeyPush down
// when its item goes.
const std::vector<tutorial::SHint> kHints = {
    {L"HintKlik", {-130, 0, 35}, 0, 8, tutorial::kOnlyObject, L"simple", L"mouse", L"B1Ruchka", L"TM_B1Ruchka"},
    {L"HintFind", {-120, 0, 210}, 0, 0},
    {L"HintKeyPanel", {}, 0, 8, tutorial::kNoFilter, nullptr, nullptr, nullptr, nullptr, L"B1Ruchka"},
    {L"HintKeyPush", {100, 0, 50}, 0, 8},
};
}  // namespace

CRegion_1_1::CRegion_1_1() : CBaseRegion(gGameCore) {}

CRegion_1_1::~CRegion_1_1() { CBaseRegion::Release(0); }

int CRegion_1_1::ShowHint(const std::wstring& name) {
  return tutorial::Show(*this, kHints, name) ? CBaseRegion::ShowHint(name) : 0;
}

int CRegion_1_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_hint_KeyPanel")) {
    // With B1Ruchka already on the cursor the panel hint is passed over for HintKeyPush; without a
    // game panel the choice is HintKeyPanel.
    const bool onCursor = gGamePanel && gGamePanel->IsCursorPredmet(L"B1Ruchka");
    (void)ShowHint(onCursor ? L"HintKeyPush" : L"HintKeyPanel");
    return 1;
  }
  if (concrete::Is(name, L"a_hint_KeyPush")) {
    tutorial::CloseIfUp(*this, L"HintKeyPanel");
    (void)ShowHint(L"HintKeyPush");
    return 1;
  }
  if (tutorial::Opens(*this, name, L"a_hint_Klik", L"HintKlik")) return 1;
  // A refused action gets 0 here, before the del_mouse_B1Ruchka step below can close HintKlik.
  if (!tutorial::Filter(*this, kHints, name)) return 0;
  if (concrete::Is(name, L"del_mouse_B1Ruchka")) tutorial::CloseIfUp(*this, L"HintKlik");
  return 1;
}

// The base hook is not called here.
void CRegion_1_1::OnPredmetCleared(const std::wstring& item) {
  if (item == L"B1Ruchka" && GetHintName() == L"HintKeyPush" && GetHintMenu()) {
    RunAction(L"a_clear_Key_from_cursor", 0, nullptr, -1);
    CloseHint(L"HintKeyPush");
  }
}
