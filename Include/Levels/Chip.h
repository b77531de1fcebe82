// The sliding-chip records of the chip puzzles: SChip, a visible object and its touch zone moving together
// with a home position and a running slide; SChipSlot, a place of the board with its one-way neighbours and
// at most one chip. A click (release) on a chip whose slot has a free neighbour slides it there. A slot that
// a running slide targets counts as taken, so two chips never slide into one slot. A shared counter, set by
// the scene in play, counts the chips standing at home.
#pragma once
#include <vector>

#include "qivmath/Math.h"

namespace qivgame {
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

struct SChipSlot;

struct SChip {
  SChip();

  static void ResetHomeCounter() { sHomeCounter = nullptr; }
  static void SetHomeCounter(int* counter) { sHomeCounter = counter; }

  void ClearMove();
  // Keeps both (the back's) and takes the home position from the object.
  void Init(qivgame::CStaticObject3D* sprite, qivgame::CTriangleObject3D* zone);
  qivmath::Vec3 GetPosition() const;
  void SetPosition(const qivmath::Vec3& p);
  bool IsAtHome() const;
  bool IsUnderCursor(const qivgame::CMouseCursor* cursor) const;
  bool IsMoving() const { return mT > 0; }
  void StartMove(SChipSlot* from, SChipSlot* to);
  void UpdateMove(float dt);

  qivgame::CStaticObject3D* mSprite = nullptr;
  qivgame::CTriangleObject3D* mZone = nullptr;
  float mT = 0;
  SChipSlot* mFrom = nullptr;
  SChipSlot* mTo = nullptr;
  qivmath::Vec3 mHome{};

  static int* sHomeCounter;
};

struct SChipSlot {
  // Chip and neighbours go; the position stays.
  void Clear();
  void SetChip(SChip* chip) { mChip = chip; }
  void AddNeighbour(SChipSlot* slot) { mNeighbours.push_back(slot); }
  // No chip stands here and none slides here.
  bool IsFree() const { return !mChip && !mIncoming; }
  SChipSlot* GetFreeNeighbour() const;
  void TakeChipPosition();
  // Exchanges the chips of two slots that both hold one (false, and nothing changes, otherwise).
  bool SwapChips(SChipSlot& other);
  void Update(float dt, qivgame::CMouseCursor* cursor);

  qivmath::Vec3 mPosition{};
  std::vector<SChipSlot*> mNeighbours;
  SChip* mChip = nullptr;
  SChip* mIncoming = nullptr;  // the chip sliding here
};
