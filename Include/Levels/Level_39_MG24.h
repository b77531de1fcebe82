// CLevel_39_MG24: the cube blocks of back 39. Eighteen cubes of three colours in three rows of six slots; ten
// buttons each turn one 2 x 2 block by a quarter. Seven turns scramble the grid at the start; every column
// holding its own colour solves it: the grid glows and the scene completes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_39_MG24 : public CBaseLevel {
 public:
  static constexpr int kSlots = 18;
  static constexpr int kButtons = 10;
  enum EMode : uint8_t { kWaiting, kPlaying, kSkipping, kGlowing, kDone };

  CLevel_39_MG24();
  ~CLevel_39_MG24() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  // The puzzle's own mode (EMode), apart from the back's mode queue.
  int PuzzleMode() const { return mMode; }
  bool IsTurning() const { return mTurning != kNone; }
  // The colour of the cube standing in the slot.
  int ValueAt(int slot) const { return mCubes[mCubeAt[static_cast<size_t>(slot)]].mValue; }
  int CubeAt(int slot) const { return mCubeAt[static_cast<size_t>(slot)]; }

 private:
  static constexpr uint8_t kNone = 255;
  struct SCube {
    qivgame::CStaticObject3D* mModel = nullptr;
    uint8_t mValue = 0;
  };
  struct SCubeButton {
    qivgame::CStaticObject3D* mButton = nullptr;
    qivgame::CStaticObject3D* mPushed = nullptr;
    qivgame::CStaticObject3D* mLit = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    float mAlpha = 0;
    uint8_t mState = 0;  // 0 idle, 1 under the cursor, 2 pressed
  };
  struct STurnEntry {
    qivmath::Vec3 mPosition{};
    uint8_t mSlot = kNone;
  };

  bool PrepareTurn(int button);
  void ScrambleCubes();
  void UpdateCubeInput(qivgame::CMouseCursor* cursor);
  void UpdateButtonFade(float dt);
  void UpdateTurn(float dt);
  void CheckCubes();
  void UpdateSkip(float dt);
  void UpdateWinGlow(float dt);
  void SetCubeScale(float scale);

  uint8_t mMode = kWaiting;
  uint8_t mTurning = kNone;
  float mTurnSpeed = 2.0f, mGlowSpeed = 3.0f;
  float mTime = 0, mZasvetAlpha = 0;
  uint8_t mSkipPending = 0;
  std::array<SCube, kSlots> mCubes{};
  qivgame::CStaticObject3D* mZasvet = nullptr;
  std::array<uint8_t, kSlots> mCubeAt{};
  std::array<qivmath::Vec3, kSlots> mSlotPos{};
  float mSkipTime = 0, mSkipRate = 0;
  uint8_t mSkipPhase = 0;
  std::array<SCubeButton, kButtons> mCubeButtons{};
  float mButtonFadeSpeed = 3.0f;
  std::array<STurnEntry, 4> mTurn{};
};
