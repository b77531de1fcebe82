// The first hidden-object scene's hints.
#include "Levels/Level_2_Hog.h"

#include <vector>

#include "Levels/ConcreteScene.h"
#include "Levels/TutorialHints.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivgame/GameCore.h"

namespace {
// Leads the player through a chain of tutorial hints, driven by script actions. OnAction opens a
// hint on its opening action, lets tutorial::Filter refuse other actions, and closes or advances
// hints on the del_ actions that pass. HintRed is different: OnUpdate closes it on a click once it
// has been up for over a second. For H2Car, HintNoj gives way to HintNojPush when the item is
// found, and the rehint action leads back again.
const std::vector<tutorial::SHint> kHints = {
    {L"HintHogSpisok", {150, 0, 330}, 2, 0, tutorial::kOnlyObject, L"complex", L"hog", L"Magnit", L"THK_Magnit_05"},
    {L"HintRed", {13, 0, 206}, 0, 0, tutorial::kNothing},  // the car's outline on the wall, its place
    {L"HintNoj", {20, 0, -30}, 0, 8, tutorial::kOnlyObject, L"simple", L"sfind", L"H2Car", L"TSF_H2Car"},
    {L"HintNojPush", {13, 0, 206}, 0, 0, tutorial::kOnlyObject, L"simple", L"spush", L"H2Car", L"TSP_H2Car"},
};
}  // namespace

CLevel_2_Hog::CLevel_2_Hog() : CBaseLevel(gGameCore) {}

CLevel_2_Hog::~CLevel_2_Hog() { CBaseLevel::Release(0); }

int CLevel_2_Hog::ShowHint(const std::wstring& name) {
  // The base shows the hint only if the tutorial helper agrees; otherwise the caller gets 0.
  return tutorial::Show(*this, kHints, name) ? CBaseLevel::ShowHint(name) : 0;
}

int CLevel_2_Hog::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mRedTimer = 0;
    SetObjectFlag(L"Model_Name", 1);
  }
  // Restarted before the hint opens below, so time from an earlier showing doesn't count.
  if (concrete::Is(name, L"a_HintRed")) mRedTimer = 0;
  if (concrete::Is(name, L"a_rehint_panel_H2Car")) {
    tutorial::CloseIfUp(*this, L"HintNojPush");
    (void)ShowHint(L"HintNoj");
    return 1;
  }
  if (tutorial::Opens(*this, name, L"a_HintHogSpisok", L"HintHogSpisok") ||
      tutorial::Opens(*this, name, L"a_HintRed", L"HintRed") || tutorial::Opens(*this, name, L"a_HintNoj", L"HintNoj")) {
    return 1;
  }
  // The reactions below come after the filter, so a refused del_ action neither closes nor
  // advances a hint.
  if (!tutorial::Filter(*this, kHints, name)) return 0;
  if (concrete::Is(name, L"del_THK_Magnit_05")) tutorial::CloseIfUp(*this, L"HintHogSpisok");
  if (concrete::Is(name, L"del_sfind_H2Car") && tutorial::IsUp(*this, L"HintNoj")) {
    CloseHint(L"HintNoj");
    (void)ShowHint(L"HintNojPush");
  }
  if (concrete::Is(name, L"del_spush_H2Car")) tutorial::CloseIfUp(*this, L"HintNojPush");
  return 1;
}

void CLevel_2_Hog::OnPredmetCleared(const std::wstring& item) {
  // Applies only while HintNoj is the current hint; the base hears of the cleared item in either
  // case.
  if (item == L"H2Car" && GetHintName() == L"HintNoj" && GetHintMenu()) {
    RunAction(L"a_clear_Noj_from_cursor", 0, nullptr, -1);
    CloseHint(L"HintNoj");
  }
  CBaseLevel::OnPredmetCleared(item);
}

void CLevel_2_Hog::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (tutorial::IsUp(*this, L"HintRed")) {
    mRedTimer += dt;
    // The delay keeps an early click from dismissing the hint: with steps of 0.4 a click first
    // counts on the third frame, at 1.2.
    if (mRedTimer > 1 && concrete::LeftButton(1)) {
      CloseHint(L"HintRed");
      RunAction(L"a_end_hint_red_hog2", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_2_Hog::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
