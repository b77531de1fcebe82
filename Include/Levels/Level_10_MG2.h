// CLevel_10_MG2: the seven books of back 10 ("B10_MG2"). Numbered books stand at three heights; a middle book
// dragged up or down goes to the top or the bottom, a click on a top or bottom book brings it back. The
// puzzle is solved when the books at the top add up to 17 and those at the bottom to 19.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_10_MG2 : public CBaseLevel {
 public:
  static constexpr int kBooks = 7;

  CLevel_10_MG2();
  ~CLevel_10_MG2() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // A book's slot by its index (0 top, 1 middle, 2 bottom), the sum of a slot, the book's place.
  int GetSlot(int book) const { return mBooks[book].mSlot; }
  int GetSum(int slot) const { return mShelf.mSums[slot]; }
  qivmath::Vec3 BookPoint(int book) const;
  bool IsActive() const { return mActive != 0; }
  bool IsWon() const { return mWon != 0; }
  bool IsMoving() const;

 private:
  struct SShelf {
    int mSums[3] = {0, 49, 0};
    int mDragActive = 0;
    int mInputBlocked = 0;
    int* mWonFlag = nullptr;
  };
  struct SBookGear {
    qivgame::CStaticObject3D* mObject = nullptr;
    float mDirection = 1;
    float mHeight = 0;
  };
  struct SBook {
    SBookGear mGears[4];
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mSelSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivgame::CStaticObject3D* mFinalSprite = nullptr;
    qivgame::CStaticObject3D* mFinalGlow = nullptr;
    int mPendingAuto = 0;
    int mDragging = 0;
    int mHovered = 0;
    int mSlot = 1;
    int mFrom = 1, mTo = 1;
    int mNumber = 0;
    int mSolution = 1;
    qivmath::Vec3 mGrabPoint{};
    float mSlotHeights[3] = {245, 57, -109};
    float mMoveT = 0;
    float mGearOffsets[4] = {};

    void Reset();
    void Find(CBaseBack& back);
    void Update(SShelf& shelf, float dt, qivgame::CMouseCursor* cursor);
    void StartMove(SShelf& shelf, int slot);
    void UpdateMove(SShelf& shelf, float dt);
    void SetHeight(float h);
    void SolveMove(SShelf& shelf);
  };

  std::array<SBook, kBooks> mBooks{};
  SShelf mShelf;
  int mActive = 0;
  int mWon = 0;
};
