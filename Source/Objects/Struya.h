// CStruya ("STRUYA"): a stream of water (a jet from a pipe, a waterfall): one model drawn once per texture
// layer, each layer scrolling its texture, through phases: it begins short and grows to full length, widens,
// flows for a while or for ever, and at its end thins out and fades away.
#pragma once
#include <vector>

#include "qivcore/Mesh.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CStruya : public qivgame::CBaseGeometryObject {
 public:
  enum EState { kHidden = -1, kBegin = 0, kWiden = 1, kFlow = 2, kEnd = 3 };

  struct SStruyaLayer {
    float mOffset = 0;
    float mSpeed = 0;
    qivmath::Mat4 mTextureMatrix;
  };

  explicit CStruya(qivgame::CGameCore* core);
  ~CStruya() override;

  virtual void SetState(int keepFlowing, int state, int force);
  virtual int IsHidden() const { return mState == kHidden ? 1 : 0; }

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system, element or "NameModel" (logged); a model that does not load is logged
  // and leaves the stream hidden.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  // 0 (the scene's reset) returns the stream to the phase it was loaded with; other modes let the running
  // flow period finish and end.
  void Stop(int mode) override;

  int GetState() const { return mState; }
  float GetLength() const { return mLength; }
  float GetWidth() const { return mWidth; }
  float GetFade() const { return mFade; }
  const std::vector<SStruyaLayer>& GetLayers() const { return mLayers; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void Apply();
  void ResetValues();

  float mFlowTime = 0, mTimeBegin = 0, mTimeEnd = 0, mTimeScale = 0, mTime = 0;
  qivcore::SMaterial mMaterial;
  int mRenderSeting = -1;
  float mLength = 1, mWidth = 1;
  int mState = kHidden;
  int mKeepFlowing = 0;
  float mFade = 0;
  qivmath::Mat4 mRenderMatrix, mBaseMatrix;
  std::vector<SStruyaLayer> mLayers;
  qivcore::CMesh mMesh;
  float mStreamAlpha = 1.0f;
  int mLoadedState = kHidden;
};
