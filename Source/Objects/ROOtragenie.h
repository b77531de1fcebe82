// CROOtragenie ("OTRAGENIE"): a reflection in water ripples. The kind takes over one model of the scene
// and, about 30 times a second, shifts the x of every vertex of its first part by a sine wave travelling
// along z; the amplitude can fade with depth.
#pragma once
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"

class CROOtragenie : public qivgame::CBaseGeometryObject {
 public:
  explicit CROOtragenie(qivgame::CGameCore* core);
  ~CROOtragenie() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a model nothing is drawn or changed.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;

  const qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }
  int GetVertexCount() const { return mVertexCount; }
  // How often the vertices were rewritten.
  int GetRewrites() const { return mRewrites; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void RewriteVertices();

  std::vector<float> mBaseX;
  int mVertexCount = 0;
  float mPhase = 0, mTimer = 0;
  float mRippleAlpha = 1.0f, mAmplituda = 1.5f, mStopProcent = 0, mSkorost = 5, mKoefSdvigAmplituda = 1.3f;
  kindmodel::TModel mModel;
  int mRewrites = 0;
};
