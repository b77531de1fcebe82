// CLevel_33: back 33's watching eye. One of two pupil sprites follows the cursor with a small offset from
// its rest place; two story items and one action choose which (the head up or down).
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
}

class CLevel_33 : public CBaseLevel {
 public:
  CLevel_33();
  ~CLevel_33() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  // The scene's objects keep still while it fades in.
  void OnUpdateFadeIn(float dt) override;
  void RenderObject(SBackObject& record) override;

  int Pupil1Follows() const { return mPupil1Follows; }
  int Pupil2Follows() const { return mPupil2Follows; }
  qivmath::Vec3 PupilRest() const { return mPupilRest; }

 private:
  void Follow(qivgame::CStaticObject3D* pupil, int& follows, int& other);

  int mPupil1Follows = 0;
  int mPupil2Follows = 0;
  qivgame::CStaticObject3D* mPupil1 = nullptr;
  qivgame::CStaticObject3D* mPupil2 = nullptr;
  qivmath::Vec3 mPupilRest{};
};
