// CLevel_44MG4: the disc swap of back 44. Sixteen discs on a circle each carry a piece of a picture; two
// discs clicked rise, turn about the centre into each other's place and sink, so their pieces change discs.
// Every piece on its own disc solves the picture. The skip lets the scene solve itself swap by swap.
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_44MG4 : public CBaseLevel {
 public:
  static constexpr int kDiscs = 16;

  CLevel_44MG4();
  ~CLevel_44MG4() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The disc (1 to 16) whose piece stands on disc n.
  int PieceOn(int disc) const { return mPieces[static_cast<size_t>(disc - 1)].mHomeDisc; }
  int GetPhase() const { return mPhase; }
  bool IsSolved() const { return mSolved != 0; }
  float GetLift(int disc) const { return mPieces[static_cast<size_t>(disc - 1)].mLift; }

 private:
  struct SDiscPiece {
    qivgame::CStaticObject3D* mPieceModel = nullptr;
    qivgame::CTriangleObject3D* mPieceZone = nullptr;
    qivgame::CStaticObject3D* mSelModel = nullptr;
    int mSelected = 0;
    int mHomeDisc = 0;
    float mLift = 0;
    void Turn(float angle) const;
  };

  void SwapDiscs(float step);
  void ScramblePieces();
  void CheckPieces();
  void UpdateLift(float step);
  SDiscPiece* Disc(int number) { return number >= 1 && number <= kDiscs ? &mPieces[static_cast<size_t>(number - 1)] : nullptr; }
  void PlaySwapSound();

  qivgame::CStaticObject3D* mBack = nullptr;
  float mSwapAngle = 0;
  int mPhase = 0;  // 0 idle, 1 one disc up, 2 both rising, 3 turning, -1 sinking
  int mFirst = 0, mSecond = 0;
  int mSolved = 0, mAutoSolve = 0, mActive = 0, mSwapSoundPending = 1;
  int mCompleted = 0;  // the completion ran on this visit
  std::vector<SDiscPiece> mPieces;
};
