/*
 * Shows the difficulty choice and writes it to the current profile. Show sets the starting
 * position and animation state, and Update then slides the form until it rests. Both buttons end
 * in Choose, which closes the form and updates gUser before the game panel reads the new
 * difficulty.
 */
#include "Interface/SelectDifficultyMenu.h"

#include "Interface/GamePanel.h"
#include "Profiles/UserInfo.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"

CSelectDifficultyMenu* gSelectDifficultyMenu = nullptr;

CSelectDifficultyMenu::CSelectDifficultyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent)
    : CModalForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"BCasualClick", &OnCasual);
  (void)core->GetScript()->AddCommand(L"BExpertClick", &OnExpert);
}

void CSelectDifficultyMenu::Show() {
  ClearState();
  SetPosition3D({4, 0, 584});
  mAnimPhase = 0;
  mEase = 0;
  mAnimState = 1;
  SetVisible(1);
  PlaySound(L"I_Otkrytie_okna");
}

qivgame::HRESULT CSelectDifficultyMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    SMotion m;
    m.mMove = true;
    // The same point Show places the form at; if the two differed, the form would jump when the
    // slide starts.
    m.mOpenFrom = {4, 0, 584};
    m.mCloseTo = {-512, 0, 4};
    (void)AnimateForm(dt, m);
    return 0;
  }
  return qivgame::CGUIForm::Update(dt, cursor);
}

void CSelectDifficultyMenu::Choose(int difficulty, int tutorial) {
  // Ignores clicks while the form moves, so a choice cannot be made again during closing.
  if (!gSelectDifficultyMenu || gSelectDifficultyMenu->mAnimState != 0) return;
  (void)gSelectDifficultyMenu->Hide();
  gUser.mDifficulty = difficulty;
  gUser.mTutorial = tutorial;
  // The panel re-times its hint and skip buttons from the new difficulty.
  if (gGamePanel) (void)gGamePanel->SetRechargePeriods();
}

void CSelectDifficultyMenu::OnCasual(qivgame::CGUIBaseObject*) { Choose(1, 1); }
void CSelectDifficultyMenu::OnExpert(qivgame::CGUIBaseObject*) { Choose(2, 0); }
