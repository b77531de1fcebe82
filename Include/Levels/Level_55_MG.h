// CLevel_55_MG: the statue of back 55 ("B55_MG"). Nine statue pieces stand on four stacks of three places
// (three columns and a post); the top piece of a stack is carried to the next free place of another stack on
// a short arc. Every column place holding its own piece completes the statue. The first piece of column 2
// is invisible until the story starts the game, then fades in.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CMouseCursor;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_55_MG : public CBaseLevel {
 public:
  static constexpr int kPieces = 9;
  static constexpr int kPlaces = 12;

  CLevel_55_MG();
  ~CLevel_55_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsActive() const { return mActive != 0; }
  bool IsSolved() const { return mSolved != 0; }
  bool IsFlying() const { return mTargetPlace != nullptr || mSkipFlight != 0; }
  int PiecesHome() const { return mPiecesHome; }
  int PieceOn(int place) const;
  int DropPosition(int stack) const { return mDropPos[static_cast<size_t>(stack)]; }
  qivmath::Vec3 PlacePoint(int place) const { return mPlaces[static_cast<size_t>(place)].mPosition; }
  qivmath::Vec3 PiecePoint(int piece) const;
  float MissingPieceAlpha() const { return mMissingPieceAlpha; }

 private:
  struct SPlace;
  // A statue piece: its sprite and its column shadow move together (the post shadow stays).
  struct SStatuePiece {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mColumnShadow = nullptr;
    qivgame::CStaticObject3D* mPostShadow = nullptr;
    float mT = 0;
    SPlace* mFrom = nullptr;  // outside flights: marks the selected piece
    SPlace* mTo = nullptr;
    qivmath::Vec3 mHome{};
    float mHighlight = 0;
    float mColumnShadowAlpha = 1;
    int mShowColumnShadow = 0;
    int mShowPostShadow = 0;

    void SetPosition(const qivmath::Vec3& p);
    void ClearMove();
    void SetAlpha(float alpha);
    void Render(bool highlighted);
    void Update(float dt, CLevel_55_MG& scene);
  };
  // A place of a stack holding at most one piece, bound to its touch zone.
  struct SPlace {
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivmath::Vec3 mPosition{};
    SStatuePiece* mPiece = nullptr;
    int mSelectable = 0;

    void TakeZonePosition();
    void SetPiece(SStatuePiece* piece);
    bool IsFree() const { return mPiece == nullptr; }
    bool IsUnderCursor(const qivgame::CMouseCursor* cursor) const;
    bool HoldsOwnPiece() const;
  };

  void ArrangeStart();
  void UpdateStacks();
  void CountPiecesHome();
  void ClearMoves();
  void UpdatePlace(SPlace& place, float dt, qivgame::CMouseCursor* cursor);
  // One frame of the game; false when the frame ends at a drop or a flight.
  bool UpdateGame(float dt, qivgame::CMouseCursor* cursor);
  void UpdateSkipFlight(float dt);
  void Complete();

  std::array<SStatuePiece, kPieces> mPieces{};
  std::array<SPlace, kPlaces> mPlaces{};
  std::array<int, 4> mDropPos{};
  int mActive = 0;
  int mSolved = 0;
  float mMissingPieceAlpha = 0;
  int mPiecesHome = 0;
  SPlace* mSelectedPlace = nullptr;
  SPlace* mTargetPlace = nullptr;  // the flight in progress
  int mBoardChanged = 0;
  int mSkipFlight = 0;
  int mReturning = 0;
};
