// The board game of back 10's close-up: carrying pieces, dropping them on free points, the flight back after
// a right click, the fixed pieces and the win.
#include "Levels/Region_10_1nardi.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Lets the player carry pieces between the points of a board until each stands on one of its
// targets. OnAction lays out the board at the back's start and turns the run, skip and pause
// actions into flags that OnUpdate reads. OnUpdate counts the placed pieces, moves a returning one
// and hands each complete piece to UpdatePiece for picking and dropping. A win, played or skipped,
// first sets mWinPending and is announced by an action in the next update. RenderObject draws the
// resting pieces and RenderRegion the carried one.
struct SPieceRow {
  const wchar_t* mName;
  int mStart, mTargetA, mTargetB;
};
// A second target of -1 means there is none. Bel_01 and Bel_03 share points 11 and 14 in opposite
// order, as Cern_01 and Cern_03 share 0 and 23, so either may take either place. The first targets
// all differ, which lets a skip put each piece on a point of its own.
constexpr SPieceRow kPieceRows[] = {{L"Bel_01", 0, 11, 14},  {L"Cern_01", 1, 0, 23}, {L"Cern_02", 8, 3, -1},
                                    {L"Bel_02", 9, 22, -1},  {L"Cern_03", 12, 23, 0}, {L"Bel_03", 13, 14, 11},
                                    {L"Bel_04", 22, 13, -1}, {L"Cern_04", 23, 6, -1}};
}  // namespace

CRegion_10_1nardi::CRegion_10_1nardi() : CBaseRegion(gGameCore) {}

CRegion_10_1nardi::~CRegion_10_1nardi() { CBaseRegion::Release(0); }

qivmath::Vec3 CRegion_10_1nardi::PointPlace(int point) const {
  const SNardiPoint& p = mPoints[static_cast<size_t>(point)];
  return p.mZone ? p.mZone->GetPosition3D() : qivmath::Vec3{};
}

int CRegion_10_1nardi::OnAction(const std::wstring& name, int call) {
  // A query is answered before anything changes, so asking about an action does not reset the
  // board.
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = mSkip = mWinPending = mWon = mPaused = mCarrying = mPickedThisFrame = mReturning = 0;
    mCarryOffset = {0, 0, -50};
    mPlacedCount = 0;
    mFlightT = 0;
    mFlightPiece = -1;
    SetObjectFlag(L"A_Svet", 1);
    for (int j = 0; j < kPoints; ++j) {
      SNardiPoint& p = mPoints[static_cast<size_t>(j)];
      // Zone names count from 1 and points from 0: point 0 uses "T_Fish_01".
      p.mZone = GetTriangleObject(fmt::format(L"T_Fish_{:02d}", j + 1));
      p.mIndex = j;
      p.mOccupied = 0;
      // Even points are side 0 and show the left look, odd points side 1 and the right look; the
      // start layout below follows the same parity.
      p.mSide = j % 2;
    }
    for (int k = 0; k < kPieces; ++k) {
      SNardiPiece& piece = mPieces[static_cast<size_t>(k)];
      const SPieceRow& row = kPieceRows[k];
      piece = SNardiPiece{};
      const std::wstring n = row.mName;
      piece.mSprite = GetStaticObject(L"S_" + n);
      piece.mSpriteLeft = GetStaticObject(L"S_" + n + L"_left");
      piece.mSpriteRight = GetStaticObject(L"S_" + n + L"_right");
      piece.mZoneLeft = GetTriangleObject(L"T_" + n + L"_left");
      piece.mZoneRight = GetTriangleObject(L"T_" + n + L"_right");
      piece.mPoint = row.mStart;
      piece.mTargetA = row.mTargetA;
      piece.mTargetB = row.mTargetB;
      const bool odd = row.mStart % 2 != 0;
      piece.mShowRight = odd ? 1 : 0;
      piece.mShowLeft = odd ? 0 : 1;
      // Relies on the loop above having cleared every point first.
      mPoints[static_cast<size_t>(row.mStart)].mOccupied = 1;
      // The pieces and their carried looks are drawn by the region itself.
      for (const std::wstring& s : {L"S_" + n, L"S_" + n + L"_left", L"S_" + n + L"_right"}) SetObjectFlag(s, 1);
      const qivmath::Vec3 at = PointPlace(row.mStart);
      if (odd) {
        if (piece.mSpriteRight) piece.mSpriteRight->SetPosition3D(at);
        if (piece.mZoneRight) piece.mZoneRight->SetPosition3D(at);
      } else {
        if (piece.mSpriteLeft) piece.mSpriteLeft->SetPosition3D(at);
        if (piece.mZoneLeft) piece.mZoneLeft->SetPosition3D(at);
      }
    }
    // Entering the region again while the task is in state 1 makes the game playable without
    // another run action.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"start_nardi_game_b10") == 1) mActive = 1;
  }
  // A skip already asked for wins over a later start.
  if (concrete::Is(name, L"a_run_nardi_game_b10") && !mSkip && !mWon) mActive = 1;
  if (concrete::Is(name, L"a_skip_nardi_game_b10") && !mWon && !mWinPending) {
    // OnUpdate carries out a skip only while mActive is 0.
    mActive = 0;
    mSkip = 1;
  }
  // A pause holds back play and a requested skip, but not a win that is already pending.
  if (concrete::Is(name, L"a_pause_nardi_game_b10")) mPaused = 1;
  if (concrete::Is(name, L"a_unpause_nardi_game_b10")) mPaused = 0;
  return CBaseRegion::OnAction(name, call);
}

// The piece stands on the point: its look for the point's side shown there, with its zone.
void CRegion_10_1nardi::StandOn(SNardiPiece& piece, int point) {
  // Leaves mOccupied to the caller. The looks and zones are used without null tests, so callers
  // check IsComplete first.
  const SNardiPoint& p = mPoints[static_cast<size_t>(point)];
  piece.mPoint = point;
  piece.mShowLeft = p.mSide == 0;
  piece.mShowRight = p.mSide == 1;
  const qivmath::Vec3 at = PointPlace(point);
  if (p.mSide == 1) {
    piece.mZoneRight->SetPosition3D(at);
    piece.mSpriteRight->SetPosition3D(at);
  } else {
    piece.mZoneLeft->SetPosition3D(at);
    piece.mSpriteLeft->SetPosition3D(at);
  }
}

// Handles one piece for one frame: marks it placed, starts its flight back on a right click, lets
// it be picked up, or moves it with the cursor and drops it. mCarrying is shared by all pieces, so
// only one can be in hand.
void CRegion_10_1nardi::UpdatePiece(int k, const qivmath::Vec3& c, qivgame::CMouseCursor* cursor) {
  SNardiPiece& piece = mPieces[static_cast<size_t>(k)];
  // Either target counts. A placed piece is barred from picking below, so it stays where it is.
  if (piece.mPoint == piece.mTargetA || piece.mPoint == piece.mTargetB) piece.mPlaced = 1;
  const bool leftDown = concrete::LeftButton(qivcore::CInputSystem::kWentDown);
  const bool rightDown = gGameCore && gGameCore->GetInputState().IsButton(1, qivcore::CInputSystem::kWentDown);
  if (mCarrying && !mReturning && rightDown && piece.mCarried) {
    concrete::PlaySceneSound(L"I_Popadanie_obekta");
    mReturning = 1;
    mFlightFrom = piece.mSprite->GetPosition3D();
    // mPoint still names the point the piece was lifted from, because only a drop changes it.
    mFlightTo = PointPlace(piece.mPoint);
    mFlightPiece = k;
  }
  if (!piece.mPlaced && !mCarrying && !mReturning) {
    const bool overLeft = concrete::PicksPoint(piece.mZoneLeft, c) && piece.mShowLeft && !piece.mShowRight;
    const bool overRight = concrete::PicksPoint(piece.mZoneRight, c) && piece.mShowRight && !piece.mShowLeft;
    if (overLeft || overRight) {
      cursor->SetCursor(L"cur_vzat", 0);
      if (leftDown) {
        concrete::PlaySceneSound(L"10_Berem_nardy");
        mCarrying = 1;
        piece.mCarried = 1;
        // Keeps the press that lifts a piece from also dropping it in the same frame, as the point
        // just freed lies under the cursor.
        mPickedThisFrame = 1;
        mPoints[static_cast<size_t>(piece.mPoint)].mOccupied = 0;
      }
    }
  }
  if (!mCarrying || !piece.mCarried || mReturning) return;
  piece.mSprite->SetPosition3D(c + mCarryOffset);
  for (SNardiPoint& p : mPoints) {
    // The point the piece came from was freed at pick-up, so a left click there puts it back.
    if (!p.mZone || mPickedThisFrame || p.mOccupied || !leftDown || !concrete::PicksPoint(p.mZone, c)) continue;
    concrete::PlaySceneSound(L"10_Stavim_nardy");
    mCarrying = 0;
    piece.mCarried = 0;
    p.mOccupied = 1;
    StandOn(piece, p.mIndex);
    break;  // one drop ends the search: the piece is no longer carried
  }
}

void CRegion_10_1nardi::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  // Stands ahead of the code that sets the flag, so the win action runs an update later. After the
  // last drop in update 1, update 2 marks the piece placed, update 3 counts it and update 4
  // announces the win.
  if (mWinPending) {
    mWinPending = 0;
    mWon = 1;
    RunAction(L"a_win_nardi_game_b10", 0, nullptr, -1);
  }
  if (mSkip && !mWinPending && !mPaused && !mActive) {
    // Each piece stands on its first target, drawn there as a dropped piece is.
    for (SNardiPiece& piece : mPieces) {
      if (!piece.IsComplete() || piece.mTargetA < 0) continue;
      piece.mCarried = 0;
      piece.mSprite->SetPosition3D(PointPlace(piece.mTargetA));
      StandOn(piece, piece.mTargetA);
    }
    mCarrying = mReturning = 0;
    mFlightPiece = -1;
    mWinPending = 1;
    mSkip = 0;
  }
  if (!mSkip && !mWinPending && !mPaused && mActive && cursor) {
    // Cleared before the pieces are handled, so a piece lifted in the last update can be dropped
    // in this one.
    mPickedThisFrame = 0;
    mPlacedCount = 0;
    for (const SNardiPiece& piece : mPieces) mPlacedCount += piece.IsComplete() && piece.mPlaced ? 1 : 0;
    if (mPlacedCount == kPieces) {
      mWinPending = 1;
      mActive = 0;
    } else {
      mPlacedCount = 0;
      if (mReturning && mFlightPiece >= 0) {
        SNardiPiece& piece = mPieces[static_cast<size_t>(mFlightPiece)];
        if (mFlightT < 1) {
          // mFlightT runs from 0 to 1 in one second; at 0.25 the piece has covered a quarter of
          // the way.
          piece.mSprite->SetPosition3D(mFlightFrom + (mFlightTo - mFlightFrom) * mFlightT);
          mFlightT += dt;
        } else {
          piece.mSprite->SetPosition3D(mFlightTo);
          piece.mCarried = 0;
          mFlightT = 0;
          mFlightPiece = -1;
          mReturning = 0;
          mCarrying = 0;
          // The point is taken again only on landing. Nothing can claim it earlier, since
          // mReturning blocks both picking and dropping.
          mPoints[static_cast<size_t>(piece.mPoint)].mOccupied = 1;
        }
      }
      for (int k = 0; k < kPieces; ++k) {
        if (mPieces[static_cast<size_t>(k)].IsComplete()) UpdatePiece(k, c, cursor);
      }
    }
  }
  CBaseRegion::OnUpdate(dt, cursor);
}

void CRegion_10_1nardi::RenderObject(SBackObject& record) {
  // The pieces at rest stay drawn on their points once the game is over, won or skipped.
  if ((mActive || mWon || mWinPending) && concrete::Is(record.mNameModel, L"A_Svet")) {
    // The resting pieces take their place in the drawing order from this one record and are drawn
    // before it is passed on.
    for (const SNardiPiece& piece : mPieces) {
      if (!piece.IsComplete() || piece.mCarried) continue;
      if (piece.mShowRight) piece.mSpriteRight->Render();
      if (piece.mShowLeft) piece.mSpriteLeft->Render();
    }
  } else if (record.mCustomRender && !concrete::Is(record.mNameModel, L"A_Svet")) {
    return;  // the pieces: drawn with "A_Svet" and, while carried, over the region
  }
  CBaseRegion::RenderObject(record);
}

void CRegion_10_1nardi::RenderRegion() {
  for (const SNardiPiece& piece : mPieces) {
    // A piece flying back still has mCarried set, so it is drawn here too. The region's upper
    // layer and menus follow and come over it.
    if (piece.IsComplete() && piece.mCarried) piece.mSprite->Render();
  }
  CBaseRegion::RenderRegion();
}
