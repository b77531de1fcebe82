// CROBliki ("ROBLIKI"): short-lived glints scattered over the points of a point model. Each glint is born at
// a random point, swells and fades over its life and vanishes; births come at a steady rate. The glints are
// flat squares of one vertex buffer, textured and sized from a template model that is never drawn itself.
#pragma once
#include <memory>
#include <vector>

#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivgame/BaseGeometryObject.h"

namespace qivcore {
class CMeshPoint;
}
namespace qivgame {
class CStaticObject3D;
}

class CROBliki : public qivgame::CBaseGeometryObject {
public:
  // The largest pool of glints a file may ask for.
  static constexpr int kMaxGlints = 10000;

  explicit CROBliki(qivgame::CGameCore* core);
  ~CROBliki() override;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override { mAlphaFactor = alpha; }

  int GetCount() const { return mCount; }
  int GetSize() const { return mSize; }
  float GetHalfSize() const { return mHalfSize; }

protected:
  void UpdateTempMatrix() override;

private:
  struct SGlint {
    qivmath::Vec3 mPosition{};
    float mAge = 0;
  };
  void RebuildVertices();

  std::unique_ptr<qivgame::CStaticObject3D> mModel;
  std::unique_ptr<qivcore::CMeshPoint> mSpline;
  std::vector<SGlint> mGlints;  // the pool; the first mCount are alive
  int mDeclaration = -1;
  int mRenderSeting = -1;
  qivcore::CVertexBuffer mVertexBuffer;
  qivcore::CTexture mTexture;
  int mCount = 0;
  int mSize = 10;
  float mLifeTime = 0.3f;
  float mProcentVisible = 0.5f;
  float mSpawnInterval = 0;
  float mHalfSize = 5;
  float mGlintAlpha = 0.25f;
  float mAlphaFactor = 1.0f;
  float mMinScale = 1.0f, mMaxScale = 1.0f;
  float mMaxY = 0, mMinY = 0;
  float mSpawnTime = 0;
};
