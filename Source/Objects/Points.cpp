// PointsSystem: a pool of textured quads drawn from one vertex buffer.
#include "Objects/Points.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"

using qivgame::HRESULT;

namespace {

constexpr uint32_t kFvf = qivcore::D3DFVF_XYZ | qivcore::D3DFVF_DIFFUSE | qivcore::D3DFVF_TEX1;  // 0x142
constexpr uint32_t kStride = 24;
constexpr uint32_t kQuadBytes = 6 * kStride;

struct SVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
// The buffer is written through SVertex pointers, so any padding or added field would shift every
// vertex after the first.
static_assert(sizeof(SVertex) == kStride);

// Corner k of a quad: the side (a) and along (b) signs, and the texture coordinates.
constexpr float kAcross[6] = {1, 1, -1, -1, -1, 1};
constexpr float kAlong[6] = {1, -1, -1, -1, 1, 1};
constexpr float kU[6] = {0, 0, 1, 1, 1, 0};
constexpr float kV[6] = {0, 1, 1, 1, 0, 0};

qivcore::CRenderSystem* RenderSys() { return gRenderSys ? gRenderSys : qivcore::CRenderSystem::GetCurrent(); }

}  // namespace

// Rounds to the nearest byte, so 0.5 gives 128. The negated test also sends NaN to 0, since NaN
// fails every comparison and would otherwise reach the cast.
uint32_t ColorByte(float fraction) {
  if (fraction >= 1) return 255;
  if (!(fraction > 0)) return 0;
  return static_cast<uint32_t>(fraction * 255 + 0.5f);
}

PointsSystem::PointsSystem() : qivgame::CBaseGeometryObject(nullptr, nullptr) {}

PointsSystem::~PointsSystem() { FreeAll(); }

// A size of 0 also makes AddPoint refuse points until Init sets up a new pool.
void PointsSystem::FreeAll() {
  mPoints.clear();
  mVertexBuffer.Release();
  mTexture.Release();
  mCount = 0;
  mSize = 0;
}

// Can be called again, since it first frees what an earlier call made. The pool gets its full size
// here and doesn't grow later; mCount says how many of its points are alive.
int PointsSystem::Init(const SPointsParams& params) {
  FreeAll();
  mParams = params;
  mSize = std::clamp(params.mCount, 0, kMaxPoints);
  mCount = 0;
  mPoints.assign(static_cast<size_t>(mSize), SPoint{});
  qivcore::CRenderSystem* render = RenderSys();
  if (!render || render->LoadTexture(params.mTextureName, mTexture, true, false) < 0) {
    QIV_ERROR(L"No find texture for PointsSystem");
    return 0;
  }
  mDeclaration = render->GetDeclarationID(L"XYZDiffuseTex1");
  if (mDeclaration == -1) {
    QIV_ERROR(L"No find declaration XYZDiffuseTex1");
    return 0;
  }
  mRenderSeting = render->GetRenderSetingID(L"MT_PARTICLE");
  if (mRenderSeting == -1) {
    QIV_ERROR(L"No find render seting MT_PARTICLE");
    return 0;
  }
  // A pool of 0 still gets a buffer of one quad, so that the system is whole; it never draws.
  const uint32_t bytes = static_cast<uint32_t>(std::max(mSize, 1)) * kQuadBytes;
  if (render->CreateVertexBuffer(bytes, kStride, 0, kFvf, qivcore::D3DPOOL_MANAGED, mVertexBuffer) < 0) {
    QIV_ERROR(L"reate vertex buffer for particle.");
    return 0;
  }
  void* data = nullptr;
  if (mVertexBuffer.Lock(0, 0, &data) < 0) {
    QIV_ERROR(L"Lock vertex buffer particle.");
    return 1;
  }
  auto* vertices = static_cast<SVertex*>(data);
  const uint32_t count = mVertexBuffer.GetVertexCount();
  // RebuildVertices never writes v, and writes u only when there is a frame function, so the
  // texture coordinates stored here are the ones drawn later. The zero positions and the colour
  // are overwritten once a point uses the quad.
  for (uint32_t i = 0; i < count; ++i) vertices[i] = {0, 0, 0, 0x88888888u, kU[i % 6], kV[i % 6]};
  mVertexBuffer.Unlock();
  return 1;
}

// Living points fill the slots 0 to mCount - 1, and a new one takes the next slot; a full pool
// returns false. The quad's vertices are written by the next UpdatePoints.
bool PointsSystem::AddPoint(float x, float y, float z, float vx, float vy, float vz, float age, float spin) {
  if (mCount >= mSize) return false;
  SPoint& p = mPoints[static_cast<size_t>(mCount++)];
  // The slot may still hold a removed point, so it is reset before the new values go in.
  p = SPoint{};
  p.mPos = {x, y, z};
  p.mAxis = {0, 0, 1};
  p.mVelocity = {vx, vy, vz};
  p.mSpin = spin;
  p.mAge = age;
  p.mLifeTime = mParams.mLife;
  return true;
}

// Swaps the last living point into the gap, which avoids moving the rest but changes their order.
// Removing 1 of 4 points puts point 3 at index 1 and leaves a count of 3.
void PointsSystem::RemovePoint(int i) {
  if (i < 0 || i >= mCount) return;
  std::swap(mPoints[static_cast<size_t>(i)], mPoints[static_cast<size_t>(mCount - 1)]);
  --mCount;
}

HRESULT PointsSystem::Update(float dt, qivgame::CMouseCursor*) {
  UpdatePoints(dt);
  return 0;
}

void PointsSystem::UpdatePoints(float dt) {
  if (mCount == 0) return;
  // Runs backwards because RemovePoint brings the last point into slot i. That point has already
  // been updated in this pass, so none is skipped or moved twice.
  for (int i = mCount - 1; i >= 0; --i) {
    SPoint& p = mPoints[static_cast<size_t>(i)];
    p.mVelocity += mParams.mAcceleration * dt;
    // Drag grows with the square of the speed: at speed 10, resistance 0.1 and dt 0.1, the factor
    // is 0.1 * 0.1 * 10 = 0.1 and the speed falls to 9.
    if (mParams.mResistance > 0) {
      const float squared = qivmath::Dot(p.mVelocity, p.mVelocity);
      const float s = squared == 1.0f ? 1.0f : std::sqrt(squared);
      p.mVelocity -= p.mVelocity * (dt * mParams.mResistance * s);
    }
    p.mPos += p.mVelocity * dt;
    if (std::fabs(p.mSpin) > 0.00001f) {
      const float a = dt * p.mSpin, c = std::cos(a), s = std::sin(a);
      const qivmath::Vec3 axis = p.mAxis;
      p.mAxis = {c * axis.x + s * axis.z, axis.y, -s * axis.x + c * axis.z};
    }
    // With a life of 0 points neither age nor expire. Otherwise a point whose age equals its life
    // is still kept, so the life functions can receive exactly 1.
    if (mParams.mLife > 0) {
      p.mAge += dt;
      // After the removal p refers to a different point, so this has to stay the last use of p in
      // the loop.
      if (p.mLifeTime < p.mAge) RemovePoint(i);
    }
  }
  RebuildVertices();
}

void PointsSystem::RebuildVertices() {
  void* data = nullptr;
  if (mVertexBuffer.Lock(0, 0, &data) < 0) {
    QIV_ERROR(L"Lock vertex buffer particle.");
    return;
  }
  auto* vertices = static_cast<SVertex*>(data);
  // At least 1, since the frame width below divides by it.
  const int frames = std::max(mParams.mFrames, 1);
  for (int i = 0; i < mCount; ++i) {
    const SPoint& p = mPoints[static_cast<size_t>(i)];
    // A life of 0 (points that never age) shows the start of the life functions.
    const float t = p.mLifeTime > 0 ? p.mAge / p.mLifeTime : 0.0f;
    float across = p.mSize, along = p.mSize;
    // A size function sets both directions and overrides the point's own sizes. Without one, a
    // positive mSizeX or mSizeY replaces mSize in its direction. The values are half sizes: 2
    // makes a quad 4 across.
    if (mParams.mSizeFunc) {
      across = along = mParams.mSizeFunc(t);
    } else {
      if (p.mSizeX > 0) across = p.mSizeX;
      if (p.mSizeY > 0) along = p.mSizeY;
    }
    const uint32_t c = mParams.mColorFunc ? mParams.mColorFunc(t) : p.mColor;
    // Only the alpha byte is scaled by mAlpha: 128 at 0.5 becomes 64. Red, green and blue come
    // back unchanged.
    const uint32_t color = ColorByte(float(c >> 24) / 255 * mAlpha) << 24 | (ColorByte(float((c >> 16) & 255) / 255) << 16) |
                           (ColorByte(float((c >> 8) & 255) / 255) << 8) | ColorByte(float(c & 255) / 255);
    const qivmath::Vec3 axis = p.mAxis;
    const qivmath::Vec3 side{-axis.z, 0, axis.x};
    SVertex* quad = vertices + size_t(i) * 6;
    float u0 = 0, u1 = 1;
    if (mParams.mFrameFunc) {
      const int f = mParams.mFrameFunc(t);
      // Frame 2 of 4 covers u from 0.5 to 0.75.
      u1 = static_cast<float>(f + 1) / static_cast<float>(frames);
      u0 = u1 - 1.0f / static_cast<float>(frames);
    }
    for (int k = 0; k < 6; ++k) {
      const qivmath::Vec3 at = p.mPos + side * (kAcross[k] * across) + axis * (kAlong[k] * along);
      quad[k].x = at.x;
      quad[k].y = at.y;
      quad[k].z = at.z;
      quad[k].color = color;
      // The stored pattern of 0 and 1 chooses between the frame's two edges, so each corner keeps
      // its side of the picture.
      if (mParams.mFrameFunc) quad[k].u = kU[k] == 0 ? u0 : u1;
    }
  }
  if (mVertexBuffer.Unlock() < 0) QIV_ERROR(L"Unlock vertex buffer particle.");
}

HRESULT PointsSystem::Render() {
  qivcore::CRenderSystem* render = RenderSys();
  if (mCount == 0 || !render) return 0;
  render->SetTransform(qivcore::D3DTS_WORLD, mWorldDraw);
  render->BindDeclaration(mDeclaration);
  render->BindRenderSeting(mRenderSeting, 1, 0, 1);
  render->SetVertexBuffer(0, mVertexBuffer, 0);
  render->SetRenderState(qivcore::D3DRS_SPECULARENABLE, 0);
  render->BindTexture(0, mTexture);
  // Two triangles per living point. Quads past mCount may hold old points and are left out.
  if (render->DrawPrimitive(qivcore::D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(2 * mCount)) < 0) {
    QIV_ERROR(L"Render particle.");
  }
  // Sets view, projection, lighting and blending for what is drawn next. This happens even if the
  // draw above failed, which is only logged.
  if (gCamera) {
    render->SetTransform(qivcore::D3DTS_VIEW, gCamera->GetViewMatrix());
    render->SetTransform(qivcore::D3DTS_PROJECTION, gCamera->GetProjectionMatrix(1));
  }
  render->SetRenderState(qivcore::D3DRS_LIGHTING, 1);
  render->SetRenderState(19, 5);  // source blend: source alpha
  render->SetRenderState(20, 6);  // destination blend: inverse source alpha
  return 0;
}
