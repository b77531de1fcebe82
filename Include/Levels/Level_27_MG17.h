// CLevel_27_MG17: ten bones of back 27 shuffled over their homes ("B27_MG17"). Two bones chosen one after the
// other glow, rise, exchange places along arcs and settle; a bone settling exactly on its own home is fixed
// for good. Solved when all ten are fixed.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_27_MG17 : public CBaseLevel {
 public:
  static constexpr int kBones = 10;

  CLevel_27_MG17();
  ~CLevel_27_MG17() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  qivmath::Vec3 BonePoint(int bone) const;
  qivmath::Vec3 HomePoint(int bone) const { return mBones[bone].mHome; }
  bool IsFixed(int bone) const { return !mBones[bone].mLoose; }
  bool IsBusy(int bone) const { return mBones[bone].InPhase(); }
  using CBaseLevel::IsBusy;  // the scene's IsBusy (name, place) beside it
  int First() const { return mFirst; }
  bool IsActive() const { return mActive != 0; }

 private:
  struct SKost {
    int mLoose = 1;
    int mGoingHome = 0;
    int mMoving = 0;
    int mLifting = 0;
    int mLowering = 0;
    int mGlowingIn = 0;
    int mGlowingOut = 0;
    int mSelected = 0;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mOverlay = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivmath::Vec3 mFrom{};
    qivmath::Vec3 mTo{};
    qivmath::Vec3 mHome{};
    float mDarkening = 0;
    float mSelect = 0;
    float mGlow = 0;
    float mGlowTime = 0;
    float mLiftTime = 0;
    float mScale = 1;
    float mMoveTime = 0;
    SKost* mPartner = nullptr;

    void Init();
    bool InPhase() const { return mMoving || mLifting || mLowering || mGlowingIn || mGlowingOut; }
    qivmath::Vec3 Position() const;
    void Place(const qivmath::Vec3& p);
    void SetScale(float s);
    void Update(float dt, int* fixedFlag);
    bool IsClicked(qivgame::CMouseCursor* cursor) const;
    void Select();
    void StartSwapWith(SKost& first);
    void GoHome();
    void Render() const;
  };

  int mActive = 0;
  int mFixedSound = 0;
  int mFirst = -1;
  int mWon = 0;
  std::array<SKost, kBones> mBones{};
};
