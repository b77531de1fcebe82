// The cube block turning puzzle of back 39: the block table, the scramble, the turns, the skip and the glow.
#include "Levels/Level_39_MG24.h"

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

namespace {
// The four slots each button turns.
constexpr uint8_t kBlocks[CLevel_39_MG24::kButtons][4] = {{0, 1, 6, 7},   {1, 2, 7, 8},     {2, 3, 8, 9},
                                                          {3, 4, 9, 10},  {4, 5, 10, 11},   {6, 7, 12, 13},
                                                          {7, 8, 13, 14}, {8, 9, 14, 15},   {9, 10, 15, 16},
                                                          {10, 11, 16, 17}};
// Neighbouring blocks share slots, so the order matters. A player's turn moves a block the
// opposite way to a scramble turn, so pressing this list backwards (0, 1, 4, 7, 3, 8, 5) restores
// the starting order.
constexpr int kScramble[] = {5, 8, 3, 7, 4, 1, 0};
// The skip's growing phase never slows below this rate (per second), so it ends whatever the frame times.
constexpr float kSkipRateFloor = 0.5f;
}  // namespace

CLevel_39_MG24::CLevel_39_MG24() : CBaseLevel(gGameCore) {}

CLevel_39_MG24::~CLevel_39_MG24() { CBaseLevel::Release(0); }

// Records the block's four slots and where their cubes stand, without moving anything;
// ScrambleCubes and UpdateTurn then walk the entries as a ring. Call it only while the cubes are
// at rest, because the positions are read from the models. Button 0 gives slots 0, 1, 7, 6. A
// button out of range returns false and leaves mTurn as it was.
bool CLevel_39_MG24::PrepareTurn(int button) {
  if (button < 0 || button >= kButtons) return false;
  for (size_t j = 0; j < 4; ++j) {
    STurnEntry& e = mTurn[j];
    e.mSlot = kBlocks[button][j];
    // mCubeAt tells which cube lies in a slot; mCubes is indexed by cube, not by slot.
    const SCube& cube = mCubes[mCubeAt[e.mSlot]];
    if (cube.mModel) e.mPosition = cube.mModel->GetPosition3D();
  }
  std::swap(mTurn[2], mTurn[3]);  // round the block: first, second, fourth, third
  return true;
}

void CLevel_39_MG24::ScrambleCubes() {
  for (int button : kScramble) {
    PrepareTurn(button);
    // The four cubes are noted first, because the loop overwrites mCubeAt slot by slot and would
    // otherwise read a cube it has just moved.
    const std::array<uint8_t, 4> at = {mCubeAt[mTurn[0].mSlot], mCubeAt[mTurn[1].mSlot], mCubeAt[mTurn[2].mSlot],
                                       mCubeAt[mTurn[3].mSlot]};
    for (size_t j = 0; j < 4; ++j) {  // the cube of entry j moves on to entry j + 1
      const size_t to = (j + 1) % 4;
      if (SCube& cube = mCubes[at[j]]; cube.mModel) cube.mModel->SetPosition3D(mTurn[to].mPosition);
      mCubeAt[mTurn[to].mSlot] = at[j];
    }
    for (STurnEntry& e : mTurn) e.mSlot = kNone;
  }
}

int CLevel_39_MG24::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mCubes = {};
    mCubeButtons = {};
    mTurn = {};
    for (int s = 0; s < kSlots; ++s) {
      mCubeAt[static_cast<size_t>(s)] = static_cast<uint8_t>(s);
      // The values run 0, 1, 2, 0, 1, 2 along the slots. Cubes of equal value can stand in for one
      // another, so a solved grid need not have each cube back in its first slot.
      mCubes[static_cast<size_t>(s)].mValue = static_cast<uint8_t>(s % 3);
    }
    mMode = kWaiting;
    mTurning = kNone;
    mTurnSpeed = 2.0f;
    mGlowSpeed = 3.0f;
    mTime = mZasvetAlpha = 0;
    mSkipPending = mSkipPhase = 0;
    for (int n = 1; n <= kSlots; ++n) {
      SCube& cube = mCubes[static_cast<size_t>(n - 1)];
      cube.mModel = GetStaticObject(fmt::format(L"S_Kubik_{:02d}", n));
      // The resting places must be noted before ScrambleCubes moves the models: the skip puts the
      // cubes back on them.
      if (cube.mModel) mSlotPos[static_cast<size_t>(n - 1)] = cube.mModel->GetPosition3D();
    }
    mZasvet = GetStaticObject(L"A_Zasvet");
    for (int b = 0; b < kButtons; ++b) {
      SCubeButton& button = mCubeButtons[static_cast<size_t>(b)];
      for (auto [model, prefix] : {std::pair{&button.mButton, L"S_Knopka"}, std::pair{&button.mPushed, L"S_PushKnopka"},
                                   std::pair{&button.mLit, L"S_SelKnopka"}}) {
        *model = GetStaticObject(fmt::format(L"{}_{:02d}", prefix, 10 - b));
      }
      button.mZone = GetTriangleObject(fmt::format(L"T_Knopka_{:02d}", b + 1));
    }
    ScrambleCubes();
    // The finished state is asked first, so it wins over a puzzle also marked as in work. With
    // neither, the mode stays kWaiting until the start action.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B39_MG24_not_complite") == 3) mMode = kDone;
    else if (gUser.mEpisodeState.GetSadanieState(L"find", L"B39_MG24_in_work") == 1) mMode = kPlaying;
    SetObjectFlag(L"S_Kusok_01", 1);
  } else if (concrete::Is(name, L"B39_MG24_start")) {
    mMode = kPlaying;
  } else if (concrete::Is(name, L"a_skip")) {
    if (mMode != kGlowing && mMode != kDone) {  // a solved grid ignores the skip
      concrete::MarkFinished(L"B39_MG24");
      // A skip during a turn waits until UpdateTurn has landed the cubes, so that the table and
      // the models agree when the skip takes over.
      if (mTurning == kNone) mMode = kSkipping;
      else mSkipPending = 1;
    }
  }
  return CBaseLevel::OnAction(name, call);
}

// Button states are 0 for idle, 1 for under the cursor and 2 for pushed. All of them are left
// alone while a block turns; UpdateTurn releases the pushed one.
void CLevel_39_MG24::UpdateCubeInput(qivgame::CMouseCursor* cursor) {
  if (!cursor || mTurning != kNone) return;
  for (int b = 0; b < kButtons; ++b) {
    SCubeButton& button = mCubeButtons[static_cast<size_t>(b)];
    if (button.mState == 2) continue;
    button.mState = 0;
    if (!concrete::Picks(button.mZone, cursor)) continue;
    button.mState = 1;
    cursor->SetCursor(L"cur_click", 0);
    if (!concrete::LeftButton(qivcore::CInputSystem::kWentDown)) continue;
    concrete::PlaySceneSound(L"39_Nazhimaem_na_knopku");
    if (PrepareTurn(b)) {
      mTurning = static_cast<uint8_t>(b);
      button.mState = 2;
      return;  // one block turns at a time
    }
  }
}

void CLevel_39_MG24::UpdateButtonFade(float dt) {
  for (SCubeButton& b : mCubeButtons) {
    b.mAlpha = b.mState == 1 ? std::min(1.0f, b.mAlpha + mButtonFadeSpeed * dt)
                             : std::max(0.0f, b.mAlpha - mButtonFadeSpeed * dt);
  }
}

// Slides the four cubes along the ring set up by PrepareTurn. At a speed of 2 a turn takes about
// half a second. mCubeAt stays unchanged until the landing, so each frame finds the same cubes to
// move.
void CLevel_39_MG24::UpdateTurn(float dt) {
  if (mTurning == kNone) return;
  mTime += mTurnSpeed * dt;
  const std::array<uint8_t, 4> at = {mCubeAt[mTurn[0].mSlot], mCubeAt[mTurn[1].mSlot], mCubeAt[mTurn[2].mSlot],
                                     mCubeAt[mTurn[3].mSlot]};
  const bool done = mTime > 1;
  for (size_t j = 0; j < 4; ++j) {  // the cube of entry j moves back to entry j - 1
    // Adding 3 modulo 4 steps back by one without going negative: entry 0 goes to entry 3.
    // ScrambleCubes steps forward, which is why a turn here can undo one there.
    const size_t to = (j + 3) % 4;
    if (SCube& cube = mCubes[at[j]]; cube.mModel) {
      cube.mModel->SetPosition3D(done ? mTurn[to].mPosition
                                      : concrete::LerpVec3(mTurn[j].mPosition, mTurn[to].mPosition, mTime));
    }
  }
  if (!done) return;
  // The button has to be released before mTurning, its index, is cleared. In the same way mCubeAt
  // is written below before the slots in mTurn are.
  mCubeButtons[mTurning].mState = 0;
  mTime = 0;
  mTurning = kNone;
  for (size_t j = 0; j < 4; ++j) mCubeAt[mTurn[(j + 3) % 4].mSlot] = at[j];
  for (STurnEntry& e : mTurn) e.mSlot = kNone;
  if (mSkipPending) mMode = kSkipping;
}

void CLevel_39_MG24::CheckCubes() {
  for (int s = 0; s < kSlots; ++s) {
    if (ValueAt(s) != s % 3) return;
  }
  mMode = kGlowing;
  // The turn and the glow share this clock, so it must start from zero here.
  mTime = 0;
}

void CLevel_39_MG24::SetCubeScale(float scale) {
  for (const SCube& cube : mCubes) {
    if (cube.mModel) cube.mModel->SetScale({scale, scale, scale});
  }
}

void CLevel_39_MG24::UpdateSkip(float dt) {
  if (mSkipPhase == 0) {
    mSkipTime = mSkipRate = 0;
    mSkipPhase = 1;
  }
  mSkipTime += mSkipRate * dt;
  if (mSkipPhase == 1) {
    mSkipRate += 0.5f;
    if (mSkipTime < 1) {
      SetCubeScale(1 - mSkipTime);
    } else {
      mSkipTime = 0;
      mSkipPhase = 2;
    }
  } else if (mSkipPhase == 2) {
    // The jump home happens while the cubes are at their smallest, so it hardly shows.
    for (int s = 0; s < kSlots; ++s) {
      mCubeAt[static_cast<size_t>(s)] = static_cast<uint8_t>(s);
      if (mCubes[static_cast<size_t>(s)].mModel) mCubes[static_cast<size_t>(s)].mModel->SetPosition3D(mSlotPos[static_cast<size_t>(s)]);
    }
    mSkipPhase = 3;
    mSkipTime = 0;
  } else {
    mSkipRate = std::max(kSkipRateFloor, mSkipRate - 0.5f);
    if (mSkipTime < 1) {
      SetCubeScale(mSkipTime);
    } else {
      SetCubeScale(1);
      mSkipTime = 0;
      mSkipPhase = 0;
      // Cube s now lies in slot s with value s % 3, the pattern CheckCubes looks for, so this
      // leads on to the glow.
      CheckCubes();
    }
  }
}

// The alpha climbs to 1 and falls back: a time of 0.5 and one of 1.5 both give 0.5. At a speed of
// 3 the whole glow lasts about two thirds of a second.
void CLevel_39_MG24::UpdateWinGlow(float dt) {
  mTime += mGlowSpeed * dt;
  if (mTime < 1) {
    mZasvetAlpha = mTime;
  } else if (mTime < 2) {
    mZasvetAlpha = 2 - mTime;
  } else {
    // The mode changes before the action runs, so a skip arriving from it is already ignored.
    mMode = kDone;
    mZasvetAlpha = 0;
    concrete::MarkFinished(L"B39_MG24");
    RunAction(L"B39_MG24_completed", 0, nullptr, -1);
  }
}

void CLevel_39_MG24::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mMode == kPlaying) {
    UpdateCubeInput(cursor);
    UpdateButtonFade(dt);
    UpdateTurn(dt);
    // The mode is tested again because UpdateTurn may just have handed over to a waiting skip.
    if (mMode == kPlaying && mTurning == kNone) CheckCubes();
  } else if (mMode == kSkipping) {
    UpdateSkip(dt);
  } else if (mMode == kGlowing) {
    UpdateWinGlow(dt);
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_39_MG24::RenderObject(SBackObject& record) {
  // The glow and the buttons as the puzzle has them are drawn at "S_Kusok_01" while it is not done; their own
  // records, like every other, are drawn as they are.
  if (concrete::Is(record.mNameModel, L"S_Kusok_01") && mMode != kDone) {
    if (mMode != kWaiting && mZasvet) {
      mZasvet->SetAlpha(mZasvetAlpha);
      mZasvet->Render();
    }
    for (const SCubeButton& b : mCubeButtons) {
      if (b.mState == 2) {
        if (b.mPushed) b.mPushed->Render();
        continue;
      }
      // The plain button stays underneath while the lit one is partly transparent, and is left out
      // once the lit one covers it fully.
      if (b.mButton && b.mAlpha < 1) b.mButton->Render();
      if (b.mLit) {
        b.mLit->SetAlpha(b.mAlpha);
        b.mLit->Render();
      }
    }
  }
  CBaseLevel::RenderObject(record);
}
