// The engine's particle system: one pool of particles shared by the emitters of a system, simulated in the
// system's space and drawn per emitter from one dynamic vertex buffer. Nothing here allocates once the
// pool and the emitters exist: particles die by swapping with the last living one, and the vertices of a
// frame are written straight into the buffer, emitter after emitter.
#include "qivgame/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Xml.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleBudget.h"
#include "qivgame/TriangleObject3D.h"
#include "qivxml/Xml.h"
#include "view/RenderBridge.h"

namespace qivgame {

using qivmath::Vec3;

namespace {

constexpr int kDefaultPool = 256;
constexpr int kMaxPool = 100000;
// Two triangles without an index buffer, so two of the square's four corners are written twice.
constexpr int kVerticesPerParticle = 6;
// Has to describe SVertex in its field order: position, colour, one texture coordinate pair.
constexpr uint32_t kFvf = qivcore::D3DFVF_XYZ | qivcore::D3DFVF_DIFFUSE | qivcore::D3DFVF_TEX1;
constexpr wchar_t kBaseType[] = L"TBaseEmiter";

struct SVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
// The size is also the stride given to the vertex buffer: 12 bytes of position, 4 of colour and 8
// of texture coordinates, with no padding.
static_assert(sizeof(SVertex) == 24);

uint32_t NextRandom(uint32_t& state) {
  // xorshift32: the particles' own numbers, so that they never shift the game's random sequence.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and stays
// below 1.
float Fraction(uint32_t& state) { return static_cast<float>(NextRandom(state) >> 8) * (1.0f / 16777216.0f); }

uint32_t SeedFrom(uint32_t value) {
  uint32_t s = value * 2654435761u + 0x9E3779B9u;
  // Zero would make xorshift return zero forever, so it is replaced.
  return s ? s : 1;
}

// Each channel is blended and rounded on its own: 0 to 255 at t = 0.5 is 127.5 and becomes 128.
// Only alpha is clamped, so t must already lie in 0 to 1, as Render ensures.
uint32_t LerpColor(uint32_t a, uint32_t b, float t, float alphaScale) {
  auto channel = [&](int shift) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    return ca + (cb - ca) * t;
  };
  const float alpha = std::clamp(channel(24) * alphaScale, 0.0f, 255.0f);
  return static_cast<uint32_t>(alpha + 0.5f) << 24 | static_cast<uint32_t>(channel(16) + 0.5f) << 16 |
         static_cast<uint32_t>(channel(8) + 0.5f) << 8 | static_cast<uint32_t>(channel(0) + 0.5f);
}

// Three or four numbers of one attribute ("x y z", "x0 y0 x1 y1"); false when fewer are there.
bool ReadNumbers(const TiXmlElement* e, const char* name, float* out, int count) {
  const char* text = xml::FindAttribute(e, name);
  if (!text) return false;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    // strtof skips leading white space but not commas, so the numbers must be separated by spaces.
    // On failure `out` may be partly filled; text after the last wanted number is ignored.
    const float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    out[i] = v;
    text = end;
  }
  return true;
}

}  // namespace

// The living particles are the first mAlive entries of mParticles, in no lasting order, because
// Kill moves the last one into the gap.
struct CParticleSystem::SParticle {
  Vec3 position{};
  Vec3 velocity{};
  float age = 0;
  float life = 1;
  float angle = 0;
  float spin = 0;
  int emiter = 0;  // slot in mEmiters
};

// Particles refer to an emitter by its index in mEmiters. A removed emitter therefore stays in the
// vector as a free slot, which keeps the other indexes right.
struct CParticleSystem::SEmiter {
  int id = -1;  // -1: a free slot
  std::wstring name;
  std::wstring textureFile;
  SEmiterParams params;
  qivcore::CTexture texture;
  int seting = -1;
  int state = ES_IDLE;
  // Tells an emitter that has finished from one not yet played; Update applies EE_REMOVE just to
  // the former.
  bool started = false;
  bool loop = false;
  bool render2D = false;
  int endMode = EE_KEEP;
  int area = EA_POSITION;
  int textureFrame = -1;
  int maxAlive = 0;
  float timeLeft = 0;
  // The fraction of a birth carried over from one update to the next.
  float birthDebt = 0;
  Vec3 position{}, direction{0, 0, 1}, up{0, 1, 0};
  SEmiterRect rect;
  std::vector<Vec3> points;
  CGeometryRegion3D region;
  bool ownRandom = false;
  uint32_t random = 1;
  // Must equal the number of living particles with this slot: Render divides the vertex buffer by
  // it and Update waits for it to reach zero.
  int alive = 0;
  // Filled by Render: where the emitter's vertices start, the next one to write, what they cover.
  int first = 0;
  int cursor = 0;
  qivmath::AABBox bounds{};
  float maxAlpha = 0;
};

SEmiterRect::SEmiterRect(float cx0, float cy0, float cx1, float cy1)
    : x0(cx0), y0(cy0), x1(cx1), y1(cy1), width(std::fabs(cx1 - cx0)), height(std::fabs(cy1 - cy0)) {}

void CBaseParamInitEmiter::Reset() {
  mPoints.clear();
  mPoints2.clear();
  mRegion.Clear();
  mMaterial.clear();
  for (std::wstring& t : mTexts) t.clear();
  mTextureFile.clear();
  mTextureFrame = -1;
  mTexture.Release();
  mMaxParticles = 0;
  mType = kBaseType;
  mName.clear();
  mPosition = {};
  mDirection = {0, 0, 1};
  mUp = {0, 1, 0};
  mRect = SEmiterRect();
  mArea = EA_POSITION;
  mSeed = -1;
  mLoop = 0;
  mRender2D = 0;
  mEndMode = EE_KEEP;
  mFlags = 0;
}

CParticleSystem::CParticleSystem(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core, parent) {
  // Numbered per core; systems made without one (tools, tests) share a count of their own.
  static uint32_t coreless = 0;
  CParticleEmiterStateManager* states = core ? core->GetParticleStateManager() : nullptr;
  mRandom = SeedFrom(states ? states->NextSystemNumber() : ++coreless);
}

CParticleSystem::~CParticleSystem() { FreePool(); }

HRESULT CParticleSystem::Init(int maxParticles) {
  // Checked before FreePool, so a refused size leaves the present pool and its emitters untouched.
  if (maxParticles < 0 || maxParticles > kMaxPool) {
    QIV_ERROR(L"Particle system %s: Init with %i particles (0 to %i).", mName, maxParticles, kMaxPool);
    return qivcore::E_FAIL;
  }
  // The old pool goes back to the budget before the new one is taken, so a second Init is not
  // charged for both. A failure after this point leaves the system without a pool.
  FreePool();
  const int pool = maxParticles == 0 ? kDefaultPool : maxParticles;
  if (!TakeParticles(static_cast<std::size_t>(pool))) {
    QIV_ERROR(L"Particle system %s: %i particles do not fit in the particle budget (%i of %i are taken).", mName, pool,
              static_cast<int>(ParticlesTaken()), static_cast<int>(GetParticleBudget()));
    return qivcore::E_FAIL;
  }
  // The default pool of 256 particles needs 256 * 6 * 24 = 36864 bytes.
  const uint32_t bytes = static_cast<uint32_t>(pool) * kVerticesPerParticle * sizeof(SVertex);
  qivcore::CRenderSystem* render = GetRenderSystem();
  // Without a render system the buffer is created directly, so Render can still fill it and trace.
  const HRESULT created = render ? render->CreateVertexBuffer(bytes, sizeof(SVertex), 0, kFvf, qivcore::D3DPOOL_MANAGED,
                                                              mVertices)
                                 : mVertices.Create(bytes, sizeof(SVertex), kFvf);
  if (qivcore::Failed(created)) {
    // mPoolSize is still 0 here, so FreePool would not give these particles back later.
    ReturnParticles(static_cast<std::size_t>(pool));
    QIV_ERROR(L"Particle system %s: create vertex buffer for %i particles.", mName, pool);
    return qivcore::E_FAIL;
  }
  mParticles.assign(pool, SParticle{});
  // Set only once the budget and the buffer are both secured: it is the amount FreePool returns,
  // and 0 stands for "not initialised" elsewhere.
  mPoolSize = pool;
  mAlive = 0;
  mEmiters.reserve(16);
  return 1;
}

HRESULT CParticleSystem::Release(int flags) {
  FreePool();
  CBaseGeometryObject::Release(flags);
  return 1;
}

void CParticleSystem::FreePool() {
  if (mVertices.IsCreated()) {
    // The length has to be read while the buffer still exists, so this comes before its release.
    if (qivcore::CRenderSystem* render = GetRenderSystem())
      render->GetVertexBufferManager().Use(kFvf, -static_cast<int64_t>(mVertices.GetLength()));
    mVertices.Release();
  }
  mParticles.clear();
  mParticles.shrink_to_fit();  // the memory goes back with the budget
  mEmiters.clear();
  ReturnParticles(static_cast<std::size_t>(mPoolSize));
  // Zeroed after the return, so that a second call, such as the destructor's after Release, gives
  // nothing back twice.
  mPoolSize = 0;
  mAlive = 0;
  mPaused = false;
}

CParticleSystem::SEmiter* CParticleSystem::Find(int id) {
  // Free slots carry the id -1, so a negative id would otherwise match one of them. The pointer
  // found holds until mEmiters grows or is cleared.
  if (id < 0) return nullptr;
  for (SEmiter& e : mEmiters)
    if (e.id == id) return &e;
  return nullptr;
}

const CParticleSystem::SEmiter* CParticleSystem::Find(int id) const {
  return const_cast<CParticleSystem*>(this)->Find(id);
}

int CParticleSystem::AddEmiter(const CBaseParamInitEmiter& block, float time) {
  SEmiterParams params;
  const CParticleEmiterStateManager* table = mGameCore ? mGameCore->GetParticleStateManager() : nullptr;
  if (const SEmiterState* entry = table ? table->Find(block.mName) : nullptr) {
    params = entry->mParams;
  } else {
    QIV_WARN(L"Particle system %s: emiter \"%s\" is not in the emiter table; defaults used.", mName, block.mName);
  }
  return AddEmiter(block, time, params);
}

int CParticleSystem::AddEmiter(const CBaseParamInitEmiter& block, float time, const SEmiterParams& params) {
  if (mPoolSize == 0) {
    QIV_ERROR(L"Particle system %s: emiter \"%s\" added before Init.", mName, block.mName);
    return -1;
  }
  if (!block.mType.empty() && !qivcore::EqualsNoCase(block.mType, kBaseType)) {
    QIV_ERROR(L"Particle system %s: emiter \"%s\" has the unknown type \"%s\".", mName, block.mName, block.mType);
    return -1;
  }
  // Free slots are used first; the vector grows when there is none. Growing moves the emitters but
  // not their indexes, so the particles' links stay right.
  auto slot = std::find_if(mEmiters.begin(), mEmiters.end(), [](const SEmiter& e) { return e.id < 0; });
  if (slot == mEmiters.end()) slot = mEmiters.emplace(mEmiters.end());
  SEmiter& e = *slot;
  e = SEmiter{};
  // Ids count on and are not tied to the slot, so the id of a removed emitter does not reach the
  // one that took its place.
  e.id = mNextId++;
  e.name = block.mName;
  e.params = params;
  e.loop = block.mLoop != 0;
  e.render2D = block.mRender2D != 0;
  e.endMode = block.mEndMode == EE_REMOVE ? EE_REMOVE : EE_KEEP;
  e.area = block.mArea;
  e.textureFrame = block.mTextureFrame;
  // The block's limit goes before the table's, and the pool caps both: block 0, table 500 and a
  // pool of 256 give 256.
  e.maxAlive = std::min(block.mMaxParticles > 0 ? block.mMaxParticles : params.mMaxParticles, mPoolSize);
  e.position = block.mPosition;
  // A zero vector has no direction to normalise, so the default axis stands in for it.
  e.direction = qivmath::Length(block.mDirection) > 0 ? qivmath::Normalize(block.mDirection) : Vec3{0, 0, 1};
  e.up = qivmath::Length(block.mUp) > 0 ? qivmath::Normalize(block.mUp) : Vec3{0, 1, 0};
  e.rect = block.mRect;
  if (e.area == EA_POINTS) e.points = block.mPoints;
  if (e.area == EA_REGION) e.region = block.mRegion;
  // With its own seed an emitter draws from its own sequence, so its particles do not depend on
  // how often the other emitters draw from mRandom.
  if (block.mSeed >= 0) {
    e.ownRandom = true;
    e.random = SeedFrom(static_cast<uint32_t>(block.mSeed));
  }

  qivcore::CRenderSystem* render = GetRenderSystem();
  // The block's material goes before the table's, and MT_PARTICLE serves when both are empty or
  // the wanted one is unknown.
  const std::wstring& material = !block.mMaterial.empty() ? block.mMaterial : params.mMaterial;
  if (render) {
    const std::wstring wanted = material.empty() ? std::wstring(L"MT_PARTICLE") : material;
    e.seting = render->GetRenderSetingID(wanted);
    if (e.seting < 0) {
      QIV_ERROR(L"Particle system %s: emiter \"%s\": no render seting %s.", mName, e.name, wanted);
      e.seting = render->GetRenderSetingID(L"MT_PARTICLE");
    }
  }
  // A texture already loaded in the block wins over file names; otherwise the block's file goes
  // before the table's.
  if (block.mTexture.IsLoaded()) {
    e.texture = block.mTexture;
    e.textureFile = block.mTexture.GetName();
  } else {
    e.textureFile = !block.mTextureFile.empty() ? block.mTextureFile : params.mTexture;
    if (!e.textureFile.empty() && render && qivcore::Failed(render->LoadTexture(e.textureFile, e.texture))) {
      QIV_ERROR(L"Particle system %s: emiter \"%s\": texture %s not loaded; drawn without it.", mName, e.name,
                e.textureFile);
    }
  }
  // With time 0 the emitter stays idle until Play or SetEmiterState starts it. Load adds its
  // emitters this way.
  if (time > 0) Start(e, time);
  return e.id;
}

void CParticleSystem::Start(SEmiter& e, float time) {
  e.state = ES_EMIT;
  e.started = true;
  // Zero means the duration from the parameters. The time runs down just for emitters that do not
  // loop.
  e.timeLeft = time > 0 ? time : e.params.mDuration;
  e.birthDebt = 0;
  Spawn(e, e.params.mBurst);
}

HRESULT CParticleSystem::SetEmiterState(int id, int state, int param) {
  SEmiter* e = Find(id);
  if (!e) return qivcore::E_FAIL;
  // An ended emitter only waits for its last particles: it takes no new state but the end at once.
  if (e->state == ES_END && !(state == ES_END && param != 0)) return state == ES_END ? 1 : qivcore::E_FAIL;
  switch (state) {
    case ES_IDLE:
      // Births stop, but the living particles go on to their own end.
      if (e->state == ES_EMIT) e->state = ES_IDLE;
      return 1;
    case ES_EMIT:
      // An emitter already at work just has its time renewed; going through Start would fire the
      // burst again.
      if (e->state == ES_EMIT) e->timeLeft = e->params.mDuration;
      else Start(*e, 0);
      return 1;
    case ES_END:
      e->state = ES_END;
      // A nonzero param removes the emitter with its living particles. Otherwise Update removes it
      // once the last one has died.
      if (param != 0 || e->alive == 0) Remove(*e);
      return 1;
    default:
      QIV_WARN(L"Particle system %s: emiter \"%s\" set to the unknown state %i.", mName, e->name, state);
      return qivcore::E_FAIL;
  }
}

int CParticleSystem::GetEmiterState(int id) const {
  const SEmiter* e = Find(id);
  return e ? e->state : -1;
}

HRESULT CParticleSystem::SetEmiterPosition(int id, const Vec3& position) {
  SEmiter* e = Find(id);
  if (!e) return qivcore::E_FAIL;
  // Moves later births, not living particles. A filled region takes just the height from here, and
  // a filled point list does not use the position.
  e->position = position;
  return 1;
}

int CParticleSystem::GetParticleCount(int id) const {
  const SEmiter* e = Find(id);
  return e ? e->alive : 0;
}

int CParticleSystem::GetEmiterCount() const {
  return static_cast<int>(std::count_if(mEmiters.begin(), mEmiters.end(), [](const SEmiter& e) { return e.id >= 0; }));
}

void CParticleSystem::Reset() {
  mEmiters.clear();  // keeps the slots' memory
  mAlive = 0;
  mPaused = false;
}

void CParticleSystem::ClearParticles() {
  // Dropping the count is enough to forget the particles, but the emitters' counts must go to zero
  // with it, or Render would reserve vertices for particles that are gone.
  mAlive = 0;
  for (SEmiter& e : mEmiters) e.alive = 0;
}

void CParticleSystem::Play(int loop) {
  for (SEmiter& e : mEmiters) {
    if (e.id < 0 || e.state == ES_END) continue;
    // The flag can only switch looping on; 0 leaves each emitter's own setting.
    if (loop) e.loop = true;
    if (e.state != ES_EMIT) Start(e, 0);
  }
  mPaused = false;
}

void CParticleSystem::Stop(int flags) {
  // An infinite system ignores a plain stop. Nonzero flags stop it all the same and also clear the
  // particles.
  if (mInfinite && flags == 0) return;
  for (SEmiter& e : mEmiters)
    if (e.id >= 0 && e.state == ES_EMIT) e.state = ES_IDLE;
  if (flags != 0) ClearParticles();
}

float CParticleSystem::Random() { return Fraction(mRandom); }

void CParticleSystem::Spawn(SEmiter& e, int count) {
  // A reference, so that the draws below advance the chosen sequence itself.
  uint32_t& random = e.ownRandom ? e.random : mRandom;
  // Works out the index from the address, so `e` must be an element of mEmiters and not a copy.
  const int slot = static_cast<int>(&e - mEmiters.data());
  const SEmiterParams& p = e.params;
  // Stops at the request, the end of the pool or the emitter's own limit, whichever comes first;
  // the surplus is dropped.
  for (int n = 0; n < count && mAlive < mPoolSize && e.alive < e.maxAlive; ++n) {
    Vec3 base = e.position;
    if (e.area == EA_REGION && !e.region.IsEmpty()) {
      base = e.region.GetPoint(Fraction(random), Fraction(random), Fraction(random));
      // The region supplies X and Z; the height stays the emitter's.
      base.y = e.position.y;
    } else if (e.area == EA_POINTS && !e.points.empty()) {
      // The product can round up to the size itself in a long list, so the index is held at the
      // last point.
      const size_t i = std::min(e.points.size() - 1, static_cast<size_t>(Fraction(random) * e.points.size()));
      base = e.points[i];
    }
    const SEmiterRect& r = e.rect;
    const float u = Fraction(random), v = Fraction(random);
    // A rectangle with distinct corners is an offset from the base point: x0 = 10, x1 = 30 and u =
    // 0.25 add 15. Without them the width is centred on the base: width 20 and the same u add -5.
    // Both apply whatever the area kind is.
    if (r.x0 != r.x1 || r.y0 != r.y1) {
      base.x += (r.x0 + (r.x1 - r.x0) * u) * r.scaleX;
      base.z += (r.y0 + (r.y1 - r.y0) * v) * r.scaleY;
    } else {
      base.x += (u - 0.5f) * r.width * r.scaleX;
      base.z += (v - 0.5f) * r.height * r.scaleY;
    }

    // The entry may still hold a dead particle's values, so each field is set anew below.
    SParticle& q = mParticles[mAlive++];
    ++e.alive;
    q.emiter = slot;
    q.position = base;
    q.age = 0;
    // A spread is the full width around the mean: life 2 with spread 1 runs from 1.5 to 2.5. The
    // lower limit keeps the division by life in Render finite.
    q.life = std::max(0.01f, p.mLife + (Fraction(random) - 0.5f) * p.mLifeSpread);
    const float speed = p.mSpeed + (Fraction(random) - 0.5f) * p.mSpeedSpread;
    Vec3 direction = e.direction;
    if (p.mSpread > 0) {
      // Also a full width: a spread of 0.5 turns the direction by up to 0.25 to either side about
      // `up`.
      const float turn = (Fraction(random) - 0.5f) * p.mSpread;
      direction = qivmath::TransformNormal(direction, qivmath::Mat4::RotationAxis(e.up, turn));
    }
    q.velocity = direction * speed;
    q.spin = p.mSpin + (Fraction(random) - 0.5f) * p.mSpinSpread;
    // A particle without spin starts unturned and costs no random number here.
    q.angle = q.spin != 0 ? Fraction(random) * 2 * qivmath::kPi : 0;
  }
}

void CParticleSystem::Kill(int index) {
  // The count goes down first, because the next line overwrites the entry that names the emitter.
  // Afterwards `index` holds another particle, so callers must look at it again before moving on.
  --mEmiters[mParticles[index].emiter].alive;
  mParticles[index] = mParticles[--mAlive];
}

void CParticleSystem::Remove(SEmiter& e) {
  const int slot = static_cast<int>(&e - mEmiters.data());
  for (int i = 0; i < mAlive;) {
    if (mParticles[i].emiter == slot) Kill(i);
    else ++i;
  }
  // The slot is freed in place rather than erased, which would shift the indexes in the other
  // particles and upset Update's walk over mEmiters.
  e.id = -1;
  e.state = ES_IDLE;
  e.texture.Release();
  e.points.clear();
  e.region.Clear();
}

HRESULT CParticleSystem::Update(float dt, CMouseCursor*) {
  // Written as a negation so that a NaN step is refused as well.
  if (!(dt > 0) || mPaused || mPoolSize == 0) return 0;
  // A long pause between frames counts as a tenth of a second at most, which limits both the jump
  // of the particles and the births owed.
  dt = std::min(dt, 0.1f);
  // Living particles move before new ones are born, so a newborn is first drawn at its birth
  // point.
  for (int i = 0; i < mAlive;) {
    SParticle& q = mParticles[i];
    q.age += dt;
    if (q.age >= q.life) {
      Kill(i);
      continue;
    }
    const SEmiterParams& p = mEmiters[q.emiter].params;
    // The velocity changes before the position, so gravity already acts on this step's movement.
    q.velocity += p.mGravity * dt;
    // Held at zero so that strong drag stops a particle instead of reversing it: drag 20 with dt
    // 0.1 would give a factor of -1.
    if (p.mDrag > 0) q.velocity *= std::max(0.0f, 1 - p.mDrag * dt);
    q.position += q.velocity * dt;
    q.angle += q.spin * dt;
    ++i;
  }
  for (SEmiter& e : mEmiters) {
    if (e.id < 0) continue;
    if (e.state == ES_EMIT) {
      float emitting = dt;
      if (!e.loop) {
        // The last step emits just for the time left: at rate 100, with 0.02 s left of a 0.05 s
        // step, 2 births are due and not 5.
        emitting = std::min(dt, std::max(e.timeLeft, 0.0f));
        e.timeLeft -= dt;
      }
      e.birthDebt += e.params.mRate * emitting;
      // Whole births are taken and the fraction is kept, so slow rates work at any frame rate: 0.4
      // births per step give none, none, then one with 0.2 left over.
      const int births = static_cast<int>(e.birthDebt);
      e.birthDebt -= static_cast<float>(births);
      // Births the emitter has no room for are not owed later: a full emitter does not burst when it drains.
      if (e.alive >= e.maxAlive) e.birthDebt = 0;
      Spawn(e, births);
      if (!e.loop && e.timeLeft <= 0) e.state = ES_IDLE;
    }
    // Ended emitters, and finished ones set to EE_REMOVE, wait here until their last particle has
    // died. One that was not started yet is kept.
    const bool done = e.state == ES_END || (e.state == ES_IDLE && e.started && e.endMode == EE_REMOVE);
    if (done && e.alive == 0) Remove(e);
  }
  return 0;
}

HRESULT CParticleSystem::Render() {
  if (!mVisible || mAlive == 0) return 0;

  int vertices = 0;
  for (SEmiter& e : mEmiters) {
    // Each emitter gets one unbroken range, so a single draw call covers it although its particles
    // lie scattered in the pool. With 3 and 2 particles the ranges start at 0 and 18, and 30
    // vertices are locked.
    e.first = e.cursor = vertices;
    e.maxAlpha = 0;
    e.bounds = {};
    vertices += e.alive * kVerticesPerParticle;
  }
  void* data = nullptr;
  if (qivcore::Failed(mVertices.Lock(0, static_cast<uint32_t>(vertices * sizeof(SVertex)), &data))) {
    QIV_ERROR(L"Particle system %s: lock vertex buffer.", mName);
    return qivcore::E_FAIL;
  }
  SVertex* out = static_cast<SVertex*>(data);
  const float systemAlpha = std::clamp(mAlpha, 0.0f, 1.0f);
  for (int i = 0; i < mAlive; ++i) {
    const SParticle& q = mParticles[i];
    SEmiter& e = mEmiters[q.emiter];
    const SEmiterParams& p = e.params;
    const float t = std::clamp(q.age / q.life, 0.0f, 1.0f);
    float fade = 1;
    // The fades are shares of the life. Where they overlap the smaller wins: a fade-out of 0.25 at
    // t = 0.9 gives 0.1 / 0.25 = 0.4.
    if (p.mFadeIn > 0 && t < p.mFadeIn) fade = t / p.mFadeIn;
    if (p.mFadeOut > 0 && t > 1 - p.mFadeOut) fade = std::min(fade, (1 - t) / p.mFadeOut);
    const uint32_t color = LerpColor(p.mColor, p.mColorEnd, t, fade * systemAlpha);
    e.maxAlpha = std::max(e.maxAlpha, static_cast<float>(color >> 24) / 255.0f);

    const int frames = std::max(p.mFrames, 1);
    // A fixed frame is held within the strip; otherwise the frames are spread evenly over the
    // life. With 4 frames t = 0.6 gives frame 2, and t = 1 would give 4 and is held at 3.
    const int frame = e.textureFrame >= 0 ? std::min(e.textureFrame, frames - 1)
                                          : std::min(static_cast<int>(t * frames), frames - 1);
    // The frames lie side by side along u: frame 2 of 4 covers 0.5 to 0.75.
    const float u0 = static_cast<float>(frame) / frames, u1 = static_cast<float>(frame + 1) / frames;

    const float half = 0.5f * (p.mSize + (p.mSizeEnd - p.mSize) * t);
    // Both already include the half size, so the corners below are plain sums; at angle 0 they lie
    // at plus and minus half.
    const float c = std::cos(q.angle) * half, s = std::sin(q.angle) * half;
    // Corners of the square in the plane X-Z, turned by the particle's angle about Y.
    const Vec3& o = q.position;
    const SVertex bl{o.x - c + s, o.y, o.z - s - c, color, u0, 1};
    const SVertex br{o.x + c + s, o.y, o.z + s - c, color, u1, 1};
    const SVertex tr{o.x + c - s, o.y, o.z + s + c, color, u1, 0};
    const SVertex tl{o.x - c - s, o.y, o.z - s + c, color, u0, 0};
    SVertex* v = out + e.cursor;
    v[0] = bl;
    v[1] = br;
    v[2] = tr;
    v[3] = bl;
    v[4] = tr;
    v[5] = tl;
    // The distance from the centre to a corner, half times the root of two, so the box holds the
    // square at any angle.
    const float reach = half * 1.4142136f;
    const qivmath::AABBox box{{o.x - reach, o.y, o.z - reach}, {o.x + reach, o.y, o.z + reach}};
    // The emitter's first particle replaces the bounds instead of widening them, which keeps the
    // empty start value out of the result.
    if (e.cursor == e.first) {
      e.bounds = box;
    } else {
      e.bounds.min = {std::min(e.bounds.min.x, box.min.x), std::min(e.bounds.min.y, box.min.y),
                      std::min(e.bounds.min.z, box.min.z)};
      e.bounds.max = {std::max(e.bounds.max.x, box.max.x), std::max(e.bounds.max.y, box.max.y),
                      std::max(e.bounds.max.z, box.max.z)};
    }
    e.cursor += kVerticesPerParticle;
  }
  mVertices.Unlock();

  qivcore::CRenderSystem* render = GetRenderSystem();
  // Outside a frame nothing is drawn, but the vertices and bounds are ready and the trace below
  // still runs.
  if (render && render->IsInFrame()) {
    static const std::wstring kDeclaration = L"XYZDiffuseTex1";  // made once, not at every system's first draw
    // The lookup is made while the value is -2, and its result is kept. A negative result means
    // the vertex format is set by its FVF code instead.
    if (mDeclaration == -2) mDeclaration = render->GetDeclarationID(kDeclaration);
    if (mDeclaration < 0 || qivcore::Failed(render->BindDeclaration(mDeclaration))) render->SetFVF(kFvf);
    render->SetVertexBuffer(0, mVertices);
    for (const SEmiter& e : mEmiters) {
      if (e.id < 0 || e.alive == 0) continue;
      if (mRender2D || e.render2D) render->SetTransform3DWorld2D(mTemp);
      else render->SetTransform(qivcore::D3DTS_WORLD, mTemp);
      render->BindRenderSeting(e.seting);
      render->BindTexture(0, e.texture.IsLoaded() ? &e.texture : nullptr);
      // The range starts at a vertex number, while its length counts triangles, two for each
      // particle.
      if (qivcore::Failed(render->DrawPrimitive(qivcore::D3DPT_TRIANGLELIST, static_cast<uint32_t>(e.first),
                                                static_cast<uint32_t>(e.alive * 2)))) {
        QIV_ERROR(L"Particle system %s: render emiter \"%s\".", mName, e.name);
      }
    }
    // Neither the buffer nor the address of an emitter's texture stays bound, as both can go away
    // with this system.
    render->SetVertexBuffer(0, nullptr);
    render->BindTexture(0, nullptr);
  }
  if (qivcore::IsTracing()) {
    for (const SEmiter& e : mEmiters) {
      if (e.id < 0 || e.alive == 0) continue;
      render::SDrawItem item;
      item.mKind = "particles";
      item.mName = e.name;
      item.mFile = e.textureFile;
      // The bounds are in the system's space; the world matrix goes along separately.
      item.mBox = e.bounds;
      item.mWorld = mTemp;
      item.mAlpha = e.maxAlpha;
      item.mRender2D = mRender2D || e.render2D;
      render::Draw(mGameCore, item);
    }
  }
  return 0;
}

// One "Emiter" child of a "PARTICLE" object's properties:
//   Name      the emitter table entry it behaves by (and its name in the trace)
//   Type      "TBaseEmiter" (the default)
//   Texture, Material, MaxParticles, Frame (-1: frames over the life), Seed, Render2D
//   Position  "x y z" in the system's space; Rect "x0 z0 x1 z1" added to every birth point
//   Area      EEmiterArea (default 1 with a Rect, else 0); Loop (default 1)
//   ZoneFile, Zone  a click zone whose triangles are the birth area (Area 5)
// and any attribute of the emitter table (Rate, Life, Size, ...) over the entry's values.
HRESULT CParticleSystem::Load(TiXmlElement* element, const wchar_t* modelFile, DWORD flags, DWORD flags2) {
  if (!element) {
    QIV_ERROR(L"Particle system %s: no properties to load.", mName);
    return qivcore::E_FAIL;
  }
  CBaseObject::LoadProperty(element, 0, flags, flags2);
  const int pool = xml::GetInt(element, "MaxParticles", kDefaultPool);
  // Init drops the former emitters, so loading again replaces them. A MaxParticles of 0 gives the
  // default pool, and a negative one is refused there.
  if (qivcore::Failed(Init(pool < 0 ? -1 : pool))) return qivcore::E_FAIL;
  SetPosition3D({xml::GetFloat(element, "X", 0), xml::GetFloat(element, "Y", 0), xml::GetFloat(element, "Z", 0)});

  const CParticleEmiterStateManager* table = mGameCore ? mGameCore->GetParticleStateManager() : nullptr;
  int added = 0;
  for (TiXmlElement* child = xml::FirstChild(element, "Emiter"); child; child = xml::NextSibling(child, "Emiter")) {
    CBaseParamInitEmiter block;
    block.mName = xml::GetString(child, "Name");
    block.mType = xml::GetString(child, "Type", kBaseType);
    block.mTextureFile = xml::GetString(child, "Texture");
    block.mMaterial = xml::GetString(child, "Material");
    // Zero leaves the limit to the emitter's parameters.
    block.mMaxParticles = std::max(0, xml::GetInt(child, "MaxParticles", 0));
    block.mTextureFrame = xml::GetInt(child, "Frame", -1);
    block.mSeed = xml::GetInt(child, "Seed", -1);
    block.mRender2D = xml::GetInt(child, "Render2D", 0);
    block.mLoop = xml::GetInt(child, "Loop", 1);
    float v[4] = {};
    if (ReadNumbers(child, "Position", v, 3)) block.mPosition = {v[0], v[1], v[2]};
    const bool hasRect = ReadNumbers(child, "Rect", v, 4);
    if (hasRect) block.mRect = SEmiterRect(v[0], v[1], v[2], v[3]);
    block.mArea = xml::GetInt(child, "Area", hasRect ? EA_RECT : EA_POSITION);
    const std::wstring zoneFile = xml::GetString(child, "ZoneFile"), zoneName = xml::GetString(child, "Zone");
    if (!zoneFile.empty() && !zoneName.empty()) {
      // The zone is needed just while the region copies its triangles and is destroyed at the end
      // of this block.
      CTriangleObject3D zone(mGameCore);
      if (zone.LoadModel(zoneFile.c_str(), zoneName.c_str(), 0, 0) > 0 && block.mRegion.Create(zone)) {
        block.mArea = EA_REGION;
      } else {
        // The emitter is still added, with the area read above.
        QIV_ERROR(L"Particle system %s: emiter \"%s\": zone %s of %s not loaded.", mName, block.mName, zoneName,
                  zoneFile);
      }
    }

    SEmiterParams params;
    // Three layers, later ones winning: the defaults, the table entry, then the attributes written
    // on the element itself.
    if (const SEmiterState* entry = table ? table->Find(block.mName) : nullptr) params = entry->mParams;
    std::map<std::wstring, std::wstring, qivcore::LessNoCase> attributes;
    for (const TiXmlAttribute* a = child->FirstAttribute(); a; a = a->Next())
      attributes[qivcore::FromUtf8(a->Name())] = qivcore::FromUtf8(a->Value());
    ReadEmiterParams(attributes, block.mName, params);
    // A refused emitter does not stop the others; loading fails only when none was added.
    if (AddEmiter(block, 0, params) >= 0) ++added;
  }
  if (added == 0) {
    QIV_ERROR(L"Particle system %s: no emiter in the properties.", mName);
    return qivcore::E_FAIL;
  }
  mInfinite = xml::GetInt(element, "Infinity", 0) != 0;
  // An infinite system plays even with Play set to 0. All emitters start together here, each with
  // its own Loop setting.
  if (mInfinite || xml::GetInt(element, "Play", 1) != 0) Play(0);
  return 1;
}

}  // namespace qivgame
