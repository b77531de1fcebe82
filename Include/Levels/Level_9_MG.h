// CLevel_9_MG: the four snakes of back 9 ("B9_MG"). Each snake of nine chips lies in a corner of the board;
// two chips selected in a snake change places along arcs, and a snake whose chips are all home is complete.
// Four buttons each exchange the snakes of two fixed corners. Solved when every snake is complete and lies
// in its own corner. Chips and snakes share one arc mover.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_9_MG : public CBaseLevel {
 public:
  static constexpr int kSnakes = 4;
  static constexpr int kChips = 9;

  struct SMoveObject {
    virtual ~SMoveObject() = default;
    virtual void Reset();
    virtual void SetPosition(const qivmath::Vec3& p) = 0;
    virtual qivmath::Vec3 GetPosition() const = 0;
    virtual void UpdateMove(float dt) = 0;
    int mStarted = 0;
    int mArrived = 0;
    float mT = 0;
    int mIdle = 1;
  };
  struct SCurveMover : SMoveObject {
    void StartCurveMove(const qivmath::Vec3& from, const qivmath::Vec3& to, float speed, float bulge);
    void UpdateMove(float dt) override;
    qivmath::Vec3 mFrom{}, mTo{}, mSide{};
    float mLength = 0;
    float mBulge = 1;
    float mSpeed = 1;
  };
  struct SOverlay {
    float mAlpha = 0;
    float mPeak = 0.5f;
    float mRise = 1;
    float mFall = 1;
    float mSelectedAlpha = 0.7f;
    int mRising = 0;
    int mFalling = 0;
    int mAutoFall = 0;
    int mSelected = 0;
    void UpdateOverlay(float dt);
    void ToggleSelect();
  };
  struct SPazl;
  struct SPart : SCurveMover, SOverlay {
    void SetPosition(const qivmath::Vec3& p) override;
    qivmath::Vec3 GetPosition() const override;
    virtual bool IsUnderCursor(const qivmath::Vec3& point) const;
    void Update(float dt);
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mNumber = 0;
    int mPlace = 0;
    int mMovable = 1;
  };
  struct SPazl : SCurveMover {
    void Reset() override;
    void SetPosition(const qivmath::Vec3& p) override;
    qivmath::Vec3 GetPosition() const override { return mPosition; }
    void SelectChip(int i);
    void SwapChips(int i, int j);
    void SwapChipsNow(int i, int j);
    void CheckChips();
    void Update(float dt, qivgame::CMouseCursor* cursor);
    void DropSelection();
    bool IsMoving() const;
    std::vector<std::unique_ptr<SPart>> mChips;  // the snake's own
    int mState = 0;  // 0 normal, 1 a chip moves, 3 solving itself, 4 complete
    qivmath::Vec3 mPosition{};
    int mCorner = 0;
    int mOwnCorner = 0;
    int mSelected = -1;
    int mEnabled = 0;
  };

  CLevel_9_MG();
  ~CLevel_9_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  const SPazl& Snake(int snake) const { return mSnakes[snake]; }
  // The chip's place in its snake and where it is seen.
  int ChipPlace(int snake, int chip) const;
  qivmath::Vec3 ChipPoint(int snake, int chip) const;
  int SnakeIn(int corner) const;
  int State() const { return mState; }
  bool IsBusy() const;
  using CBaseLevel::IsBusy;  // the scene's IsBusy (name, place) beside it

 private:
  struct SButtonGlow {
    uint8_t mHovered = 255;
    float mSpeed = 3;
    float mAlpha[4] = {};
  };
  struct SSnakeButton {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
  };
  bool SwapSnakes(int a, int b);
  void SwapSnakesNow(int a, int b);
  void Shuffle();
  void SelfSolveStep();
  void Finish();

  SButtonGlow mButtonGlow;
  std::array<qivgame::CStaticObject3D*, 4> mGlows{};
  std::array<SPazl, kSnakes> mSnakes{};
  std::array<SSnakeButton, 4> mButtons{};
  int mState = 0;  // 0 waiting, 1 running, 3 solving itself, 4 solved
  int mFinalEffectDone = 0;
  int mSetUp = 0;  // the chips were made in this visit
};
