// CLevel_51: back 51 without a puzzle. An opened cache and a stone bob on the floating kind; a gear model and
// two light beams are moved with them every frame at fixed offsets so they seem fixed to them. The entry
// "S_Back" is never drawn.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

class CROLuchi;
class CROPlavaet;
namespace qivgame {
class CStaticObject3D;
}

class CLevel_51 : public CBaseLevel {
 public:
  CLevel_51();
  ~CLevel_51() override;

  int OnAction(const std::wstring& name, int call) override;
  void RenderObject(SBackObject& record) override;
  void OnUpdateFadeIn(float dt) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

 private:
  // Where a floating object stands now: its position plus its current floating offset.
  static qivmath::Vec3 FollowPoint(const CROPlavaet& floating);
  static void PlaceBeam(CROLuchi* beam, const qivmath::Vec3& point);
  void MoveStoneGlow();

  CROPlavaet* mTainik = nullptr;
  qivgame::CStaticObject3D* mGear = nullptr;
  CROLuchi* mTainikGlow = nullptr;
  CROPlavaet* mStone = nullptr;
  CROLuchi* mStoneGlow = nullptr;
  qivmath::Vec3 mGearOffset{};
  qivmath::Vec3 mGlowOffset{};
};
