// CRegion_10_1nardi: the board game in the close-up of back 10. Eight pieces, four light and four dark, are
// carried one at a time from point to point of a 24-point board; a piece on one of its target points is
// fixed there, and with all eight fixed the region fires "a_win_nardi_game_b10".
#pragma once
#include <array>
#include <string>

#include "Levels/BaseRegion.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CRegion_10_1nardi : public CBaseRegion {
 public:
  static constexpr int kPieces = 8;
  static constexpr int kPoints = 24;

  CRegion_10_1nardi();
  ~CRegion_10_1nardi() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;
  void RenderRegion() override;

  int PointOf(int piece) const { return mPieces[static_cast<size_t>(piece)].mPoint; }
  bool IsPlaced(int piece) const { return mPieces[static_cast<size_t>(piece)].mPlaced != 0; }
  bool IsCarrying() const { return mCarrying != 0; }
  bool IsActive() const { return mActive != 0; }
  qivmath::Vec3 PointPlace(int point) const;

 private:
  struct SNardiPiece {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mSpriteLeft = nullptr;
    qivgame::CStaticObject3D* mSpriteRight = nullptr;
    qivgame::CTriangleObject3D* mZoneLeft = nullptr;
    qivgame::CTriangleObject3D* mZoneRight = nullptr;
    int mPoint = 0;
    int mTargetA = -1, mTargetB = -1;
    int mPlaced = 0;
    int mCarried = 0;
    int mShowRight = 0, mShowLeft = 0;
    bool IsComplete() const { return mSprite && mSpriteLeft && mSpriteRight && mZoneLeft && mZoneRight; }
  };
  struct SNardiPoint {
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mIndex = 0;
    int mOccupied = 0;
    int mSide = 0;
  };

  void UpdatePiece(int k, const qivmath::Vec3& c, qivgame::CMouseCursor* cursor);
  void StandOn(SNardiPiece& piece, int point);

  int mActive = 0;
  int mSkip = 0;
  int mWinPending = 0;
  int mWon = 0;
  int mPaused = 0;
  int mCarrying = 0;
  int mPickedThisFrame = 0;
  int mReturning = 0;
  qivmath::Vec3 mCarryOffset{0, 0, -50};
  qivmath::Vec3 mFlightFrom{}, mFlightTo{};
  int mPlacedCount = 0;
  float mFlightT = 0;
  int mFlightPiece = -1;
  std::array<SNardiPiece, kPieces> mPieces{};
  std::array<SNardiPoint, kPoints> mPoints{};
};
