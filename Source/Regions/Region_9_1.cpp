// The button code close-up over scene 9: three presses checked against the code, the spring-back, the win
// half a second after a right code, and the skip showing the code's buttons pressed.
#include "Levels/Region_9_1.h"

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

namespace {
// Runs a three-press button code. Each press in OnUpdate stores its place in the button's mOrder,
// and the third press has the places compared with mCode; a right code waits half a second before
// Win, a wrong one half a second before the buttons rise. Those waits and the skip's share mTimer.
// a_back_start resets the state, mPlaying opens the input, and mCanWin, from the story or from
// a_run_minigame_b9_reg1, decides whether a right code wins.
constexpr std::array<int, 3> kCode = {1, 4, 3};
}

CRegion_9_1::CRegion_9_1() : CBaseRegion(gGameCore) {}

CRegion_9_1::~CRegion_9_1() { CBaseRegion::Release(0); }

void CRegion_9_1::Win() {
  mTimer = 0;
  if (mWon) return;
  mWon = 1;
  RunAction(L"a_win_game_b9r1", 0, nullptr, -1);
}

void CRegion_9_1::ReleaseButtons() {
  for (SButton& b : mButtons) {
    b.mPressed = 0;
    // -1 matches none of the places 0 to 2, so an unpressed button fails the code check.
    b.mOrder = -1;
  }
  mPressCount = 0;
}

int CRegion_9_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mPlaying = mSkipRequested = mPressCount = mReturning = mCorrect = mShowButtons = mWon = 0;
    mCode = kCode;
    mButtonsUp = 1;
    // The first playing frame takes no press; OnUpdate clears this at that frame's end.
    mIgnoreClick = 1;
    mTimer = 0;
    for (int i = 0; i < kButtons; ++i) {
      SButton& b = mButtons[i];
      b = SButton{};
      b.mPushSprite = GetStaticObject(fmt::format(L"S_PushKnopka_{:02d}", i + 1));
      b.mSprite = GetStaticObject(fmt::format(L"S_Knopka_{:02d}", i + 1));
      b.mZone = GetTriangleObject(fmt::format(L"T_Knopka_{:02d}", i + 1));
    }
    SetObjectFlag(L"S_Reg1", 1);
    const SEpisodeState& story = gUser.mEpisodeState;
    mCanWin = story.GetSadanieState(L"find", L"test_pudru_visipali_b9") == 1 &&
              story.GetSadanieState(L"find", L"test_dont_win_game_b9r1") == 1;
  }
  if (concrete::Is(name, L"a_run_minigame_b9_reg1")) mCanWin = 1;
  if (concrete::Is(name, L"a_run_minigame_scale_b9_reg1") && !mWon) mPlaying = 1;
  if (concrete::Is(name, L"a_visible_b9_reg1")) mShowButtons = 1;
  if (concrete::Is(name, L"a_novisible_b9_reg1")) mShowButtons = 0;
  if (concrete::Is(name, L"a_skip_buttons_b9_reg1") && !mWon) {
    mSkipRequested = 1;
    mPlaying = 0;
  }
  return CBaseRegion::OnAction(name, call);
}

void CRegion_9_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mSkipRequested && mCanWin) {
    mPlaying = 0;
    mShowButtons = 1;
    // Exactly the code's buttons show pressed.
    for (SButton& b : mButtons) b.mPressed = 0;
    for (int i : mCode) mButtons[i].mPressed = 1;
    mTimer += dt;
    if (mTimer > 0.5f) {
      mSkipRequested = 0;
      Win();
    }
  }
  // Stands before the input below, so in the frame after a right code either play stops or
  // mReturning is set, and no fourth press gets in.
  if (mCorrect) {
    // A right code entered while no win is allowed springs back like a wrong one, but without the
    // action a wrong one runs.
    if (!mCanWin) {
      mCorrect = 0;
      mReturning = 1;
    } else {
      mPlaying = 0;
      mShowButtons = 1;
      mTimer += dt;
      if (mTimer > 0.5f) {
        mCorrect = 0;
        Win();
      }
    }
  }
  if (mPlaying) {
    const qivmath::Vec3 c = concrete::CursorPoint(cursor);
    // ReleaseButtons waits until here, the playing frame after the return ends, so the pressed
    // sprites last through the return.
    if (!mButtonsUp) {
      ReleaseButtons();
      mButtonsUp = 1;
    }
    for (SButton& b : mButtons) {
      if (!b.IsComplete()) continue;
      const bool over = cursor && concrete::PicksPoint(b.mZone, c);
      if (over && !b.mPressed) {
        if (b.mGlow < 2) b.mGlow = std::min(2.0f, b.mGlow + 3 * dt);
        cursor->SetCursor(L"cur_click", 0);
        // Presses wait while the buttons spring back, and a code of three is checked before a fourth.
        if (concrete::LeftButton(qivcore::CInputSystem::kWentDown) && !mIgnoreClick && !mReturning &&
            mPressCount < 3) {
          b.mPressed = 1;
          concrete::PlaySceneSound(L"09_Nazhimaem_knopku");
          b.mOrder = mPressCount++;
        }
      } else if (!over && b.mGlow > 0) {
        b.mGlow = std::max(0.0f, b.mGlow - 5 * dt);
      }
    }
    if (mPressCount == 3) {
      for (int i = 0; i < 3; ++i) {
        // Entry i of the code must have been pressed as number i: presses 1, 4, 3 store 0, 1, 2
        // and pass, while 4, 1, 3 store 1 for button 1 and fail at once.
        if (mButtons[mCode[i]].mOrder != i) {
          RunAction(mCanWin ? L"a_dont_now_text1_b9r1" : L"a_dont_now_text2_b9r1", 0, nullptr, -1);
          mCorrect = 0;
          mReturning = 1;
          break;
        }
        mCorrect = 1;
      }
      mPressCount = 0;  // counted again with the buttons
    }
    if (mReturning) {
      mTimer += dt;
      if (mTimer > 0.5f) {
        mReturning = 0;
        mTimer = 0;
        mButtonsUp = 0;
        concrete::PlaySceneSound(L"09_Knopki_vozvratilis");
      }
    }
    mIgnoreClick = 0;
  }
  CBaseRegion::OnUpdate(dt, cursor);
}

void CRegion_9_1::RenderObject(SBackObject& record) {
  CBaseRegion::RenderObject(record);
  // mShowButtons keeps them drawn once play has stopped, as during the wait before Win and the
  // skip.
  if (!concrete::Is(record.mNameModel, L"S_Reg1") || !(mPlaying || mShowButtons)) return;
  for (const SButton& b : mButtons) {
    if (!b.IsComplete()) continue;
    if (b.mPressed) {
      b.mPushSprite->Render();
    } else {
      b.mSprite->Render();
      // The glow is shown only while a press could lead to a win; mGlow itself changes without
      // mCanWin.
      if (mPlaying && mCanWin) b.mSprite->RenderAsOverlay(b.mGlow);
    }
  }
}
