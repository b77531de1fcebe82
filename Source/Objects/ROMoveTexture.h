// CROMoveTexture ("MOVE_TEXTURE"): one model of the scene with its texture scrolling through the texture
// transform of stage 0, so that water, clouds or smoke seem to flow over a still model; endless or started
// by a script, forward or backward, drawn plainly or as additive overlay passes.
#pragma once
#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"

class CROMoveTexture : public qivgame::CBaseGeometryObject {
 public:
  explicit CROMoveTexture(qivgame::CGameCore* core);
  ~CROMoveTexture() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a model nothing is drawn.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  // 1 stops the scroll; 0 (the scene's reset) returns to the loaded play state and start offsets; a scroll
  // loaded with "Infinity" 0 stops on any mode.
  void Stop(int mode) override;
  void Pause() override { mState = 0; }

  // Scrolls from offset 0, backward when `reverse` is non-zero.
  void Play(int reverse);

  int GetState() const { return mState; }
  float GetOffsetU() const { return mOffsetU; }
  float GetOffsetV() const { return mOffsetV; }

 protected:
  void UpdateTempMatrix() override;

 private:
  kindmodel::TModel mModel;
  float mSpeedU = 0, mSpeedV = 0, mStartU = 0, mStartV = 0, mOffsetU = 0, mOffsetV = 0;
  float mTextureAlpha = 1.0f;
  int mInfinity = 1;
  int mAsOverlay = 0;
  int mState = 1;
  int mDirection = 1;
  int mLoadedState = 1;
};
