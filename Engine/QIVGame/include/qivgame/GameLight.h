// CGameLight: one light of the scene, set up once and handed to the render system.
#pragma once
#include <string>

#include "qivgame/Types.h"
#include "qivmath/Math.h"

namespace qivgame {

struct SLightInfo {
  std::wstring mName;
  int mType = 3;  // 1 point, 2 spot, 3 directional
  qivmath::Color mDiffuse{1, 1, 1, 1};
  qivmath::Color mAmbient{0, 0, 0, 1};
  qivmath::Color mSpecular{1, 1, 1, 1};
  qivmath::Vec3 mDirection{0, -1, 0};
  qivmath::Vec3 mPosition{};
  float mRange = 1000.0f;
  float mAttenuation0 = 1.0f, mAttenuation1 = 0.0f, mAttenuation2 = 0.0f;
  int mEnable = 1;
};

class CGameLight {
public:
  explicit CGameLight(CGameCore* core);

  // Sets the light up and applies it. Returns 1, or E_FAIL for an unknown type or a zero direction of a
  // directional light.
  HRESULT Init(const wchar_t* name, int type, const qivmath::Color& diffuse, const qivmath::Color& ambient,
               const qivmath::Color& specular, const qivmath::Vec3& direction, float range, float attenuation0,
               float attenuation1, float attenuation2, int enable);
  void SetEnable(int enable);
  // Hands the light to the render system (logged once when there is none).
  void Apply();
  const SLightInfo& GetInfo() const { return mInfo; }

private:
  CGameCore* mCore = nullptr;  // not owned
  SLightInfo mInfo;
  bool mWarned = false;
};

}  // namespace qivgame
