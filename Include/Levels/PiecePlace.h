// SPiecePlace: a place of a board that holds at most one piece, bound to a touch zone of the scene whose
// position it keeps. Linking a piece snaps it onto the place. The scene owns the places and the pieces; a
// place owns nothing. A piece is an SChip (its sprite and its second model move together) or a record built
// on one.
#pragma once
#include "qivmath/Math.h"

struct SChip;
namespace qivgame {
class CMouseCursor;
class CTriangleObject3D;
}  // namespace qivgame

struct SPiecePlace {
  void SetZone(qivgame::CTriangleObject3D* zone) { mZone = zone; }
  // The zone's position becomes the place's; without a zone nothing changes.
  void TakeZonePosition();
  const qivmath::Vec3& GetPosition() const { return mPosition; }
  // Links the piece (null clears the link; the piece that stood here is left where it is) and moves a
  // non-null piece onto the place.
  void SetPiece(SChip* piece);
  SChip* GetPiece() const { return mPiece; }
  bool IsFree() const { return mPiece == nullptr; }
  void SetSelectable(int value) { mSelectable = value; }
  bool IsUnderCursor(const qivgame::CMouseCursor* cursor) const;
  // A piece stands here whose home is exactly this place.
  bool HoldsOwnPiece() const;

  qivgame::CTriangleObject3D* mZone = nullptr;
  qivmath::Vec3 mPosition{};
  SChip* mPiece = nullptr;
  int mSelectable = 0;
};
