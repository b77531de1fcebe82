// CLevel_1_MG: the chip slide of back 1 ("B1_MG"). Six chips stand scrambled on a board of seven places; a
// click on a chip next to the free place slides it there, and the puzzle is solved when every chip is home.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/Chip.h"

class CLevel_1_MG : public CBaseLevel {
 public:
  static constexpr int kChips = 6;
  static constexpr int kSlots = 7;

  CLevel_1_MG();
  ~CLevel_1_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The chip (1..6) on a place, 0 when it is free.
  int ChipOn(int slot) const;
  qivmath::Vec3 SlotPoint(int slot) const { return mSlots[slot].mPosition; }
  bool IsActive() const { return mActive != 0; }
  bool IsSliding() const;
  int GetHomeCount() const { return mHomeCount; }

 private:
  std::array<SChip, kChips> mChips;
  std::array<SChipSlot, kSlots> mSlots;
  int mActive = 0;
  int mHomeCount = 0;
};
