// The statue of back 55: selecting a stack's top piece, the drop on another stack's next free place, the
// arc flights, the pieces counted home, the skip's flight home.
#include "Levels/Level_55_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
constexpr const wchar_t* kAnchor = L"A_PuhLetaet_01";
constexpr int kMissingPiece = 3;
// The start: piece k on place 3 * (code / 10) + code % 10.
constexpr int kStartCodes[CLevel_55_MG::kPieces] = {12, 21, 32, 20, 2, 22, 1, 11, 0};

// The arc of a flight: straight from a to b, bowed along -Z by at most an eighth of its length.
qivmath::Vec3 Arc(const qivmath::Vec3& a, const qivmath::Vec3& b, float t) {
  const qivmath::Vec3 d = b - a;
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The factor t * (1 - t) is zero at both ends, so the bow shifts neither the start nor the
  // landing. A flight 80 long bows by 0.5 * 80 * 0.25 = 10 halfway.
  return a + d * t + qivmath::Vec3{0, 0, -0.5f * l * t * (1 - t)};
}
}  // namespace

CLevel_55_MG::CLevel_55_MG() : CBaseLevel(gGameCore) {}

CLevel_55_MG::~CLevel_55_MG() { CBaseLevel::Release(0); }

// ---- pieces and places ----

void CLevel_55_MG::SStatuePiece::SetPosition(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mColumnShadow) mColumnShadow->SetPosition3D(p);
}

// mFrom also marks the selected piece, so clearing it lets the highlight sink again in Update.
void CLevel_55_MG::SStatuePiece::ClearMove() {
  mT = 0;
  mFrom = mTo = nullptr;
}

void CLevel_55_MG::SStatuePiece::SetAlpha(float alpha) {
  for (qivgame::CStaticObject3D* model : {mSprite, mColumnShadow, mPostShadow}) {
    if (model) model->SetAlpha(alpha);
  }
}

void CLevel_55_MG::SStatuePiece::Render(bool highlighted) {
  if (mShowColumnShadow && mColumnShadow) {
    mColumnShadow->SetAlpha(mColumnShadowAlpha);
    (void)mColumnShadow->Render();
  }
  if (mShowPostShadow && mPostShadow) (void)mPostShadow->Render();
  if (!mSprite) return;
  (void)mSprite->Render();
  if (highlighted) (void)mSprite->RenderAsOverlay(mHighlight);
}

// Advances highlight, column shadow and flight by one step. An mT above zero means the piece is
// flying, towards mTo or, while the scene is returning, towards mHome; with mFrom set and mT at
// zero it is merely selected and only lights up.
void CLevel_55_MG::SStatuePiece::Update(float dt, CLevel_55_MG& scene) {
  if (mFrom && mHighlight < 0.7f) mHighlight = std::min(0.7f, mHighlight + 2 * dt);
  else if (!mFrom && mHighlight > 0) mHighlight = std::max(0.0f, mHighlight - 2 * dt);
  if (!mShowColumnShadow) mColumnShadowAlpha = 0;
  else if (mColumnShadowAlpha < 1) mColumnShadowAlpha = std::min(1.0f, mColumnShadowAlpha + 3 * dt);
  if (mT > 0 && mFrom && mTo) {
    mT += 3 * dt;
    if (mT >= 1) {
      SPlace* to = mTo;
      SetPosition(to->mPosition);
      mT = 0;
      // The old place is emptied before the new one is filled, because SetPiece does not look for
      // a former place. mBoardChanged then asks UpdateGame to work out the tops, the free places
      // and the home count again.
      mFrom->SetPiece(nullptr);
      to->SetPiece(this);
      scene.mSelectedPlace = scene.mTargetPlace = nullptr;
      scene.mBoardChanged = 1;
      return;
    }
    SetPosition(Arc(mFrom->mPosition, mTo->mPosition, mT));
  }
  if (mT > 0 && mFrom && scene.mReturning) {
    mT += 3 * dt;
    if (mT >= 1) {
      SetPosition(mHome);
      mT = 0;
    } else {
      SetPosition(Arc(mFrom->mPosition, mHome, mT));
      scene.mSkipFlight = 0;  // a piece is still in flight
    }
  }
}

void CLevel_55_MG::SPlace::TakeZonePosition() {
  if (mZone) mPosition = mZone->GetPosition3D();
}

// Snaps the piece to this place but leaves its former place untouched, so the caller has to clear
// that one. Null only empties the place and moves nothing.
void CLevel_55_MG::SPlace::SetPiece(SStatuePiece* piece) {
  mPiece = piece;
  if (piece) piece->SetPosition(mPosition);
}

bool CLevel_55_MG::SPlace::IsUnderCursor(const qivgame::CMouseCursor* cursor) const {
  return concrete::Picks(mZone, cursor);
}

bool CLevel_55_MG::SPlace::HoldsOwnPiece() const {
  // The exact float comparison holds because mHome is a copy of a place's mPosition, made in
  // a_back_start; working out either one anew could break the count.
  return mPiece && mPiece->mHome.x == mPosition.x && mPiece->mHome.y == mPosition.y && mPiece->mHome.z == mPosition.z;
}

// ---- the scene ----

int CLevel_55_MG::PieceOn(int place) const {
  const SStatuePiece* piece = mPlaces[static_cast<size_t>(place)].mPiece;
  return piece ? static_cast<int>(piece - mPieces.data()) : -1;
}

qivmath::Vec3 CLevel_55_MG::PiecePoint(int piece) const {
  const qivgame::CStaticObject3D* sprite = mPieces[static_cast<size_t>(piece)].mSprite;
  return sprite ? sprite->GetPosition3D() : qivmath::Vec3{};
}

void CLevel_55_MG::ClearMoves() {
  for (SStatuePiece& p : mPieces) p.ClearMove();
}

// Pieces pile up from index 2 towards 0, so the lowest occupied index is the top, the one
// selectable piece, and the next drop goes to the index before it. Pieces on 1 and 2 give top 1
// and drop 0; a full stack gives drop -1, which matches no place; an empty one gives 2.
void CLevel_55_MG::UpdateStacks() {
  for (int s = 0; s < 4; ++s) {
    int top = -1;
    for (int i = 2; i >= 0; --i) {
      SPlace& place = mPlaces[static_cast<size_t>(3 * s + i)];
      place.mSelectable = 0;
      if (!place.IsFree()) top = i;
    }
    if (top < 0) {
      mDropPos[static_cast<size_t>(s)] = 2;
      continue;
    }
    mPlaces[static_cast<size_t>(3 * s + top)].mSelectable = 1;
    mDropPos[static_cast<size_t>(s)] = top - 1;
  }
}

// Looks only at the first kPieces places, where the homes are, so a piece on places 9 to 11 counts
// as not home.
void CLevel_55_MG::CountPiecesHome() {
  mPiecesHome = 0;
  for (int p = 0; p < kPieces; ++p) mPiecesHome += mPlaces[static_cast<size_t>(p)].HoldsOwnPiece() ? 1 : 0;
}

void CLevel_55_MG::ArrangeStart() {
  ClearMoves();
  mSelectedPlace = mTargetPlace = nullptr;
  mBoardChanged = 0;
  // Places are emptied first, or a piece from an earlier game could stand on two of them. Code 12
  // then puts piece 0 on place 3 * 1 + 2 = 5 and code 32 puts piece 2 on place 11, which leaves 3,
  // 9 and 10 free.
  for (SPlace& place : mPlaces) place.mPiece = nullptr;
  for (int k = 0; k < kPieces; ++k) {
    mPlaces[static_cast<size_t>(3 * (kStartCodes[k] / 10) + kStartCodes[k] % 10)].SetPiece(&mPieces[static_cast<size_t>(k)]);
  }
  CountPiecesHome();
  UpdateStacks();
  for (int p = 0; p < kPlaces; ++p) {
    SStatuePiece* piece = mPlaces[static_cast<size_t>(p)].mPiece;
    if (!piece) continue;
    piece->mShowColumnShadow = p < 9 ? 1 : 0;
    piece->mShowPostShadow = p == 11 ? 1 : 0;
  }
  // The missing piece may be transparent now, but Render sets the column shadow's alpha by itself,
  // so the shadows have to be switched off through their flags.
  if (!mActive) {
    mPieces[kMissingPiece].mShowColumnShadow = 0;
    mPieces[kMissingPiece].mShowPostShadow = 0;
  }
}

int CLevel_55_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    // Every start begins unsolved and with no skip flight; the story items decide the rest.
    mReturning = mActive = mPiecesHome = mSolved = mSkipFlight = 0;
    mMissingPieceAlpha = 0;
    if (gUser.mEpisodeState.GetSadanieState(L"push", L"B55Golova") == 1) mSolved = 0;
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B55MG_ActiveNow") == 3) mSolved = 1;
    for (int k = 0; k < kPieces; ++k) {
      const int c = k / 3 + 1, n = k % 3 + 1;
      SStatuePiece& piece = mPieces[static_cast<size_t>(k)];
      piece = SStatuePiece{};
      piece.mSprite = GetStaticObject(fmt::format(L"S_KusokKol{:d}_{:02d}", c, n));
      piece.mColumnShadow = GetStaticObject(fmt::format(L"S_TenjKol{:d}_{:02d}", c, n));
      piece.mPostShadow = GetStaticObject(fmt::format(L"S_TenjPost{:d}_{:02d}", c, n));
      SPlace& place = mPlaces[static_cast<size_t>(k)];
      place = SPlace{};
      place.mZone = GetTriangleObject(fmt::format(L"T_KusokKol{:d}_{:02d}", c, n));
      place.TakeZonePosition();
      // Piece k belongs on place k, and this copy is what HoldsOwnPiece compares, so the zone's
      // position must have been read before.
      piece.mHome = place.mPosition;
    }
    for (int p = 9; p < kPlaces; ++p) {
      SPlace& place = mPlaces[static_cast<size_t>(p)];
      place = SPlace{};
      place.mZone = GetTriangleObject(fmt::format(L"T_KusokPost_{:02d}", p - 8));
      place.TakeZonePosition();
    }
    mSelectedPlace = mTargetPlace = nullptr;
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B55MG_ActiveNow") == 1) {
      mActive = 1;
      mMissingPieceAlpha = 1.0f;
      mSolved = mReturning = mSkipFlight = 0;
    }
    mPieces[kMissingPiece].SetAlpha(mMissingPieceAlpha);
    // Needs the zone positions read above. A solved statue leaves every place empty, and
    // RenderObject then draws no pieces.
    if (!mSolved) ArrangeStart();
    SetObjectFlag(kAnchor, 1);
  } else if (concrete::Is(name, L"a_skip")) {
    if (!mSolved && !mSkipFlight) {  // a statue already complete ignores it
      concrete::MarkFinished(L"B55_MG");
      // With mActive off, OnUpdate passes the frames to UpdateSkipFlight. The tiny mT below puts
      // each piece in flight almost without moving it, and mFrom gives the start of its arc.
      mActive = 0;
      mSkipFlight = 1;
      mReturning = 1;
      for (SPlace& place : mPlaces) {
        if (place.mPiece) {
          place.mPiece->mT = 0.0001f;
          place.mPiece->mFrom = &place;
        }
      }
    }
  } else if (concrete::Is(name, L"a_Back_55_MG_complete")) {
    concrete::MarkFinished(L"B55_MG");
    mSolved = 1;
  } else if (concrete::Is(name, L"a_start_mg_b55mg")) {
    // Must be set before ArrangeStart, which would otherwise hide the missing piece's shadows.
    mActive = 1;
    ArrangeStart();
    mReturning = mSkipFlight = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

// The piece is updated first, as its landing can empty this place, and only then is a click
// considered. Clicking the selected place again clears the selection.
void CLevel_55_MG::UpdatePlace(SPlace& place, float dt, qivgame::CMouseCursor* cursor) {
  if (place.mPiece) place.mPiece->Update(dt, *this);
  if (place.IsFree() || !place.mSelectable || !place.IsUnderCursor(cursor)) return;
  cursor->SetCursor(L"cur_click", 0);
  if (concrete::LeftButton(4)) mSelectedPlace = mSelectedPlace == &place ? nullptr : &place;
}

bool CLevel_55_MG::UpdateGame(float dt, qivgame::CMouseCursor* cursor) {
  if (mMissingPieceAlpha < 1) {
    // The fade stops at 1 (a last step of 3 dt could carry it past).
    mMissingPieceAlpha = mMissingPieceAlpha + 2 * dt > 1 ? 1.0f : std::min(1.0f, mMissingPieceAlpha + 3 * dt);
    mPieces[kMissingPiece].SetAlpha(mMissingPieceAlpha);
  }
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 3; ++i) {
      SPlace& place = mPlaces[static_cast<size_t>(3 * s + i)];
      UpdatePlace(place, dt, cursor);
      if (place.mPiece) {
        place.mPiece->mShowColumnShadow = 0;
        place.mPiece->mShowPostShadow = 0;
      }
      // A selected piece loses its shadows while it flies to a target. Otherwise stacks 0 to 2
      // show the column shadow, and the post shadow appears only on place 11.
      if (!(mTargetPlace && mSelectedPlace == &place)) {
        if (s < 3 && place.mPiece) place.mPiece->mShowColumnShadow = 1;
        if (s == 3 && i == 2 && mPlaces[11].mPiece) mPlaces[11].mPiece->mShowPostShadow = 1;
      }
      // Stacks are told apart by x alone, so the places of one stack must share exactly the same
      // x.
      const bool onOtherStack = mSelectedPlace && mSelectedPlace->mPosition.x != place.mPosition.x;
      if (i == mDropPos[static_cast<size_t>(s)] && place.IsFree() && onOtherStack && !mTargetPlace &&
          place.IsUnderCursor(cursor)) {
        cursor->SetCursor(L"cur_click", 0);
        if (concrete::LeftButton(4) && mSelectedPlace->mPiece) {
          concrete::PlaySceneSound(L"55_Chast_statui");
          mTargetPlace = &place;
          SStatuePiece& piece = *mSelectedPlace->mPiece;
          piece.mT = 0.0001f;
          piece.mFrom = mSelectedPlace;
          piece.mTo = &place;
        }
        // Leaving here keeps ClearMoves below from wiping a flight that has just begun; the test
        // of mTargetPlace after the loop does the same for the later frames.
        return false;
      }
    }
  }
  if (mTargetPlace) return false;
  // Clearing every piece and marking the selected one again keeps mFrom in step with
  // mSelectedPlace, so a piece that is no longer selected dims from its next Update.
  ClearMoves();
  if (mSelectedPlace && mSelectedPlace->mPiece) mSelectedPlace->mPiece->mFrom = mSelectedPlace;
  // The recount comes before the win test, so the frame of the last landing can finish the puzzle.
  // mActive then goes to 0, which keeps the win from firing again.
  if (mBoardChanged) {
    UpdateStacks();
    CountPiecesHome();
    mBoardChanged = 0;
  }
  if (mPiecesHome == kPieces) {
    concrete::MarkFinished(L"B55_MG");
    RunAction(L"a_Back_55_MG_complete", 0, nullptr, -1);
    mActive = 0;
  }
  return true;
}

// Here mSkipFlight works as a vote: a piece still flying sets it to 0, and it is raised to 1 again
// for the next frame. Once no piece has lowered it, piece k is put on place k and the last places
// are emptied.
void CLevel_55_MG::UpdateSkipFlight(float dt) {
  for (SStatuePiece& piece : mPieces) piece.Update(dt, *this);
  if (!mSkipFlight) {  // a piece is still on its way home
    mSkipFlight = 1;
    return;
  }
  ClearMoves();
  mReturning = 0;
  for (int k = 0; k < kPieces; ++k) mPlaces[static_cast<size_t>(k)].SetPiece(&mPieces[static_cast<size_t>(k)]);
  for (int p = kPieces; p < kPlaces; ++p) mPlaces[static_cast<size_t>(p)].SetPiece(nullptr);
  mSkipFlight = 0;
  concrete::MarkFinished(L"B55_MG");
  RunAction(L"a_Back_55_MG_complete", 0, nullptr, -1);
}

void CLevel_55_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) (void)UpdateGame(dt, cursor);
  else if (mSkipFlight) UpdateSkipFlight(dt);
  CBaseLevel::OnUpdate(dt, cursor);  // every frame, also the frames a drop or a flight ends early
}

void CLevel_55_MG::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, kAnchor) && !mSolved) {
    for (SPlace& place : mPlaces) {
      if (place.mPiece) place.mPiece->Render(false);
    }
    // Drawn a second time after all the others, so the selected piece and its highlight lie on top
    // of them.
    if (mSelectedPlace && mSelectedPlace->mPiece) mSelectedPlace->mPiece->Render(true);
  }
  CBaseLevel::RenderObject(record);
}
