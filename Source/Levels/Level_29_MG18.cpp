// The water tanks of back 29: taps that pour and drain with an eased second, the refusals and the forced tap,
// the reset button, and the skip easing every tank to its target.
#include "Levels/Level_29_MG18.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle of linked tanks: a pull on one tap adds 4 to its own tank and takes 1 from each
// other tank, until no level stands above its target. OnAction loads the tanks and switches play
// on, Play reads the cursor and starts a pour or a reset, and OnUpdate eases the change and
// commits it at the end. Skip, pour and reset share mAnimT, so just one of them may run at a time,
// and each sets it back to 0 when done.
struct STankRow {
  float mCapacity, mStart, mTarget;
};
// Starts and targets both add up to 70, and a pull keeps that sum, since +4 and four times -1
// cancel out. Target minus start must also leave the same remainder modulo 5 in each row (here -7,
// 8, -2, 3, -2), or no series of pulls fits. These rows take seven pulls: none on the first tap,
// three on the second, one on the third, two on the fourth, one on the fifth. The second tank then
// ends at 2 + 3 * 4 - 4 = 10.
constexpr STankRow kTankRows[CLevel_29_MG18::kTanks] = {
    {30, 22, 15}, {20, 2, 10}, {40, 22, 20}, {20, 7, 10}, {30, 17, 15}};
}  // namespace

CLevel_29_MG18::CLevel_29_MG18() : CBaseLevel(gGameCore) {}

CLevel_29_MG18::~CLevel_29_MG18() { CBaseLevel::Release(0); }

// Shows a change in progress without committing it: delta is the whole change, t the share done.
// The caller must keep mLevel and mMarkerBase still meanwhile and copy the shown values into them
// at the end. A unit of water moves the marker by 10, so a pour of 4 at t = 0.5 shows the level 2
// higher and the marker 20 higher.
void CLevel_29_MG18::Show(STank& tank, float delta, float t) {
  tank.mShown = tank.mLevel + delta * t;
  if (tank.mWater) tank.mWater->SetScaleZ(tank.mShown / tank.mCapacity);
  tank.mMarkerShown.z = tank.mMarkerBase.z + delta * 10 * t;
  if (tank.mMarker) tank.mMarker->SetPositionZ3D(tank.mMarkerShown.z);
}

void CLevel_29_MG18::BlockAllBut(int k) {
  for (int i = 0; i < kTanks; ++i) mTanks[i].mBlocked = i == k ? 0 : 1;
}

// Besides the levels this lifts the dead end, which nothing else clears during play.
void CLevel_29_MG18::ResetTanks() {
  for (STank& t : mTanks) {
    if (!t.IsComplete()) continue;
    t.mWater->SetScaleZ(t.mStart / t.mCapacity);
    t.mMarker->SetPositionZ3D(t.mMarkerHome.z);
    t.mMarker->SetScaleZ(1);
    t.mLevel = t.mShown = t.mStart;
    t.mMarkerShown = t.mMarkerBase = t.mMarkerHome;
    t.mFull = t.mBlocked = 0;
  }
  mDeadEnd = 0;
  mLowCount = 0;
}

bool CLevel_29_MG18::IsSolved() const {
  for (const STank& t : mTanks) {
    // The one-sided test is enough while pulls keep the total: if no tank is above its target,
    // none can be below it either.
    if (!(t.mLevel - t.mTarget < 1)) return false;
  }
  return true;
}

void CLevel_29_MG18::Win() {
  mActive = 0;
  // Play is already switched off above; the latch keeps the win action from running twice.
  if (mWon) return;
  mWon = 1;
  concrete::MarkFinished(L"B29_MG18");
  RunAction(L"a_mg29_win", 0, nullptr, -1);
}

int CLevel_29_MG18::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mAnimT = 0;
    mActive = mSkipping = mArmed = mTapAnim = mSolved = mResetting = mWon = 0;
    mFillAmount = 4;
    mDrainAmount = -1;
    mTapIndex = -1;
    for (int i = 0; i < kTanks; ++i) {
      STank& t = mTanks[i];
      t = STank{};
      t.mWater = GetStaticObject(fmt::format(L"S_Voda_{:02d}", i + 1));
      t.mMarker = GetStaticObject(fmt::format(L"S_Uroven_{:02d}", i + 1));
      t.mTap = GetTriangleObject(fmt::format(L"TM_B29MG18Kran{}", i + 1));
      // The home position must be read before ResetTanks below, which moves the marker to it.
      if (t.mMarker) t.mMarkerShown = t.mMarkerHome = t.mMarkerBase = t.mMarker->GetPosition3D();
      t.mCapacity = kTankRows[i].mCapacity;
      t.mStart = kTankRows[i].mStart;
      t.mTarget = kTankRows[i].mTarget;
    }
    mResetButton.mPushed = GetStaticObject(L"S_PushKnopka");
    mResetButton.mSprite = GetStaticObject(L"S_Knopka");
    mResetButton.mHover = GetStaticObject(L"S_SelKnopka");
    mResetButton.mZone = GetTriangleObject(L"TM_B29MG18Knopka");
    mButtonHover = mButtonPushed = 0;
    ResetTanks();
    SetObjectFlag(L"A_final_effect", 1);
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B29_MG18");
    // A running tap or reset hands its tanks to the skip from where they are shown.
    if (!mWon && !mSkipping) {
      for (STank& t : mTanks) t.mLevel = t.mShown;
      mTapAnim = mResetting = mButtonPushed = 0;
      mActive = 0;
      mSkipping = 1;
      mAnimT = 0;
    }
  } else if (concrete::Is(name, L"a_start_mg29")) {
    if (!mWon) {
      mActive = 1;
      // Play sets this at its end, so taps take clicks from its second frame on.
      mArmed = 0;
    }
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_29_MG18::Play(qivgame::CMouseCursor* cursor) {
  mLowCount = 0;
  const bool released = concrete::LeftButton(qivcore::CInputSystem::kReleased);
  // Refused during a pour, because the reset would take over mAnimT and ease from levels not yet
  // committed.
  if (mResetButton.IsComplete() && concrete::Picks(mResetButton.mZone, cursor) && !mTapAnim) {
    mButtonHover = 1;
    cursor->SetCursor(L"cur_click", 0);
    if (released) {
      concrete::PlaySceneSound(L"29_Nazhimaem_na_knopku_sbrosa");
      mButtonPushed = 1;
      mResetting = 1;
      mButtonHover = 0;
    }
  } else {
    mButtonHover = 0;
  }
  for (int k = 0; k < kTanks && !mResetting; ++k) {
    STank& t = mTanks[k];
    // Full means less room than one pour: at 27 of 30 the tap refuses, at 26 the 4 still fit.
    t.mFull = std::fabs(mFillAmount) > t.mCapacity - t.mLevel ? 1 : 0;
    // A level below 2 would reach 0 or less with the next drain, so this tank's tap has to be the
    // next one. Two such tanks can't both be served by one pull, which makes a dead end until the
    // reset.
    if (t.mLevel < std::fabs(mDrainAmount) + 1 && !mTapAnim) {
      BlockAllBut(k);
      if (++mLowCount > 1) mDeadEnd = 1;
    }
    if (!t.IsComplete() || !concrete::Picks(t.mTap, cursor) || mTapAnim || t.mFull || t.mBlocked || !mArmed ||
        mDeadEnd) {
      continue;
    }
    cursor->SetCursor(L"cur_click", 0);
    if (!released) continue;
    concrete::PlaySceneSound(L"29_Klikaem_po_kraniku");
    RunAction(fmt::format(L"a_Kran{}_mg29", k + 1), 0, nullptr, -1);
    // Set inside the loop, this also makes the remaining taps refuse the same click.
    mTapAnim = 1;
    mTapIndex = k;
    for (STank& other : mTanks) other.mBlocked = 0;
  }
  // Tests the committed levels, so a solving pour wins on the frame after its easing ends.
  mSolved = IsSolved() ? 1 : 0;
  if (mSolved) Win();
  mArmed = 1;
}

void CLevel_29_MG18::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mActive && mSkipping) {
    if (mAnimT < 1) {
      mAnimT = std::fmin(1.0f, mAnimT + dt);
      for (STank& t : mTanks) Show(t, t.mTarget - t.mLevel, concrete::EaseCos(mAnimT));
    } else {
      // Reached a frame after the easing got to 1; the levels are committed before the win is
      // announced.
      for (STank& t : mTanks) {
        Show(t, t.mTarget - t.mLevel, 1);
        t.mLevel = t.mShown;
        t.mMarkerBase = t.mMarkerShown;
      }
      mAnimT = 0;
      mSkipping = 0;
      Win();
    }
  }
  if (mActive && !mResetting && cursor) Play(cursor);
  if (mActive && mTapAnim) {
    mAnimT = std::fmin(1.0f, mAnimT + dt);
    const float e = concrete::EaseCos(mAnimT);
    for (int k = 0; k < kTanks; ++k) Show(mTanks[k], k == mTapIndex ? mFillAmount : mDrainAmount, e);
    if (mAnimT >= 1) {
      mTapAnim = 0;
      for (STank& t : mTanks) {
        t.mLevel = t.mShown;
        t.mMarkerBase = t.mMarkerShown;
      }
      mAnimT = 0;
    }
  }
  if (mActive && mResetting) {
    mAnimT = std::fmin(1.0f, mAnimT + dt);
    // The delta stays constant through the easing because mLevel isn't touched until ResetTanks.
    for (STank& t : mTanks) Show(t, t.mStart - t.mLevel, concrete::EaseCos(mAnimT));
    if (mAnimT >= 1) {
      mButtonPushed = 0;
      mResetting = 0;
      mAnimT = 0;
      ResetTanks();
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_29_MG18::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"A_final_effect")) {
    for (const STank& t : mTanks) {
      if (!t.IsComplete()) continue;
      t.mMarker->Render();
      t.mWater->Render();
    }
    if (mResetButton.IsComplete()) {
      // Outside play the button shows its plain look; in play the pushed look lasts as long as the
      // reset runs and beats the hover look.
      if (!mActive) mResetButton.mSprite->Render();
      else if (mButtonPushed) mResetButton.mPushed->Render();
      else if (mButtonHover) mResetButton.mHover->Render();
      else mResetButton.mSprite->Render();
    }
  }
  CBaseLevel::RenderObject(record);
}
