// CLevel_27_MG14: three slats of back 27 sliding along X, dragged and snapped to a grid of thirteen places.
// Once the script has started the puzzle a slat landing home runs its flash action, and all three home run
// "a_Back_27_MG14_complete". No mini-game id is kept.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_27_MG14 : public CBaseLevel {
 public:
  static constexpr int kSlats = 3;

  CLevel_27_MG14();
  ~CLevel_27_MG14() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  float SlatX(int slat) const;
  float HomeX(int slat) const { return mSlats[slat].mHomeX; }
  bool IsHome(int slat) const { return mSlats[slat].IsAtHome(); }
  int Dragged() const { return mDragged; }
  bool IsActive() const { return mActive != 0; }

 private:
  struct SPlastina {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    float mMinX = -202;
    float mMaxX = 194;
    float mStep = 33;
    float mHomeX = 0;
    float mSnapT = 0;
    float mFromX = 0;
    float mToX = 0;
    float X() const;
    void SetX(float x);
    void StartSnap();
    bool UpdateSnap(float dt);
    bool IsAtHome() const;
    void SkipHome();
  };

  int mActive = 0;
  int mStarted = 0;
  int mDragged = -1;
  qivmath::Vec3 mGrabOffset{};
  std::array<SPlastina, kSlats> mSlats{};
};
