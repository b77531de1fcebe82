// PointsSystem: the small quad particle renderer the particle fire and the rain own. A fixed pool of points,
// each a textured quad moving under a constant acceleration and a quadratic drag, turning about y, ageing and
// dying; every live point goes to the card from one vertex buffer in one draw. It has no keyword: its owner
// fills SPointsParams, calls Init, births points with AddPoint and forwards update, render, alpha and world.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivgame/BaseGeometryObject.h"

struct SPointsParams {
  std::wstring mTextureName;
  int mCount = 10;
  float mLife = 1.0f;  // 0: the points never age
  qivmath::Vec3 mAcceleration{};
  float mResistance = 0;
  int mFrames = 1;
  float (*mSizeFunc)(float t) = nullptr;
  uint32_t (*mColorFunc)(float t) = nullptr;
  int (*mFrameFunc)(float t) = nullptr;
};

struct SPoint {
  qivmath::Vec3 mPos{};
  qivmath::Vec3 mAxis{};
  qivmath::Vec3 mVelocity{};
  float mSpin = 0;
  float mAge = 0;
  float mSize = 5;
  float mSizeX = -5;
  float mSizeY = -5;
  uint32_t mColor = 0x55FFFFFF;
  float mLifeTime = 0;
};

// A colour fraction as a byte: 255 at 1 or more, 0 at 0 or less, else rounded.
uint32_t ColorByte(float fraction);

class PointsSystem : public qivgame::CBaseGeometryObject {
public:
  // The largest pool a system takes; bigger counts from data are cut to it.
  static constexpr int kMaxPoints = 10000;

  PointsSystem();
  ~PointsSystem() override;

  // 1 when ready, 0 on failure (logged; the owner deletes the system then).
  [[nodiscard]] int Init(const SPointsParams& params);
  // Births a point; false when the pool is full (nothing changes then).
  bool AddPoint(float x, float y, float z, float vx, float vy, float vz, float age, float spin);
  void RemovePoint(int i);
  void UpdatePoints(float dt);
  // The newest live point, or null when none lives.
  SPoint* GetNewest() { return mCount > 0 ? &mPoints[static_cast<size_t>(mCount - 1)] : nullptr; }

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override { return 1; }
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override { return 1; }
  void SetAlpha(float alpha) override { mAlpha = alpha; }
  void SetWorldMatrix3D(const qivmath::Mat4& matrix) override { mWorldDraw = matrix; }

  int GetCount() const { return mCount; }
  int GetSize() const { return mSize; }
  const SPoint& GetPoint(int i) const { return mPoints[static_cast<size_t>(i)]; }
  SPoint& GetPoint(int i) { return mPoints[static_cast<size_t>(i)]; }
  void SetRenderSeting(int id) { mRenderSeting = id; }
  const qivcore::CVertexBuffer& GetVertexBuffer() const { return mVertexBuffer; }

private:
  void FreeAll();
  void RebuildVertices();

  std::vector<SPoint> mPoints;  // the pool; the first mCount are live
  int mDeclaration = -1;
  int mRenderSeting = -1;
  qivcore::CVertexBuffer mVertexBuffer;
  qivcore::CTexture mTexture;
  qivmath::Mat4 mWorldDraw;
  int mCount = 0;
  int mSize = 0;
  SPointsParams mParams;
};
