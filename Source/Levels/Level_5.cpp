// The ropes of back 5: pulls in order, the slide down, the return of every pulled rope after a wrong pull,
// and the skip pulling the rest down.
#include "Levels/Level_5.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle in which five ropes must be pulled in one fixed order. OnAction sets up the ropes
// and the state flags, OnUpdate then advances the skip or hands the frame to Play, and
// RenderObject draws the ropes from the same SRope records. One clock, mT, times the slide down,
// the return and the skip, so a slide has to finish before the ropes can travel back. mBusy and
// mReturning hold off new pulls meanwhile, and each motion sets mT back to 0 when it ends.
constexpr const wchar_t* kRopeNames[CLevel_5::kRopes] = {L"01", L"03", L"04", L"06", L"08"};
// Indices into kRopeNames, not the numbers in the names: the right order is 03, 04, 01, 08, 06.
constexpr std::array<int, CLevel_5::kRopes> kOrder = {1, 2, 0, 4, 3};
}  // namespace

CLevel_5::CLevel_5() : CBaseLevel(gGameCore) {}

CLevel_5::~CLevel_5() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_5::RopePoint(int rope) const {
  const SRope& r = mRopes[rope];
  return r.mZone ? r.mZone->GetPosition3D() : qivmath::Vec3{};
}

void CLevel_5::SRope::Place(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mZone) mZone->SetPosition3D(p);
}

// mWon lets the win action run once, whether the last pull or the skip gets here.
void CLevel_5::Win() {
  mActive = 0;
  if (mWon) return;
  mWon = 1;
  RunAction(L"a_win_mg_kanat_b5", 0, nullptr, -1);
}

int CLevel_5::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mT = 0;
    mActive = 1;
    mSkipping = mCorrect = mReturning = mBusy = mFixSoundPending = mReturnSoundPending = mWon = 0;
    mLastPulled = mStep = -1;
    mOrder = kOrder;
    for (int i = 0; i < kRopes; ++i) {
      SRope& r = mRopes[i];
      r = SRope{};
      r.mSprite = GetStaticObject(std::wstring(L"A_Kanat_") + kRopeNames[i]);
      r.mZone = GetTriangleObject(std::wstring(L"T_Kanat_") + kRopeNames[i]);
      if (r.mSprite) r.mHome = r.mSprite->GetPosition3D();
      r.mDown = r.mHome - qivmath::Vec3{0, 0, 50};
    }
    SetObjectFlag(L"A_PuhLetaet_02", 1);
    // A puzzle won earlier opens with mWon set, which also turns a later a_run_minigame_b5 or
    // a_skip into nothing.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"win_mg_kanat_b5") == 1) {
      mActive = 0;
      mWon = 1;
    }
  } else if (concrete::Is(name, L"a_run_minigame_b5")) {
    if (!mWon) mActive = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    // Won already (or pulling itself down): nothing more.
    if (!mWon && !mSkipping) {
      mSkipping = 1;
      mT = 0;
      mActive = 0;
      mFixSoundPending = 1;
    }
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_5::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mSkipping) {
    mActive = 0;
    if (mFixSoundPending) {
      concrete::PlaySceneSound(L"05_Tyanem_za_verevku");
      concrete::PlaySceneSound(L"05_Verevka_zafiksirovalas");
      mFixSoundPending = 0;
    }
    // Ropes that return or slide are carried down from where they are.
    for (SRope& r : mRopes) {
      if (!r.mPulled && r.mSprite) r.Place(concrete::LerpVec3(r.mHome, r.mDown, mT));
    }
    mT += 2 * dt;
    if (mT >= 1) {
      for (SRope& r : mRopes) {
        // The last drawn step falls short of mT = 1, so the end position is set outright.
        if (!r.mPulled) r.Place(r.mDown);
      }
      mT = 0;
      mSkipping = 0;
      Win();
    }
  }
  if (mActive) Play(dt, cursor);
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_5::Play(float dt, qivgame::CMouseCursor* cursor) {
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  for (SRope& r : mRopes) {
    if (!r.mMoving) continue;
    r.Place(concrete::LerpVec3(r.mHome, r.mDown, mT));
    mT += 2 * dt;
    if (mT >= 1) {
      r.mMoving = 0;
      mT = 0;
      r.Place(r.mDown);
      mBusy = 0;
      // A wrong pull sets mStep back to -1, so a 4 here means the fifth rope of an unbroken right
      // order has landed.
      if (mStep == 4) return Win();
    }
  }
  // Until the sliding rope lands no pull is read and the return waits, because both motions share
  // mT.
  if (mBusy) return;
  if (!mReturning) {
    if (!mCorrect) {
      // With no right chain the flags are wiped before input is read, which makes ropes that have
      // just returned pullable again.
      for (SRope& r : mRopes) r.mPulled = r.mMoving = 0;
    }
    for (int i = 0; i < kRopes; ++i) {
      SRope& r = mRopes[i];
      if (!r.IsComplete()) continue;
      const bool over = cursor && concrete::PicksPoint(r.mZone, c);
      if (!r.mMoving && over) {
        if (r.mGlow < 2) r.mGlow += 3 * dt;
        if (!r.mPulled) cursor->SetCursor(L"cur_click", 0);
        // The mBusy test keeps one click from pulling two ropes whose zones overlap.
        if (concrete::LeftButton(qivcore::CInputSystem::kReleased) && !r.mPulled && !mBusy) {
          ++mStep;
          mLastPulled = i;
          r.mGlow = 0;
          r.mPulled = r.mMoving = 1;
          mBusy = 1;
          concrete::PlaySceneSound(L"05_Tyanem_za_verevku");
          mFixSoundPending = 1;
        }
      }
      // Checked for each complete rope, not just the clicked one. If rope 1 is pulled first, mStep
      // is 0 and mOrder[0] is 1, so the chain holds; rope 0 next makes mStep 1, but mOrder[1] is
      // 2, so everything goes back.
      if (mStep >= 0 && mStep < kRopes && mOrder[mStep] == mLastPulled) {
        mCorrect = 1;
        mReturning = 0;
        if (mFixSoundPending) {
          concrete::PlaySceneSound(L"05_Verevka_zafiksirovalas");
          mFixSoundPending = 0;
        }
      } else {
        mCorrect = 0;
        if (mLastPulled != -1) {
          mReturning = 1;
          mReturnSoundPending = 1;
        }
        mLastPulled = mStep = -1;
        r.mPulled = 0;  // a rope pulled out of order still slides down
      }
    }
  }
  for (SRope& r : mRopes) {
    if (r.IsComplete() && r.mGlow > 0 && !(cursor && concrete::PicksPoint(r.mZone, c))) {
      r.mGlow -= 5 * dt;
      if (r.mGlow < 0) r.mGlow = 0;
    }
  }
  if (mReturning) {
    if (mReturnSoundPending) {
      concrete::PlaySceneSound(L"05_Verevki_vozvraschayutsya");
      mReturnSoundPending = 0;
    }
    for (SRope& r : mRopes) {
      // Without the comparison, ropes still at home would jump to mDown before travelling back.
      if (r.mSprite && !(r.mSprite->GetPosition3D() == r.mHome)) r.Place(concrete::LerpVec3(r.mDown, r.mHome, mT));
    }
    mT += 2 * dt;
    if (mT >= 1) {
      for (SRope& r : mRopes) r.Place(r.mHome);
      mReturning = 0;
      mT = 0;
    }
  }
}

// The ropes are drawn after the base call for A_PuhLetaet_02, and they stay visible when the
// puzzle is not active.
void CLevel_5::RenderObject(SBackObject& record) {
  CBaseLevel::RenderObject(record);
  if (!concrete::Is(record.mNameModel, L"A_PuhLetaet_02")) return;
  for (SRope& r : mRopes) {
    if (!r.IsComplete()) continue;
    r.mSprite->Render();
    if (!r.mPulled) r.mSprite->RenderAsOverlay(r.mGlow);
  }
}
