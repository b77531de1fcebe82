// CLevel_38_MG22: colour chip sorting on back 38. Twelve chips of four colours on seventeen cells: four rows
// of a gate and three inner cells round one hub. A click picks a chip that has a free neighbour, a click on a
// free cell it can reach slides it there (along its row, or through the hub into another row). Every row
// holding the three chips of its colour in its inner cells solves the board.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/Chip.h"
#include "Levels/PiecePlace.h"

class CLevel_38_MG22 : public CBaseLevel {
 public:
  static constexpr int kCells = 17;
  static constexpr int kHub = 16;
  static constexpr int kChips = 12;

  CLevel_38_MG22();
  ~CLevel_38_MG22() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The board's move rule: the cells on the way and the target are free.
  bool CanMove(int from, int to) const;
  bool IsMovable(int cell) const { return mCells[static_cast<size_t>(cell)].mSelectable != 0; }
  int GetSelected() const { return mSelected; }
  int GetHomeCount() const { return mHomeCount; }
  bool IsActive() const { return mActive != 0; }
  // The colour of the chip on the cell, -1 when the cell is free.
  int ColourAt(int cell) const;
  qivmath::Vec3 CellPosition(int cell) const { return mCells[static_cast<size_t>(cell)].GetPosition(); }

 private:
  struct SBoardCell : SPiecePlace {
    float mHighlight = 0;
  };
  struct SColourChip : SChip {
    float mMoveTime = 0;  // 0 not moving
    int mFromCell = -1;   // the cell the chip is marked on; during a move the cell it leaves
    int mToCell = -1;
    int mColour = 0;
    float mHighlight = 0;
    float mPulse = 0;
    void ClearMove() { mMoveTime = 0, mFromCell = mToCell = -1; }
  };

  bool IsFreeRange(int first, int last) const;  // every cell first..last (inclusive) is free
  bool IsMoveRunning() const;
  void PlaceStartChips();
  void CountHome();
  void UpdateMovable();
  void UpdateChip(SColourChip& chip, float dt);

  std::array<SColourChip, kChips> mChips{};
  std::array<SBoardCell, kCells> mCells{};
  qivgame::CStaticObject3D* mMarker = nullptr;
  int mActive = 0;
  int mHomeCount = 0;
  int mSelected = -1;
  int mTarget = -1;
  int mBoardChanged = 1;
};
