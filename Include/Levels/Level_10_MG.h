// CLevel_10_MG: the coloured chips of back 10 ("B10_MG"). Sixteen chips in four colours stand on a graph of
// seventeen nodes (a 4 x 4 grid and one node beside the second row) with one node empty; a click on a chip
// next to the empty node slides it there. Solved when every chip stands in the grid column of its colour.
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_10_MG : public CBaseLevel {
 public:
  static constexpr int kChips = 16;
  static constexpr int kNodes = 17;

  CLevel_10_MG();
  ~CLevel_10_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The chip (0..15) standing on a node, -1 for the free node.
  int ChipOn(int node) const;
  qivmath::Vec3 NodePoint(int node) const;
  qivmath::Vec3 ChipPoint(int chip) const;
  int GetState() const { return mBoard.mState; }
  bool IsSliding() const;

 private:
  struct SBoardPath {
    int mNodeA = 0, mNodeB = 0;
    qivmath::Vec3 mPointA{}, mPointB{};
  };
  struct SBoardNode {
    std::vector<int> mPaths;
    std::vector<int> mNeighbours;
    int mFree = 1;
  };
  struct SBoardChip {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivmath::Vec3 mHome{};
    int mNode = 0;
    int mColour = 0;
    float mT = 0;
    qivmath::Vec3 mFrom{}, mTo{};
    float mGlow = 0;
    int mMoving = 0;
    void Place(const qivmath::Vec3& p) const;
    qivmath::Vec3 Position() const;
  };
  struct SChipBoard {
    std::vector<SBoardPath> mPaths;
    std::vector<SBoardChip> mChips;
    std::vector<SBoardNode> mNodes;
    int mState = 0;  // 0 idle, 2 playing, 1 solved
    int mNotified = 0;
  };

  void BuildBoard();
  void UpdateBoard(float dt, qivgame::CMouseCursor* cursor);
  void Move(SBoardChip& chip);

  int mStopped = 0;
  SChipBoard mBoard;
};
