// The symbol combination of back 40's close-up: presses, the code check and the buttons' fades.
#include "Levels/Region_40_1.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

// Runs a combination lock of buttons that light when clicked. UpdateButtons finds the click and
// passes the button to EnterSymbol, which compares it with mCode and gives its verdict only after
// the last entry; UpdateFade then moves the rings and glows towards the lit and hovered states,
// and RenderObject draws them. A right combination counts only once B40_R1_start_MG has set
// mStarted, and mSolved ends the input until the next a_back_start.
CRegion_40_1::CRegion_40_1() : CBaseRegion(gGameCore) { ResetCode(); }

CRegion_40_1::~CRegion_40_1() { CBaseRegion::Release(0); }

void CRegion_40_1::ResetCode() {
  mCode = {0, 3, 4, 1, 2};  // the buttons numbered 1, 4, 5, 2, 3
  mSolved = mWrong = mEntered = mStarted = 0;
}

int CRegion_40_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mButtons.ClearButtons();
    // Must come before the story test below, since it clears mSolved.
    ResetCode();
    for (int i = 0; i < kButtons; ++i) {
      mButtons.mButtons[static_cast<size_t>(i)] = GetStaticObject(fmt::format(L"S_But_{:02d}", i + 1));
      mButtons.mSelects[static_cast<size_t>(i)] = GetStaticObject(fmt::format(L"S_Sel_{:02d}", i + 1));
      mButtons.mZones[static_cast<size_t>(i)] = GetTriangleObject(fmt::format(L"T_Button_{:02d}", i + 1));
    }
    SetObjectFlag(L"S_Mebel", 1);
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B40_R1_game_in_work") == 3) mSolved = 1;
  } else if (concrete::Is(name, L"B40_R1_start_MG")) {
    mStarted = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    if (!mSolved) {  // a solved region ignores the skip
      mButtons.mOn.fill(1);
      mButtons.mHover.fill(1);
      RunAction(L"B40_R1_final_effect", 0, nullptr, -1);
      mSolved = 1;
      mStarted = 0;
    }
  } else if (concrete::Is(name, L"close_region")) {
    mButtons.ResetToggles();
    // A half-entered combination is dropped; mStarted stays, so the next try can still solve it.
    mWrong = mEntered = 0;
    RunAction(L"B40_R1_reset_on_back_select", 0, nullptr, -1);
  }
  return CBaseRegion::OnAction(name, call);
}

void CRegion_40_1::EnterSymbol(int button) {
  // mWrong stays set to the end of the round, so a later right press cannot mend it: 0, 3, 1 fails
  // on the third press, where 4 is due, yet the verdict comes with the fifth.
  if (button != mCode[mEntered]) mWrong = 1;
  if (++mEntered < kButtons) return;
  if (!mWrong && mStarted) {
    concrete::PlaySceneSound(L"40_Nabrana_kombinatciya_1");
    RunAction(L"B40_R1_final_effect", 0, nullptr, -1);
    mSolved = 1;
  } else {
    mButtons.ResetToggles();
    concrete::PlaySceneSound(L"40_Nabrana_kombinatciya_0");
    RunAction(L"B40_R1_reset_on_back_select", 0, nullptr, -1);
  }
  // Back to 0 keeps mCode[mEntered] in range for the next press.
  mWrong = mEntered = 0;
}

void CRegion_40_1::UpdateButtons(qivgame::CMouseCursor* cursor) {
  if (!cursor) return;
  for (int i = 0; i < kButtons && !mSolved; ++i) {
    const size_t b = static_cast<size_t>(i);
    // A lit button is passed over, so it cannot be entered twice in one round.
    if (!mButtons.mZones[b] || mButtons.mOn[b]) continue;
    mButtons.mHover[b] = 0;
    if (!concrete::Picks(mButtons.mZones[b], cursor)) continue;
    cursor->SetCursor(L"cur_click", 0);
    mButtons.mHover[b] = 1;
    if (!concrete::LeftButton(qivcore::CInputSystem::kWentDown)) continue;
    concrete::PlaySceneSound(L"40_Vklyuchaem_simvol");
    mButtons.mOn[b] = 1;
    EnterSymbol(i);
    if (!mStarted) RunAction(L"B40_R1_put_hint", 0, nullptr, -1);
    // Both are tested again because EnterSymbol may have solved the region or reset the toggles.
    if (mButtons.mOn[b] && !mSolved) RunAction(fmt::format(L"B40_R1_show_on_back_select_{:02d}", i + 1), 0, nullptr, -1);
  }
}

void CRegion_40_1::UpdateFade(float dt) {
  const float a = mButtons.mFadeSpeed * dt;
  for (size_t b = 0; b < kButtons; ++b) {
    float& select = mButtons.mSelectAlpha[b];
    float& glow = mButtons.mGlowAlpha[b];
    if (mButtons.mOn[b]) {
      select += a;
      glow += a;
      // glow has no limit of its own here: after a full hover it starts at 1, so with a = 0.25 it
      // reaches 2 as select reaches 1, and the next step sets both to 1.
      if (select > 1) select = glow = 1;
    } else {
      select = std::max(0.0f, select - a);
      glow = mButtons.mHover[b] ? std::min(1.0f, glow + a) : std::max(0.0f, glow - a);
    }
  }
}

void CRegion_40_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mSolved) UpdateButtons(cursor);
  // Runs when solved too, so fades under way can finish.
  UpdateFade(dt);
  CBaseRegion::OnUpdate(dt, cursor);
}

void CRegion_40_1::RenderObject(SBackObject& record) {
  // The buttons' own records draw them as they are; at the furniture, which the scene lists after them, a
  // region still in play draws them again with their lit rings and glows, under the furniture's frame.
  if (concrete::Is(record.mNameModel, L"S_Mebel")) {
    if (!mSolved) {
      for (size_t b = 0; b < kButtons; ++b) {
        if (qivgame::CStaticObject3D* lit = mButtons.mSelects[b]) {
          lit->SetAlpha(mButtons.mSelectAlpha[b]);
          lit->Render();
        }
        if (qivgame::CStaticObject3D* button = mButtons.mButtons[b]) {
          button->Render();
          button->RenderAsOverlay(mButtons.mGlowAlpha[b]);
        }
      }
    }
  }
  CBaseRegion::RenderObject(record);
}
