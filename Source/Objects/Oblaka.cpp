// COblaka: drifting clouds of quads.
#include "Objects/Oblaka.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Objects/KindContract.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;
using qivmath::Vec3;

namespace {

constexpr uint32_t kFvf = 322;
constexpr uint32_t kStride = 24;
// Each quad is two separate triangles with no shared corners, so it takes 6 * 24 = 144 bytes.
// Every vertex offset in this class is therefore a multiple of 6.
constexpr int kQuadBytes = 6 * kStride;

// Writes one 24-byte vertex: position at byte 0, colour at 12, texture coordinates at 16 and 20.
// The order has to match kFvf and the declaration chosen in Load.
void Put(uint8_t* at, const Vec3& p, uint32_t color, float u, float v) {
  const float xyz[3] = {p.x, p.y, p.z};
  std::memcpy(at, xyz, 12);
  std::memcpy(at + 12, &color, 4);
  std::memcpy(at + 16, &u, 4);
  std::memcpy(at + 20, &v, 4);
}

}  // namespace

// A fixed range returns mMin without drawing a random number. A range of 2 to 6 with a fraction of
// 0.25 gives 3.
float COblaka::SRange::Value() const { return mRandom ? mMin + (mMax - mMin) * kindrand::Fraction() : mMin; }

COblaka::COblaka(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

COblaka::~COblaka() { Release(0); }

// Fails only without a render system, an element or a NameModel. A model or vertex buffer that
// can't be made is logged and still returns 0: the object then holds no clouds, so Update and
// Render do nothing.
HRESULT COblaka::Load(TiXmlElement* properties, const wchar_t* modelFile, DWORD flags, DWORD) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system");
    return qivcore::E_FAIL;
  }
  if (!properties) {
    QIV_ERROR(L"Null xml element.");
    return qivcore::E_FAIL;
  }
  std::wstring file = modelFile ? modelFile : L"", name;
  qivxml::GetAttribute(properties, L"NameFile", file);
  if (!qivxml::GetAttribute(properties, L"NameModel", name)) {
    QIV_ERROR(L"No find attribute NameModel");
    return qivcore::E_FAIL;
  }
  {
    // The model is needed only for its position and box, so it lives no longer than this block.
    qivcore::CMesh mesh;
    if (render->LoadMesh(file, mesh, name, 3, 0) < 0) {
      QIV_ERROR(L"Load oblaka emiter model.");
      return 0;
    }
    const qivmath::Mat4& m = mesh.GetTransform();
    mOrigin = {m.m[3][0], m.m[3][1], m.m[3][2]};
    const qivmath::AABBox box = mesh.GetBox();
    // The rectangle lies in the x-z plane with z as its vertical axis, so top is the largest z and
    // bottom the smallest. It doesn't include the model's position; mOrigin is added wherever the
    // rectangle is used.
    mEmitterRect = {box.min.x, box.max.z, box.max.x, box.min.z};
  }
  mMaxClouds = std::clamp(qivxml::AttributeInt(properties, L"MaxCountOblaka", 0), 0, kMaxClouds);
  // A negative count is harmless here, since the loop in CreateInitialClouds then makes no pass.
  mBeginClouds = std::min(qivxml::AttributeInt(properties, L"BeginCountOblaka", 0), mMaxClouds);
  // The upper limit is raised to the lower one if it is smaller, which turns the range into a
  // fixed value. If both end up 0, the interval is 0 and Update adds no clouds after the initial
  // ones.
  mSpawn.mMin = std::max(qivxml::AttributeFloat(properties, L"MinDeltaTime", 0), 0.0f);
  mSpawn.mMax = std::max(qivxml::AttributeFloat(properties, L"MaxDeltaTime", 0), mSpawn.mMin);
  mSpawn.mRandom = mSpawn.mMin < mSpawn.mMax;
  std::wstring text;
  if (qivxml::GetAttribute(properties, L"Render", text)) mRenderSeting = render->GetRenderSetingID(text);
  if (qivxml::GetAttribute(properties, L"Texture", text)) {
    (void)render->LoadTexture(text, mTexture, (flags & 2) != 0, false);
  }
  mCountCadr = static_cast<float>(qivxml::AttributeInt(properties, L"CountCadr", 0));
  if (const TiXmlElement* wind = qivxml::FirstChild(properties, L"Veter")) {
    mWind.mMin = std::max(qivxml::AttributeFloat(wind, L"MinSila", 0), 0.0f);
    mWind.mMax = std::max(qivxml::AttributeFloat(wind, L"MaxSila", 0), mWind.mMin);
    mWind.mRandom = mWind.mMin < mWind.mMax;
    if (const TiXmlElement* dir = qivxml::FirstChild(wind, L"Dir")) {
      mWindDir = {qivxml::AttributeFloat(dir, L"x"), qivxml::AttributeFloat(dir, L"y"), qivxml::AttributeFloat(dir, L"z")};
    }
  }
  if (const TiXmlElement* cloud = qivxml::FirstChild(properties, L"Oblako")) {
    const float h = qivxml::AttributeFloat(cloud, L"H"), w = qivxml::AttributeFloat(cloud, L"W");
    // Centred on the cloud's own origin: W 10 and H 4 give left -5, top 2, right 5, bottom -2.
    mCloudRect = {-w / 2, h / 2, w / 2, -h / 2};
    mMaxParticles = std::clamp(qivxml::AttributeInt(cloud, L"MaxCountPart", 0), 0, kMaxParticles);
  }
  if (const TiXmlElement* particle = qivxml::FirstChild(properties, L"Particle")) {
    const float h = qivxml::AttributeFloat(particle, L"H"), w = qivxml::AttributeFloat(particle, L"W");
    mParticleRect = {-w / 2, h / 2, w / 2, -h / 2};
    mAlphaRange.mMin = std::clamp(qivxml::AttributeFloat(particle, L"MinAlpha"), 0.0f, 1.0f);
    mAlphaRange.mMax = std::max(std::min(qivxml::AttributeFloat(particle, L"MaxAlpha"), 1.0f), mAlphaRange.mMin);
    mAlphaRange.mRandom = mAlphaRange.mMin < mAlphaRange.mMax;
    // Spin is not clamped, and its sign sets the direction of the turn. The test is != rather than
    // <, so limits given in reverse order still make a random range.
    mSpin.mMin = qivxml::AttributeFloat(particle, L"MinSpeedAngle");
    mSpin.mMax = qivxml::AttributeFloat(particle, L"MaxSpeedAngle");
    mSpin.mRandom = mSpin.mMin != mSpin.mMax;
    mBegRotate = qivxml::AttributeFloat(particle, L"BegRotatePart", 3.1415927f);
    if (const TiXmlElement* scale = qivxml::FirstChild(particle, L"Scale")) {
      mScaleX.mMin = std::max(qivxml::AttributeFloat(scale, L"MinX", 1), 0.0f);
      mScaleX.mMax = std::max(qivxml::AttributeFloat(scale, L"MaxX", 1), mScaleX.mMin);
      mScaleX.mRandom = mScaleX.mMin < mScaleX.mMax;
      mScaleY.mMin = std::max(qivxml::AttributeFloat(scale, L"MinY", 1), 0.0f);
      mScaleY.mMax = std::max(qivxml::AttributeFloat(scale, L"MaxY", 1), mScaleY.mMin);
      mScaleY.mRandom = mScaleY.mMin < mScaleY.mMax;
    }
  }
  mDeclaration = render->GetDeclarationID(L"XYZDiffuseTex1");
  // No frame count: the whole picture is one frame.
  mFrameWidth = mCountCadr > 0 ? 1 / mCountCadr : 1;
  // The first interval is drawn here, so the first cloud added by Update waits its full time.
  mSpawnInterval = mSpawn.Value();
  mClouds.reserve(static_cast<size_t>(mMaxClouds));
  // With both caps reached this is 512 * 64 * 144 = 4718592 bytes, well inside 32 bits. A limit of
  // 0 for clouds or quads gives 0 bytes, which is caught before the buffer is requested.
  const uint32_t bytes = static_cast<uint32_t>(mMaxParticles) * static_cast<uint32_t>(mMaxClouds) * kQuadBytes;
  if (bytes == 0 || render->CreateVertexBuffer(bytes, kStride, 0, kFvf, qivcore::D3DPOOL_MANAGED, mVertexBuffer) < 0) {
    QIV_ERROR(L"Create vertex buffer for particle oblaka.");
    return 0;
  }
  CreateInitialClouds();
  return 0;
}

// Locks on first use and hands out the same pointer until the pass ends, so a pass that writes
// nothing never locks. A failure is remembered to keep it from being retried and logged for each
// cloud. The caller clears both fields before the pass and unlocks after it.
uint8_t* COblaka::Lock() {
  if (mVertices || mLockFailed) return mVertices;
  void* data = nullptr;
  if (mVertexBuffer.Lock(0, 0, &data) < 0) {
    QIV_ERROR(L"Lock vertex buffer for particle oblaka.");
    mLockFailed = true;
    return nullptr;
  }
  mVertices = static_cast<uint8_t*>(data);
  return mVertices;
}

int COblaka::VertexCount() const {
  int n = 0;
  for (const SCloud& c : mClouds) n += 6 * static_cast<int>(c.mParticles.size());
  return n;
}

// Each corner is the quad's centre plus scaled steps along mSide and mDir. With positionsOnly the
// colour and texture coordinates already in the buffer are left alone, which is enough for a quad
// that has only turned.
void COblaka::WriteQuad(const SCloudParticle& p, uint8_t* at, bool positionsOnly) const {
  const qivmath::Rect2& r = mParticleRect;
  auto c = [&](float a, float b) { return p.mPosition + p.mSide * (a * p.mScaleX) + p.mDir * (b * p.mScaleY); };
  const Vec3 corners[6] = {c(r.left, r.top), c(r.right, r.top), c(r.left, r.bottom),
                           c(r.right, r.top), c(r.right, r.bottom), c(r.left, r.bottom)};
  const float us[6] = {p.mU, p.mU + mFrameWidth, p.mU, p.mU + mFrameWidth, p.mU + mFrameWidth, p.mU};
  const float vs[6] = {0, 0, 1, 0, 1, 1};
  // White with the alpha in the top byte: 0.5 * 255 * 1 is cut to 127, giving 0x7FFFFFFF. Both
  // factors stay within 0 to 1, so the byte can't overflow.
  const uint32_t color = static_cast<uint32_t>(p.mAlpha * 255 * mAlpha) << 24 | 0xFFFFFFu;
  for (int k = 0; k < 6; ++k) {
    uint8_t* v = at + k * kStride;
    if (positionsOnly) {
      const float xyz[3] = {corners[k].x, corners[k].y, corners[k].z};
      std::memcpy(v, xyz, 12);
    } else {
      Put(v, corners[k], color, us[k], vs[k]);
    }
  }
}

// Fills a new cloud and writes its quads from firstVertex on; 0 means the caller must drop the
// cloud. The count falls between half the limit and the limit: for 100 it is 50 plus up to 50.
int COblaka::InitCloud(SCloud& cloud, int firstVertex) {
  const int n = mMaxParticles / 2 + static_cast<int>(static_cast<float>(mMaxParticles) * 0.5f * kindrand::Fraction());
  if (n <= 0) return 0;
  // Never past the buffer (n can reach mMaxParticles only when rand gives its largest value).
  if ((firstVertex / 6 + n) > mMaxParticles * mMaxClouds) return 0;
  cloud.mParticles.assign(static_cast<size_t>(n), SCloudParticle{});
  // The bounds start inside out so that the first quad replaces them. Only x and z are narrowed
  // afterwards; y keeps these starting values and is not used when clouds are tested for leaving.
  cloud.mBoundsMin = {1000, 1000, 1000};
  cloud.mBoundsMax = {-1000, -1000, -1000};
  cloud.mRotating = 0;
  uint8_t* vertices = Lock();
  if (!vertices) return 0;
  const float w = mCloudRect.Width(), h = mCloudRect.top - mCloudRect.bottom;
  const float pw = mParticleRect.Width(), ph = mParticleRect.top - mParticleRect.bottom;
  for (int i = 0; i < n; ++i) {
    SCloudParticle& p = cloud.mParticles[static_cast<size_t>(i)];
    const float z = h / 2 - h * kindrand::Fraction();
    const float x = w / 2 - w * kindrand::Fraction();
    p.mPosition = {x, 0, z};
    if (mBegRotate == 0) {
      p.mDir = {0, 0, 1};
    } else {
      const float m = (1 - 2 * kindrand::Fraction()) * mBegRotate;
      p.mDir = qivmath::Normalize({std::sin(m), 0, std::cos(mBegRotate * m)});
    }
    // The direction turned by a quarter in the x-z plane: (0, 0, 1) gives (-1, 0, 0). The two stay
    // perpendicular because UpdateCloud turns both by the same angle.
    p.mSide = {-p.mDir.z, 0, p.mDir.x};
    // The bounds are built from the quad's size before scaling and turning.
    cloud.mBoundsMin.x = std::min(cloud.mBoundsMin.x, x - pw / 2);
    cloud.mBoundsMax.x = std::max(cloud.mBoundsMax.x, x + pw / 2);
    cloud.mBoundsMin.z = std::min(cloud.mBoundsMin.z, z - ph / 2);
    cloud.mBoundsMax.z = std::max(cloud.mBoundsMax.z, z + ph / 2);
    p.mScaleX = mScaleX.Value();
    p.mScaleY = mScaleY.Value();
    p.mAlpha = mAlphaRange.Value();
    // The frame stays inside the strip (rand's largest value would pick the frame past its end).
    const int frames = std::max(static_cast<int>(mCountCadr), 1);
    p.mU = static_cast<float>(std::min(static_cast<int>(mCountCadr * kindrand::Fraction()), frames - 1)) * mFrameWidth;
    p.mSpin = 0;
    if (mSpin.mMin != 0 || mSpin.mRandom) {
      p.mSpin = mSpin.Value();
      // One turning quad is enough to make UpdateCloud go through the cloud's vertices on every
      // update.
      if (p.mSpin != 0) cloud.mRotating = 1;
    }
    WriteQuad(p, vertices + static_cast<size_t>(firstVertex + 6 * i) * kStride, false);
  }
  return 1;
}

// The wind strength is drawn once per cloud, so its velocity stays constant for life. mWindDir is
// used as read, so its length multiplies the strength.
void COblaka::Spawn(SCloud&& cloud, const Vec3& at) {
  cloud.mVelocity = mWindDir * mWind.Value();
  cloud.mBaseMatrix = qivmath::Mat4::Translation(at);
  cloud.mPosition = at;
  cloud.mRenderMatrix = cloud.mBaseMatrix * mWorld;
  mClouds.push_back(std::move(cloud));
}

// All initial clouds are written under one lock. VertexCount gives the end of the clouds already
// kept, so after a failed attempt the next one starts at the same place.
void COblaka::CreateInitialClouds() {
  mVertices = nullptr;
  mLockFailed = false;
  const int attempts = std::min(mBeginClouds, mMaxClouds);
  for (int i = 0; i < attempts; ++i) {
    SCloud cloud;
    if (!InitCloud(cloud, VertexCount())) continue;
    const float x = mEmitterRect.left + mOrigin.x + mEmitterRect.Width() * kindrand::Fraction();
    const float z = mEmitterRect.top + mOrigin.z + mEmitterRect.Height() * kindrand::Fraction();
    Spawn(std::move(cloud), {x, mOrigin.y, z});
  }
  // A null pointer means nothing was locked in this pass, so there is nothing to unlock.
  if (mVertices) mVertexBuffer.Unlock();
  mVertices = nullptr;
}

// Moves one cloud and returns 0 once it has wholly left the emitter's box, which tells Update to
// erase it.
int COblaka::UpdateCloud(SCloud& cloud, float dt, int firstVertex, bool rewrite) {
  cloud.mPosition += cloud.mVelocity * dt;
  const Vec3& v = cloud.mVelocity;
  const Vec3& at = cloud.mPosition;
  // Only the side the cloud moves towards is tested, so a cloud that starts on the upwind side is
  // kept. Moving right with a lower bound of -5, at x 16 its trailing edge is 11, past a right
  // side of 10. A cloud with no x or z velocity never leaves.
  if (v.x > 0 && cloud.mBoundsMin.x + at.x > mEmitterRect.right + mOrigin.x) return 0;
  if (v.x < 0 && mEmitterRect.left + mOrigin.x > cloud.mBoundsMax.x + at.x) return 0;
  if (v.z > 0 && cloud.mBoundsMin.z + at.z > mEmitterRect.top + mOrigin.z) return 0;
  if (v.z < 0 && mEmitterRect.bottom + mOrigin.z > cloud.mBoundsMax.z + at.z) return 0;
  cloud.mRenderMatrix.m[3][0] = at.x;
  cloud.mRenderMatrix.m[3][2] = at.z;
  // Drifting changes only the matrix, so a cloud without spin needs no vertex writes unless its
  // place in the buffer has changed.
  if (!rewrite && !cloud.mRotating) return 1;
  uint8_t* vertices = Lock();
  // The cloud is still alive when the lock fails, so it must not be reported as gone.
  if (!vertices) return 1;
  for (size_t i = 0; i < cloud.mParticles.size(); ++i) {
    SCloudParticle& p = cloud.mParticles[i];
    if (p.mSpin != 0) {
      const float a = dt * p.mSpin, c = std::cos(a), s = std::sin(a);
      auto turn = [&](Vec3& u) { u = {u.x * c - u.z * s, u.y, u.x * s + u.z * c}; };
      turn(p.mDir);
      turn(p.mSide);
    }
    // After a shift the place still holds another quad's colour and frame, so everything is
    // written. Otherwise the quad has only turned and its positions suffice.
    if (rewrite || p.mSpin != 0) WriteQuad(p, vertices + (static_cast<size_t>(firstVertex) + 6 * i) * kStride, !rewrite);
  }
  return 1;
}

// The clouds' quads lie in the buffer in list order without gaps, and first is the running start
// of the current cloud. Render counts the same way, so the list and the buffer must change
// together.
HRESULT COblaka::Update(float dt, qivgame::CMouseCursor*) {
  mVertices = nullptr;
  mLockFailed = false;
  if (mVertexBuffer.IsCreated()) {
    bool rewrite = false;
    int first = 0;
    for (size_t i = 0; i < mClouds.size();) {
      if (!UpdateCloud(mClouds[i], dt, first, rewrite)) {
        mClouds.erase(mClouds.begin() + static_cast<std::ptrdiff_t>(i));
        rewrite = true;  // the clouds behind it move up in the buffer
        continue;
      }
      first += 6 * static_cast<int>(mClouds[i].mParticles.size());
      ++i;
    }
    mSpawnTimer += dt;
    // The timer keeps running while the list is full, so a cloud is added as soon as one leaves.
    // At most one is added per call: with an interval of 2 and a timer of 7, 5 remains and later
    // calls catch up.
    if (mSpawnInterval != 0 && mSpawnInterval <= mSpawnTimer && static_cast<int>(mClouds.size()) < mMaxClouds) {
      SCloud cloud;
      // Here first is the end of the last living cloud. If the cloud can't be made, its interval
      // is still used up.
      if (InitCloud(cloud, first)) {
        // Later clouds all start at the emitter's x and vary only in z, while the initial ones are
        // spread over x as well.
        const float z = mEmitterRect.top + mOrigin.z + mEmitterRect.Height() * kindrand::Fraction();
        Spawn(std::move(cloud), {mOrigin.x, mOrigin.y, z});
      }
      mSpawnTimer -= mSpawnInterval;
      mSpawnInterval = mSpawn.Value();
    }
  }
  if (mVertices) mVertexBuffer.Unlock();
  mVertices = nullptr;
  return 0;
}

HRESULT COblaka::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mClouds.empty()) return 0;
  render->BindDeclaration(mDeclaration);
  render->BindRenderSeting(mRenderSeting, 1, 0, 1);
  render->BindTexture(0, mTexture);
  render->SetVertexBuffer(0, mVertexBuffer, 0);
  int first = 0;
  for (const SCloud& cloud : mClouds) {
    const int n = static_cast<int>(cloud.mParticles.size());
    render->SetTransform(qivcore::D3DTS_WORLD, cloud.mRenderMatrix);
    // n quads are 2n triangles and 6n vertices; the start is counted in vertices, the length in
    // triangles.
    render->DrawPrimitive(qivcore::D3DPT_TRIANGLELIST, static_cast<uint32_t>(first), static_cast<uint32_t>(2 * n));
    first += 6 * n;
  }
  return 0;
}

HRESULT COblaka::Load(DWORD flags) {
  if (flags & 2) (void)mTexture.Load();
  return 1;
}

// Only the texture is dropped. The clouds and their vertices stay, so Load with the same flag can
// bring the picture back.
HRESULT COblaka::UnLoad(DWORD flags) {
  if (flags & 2) mTexture.UnLoad();
  return 1;
}

// Load calls this first, so settings reset here don't carry over when the next element leaves them
// out.
HRESULT COblaka::Release(int flags) {
  mDeclaration = mRenderSeting = -1;
  mVertexBuffer.Release();
  mVertices = nullptr;
  mClouds.clear();
  mTexture.Release();
  mOrigin = mWindDir = {};
  mWind = SRange();
  mCountCadr = mFrameWidth = 0;
  mMaxClouds = mMaxParticles = 0;
  mCloudRect = {};
  // Scale falls back to 1, not 0, so quads keep their size when the element has no Scale.
  mScaleX = mScaleY = SRange{1, 1, 0};
  mAlphaRange = mSpin = mSpawn = SRange();
  mSpawnTimer = mSpawnInterval = mBegRotate = 0;
  mBeginClouds = 0;
  mAlpha = 1.0f;
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

void COblaka::SetAlpha(float alpha) {
  mAlpha = std::clamp(alpha, 0.0f, 1.0f);
  Update(0, nullptr);
}

void COblaka::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (SCloud& cloud : mClouds) cloud.mRenderMatrix = cloud.mBaseMatrix * mWorld;
}
