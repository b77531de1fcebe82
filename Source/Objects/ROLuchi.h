// CROLuchi ("LUCHI"): one model, typically a light beam, whose alpha drifts endlessly from one random level
// to the next over random times; a second drift drives an optional additive pass of the same model.
#pragma once
#include "Objects/RandomDrift.h"
#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"

class CROLuchi : public qivgame::CBaseGeometryObject {
 public:
  explicit CROLuchi(qivgame::CGameCore* core);
  ~CROLuchi() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a model nothing is drawn.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;

  qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }
  float GetBeamAlpha() const { return mBeamAlpha; }
  float GetOverlayAlpha() const { return mOverlayAlpha; }

 protected:
  void UpdateTempMatrix() override;

 private:
  float mBeamAlpha = 1.0f, mOverlayAlpha = 0;
  float mAlphaFactor = 1.0f;
  int mOverlay = 0;
  kindmodel::TModel mModel;
  CRandomDrift mTrack, mOverlayTrack;
};
