// The board places that hold one piece.
#include "Levels/PiecePlace.h"

#include "Levels/Chip.h"
#include "Levels/ConcreteScene.h"
#include "qivgame/TriangleObject3D.h"

// A place takes its position from its zone and moves a piece put on it there, so TakeZonePosition
// has to run before SetPiece.
void SPiecePlace::TakeZonePosition() {
  if (mZone) mPosition = mZone->GetPosition3D();
}

void SPiecePlace::SetPiece(SChip* piece) {
  mPiece = piece;
  if (piece) piece->SetPosition(mPosition);
}

bool SPiecePlace::IsUnderCursor(const qivgame::CMouseCursor* cursor) const { return concrete::Picks(mZone, cursor); }

// Coordinates are compared exactly, so even a rounding difference counts as a foreign piece.
bool SPiecePlace::HoldsOwnPiece() const {
  return mPiece && mPiece->mHome.x == mPosition.x && mPiece->mHome.y == mPosition.y &&
         mPiece->mHome.z == mPosition.z;
}
