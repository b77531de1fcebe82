// COblaka ("OBLAKA"): clouds drifting with the wind over a region of the scene. Each cloud is a bunch of
// textured quads lying in the x-z plane (turned, scaled, faded and cut from a strip of frames); clouds appear
// at an emitter model, drift at a constant velocity and are dropped once they have left the emitter's box on
// the downwind side. All quads live in one vertex buffer written in place; each cloud is one draw.
#pragma once
#include <vector>

#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivgame/BaseGeometryObject.h"

struct SCloudParticle {
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mDir{};
  qivmath::Vec3 mSide{};
  float mScaleX = 1, mScaleY = 1;
  float mSpin = 0;
  float mAlpha = 0;
  float mU = 0;
};

struct SCloud {
  int mRotating = 0;
  std::vector<SCloudParticle> mParticles;
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mVelocity{};
  qivmath::Mat4 mRenderMatrix;
  qivmath::Mat4 mBaseMatrix;
  qivmath::Vec3 mBoundsMin{}, mBoundsMax{};
};

class COblaka : public qivgame::CBaseGeometryObject {
public:
  // Caps on the sizes a file may ask for.
  static constexpr int kMaxClouds = 64;
  static constexpr int kMaxParticles = 512;

  explicit COblaka(qivgame::CGameCore* core);
  ~COblaka() override;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return mAlpha; }

  const std::vector<SCloud>& GetClouds() const { return mClouds; }
  int GetMaxClouds() const { return mMaxClouds; }

protected:
  void UpdateTempMatrix() override;
  virtual int UpdateCloud(SCloud& cloud, float dt, int firstVertex, bool rewrite);
  virtual int InitCloud(SCloud& cloud, int firstVertex);
  virtual void CreateInitialClouds();

private:
  struct SRange {
    float mMin = 0, mMax = 0;
    int mRandom = 0;
    float Value() const;
  };
  uint8_t* Lock();
  void WriteQuad(const SCloudParticle& p, uint8_t* at, bool positionsOnly) const;
  void Spawn(SCloud&& cloud, const qivmath::Vec3& at);
  int VertexCount() const;

  int mDeclaration = -1;
  int mRenderSeting = -1;
  uint8_t* mVertices = nullptr;  // while the buffer is locked within one update
  bool mLockFailed = false;
  qivcore::CVertexBuffer mVertexBuffer;
  qivmath::Vec3 mOrigin{};
  qivmath::Vec3 mWindDir{};
  SRange mWind;
  std::vector<SCloud> mClouds;
  qivcore::CTexture mTexture;
  float mCountCadr = 0;
  float mFrameWidth = 0;
  int mMaxClouds = 0;
  int mMaxParticles = 0;
  qivmath::Rect2 mCloudRect, mParticleRect, mEmitterRect;
  SRange mScaleX{1, 1, 0}, mScaleY{1, 1, 0}, mAlphaRange, mSpin, mSpawn;
  float mSpawnTimer = 0;
  float mSpawnInterval = 0;
  float mBegRotate = 0;
  int mBeginClouds = 0;
  float mAlpha = 1.0f;
};
