// CROAnimTextureLoop ("ANIM_TEXTURE_LOOP"): one model whose texture is swapped in a loop through a
// numbered row of up to 32 texture files (T01E, T02E, ...), forward or backward, optionally tinted.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Objects/WrappedModel.h"
#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"

class CROAnimTextureLoop : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxFrames = 32;

  explicit CROAnimTextureLoop(qivgame::CGameCore* core);
  ~CROAnimTextureLoop() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  // 1: stopped. Every mode puts the phase back to 0; mode 0 also restores the loaded play state and
  // direction (the scene's reset); a loop loaded with "Infinity" 0 stays stopped.
  void Stop(int mode) override;
  void Pause() override { mPlay = 0; }

  int GetCountKadr() const { return mCountKadr; }
  float GetPhase() const { return mPhase; }
  const qivcore::CTexture& GetTexture(int index) const { return mTextures[static_cast<size_t>(index)]; }
  const qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }

 protected:
  void UpdateTempMatrix() override;

 private:
  void SetMaterialColor(float alphaFactor);

  kindmodel::TModel mModel;
  std::array<qivcore::CTexture, kMaxFrames> mTextures;
  float mSpeed = 1.0f;
  float mPhase = 0;
  int mCountKadr = 0;
  uint32_t mColor = 0xFFFFFFFFu;
  int mNapr = 1;
  int mPlay = 1;
  int mInfinity = 1;
  int mLoadedPlay = 1, mLoadedNapr = 1;
};
