// CAnimTexture3D ("ANIMTEXTURE3D"): one mesh of the scene whose texture is swapped at a fixed rate through
// a numbered row of up to 99 texture files (Base01.tga, Base02.tga, ...; a gap ends the row), in an endless
// loop from load: a flip-book for flames, water or screens.
#pragma once
#include <vector>

#include "qivcore/Mesh.h"
#include "qivcore/Result.h"
#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"

class CAnimTexture3D : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxTextures = 99;

  explicit CAnimTexture3D(qivgame::CGameCore* core);
  ~CAnimTexture3D() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system, element, "NameModel" or "BaseTexture" (logged); a mesh that does not
  // load is logged and leaves an object that draws nothing.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;

  int GetCountKadr() const { return mCountKadr; }
  int GetFrame() const { return mFrame; }

 private:
  std::vector<qivcore::CTexture> mTextures;
  float mTimer = 0;
  float mDeltaTime = 0;
  int mFrame = 0;
  int mCountKadr = 0;
  qivcore::CMesh mMesh;
};
