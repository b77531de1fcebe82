// CLuchiPil ("LUCHIPIL"): rays of light with dust drifting in them. The rays' mesh is drawn, then drawn
// again once per dust layer with a dust texture on the second stage whose coordinates come from the camera-
// space position and drift a little every frame; the rays' alpha can wander between two levels.
#pragma once
#include <vector>

#include "qivcore/Mesh.h"
#include "qivcore/Result.h"
#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"

class CLuchiPil : public qivgame::CBaseGeometryObject {
 public:
  struct SLuchiPil {
    float mDu = 0, mOffset = 0, mSu = 1, mSv = 1, mSpeed = 0;
    qivmath::Mat4 mTransform;
  };

  explicit CLuchiPil(qivgame::CGameCore* core);
  ~CLuchiPil() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system, element or "NameModel" (logged); a mesh that does not load is logged
  // and leaves an object that draws nothing.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return mRaysAlpha; }

  float GetAlphaNow() const { return mAlphaNow; }
  const std::vector<SLuchiPil>& GetPils() const { return mPils; }

 private:
  void ApplyMaterial();

  qivcore::SMaterial mMaterial;
  float mMinDTime = 0, mMaxDTime = 0;
  int mRandomDTime = 0;
  float mMinAlpha = 0, mMaxAlpha = 0;
  int mRandomAlpha = 0;
  float mTime = 0, mNextTime = 0, mAlphaNow = 0, mAlphaTo = 0, mAlphaDir = 0, mSpeed = 1.0f;
  qivcore::CMesh mMesh;
  qivcore::CTexture mTexture;
  int mRenderSeting = -1;
  std::vector<SLuchiPil> mPils;
  float mRaysAlpha = 1.0f;
};
