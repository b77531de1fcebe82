// The brick close-up of back 24: clicks toggling bricks, the win a frame after the right four are in, and the
// skip pushing exactly those in.
#include "Levels/Region_24_1.h"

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
// Runs a puzzle in which the bricks of kIn must be pushed and those of kOut must not, in whatever
// order they are clicked. a_back_start resets the bricks and reads mCanWin from the story;
// OnUpdate tests the arrangement, then takes clicks, so a click is judged on the next frame. A
// skip sets the bricks itself and waits half a second before Win, and RenderObject draws whatever
// mPressed and mGlow say.
constexpr std::array<int, 4> kIn = {4, 3, 6, 7};
// Indexes start at 0, while the object names start at 1: entry 5 is S_Kirpich_06.
constexpr std::array<int, 4> kOut = {1, 0, 2, 5};
}  // namespace

CRegion_24_1::CRegion_24_1() : CBaseRegion(gGameCore) {}

CRegion_24_1::~CRegion_24_1() { CBaseRegion::Release(0); }

void CRegion_24_1::Win() {
  mActive = 0;
  mSkipping = 0;
  // Only a_back_start clears mWon here, so the win action runs once between two such resets.
  if (mWon) return;
  mWon = 1;
  RunAction(L"a_win_game_b24r1", 0, nullptr, -1);
}

int CRegion_24_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mT = 0;
    mActive = 1;
    mSkipping = mSolved = mCanWin = mReleasedThisFrame = mWon = 0;
    mIn = kIn;
    mOut = kOut;
    for (int i = 0; i < kBricks; ++i) {
      SBrick& b = mBricks[i];
      b = SBrick{};
      b.mPushSprite = GetStaticObject(fmt::format(L"S_KirpichPush_{:02d}", i + 1));
      b.mSprite = GetStaticObject(fmt::format(L"S_Kirpich_{:02d}", i + 1));
      b.mZone = GetTriangleObject(fmt::format(L"T_Kirpich_{:02d}", i + 1));
    }
    SetObjectFlag(L"A_pil_effect_12", 1);
    const SEpisodeState& story = gUser.mEpisodeState;
    const int note = story.GetSadanieState(L"find", L"test_zapiska_mg_b24r1");
    const int dontWin = story.GetSadanieState(L"find", L"test_dont_win_game_b24r1");
    if (note == 1 && dontWin == 1) mCanWin = 1;
    // Play stays off in this state until a_run_minigame_b24r1 turns it on.
    if (note == 1 && dontWin == 3) mActive = 0;
  } else if (concrete::Is(name, L"a_run_minigame_b24r1")) {
    if (!mWon) mActive = 1;
  } else if (concrete::Is(name, L"a_skip_buttons_b24r1")) {
    if (!mWon) {
      mSkipping = 1;
      mActive = 0;
    }
  }
  return CBaseRegion::OnAction(name, call);
}

void CRegion_24_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mSkipping && mCanWin) {
    mActive = 0;
    // Every brick is raised first, so ones the player pushed outside mIn do not stay in.
    for (SBrick& b : mBricks) b.mPressed = 0;
    for (int i : mIn) mBricks[i].mPressed = 1;
    mT += dt;
    if (mT > 0.5f) Win();
  }
  if (mActive && cursor) {
    mReleasedThisFrame = 0;
    bool solved = true;
    for (int i : mIn) solved = solved && mBricks[i].mPressed;
    for (int i : mOut) solved = solved && !mBricks[i].mPressed;
    if (solved) mSolved = 1;
    if (mSolved && mCanWin) Win();
    // The bricks answer in the winning frame too.
    const bool released = concrete::LeftButton(qivcore::CInputSystem::kReleased);
    for (SBrick& b : mBricks) {
      if (!b.IsComplete()) continue;
      const bool over = concrete::Picks(b.mZone, cursor);
      if (over) {
        cursor->SetCursor(L"cur_click", 0);
        // Only a raised brick gains glow, and only when a win is possible; at 3 a second it takes
        // about two thirds of a second to reach 2, and the fall below at 5 a second takes 0.4.
        if (b.mGlow < 2 && !b.mPressed && mCanWin) b.mGlow += 3 * dt;
        if (released && b.mPressed) {
          concrete::PlaySceneSound(L"24_Kirpichi_vozvraschayutsya");
          b.mGlow = 0;
          b.mPressed = 0;
          // Keeps the same click from pushing a brick later in the loop whose zone lies under the
          // cursor as well.
          mReleasedThisFrame = 1;
          if (!mCanWin) RunAction(L"a_test_text_b24r1", 0, nullptr, -1);
        } else if (released && !b.mPressed && !mReleasedThisFrame) {
          concrete::PlaySceneSound(L"24_Nazhimaem_na_kirpich");
          b.mGlow = 0;
          b.mPressed = 1;
          if (!mCanWin) RunAction(L"a_test_text_b24r1", 0, nullptr, -1);
        }
      } else if (b.mGlow > 0) {
        b.mGlow = std::max(0.0f, b.mGlow - 5 * dt);
      }
    }
  }
  CBaseRegion::OnUpdate(dt, cursor);
}

void CRegion_24_1::RenderObject(SBackObject& record) {
  CBaseRegion::RenderObject(record);
  // mActive is not asked, so the bricks stay in sight after the win.
  if (!concrete::Is(record.mNameModel, L"A_pil_effect_12")) return;
  for (const SBrick& b : mBricks) {
    if (!b.IsComplete()) continue;
    if (b.mPressed) {
      b.mPushSprite->Render();
    } else {
      b.mSprite->Render();
      b.mSprite->Render();
      b.mSprite->RenderAsOverlay(b.mGlow);
    }
  }
}
