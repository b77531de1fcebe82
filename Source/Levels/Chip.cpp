// Sliding chips and their slots.
#include "Levels/Chip.h"

#include "Levels/ConcreteScene.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

// Slides chips between neighbouring slots and keeps an optional shared count of chips at home. A
// click on a resting chip reserves a free neighbour through mIncoming. The old slot keeps the chip
// and drives its slide until arrival, when UpdateMove hands it over.
int* SChip::sHomeCounter = nullptr;

SChip::SChip() {
  ClearMove();
  ResetHomeCounter();
}

void SChip::ClearMove() {
  // The reservation is dropped only if it is still this chip's own.
  if (mTo && mTo->mIncoming == this) mTo->mIncoming = nullptr;
  mT = 0;
  mFrom = mTo = nullptr;
}

void SChip::Init(qivgame::CStaticObject3D* sprite, qivgame::CTriangleObject3D* zone) {
  mSprite = sprite;
  mZone = zone;
  mHome = GetPosition();
}

qivmath::Vec3 SChip::GetPosition() const { return mSprite ? mSprite->GetPosition3D() : qivmath::Vec3{}; }

void SChip::SetPosition(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mZone) mZone->SetPosition3D(p);
}

bool SChip::IsAtHome() const { return GetPosition() == mHome; }

bool SChip::IsUnderCursor(const qivgame::CMouseCursor* cursor) const { return concrete::Picks(mZone, cursor); }

void SChip::StartMove(SChipSlot* from, SChipSlot* to) {
  if (!from || !to) return;
  if (mTo && mTo->mIncoming == this) mTo->mIncoming = nullptr;
  // The value must be above 0, since UpdateMove ignores a chip at 0.
  mT = 0.0001f;
  mFrom = from;
  mTo = to;
  to->mIncoming = this;
  // The chip has not moved yet, so this still tests the place it is leaving.
  if (IsAtHome() && sHomeCounter) --*sHomeCounter;
}

void SChip::UpdateMove(float dt) {
  if (mT <= 0 || !mFrom || !mTo) return;
  // A slide takes a third of a second: a step of 0.1 adds 0.3.
  mT += 3.0f * dt;
  if (mT >= 1) {
    SetPosition(mTo->mPosition);
    mT = 0;
    if (mFrom->mChip == this) mFrom->mChip = nullptr;
    if (mTo->mIncoming == this) mTo->mIncoming = nullptr;
    mTo->mChip = this;
    if (IsAtHome() && sHomeCounter) ++*sHomeCounter;
    return;
  }
  SetPosition(concrete::LerpVec3(mFrom->mPosition, mTo->mPosition, mT));
}

void SChipSlot::Clear() {
  mChip = nullptr;
  mIncoming = nullptr;
  mNeighbours.clear();
}

SChipSlot* SChipSlot::GetFreeNeighbour() const {
  for (SChipSlot* n : mNeighbours) {
    if (n && n->IsFree()) return n;
  }
  return nullptr;
}

void SChipSlot::TakeChipPosition() {
  if (mChip) mPosition = mChip->GetPosition();
}

bool SChipSlot::SwapChips(SChipSlot& other) {
  if (!mChip || !other.mChip) return false;
  std::swap(mChip, other.mChip);
  mChip->SetPosition(mPosition);
  other.mChip->SetPosition(other.mPosition);
  return true;
}

void SChipSlot::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mChip) mChip->UpdateMove(dt);
  // Checked again because UpdateMove may just have handed the chip to the next slot and emptied
  // this one.
  if (!mChip) return;
  // A chip already on its way finishes that slide first.
  if (mChip->IsMoving()) return;
  SChipSlot* n = GetFreeNeighbour();
  if (!n || !mChip->IsUnderCursor(cursor)) return;
  if (cursor) cursor->SetCursor(L"cur_click", 0);
  if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    mChip->StartMove(this, n);
    concrete::PlaySceneSound(L"01_Fishka_peremeschaetsya");
  }
}
