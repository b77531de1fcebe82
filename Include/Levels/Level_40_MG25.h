// CLevel_40_MG25: the parts and sockets of back 40. Eleven loose parts, each with its socket in the
// mechanism: a part picked up with the left button is carried and clicked into its socket, where it flies
// in; only unlocked parts seat, and a seated part unlocks those that build on it. A part that cannot seat,
// or is dropped elsewhere, falls back to where it lay. All eleven seated complete the game.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_40_MG25 : public CBaseLevel {
 public:
  static constexpr int kParts = 11;
  static constexpr uint8_t kNone = 255;
  enum EState : uint8_t { kLocked = 0, kUnlocked = 1, kSeated = 3 };
  // The number of the objects of part k ("K_B_%.2d" and the others).
  static constexpr int kNumbers[kParts] = {7, 8, 6, 3, 4, 5, 12, 2, 11, 1, 10};

  CLevel_40_MG25();
  ~CLevel_40_MG25() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  int GetState(int k) const { return mBoard.mState[static_cast<size_t>(k)]; }
  int GetHeld() const { return mBoard.mHeld; }
  bool IsFlying(int k) const { return mBoard.mFlight[static_cast<size_t>(k)] != 0; }
  bool IsSolved() const { return mBoard.mSolved != 0; }
  qivmath::Vec3 PartPosition(int k) const;

 private:
  struct SPartBoard {
    std::array<qivgame::CStaticObject3D*, kParts> mExtras{}, mParts{}, mHighlights{}, mSocketModels{};
    std::array<qivgame::CTriangleObject3D*, kParts> mPartZones{}, mSocketZones{};
    std::array<qivmath::Vec3, kParts> mHome{}, mFrom{};
    std::array<float, kParts> mFlightScale{}, mFlightTime{};
    qivmath::Vec3 mGrabOffset{};
    std::array<uint8_t, kParts> mUsed{}, mState{}, mFlight{};
    uint8_t mHeld = kNone;
    uint8_t mSolved = 0;
    float mFlightSpeed = 2.0f;
  };

  void Unlock(int k);
  void SetFlight(int k, const qivmath::Vec3& from, const qivmath::Vec3& to);
  void UpdateInput(qivgame::CMouseCursor* cursor);
  void Drop();
  void UpdateFlights(float dt);
  void RenderBoard();
  bool IsBoardObject(const qivgame::CBaseObject* object) const;

  uint8_t mStarted = 0;
  SPartBoard mBoard;
};
