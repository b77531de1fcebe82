// CRORain ("RAIN"): falling rain as a point system of long drops born at a steady rate on a line across the
// scene, each with a random speed; a slow wind swings their sideways speed, and every drop is stretched
// along its own direction of motion.
#pragma once
#include <memory>

#include "Objects/Points.h"
#include "qivgame/BaseGeometryObject.h"

class CRORain : public qivgame::CBaseGeometryObject {
public:
  explicit CRORain(qivgame::CGameCore* core);
  ~CRORain() override;

  using qivgame::CBaseGeometryObject::Load;
  // Makes the drop system anew from the loaded parameters.
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override { return 1; }
  void SetAlpha(float alpha) override { mAlphaFactor = alpha; }

  PointsSystem* GetPoints() const { return mPoints.get(); }
  const SPointsParams& GetParams() const { return mParams; }
  float GetInterval() const { return mInterval; }

protected:
  void UpdateTempMatrix() override;

private:
  std::unique_ptr<PointsSystem> mPoints;
  float mTimer = 0;
  float mWind = 0;
  SPointsParams mParams;
  float mInterval = 0.1f;
  float mVzMin = 800, mVzMax = 1200;
  float mVxMin = 50, mVxMax = 200;
  float mDropSize = 32;
  float mDropAlpha = 0.15f;
  float mAlphaFactor = 1.0f;
  float mXmin = -650, mXmax = 650;
};
