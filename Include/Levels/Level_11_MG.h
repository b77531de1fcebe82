// CLevel_11_MG: the three concentric discs of back 11. The player grabs a disc and turns it by moving the
// mouse round the centre; released, it eases to the nearest tenth of a half turn. All three at their
// solution angles (once the story allows finishing) complete the scene.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_11_MG : public CBaseLevel {
 public:
  static constexpr int kDiscs = 3;

  CLevel_11_MG();
  ~CLevel_11_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

  float GetAngle(int disc) const { return mDiscs[static_cast<size_t>(disc)].mAngle; }
  float GetSolution(int disc) const { return mDiscs[static_cast<size_t>(disc)].mSolution; }
  bool IsEasing(int disc) const { return mDiscs[static_cast<size_t>(disc)].mSnapping != 0; }
  int GetDragDisc() const { return mDragDisc; }
  static qivmath::Vec3 Centre() { return {0, 0, 49}; }
  // The snap target for an angle released (after it is brought into (-2 pi, 0]).
  static float SnapTarget(float angle);

 private:
  struct SDisc {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mDragging = 0;
    int mSnapping = 0;
    qivmath::Vec3 mGrabVector{};
    qivmath::Vec3 mCentre{0, 0, 49};
    float mSnapTarget = 0;
    float mSnapSpeed = 4.0f;
    float mSnapT = 0;
    float mRadius = 0;
    float mSolution = 0;
    float mAngle = 0;

    int Update(float dt, qivgame::CMouseCursor* cursor);
    bool IsSolved() const;
    void Turn(float angle);
  };

  int mDragDisc = -1;
  int mCanRotate = 0;
  int mCanFinish = 0;
  std::array<SDisc, kDiscs> mDiscs{};
};
