// The levers and jets of back 32: each pull swings a lever over and toggles its jets, reported to the script
// as tap and jet actions; the win a second after the last jet closed; the skip shows the solved look.
#include "Levels/Level_32_MG21.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

namespace {
// The jets each lever toggles (-1 ends a row).
constexpr int kLeverJets[CLevel_32_MG21::kLevers][3] = {
    {0, 2, 4}, {0, 8, -1}, {6, 8, -1}, {1, 7, -1}, {2, 4, 6}, {3, 4, -1}, {1, 3, 5},
    {5, 7, -1}, {2, 6, 7}, {3, 5, -1}, {1, -1, -1}, {0, 3, 6}, {0, 6, -1}, {0, 3, 5}};
constexpr std::array<int, 7> kSolution = {1, 4, 6, 7, 9, 11, 12};
}  // namespace

CLevel_32_MG21::CLevel_32_MG21() : CBaseLevel(gGameCore) {}

CLevel_32_MG21::~CLevel_32_MG21() { CBaseLevel::Release(0); }

bool CLevel_32_MG21::IsSolved() const {
  for (const SJet& j : mJets) {
    if (j.mOpen) return false;
  }
  return true;
}

qivgame::CTriangleObject3D* CLevel_32_MG21::LeverZone(int lever) const {
  const SLever& l = mLevers[lever];
  return l.mAtOne ? l.mZoneOne : l.mZoneFive;
}

void CLevel_32_MG21::LoadPuzzle() {
  for (int i = 0; i < kLevers; ++i) {
    SLever& l = mLevers[i];
    l = SLever{};
    l.mZoneOne = GetTriangleObject(fmt::format(L"TM_Klyuch{}P1", i + 1));
    l.mZoneFive = GetTriangleObject(fmt::format(L"TM_Klyuch{}P5", i + 1));
    for (int k = 0; k < 3 && kLeverJets[i][k] >= 0; ++k) l.mJets[l.mCount++] = kLeverJets[i][k];
  }
  for (SJet& j : mJets) j = SJet{};
}

void CLevel_32_MG21::Pull(int lever) {
  SLever& l = mLevers[lever];
  concrete::PlaySceneSound(L"32_Povorachivaem_rychag");
  mLeverAnim = 1;
  mSwingT = 0;
  const bool fromOne = l.mAtOne != 0;
  l.mAtOne = fromOne ? 0 : 1;
  l.mAtFive = fromOne ? 1 : 0;
  mSwingLever = lever;  // its action fires half way through the swing
  mSwingFlipped = 0;
  for (int k = 0; k < l.mCount; ++k) {
    SJet& j = mJets[l.mJets[k]];
    j.mBefore = j.mOpen;
    j.mOpen = !j.mOpen;
  }
  for (int k = 0; k < kJets; ++k) {
    if (!mJets[k].mOpen && mJets[k].mBefore) RunAction(fmt::format(L"a_strua{}_close", k + 1), 0, nullptr, -1);
    if (mJets[k].mOpen && !mJets[k].mBefore) RunAction(fmt::format(L"a_strua{}_open", k + 1), 0, nullptr, -1);
  }
  for (SJet& j : mJets) j.mBefore = 1;
}

void CLevel_32_MG21::Swing(float t) {
  if (mSwingLever < 0) return;
  const SLever& l = mLevers[mSwingLever];
  const int n = mSwingLever + 1;
  // Before the half the lever's old position shows (P1 when it now stands at five).
  const std::wstring from = fmt::format(L"S_Klyuch{}{}", n, l.mAtFive ? L"P1" : L"P5");
  const std::wstring to = fmt::format(L"S_Klyuch{}{}", n, l.mAtFive ? L"P5" : L"P1");
  if (t >= 0.5f && !mSwingFlipped) {
    RunAction(fmt::format(L"a_kranik{}_{}", n, l.mAtFive ? L"open" : L"close"), 0, nullptr, -1);
    mSwingFlipped = 1;
    if (auto* o = GetStaticObject(from)) o->SetScaleZ(1);
  }
  // Never quite flat, so that the lever stays in sight at its pivot.
  const float fold = std::max(0.06f, std::fabs(1 - 2 * std::min(1.0f, t)));
  if (auto* o = GetStaticObject(mSwingFlipped ? to : from)) o->SetScaleZ(t >= 1 ? 1.0f : fold);
}

void CLevel_32_MG21::FinishSwing() {
  if (mSwingLever < 0) return;
  Swing(1);
  mSwingLever = -1;
  mSwingFlipped = 0;
}

void CLevel_32_MG21::Win() {
  mTimer = 0;
  if (mWon) return;  // a skip after the win records the id only
  mWon = 1;
  concrete::MarkFinished(L"B32_MG21");
  RunAction(L"a_mg32_21_win", 0, nullptr, -1);
}

int CLevel_32_MG21::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mTimer = 0;
    mActive = mSkipping = mSkipFirst = mPaused = mLeverAnim = mWinWait = mWon = 0;
    mSolution = kSolution;
    mSwingLever = -1;
    mSwingFlipped = 0;
    mSwingT = 0;
    for (int i = 1; i <= kLevers; ++i) {
      for (const wchar_t* pos : {L"P1", L"P5"}) {
        if (auto* o = GetStaticObject(fmt::format(L"S_Klyuch{}{}", i, pos))) o->SetScaleZ(1);
      }
    }
    LoadPuzzle();
    SetObjectFlag(L"Model_Name", 1);
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B32_MG21");
    // A scene already won (or about to announce its win) keeps the id and runs nothing more.
    if (!mPaused && !mWon && !mWinWait) {
      FinishSwing();  // the skip sets the levers from where they stand
      mLeverAnim = 0;
      mSwingT = 0;
      mActive = 0;
      mSkipping = 1;
      mSkipFirst = 1;
      mTimer = 0;
    }
  } else if (concrete::Is(name, L"a_start_mgplay_b3221")) {
    mActive = 1;
    mSkipFirst = 1;
    mSkipping = 0;
    for (int k = 1; k <= kJets; ++k) SetObjectVisible(fmt::format(L"A_dim_effect_{:02d}", k), 1, L"0.5");
  } else if (concrete::Is(name, L"a_pause_mgplay_b3221")) {
    mPaused = 1;
  } else if (concrete::Is(name, L"a_unpause_mgplay_b3221")) {
    mPaused = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_32_MG21::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mActive && mSkipping && !mPaused && !mWinWait) {
    if (mTimer < 1) {
      mTimer += dt;
      if (mSkipFirst) {
        for (int k = 0; k < kJets; ++k) {
          if (mJets[k].mOpen) RunAction(fmt::format(L"a_strua{}_close", k + 1), 0, nullptr, -1);
        }
        for (int i = 0; i < kLevers; ++i) {
          const bool inSolution = std::find(mSolution.begin(), mSolution.end(), i) != mSolution.end();
          if (inSolution && mLevers[i].mAtOne) RunAction(fmt::format(L"a_kranik{}_open", i + 1), 0, nullptr, -1);
          if (!inSolution && mLevers[i].mAtFive) RunAction(fmt::format(L"a_kranik{}_close", i + 1), 0, nullptr, -1);
        }
        concrete::PlaySceneSound(L"32_Povorachivaem_rychag");
        mSkipFirst = 0;
      }
    } else {
      mSkipping = 0;
      Win();
    }
  }
  if (!mActive && mWinWait && !mPaused) {
    mTimer += dt;
    if (mTimer >= 1) {
      mWinWait = 0;
      Win();
    }
  }
  // The last pull's swing ends even when it solved the puzzle.
  if (!mPaused && mLeverAnim) {
    mSwingT += 1.5f * dt;
    Swing(mSwingT);
    if (mSwingT > 1) {
      FinishSwing();
      mSwingT = 0;
      mLeverAnim = 0;
    }
  }
  if (mActive && !mPaused) {
    if (IsSolved()) {
      mActive = 0;
      mWinWait = 1;
    }
    for (int i = 0; i < kLevers && !mLeverAnim; ++i) {
      if (!concrete::Picks(LeverZone(i), cursor)) continue;
      cursor->SetCursor(L"cur_click", 0);
      if (concrete::LeftButton(qivcore::CInputSystem::kWentDown)) Pull(i);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_32_MG21::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
