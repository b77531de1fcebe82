// CROPlavaet ("PLAVAET"): one model of the scene floats, moved from its place by a sine along x and
// another along z, each with its own amplitude, angular speed and random starting phase. The main menu
// builds these as well; scenes read the offset to move other things along.
#pragma once
#include "Objects/WrappedModel.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CROPlavaet : public qivgame::CBaseGeometryObject {
 public:
  explicit CROPlavaet(qivgame::CGameCore* core);
  ~CROPlavaet() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a model only the offsets run.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;

  qivmath::Vec3* GetOffset(qivmath::Vec3* out) const {
    if (out) *out = mOffset;
    return out;
  }
  const qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }

 protected:
  void UpdateTempMatrix() override;

 private:
  float mAmplitudeX = 4, mAmplitudeZ = 1;
  float mSpeedX = 0.5f, mSpeedZ = 0.7f;
  float mPhaseX = 0, mPhaseZ = 0;
  float mAngleX = 0, mAngleZ = 0;
  qivmath::Vec3 mBase{}, mOffset{};
  kindmodel::TModel mModel;
  qivgame::CGameCore* mCore = nullptr;
};
