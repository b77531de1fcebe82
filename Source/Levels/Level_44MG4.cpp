// The disc swap of back 44: selection, the rise, the turn about the centre, the sink and the self-solve.
#include "Levels/Level_44MG4.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a ring puzzle in which two picked discs trade places. Each entry of mPieces stands for a
// fixed place, and a swap moves the models and mHomeDisc between entries, so the puzzle is solved
// once every place holds its own number. mPhase ties the steps together: 0 idle, 1 one disc
// picked, 2 two picked, 3 turning, -1 sinking. OnUpdate picks discs or lets the self-solve pick
// them, UpdateLift raises them and opens phase 3, SwapDiscs turns them and sets -1, and UpdateLift
// lowers them back to 0.
constexpr float kEighthPi = 0.3926991f;
// Pairs of places, not of discs, applied in order, so a later pair moves whatever the earlier ones
// left there. Disc 1 goes to place 10 with the first pair and on to place 6 with {10, 6}.
constexpr int kScramble[][2] = {{1, 10}, {2, 16}, {3, 12}, {4, 8},  {5, 11},  {6, 14}, {7, 2},   {8, 12},
                                {9, 15}, {10, 6}, {11, 1}, {12, 4}, {13, 7}, {14, 3}, {15, 10}, {16, 13}};
}  // namespace

void CLevel_44MG4::SDiscPiece::Turn(float angle) const {
  if (mPieceModel) mPieceModel->RotateAxisY(angle);
  if (mPieceZone) mPieceZone->RotateAxisY(angle);
  if (mSelModel) mSelModel->RotateAxisY(angle);
}

CLevel_44MG4::CLevel_44MG4() : CBaseLevel(gGameCore) {}

CLevel_44MG4::~CLevel_44MG4() { CBaseLevel::Release(0); }

// A negative step swaps at once, as the scramble needs. Otherwise step is the share of the whole
// turn to make in this frame, so a swap takes the same time whatever the distance between the
// discs.
void CLevel_44MG4::SwapDiscs(float step) {
  SDiscPiece* first = Disc(mFirst);
  SDiscPiece* second = Disc(mSecond);
  if (!first || !second) return;
  // Wraps the difference so that the discs take the shorter way round. Places 1 and 10 give -9,
  // which becomes 7, so the first disc turns by 7 * 0.3926991 = 2.749 and the second by the same
  // angle backwards.
  int k = mFirst - mSecond;
  if (k >= 8) k -= 16;
  else if (k < -7) k += 16;
  const float d = static_cast<float>(k) * kEighthPi;
  // mLift and mSelected are left out on purpose: they belong to the place, and UpdateLift goes on
  // lowering the same two places after the exchange.
  auto exchange = [&] {
    std::swap(first->mPieceModel, second->mPieceModel);
    std::swap(first->mPieceZone, second->mPieceZone);
    std::swap(first->mSelModel, second->mSelModel);
    std::swap(first->mHomeDisc, second->mHomeDisc);
  };
  if (step < 0) {
    first->Turn(d);
    second->Turn(-d);
    exchange();
    mSwapAngle = 0;
    return;
  }
  const float f = step * d;
  mSwapAngle += f;
  if ((d > 0 && mSwapAngle <= d) || (d < 0 && mSwapAngle >= d)) {
    first->Turn(f);
    second->Turn(-f);
    return;
  }
  // The last frame would overshoot, so only what was still missing before it is turned. The discs
  // land exactly on their places whatever the frame length, and no error builds up over many
  // swaps.
  const float rest = d - (mSwapAngle - f);
  first->Turn(rest);
  second->Turn(-rest);
  mSwapAngle = 0;
  mPhase = -1;
  exchange();
  mSwapSoundPending = 1;
}

// Needs mPieces filled, since SwapDiscs does nothing when a disc is not found. The selection is
// cleared afterwards, or the first click would be taken for the second disc.
void CLevel_44MG4::ScramblePieces() {
  for (const auto& s : kScramble) {
    mFirst = s[0];
    mSecond = s[1];
    SwapDiscs(-1);
  }
  mFirst = mSecond = 0;
}

void CLevel_44MG4::CheckPieces() {
  for (int i = 0; i < kDiscs; ++i) {
    if (mPieces[static_cast<size_t>(i)].mHomeDisc != i + 1) return;
  }
  mSolved = 1;
}

void CLevel_44MG4::UpdateLift(float step) {
  SDiscPiece* first = Disc(mFirst);
  SDiscPiece* second = Disc(mSecond);  // null while only one disc is up: never index -1
  if (mPhase >= 1 && mPhase <= 3) {
    // The first disc has been rising at least as long as the second, so the second alone decides
    // when the turn may begin. Both are set to exactly 10 by then and later sink in step.
    if (first) first->mLift = first->mLift < 10 ? first->mLift + 30 * step : 10;
    if (second) {
      if (second->mLift < 10) {
        second->mLift += 30 * step;
      } else {
        second->mLift = 10;
        mPhase = 3;
      }
    }
  } else if (mPhase == -1) {
    if (first) {
      // The first disc is handled before the second, because landing the second sets mPhase to 0
      // and ends the sinking. With a lone disc the first one has to end it.
      first->mLift -= 50 * step;
      if (first->mLift <= 0) {
        first->mLift = 0;
        first->mSelected = 0;
        mFirst = 0;
        if (!second) mPhase = 0;
      }
    }
    if (second) {
      second->mLift -= 50 * step;
      if (second->mLift <= 0) {
        second->mLift = 0;
        second->mSelected = 0;
        mPhase = 0;
        mSecond = 0;
        CheckPieces();
      }
    }
  }
}

int CLevel_44MG4::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = 0;
    mPieces.clear();
    mBack = GetStaticObject(L"S_Back");
    mSwapAngle = 0;
    mPhase = mFirst = mSecond = mSolved = mAutoSolve = mCompleted = 0;
    mSwapSoundPending = 1;
    for (int n = 1; n <= kDiscs; ++n) {
      SDiscPiece piece;
      piece.mPieceModel = GetStaticObject(fmt::format(L"S_Kus_{:02d}", n));
      piece.mSelModel = GetStaticObject(fmt::format(L"S_Sel_{:02d}", n));
      piece.mPieceZone = GetTriangleObject(fmt::format(L"T_Kusok_{:02d}", n));
      piece.mHomeDisc = n;
      mPieces.push_back(piece);
      SetObjectFlag(fmt::format(L"S_Kus_{:02d}", n), 1);  // drawn in the entry of "S_Back"
      SetObjectFlag(fmt::format(L"S_Sel_{:02d}", n), 1);
    }
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B44MGActiveNow") == 1) mActive = 1;
    SetObjectFlag(L"S_Back", 1);
    // Must come after the loop, when all the places are filled.
    ScramblePieces();
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B44_MG4");
    mAutoSolve = 1;
  } else if (concrete::Is(name, L"a_open_MG_b44mg")) {
    mActive = 1;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_44MG4::PlaySwapSound() {
  // Once a turn, while it runs (the turn that ends in this frame has had its sound).
  if (!mSwapSoundPending || mPhase != 3) return;
  concrete::PlaySceneSound(L"44_Dva_diska_menyayutsya");
  mSwapSoundPending = 0;
}

void CLevel_44MG4::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (cursor && mPieces.size() == kDiscs) {
    if (mAutoSolve) {
      // Only between swaps: a running swap ends first, a lone raised disc sinks first.
      if (mPhase == 1) mPhase = -1;
      // Sends the disc found on the first wrong place to its home. Every such swap settles at
      // least one disc for good, so the search ends after at most kDiscs - 1 swaps.
      if (mPhase == 0) {
        int i = 0;
        while (i < kDiscs && mPieces[static_cast<size_t>(i)].mHomeDisc == i + 1) ++i;
        if (i < kDiscs) {
          mFirst = i + 1;
          mSecond = mPieces[static_cast<size_t>(i)].mHomeDisc;
          Disc(mFirst)->mSelected = Disc(mSecond)->mSelected = 1;
          mPhase = 2;
        } else {
          mAutoSolve = 0;
          mSolved = 1;
        }
      }
      UpdateLift(3 * dt);
      if (mPhase == 3) {
        SwapDiscs(3 * dt);
        PlaySwapSound();
      }
    } else if (mSolved) {
      if (!mCompleted) {  // once, not every frame
        mCompleted = 1;
        concrete::MarkFinished(L"B44_MG4");
        concrete::PlaySceneSound(L"44_Mini-igra_proidena");
        RunAction(L"a_Back_44MG4_complete", 0, nullptr, -1);
      }
    } else if (mActive) {
      if (mPhase == 3) {
        SwapDiscs(dt);
        PlaySwapSound();
      }
      if (mPhase == 0) CheckPieces();
      UpdateLift(dt);
      // Clicks count only while fewer than two discs are picked and nothing sinks or turns.
      if (concrete::LeftButton(qivcore::CInputSystem::kWentDown) && (mPhase == 0 || mPhase == 1)) {
        for (int i = 0; i < kDiscs; ++i) {
          SDiscPiece& d = mPieces[static_cast<size_t>(i)];
          if (!concrete::Picks(d.mPieceZone, cursor)) continue;
          if (d.mSelected) {
            mPhase = -1;  // the raised disc sinks again
            continue;
          }
          d.mSelected = 1;
          (mFirst == 0 ? mFirst : mSecond) = i + 1;
          ++mPhase;
          concrete::PlaySceneSound(L"44_Klikaem_po_disku");
          break;
        }
      }
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_44MG4::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"S_Back")) {
    if (mBack) mBack->Render();
    for (const SDiscPiece& d : mPieces) {
      if (mActive && d.mPieceModel) d.mPieceModel->Render();
    }
    // A second pass, so that raised discs and their shadows lie over all the resting ones.
    for (const SDiscPiece& d : mPieces) {
      if (!d.mSelected || !d.mSelModel) continue;
      d.mSelModel->RenderShadow(d.mLift, d.mLift, 0.6f);
      d.mSelModel->Render();
    }
    return;
  }
  for (const SDiscPiece& d : mPieces) {
    const qivgame::CBaseObject* o = record.mObject;
    if (o && (o == d.mPieceModel || o == d.mSelModel)) return;  // drawn in the entry of "S_Back"
  }
  CBaseLevel::RenderObject(record);
}
