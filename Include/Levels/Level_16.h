// CLevel_16: the two dials and the spear of back 16. Each click turns a dial one of eight steps; every click
// that does not give the solution makes the ten spear pieces jump to random heights; left 3 and right 6,
// once the story allows it, lower every piece and run "a_Back_16_complete".
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_16 : public CBaseLevel {
 public:
  static constexpr int kPieces = 10;

  CLevel_16();
  ~CLevel_16() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

  int DialCount(int dial) const { return dial == 0 ? mDialL.mCount : mDialR.mCount; }
  float PieceZ(int piece) const;
  bool IsPieceMoving(int piece) const { return mPieces[piece].mProgress > 0; }
  bool IsActive() const { return mActive != 0; }

 private:
  struct SPiece {
    qivgame::CStaticObject3D* mObject = nullptr;
    float mFromZ = 0;
    float mToZ = 0;
    float mProgress = 0;
    float mSpeed = 2.0f;
    float mHomeZ = 0;
    void Bind(qivgame::CStaticObject3D* object);
    void StartMove(float target);
    void Jiggle();
    void SolveMove();
    void Update(float dt);
  };
  struct SDial {
    int mCount = 0;
    qivgame::CTriangleObject3D* mZone = nullptr;
    bool IsClicked(qivgame::CMouseCursor* cursor);
  };
  // The dial's count from its arrow shown (the first visible of the eight), 0 when none shows.
  int ShownCount(const wchar_t* arrow) const;
  void Turn(SDial& dial, const wchar_t* arrow);
  void CheckDials();

  std::array<SPiece, kPieces> mPieces{};
  SDial mDialL;
  SDial mDialR;
  int mActive = 0;
  int mCanWin = 0;
};
