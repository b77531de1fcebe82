// The six-button close-up of back 12: presses in order, the spring-back after a wrong press or before the
// code is known, and the skip pressing every button.
#include "Levels/Region_12_2.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

namespace {
// Runs a press-in-order puzzle of six buttons. a_back_start resets the state and looks up the
// sprites and zones; OnUpdate then turns clicks into mStep and mLastPressed, compares them with
// mOrder and either goes on, wins or starts the half-second return. RenderObject draws the buttons
// from the flags OnUpdate leaves. mCanWin, read from the story at the start, decides whether a
// right press counts at all, and mT times both the skip and the return.
constexpr std::array<int, CRegion_12_2::kButtons> kOrder = {5, 1, 3, 4, 0, 2};
}

CRegion_12_2::CRegion_12_2() : CBaseRegion(gGameCore) {}

CRegion_12_2::~CRegion_12_2() { CBaseRegion::Release(0); }

void CRegion_12_2::Win() {
  mActive = 0;
  // Cleared before the mWon test, so that a second call still ends play and skip; mWon keeps the
  // win action to one run per a_back_start.
  mSkipping = 0;
  if (mWon) return;
  mWon = 1;
  RunAction(L"a_win_game_b12r2", 0, nullptr, -1);
}

int CRegion_12_2::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mT = 0;
    mActive = 1;
    mSkipping = mCorrect = mReturning = mCanWin = mWon = 0;
    // -1 means no press yet; the first press raises mStep to 0, the index of its entry in mOrder.
    mLastPressed = mStep = -1;
    mOrder = kOrder;
    for (int i = 0; i < kButtons; ++i) {
      SCodeButton& b = mButtons[i];
      b = SCodeButton{};
      b.mPushSprite = GetStaticObject(fmt::format(L"S_KnopkaPush_{:02d}", i + 1));
      b.mSprite = GetStaticObject(fmt::format(L"S_Knopka_{:02d}", i + 1));
      b.mSelSprite = GetStaticObject(fmt::format(L"S_SelKnopka_{:02d}", i + 1));
      b.mWrongSprite = GetObjectAs<qivgame::CStaticObject3D>(fmt::format(L"S_KnopkaWrong_{:02d}", i + 1));
      b.mZone = GetTriangleObject(fmt::format(L"TM_Knopka{}", i + 1));
    }
    SetObjectFlag(L"A_Pil", 1);
    const SEpisodeState& story = gUser.mEpisodeState;
    const int note = story.GetSadanieState(L"find", L"test_zapiska_mg_b12");
    const int dontWin = story.GetSadanieState(L"find", L"test_dont_win_game_b12r2");
    if (note == 1 && dontWin == 1) mCanWin = 1;
    if (note == 1 && dontWin == 3) mActive = 0;
  } else if (concrete::Is(name, L"a_run_minigame_b12_reg2")) {
    if (!mWon) mActive = 1;
  } else if (concrete::Is(name, L"a_skip_buttons_b12_reg2")) {
    if (!mWon) {
      mSkipping = 1;
      mActive = 0;
    }
  }
  return CBaseRegion::OnAction(name, call);
}

void CRegion_12_2::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mSkipping && mCanWin) {
    mActive = 0;
    for (SCodeButton& b : mButtons) b.mPressed = b.mHover = 1;
    mT += dt;
    if (mT > 0.5f) Win();
  }
  if (mActive && cursor) {
    if (!mReturning) {
      // Until a right press sets mCorrect, the buttons are cleared on each active frame. A wrong
      // press sets mReturning, which skips this, so the pressed buttons stay down for the return
      // and are cleared on the first frame after it.
      if (!mCorrect) {
        for (SCodeButton& b : mButtons) b.mPressed = b.mHover = 0;
      }
      for (int i = 0; i < kButtons; ++i) {
        SCodeButton& b = mButtons[i];
        if (!b.IsComplete()) continue;
        if (concrete::Picks(b.mZone, cursor) && !b.mPressed) {
          b.mHover = 1;
          cursor->SetCursor(L"cur_click", 0);
          if (concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
            b.mPressed = 1;
            ++mStep;
            mLastPressed = i;
            concrete::PlaySceneSound(L"12_Utaplivaem_knopku");
            if (!mCanWin) RunAction(L"a_dont_nowmgb12", 0, nullptr, -1);
          }
        } else {
          b.mHover = 0;
        }
      }
    }
    // The sixth press needs no look at mOrder: five checked presses are down and a pressed button
    // takes no click, so only the last one is left.
    if (mStep == kButtons - 1 && mCanWin) {
      Win();
    } else if (!mReturning) {
      // Holds on frames without a new press too, as mStep and mLastPressed stay put. Index 5 then
      // 1 matches entries 0 and 1; index 5 then 3 fails at entry 1.
      if (mStep >= 0 && mStep < kButtons && mLastPressed == mOrder[mStep] && mCanWin) {
        mCorrect = 1;
      } else {
        mCorrect = 0;
        if (mLastPressed != -1) mReturning = 1;
        mLastPressed = mStep = -1;
      }
    }
    if (mReturning) {
      mT += dt;
      if (mT > 0.5f) {
        mReturning = 0;
        mT = 0;
        concrete::PlaySceneSound(L"12_Knopki_vozvraschayutsya");
      }
    }
  }
  CBaseRegion::OnUpdate(dt, cursor);
}

void CRegion_12_2::RenderObject(SBackObject& record) {
  CBaseRegion::RenderObject(record);
  if (!concrete::Is(record.mNameModel, L"A_Pil") || !mActive) return;
  for (const SCodeButton& b : mButtons) {
    if (!b.IsComplete()) continue;
    if (b.mPressed) {
      (mReturning && b.mWrongSprite ? b.mWrongSprite : b.mPushSprite)->Render();
    } else if (b.mHover) {
      // Nothing of a hovered button shows while the code is unknown: the plain button stands in then.
      (mCanWin ? b.mSelSprite : b.mSprite)->Render();
    } else {
      b.mSprite->Render();
    }
  }
}
