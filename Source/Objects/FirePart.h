// CFirePart ("FIRE_PART"): a fire of three optional layers: an inner cellular fire (CFire), a point system of
// flames that rise, turn, run through a 32-frame strip and go from yellow to red, and a point system of soft
// glow drawn additively. Births spread around the fire's base point on birth timers every particle fire
// shares.
#pragma once
#include <memory>
#include <string>

#include "Objects/Points.h"
#include "qivgame/BaseGeometryObject.h"

class CFire;

// Shared by every particle fire: the scale the size functions read, and the two birth timers.
extern float gFireScale;
extern float gFlameTimer;
extern float gOverlayTimer;

class CFirePart : public qivgame::CBaseGeometryObject {
public:
  explicit CFirePart(qivgame::CGameCore* core);
  ~CFirePart() override;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override { return 1; }
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;

  CFire* GetFire() const { return mFire.get(); }
  PointsSystem* GetFlames() const { return mFlames.get(); }
  PointsSystem* GetOverlay() const { return mOverlay.get(); }
  const qivmath::Vec3& GetBasePoint() const { return mBasePoint; }

  // The particle functions of the two layers (t: the life fraction).
  static float FlameSize(float t);
  static uint32_t FlameColor(float t);
  static int FlameFrame(float t);
  static float OverlaySize(float t);
  static uint32_t OverlayColor(float t);

protected:
  void UpdateTempMatrix() override;

private:
  struct SLayer {
    float mDx, mDz, mDVx, mDVz, mDTime;
  };
  void Births(PointsSystem& points, float& timer, const SLayer& layer, float zShare);

  std::unique_ptr<CFire> mFire;
  std::unique_ptr<PointsSystem> mOverlay;
  std::unique_ptr<PointsSystem> mFlames;
  qivmath::Vec3 mForce{0, 0, 20};
  float mKs = 0.01f;
  std::wstring mFlameTexture = L"FX_part_fire_x32_2.tga";
  std::wstring mOverlayTexture = L"spot_part.tga";
  SLayer mFlame{20, 10, 5, 20, 0.1f};
  SLayer mGlow{12, 0, 20, 50, 0.15f};
  qivmath::Vec3 mBasePoint{};
  float mScale = 1.0f;
};
