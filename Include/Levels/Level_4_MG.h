// CLevel_4_MG: the magnet fishing of back 4. The player drags a magnet over the scene; objects whose zone it
// passes stick to it with a short upward flight. Three are distractions; when the coin has stuck the scene
// fires "b4_kluch_finding" once. The objects lie in sight where the scene file puts them until they stick;
// the scene draws them, the magnet and its glow once each, in the entry of "A_Pil".
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_4_MG : public CBaseLevel {
 public:
  CLevel_4_MG();
  ~CLevel_4_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  int GetState() const { return mMagnet.mState; }
  bool IsActive() const { return mMagnet.mActive != 0; }
  bool IsDragging() const { return mMagnet.mDragging != 0; }
  // Attached: the items 0..2 and the coin (3).
  bool IsAttached(int item) const;
  qivmath::Vec3 MagnetPoint() const;
  qivmath::Vec3 ZonePoint(int item) const;
  // Where the item's sprite stands (the items 0..2 and the coin, 3).
  qivmath::Vec3 ItemPoint(int item) const;
  // The lowest z the magnet may reach.
  static float ZLimit();

 private:
  struct SMagnetItem {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mShadow = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mVisible = 0;
    qivmath::Vec3 mAttachFrom{};
    float mT = 0;
    int mFlying = 0;
    int mAttached = 0;
    void Attach(const qivmath::Vec3& pos);
    void Follow(float dt, const qivmath::Vec3& target);
    void Place(const qivmath::Vec3& p);
    void Render();
  };
  struct SMagnet {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mActive = 0;
    std::vector<SMagnetItem> mItems;
    SMagnetItem mCoin;
    int mState = 0;  // 0 idle, 1 started, 2 skip flight, 3 done
    qivmath::Vec3 mPosition{};
    qivmath::Vec3 mSkipFrom{}, mSkipTo{};
    float mSkipT = 0;
    int mDragging = 0;
    int mNotified = 0;
    float mGrabOffsetX = 0, mGrabOffsetZ = 0;
  };

  void UpdateMagnet(float dt, qivgame::CMouseCursor* cursor);

  SMagnet mMagnet;
};
