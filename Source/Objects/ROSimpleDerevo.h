// CROSimpleDerevo ("KACHANIE"): one model of the scene sways: every frame it gets back its direction as
// loaded and is turned about its y axis by a small angle following a sine. The amplitude can be written
// into the model's name as its last "_" piece, in degrees. The main menu builds one as well.
#pragma once
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CROSimpleDerevo : public qivgame::CBaseGeometryObject {
 public:
  explicit CROSimpleDerevo(qivgame::CGameCore* core);
  ~CROSimpleDerevo() override;

  // The swaying model's name (the scene loader does not ask this kind).
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a model only the angles run.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;

  float GetAmplitude() const { return mAmplitude; }
  float GetSway() const { return mSway; }
  const qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }

 protected:
  void UpdateTempMatrix() override;

 private:
  float mAmplitude = 3.14159265f / 180;
  float mSpeed = 2;
  float mPhase = 0;
  float mAngle = 0;
  qivmath::Vec3 mDirection{};
  float mSway = 0;
  kindmodel::TModel mModel;
  qivgame::CGameCore* mCore = nullptr;
};
