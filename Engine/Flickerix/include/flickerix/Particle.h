// Particles and the fixed-capacity pool every emitter owns. Releasing takes a free particle off the pool's
// stack, a dying particle goes back; nothing is allocated while an effect runs. Besides the particle records
// the pool holds their fields as streams (one array per field, indexed by the particle's index), which the
// emitter's per-frame loops run over four, eight or sixteen particles at a time.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flickerix/Export.h"
#include "flickerix/Values.h"
#include "qivmath/Math.h"

namespace qivgame {
class CGameCore;
}

namespace Flickerix {

class IParticleModel;

class FLICKERIX_API CParticle {
public:
  CParticle() = default;
  virtual ~CParticle();
  // One physics step (the int is ignored; callers pass 0). Returns 0.
  virtual int Update(float dt, int unused) = 0;
  virtual int Render() = 0;

  // The physics step itself, shared by both kinds (the emitter calls it directly in its hot loop).
  inline void Step(float dt);

  int mIndex = 0;
  CColorFloat3 mColor{1, 1, 1};
  qivmath::Vec3 mPosition{0, 0, 0};
  qivmath::Vec3 mScale{1, 1, 1};
  qivmath::Vec3 mBaseScale{0, 0, 0};
  qivmath::Vec3 mImpulse{0, 0, 0};
  qivmath::Vec3 mSpeed{0, 0, 0};
  qivmath::Vec3 mDirection{0, 0, 1};
  qivmath::Vec3 mResistanceForce{0, 0, 0};
  float mOpacityNormal = 1;
  float mOpacityOverlay = 0;
  float mBaseOpacityNormal = 1;
  float mBaseOpacityOverlay = 0;
  float mRotation = 0;
  float mRotationRate = 0;
  float mResistance = 0;
  float mAge = 0;
  float mLifeTime = 1;
  bool mSmoothing = true;
  bool mIsLive = false;
  int mCadr = 0;
  int mCadrOffset = 0;
};

// Quadratic drag against the motion, constant acceleration, then the move with the new velocity.
[[gnu::always_inline]] inline void CParticle::Step(float dt) {
  const float sq = mSpeed.x * mSpeed.x + mSpeed.y * mSpeed.y + mSpeed.z * mSpeed.z;
  // Without drag the length is not needed: the force is a signed zero either way (the length counts as 1, so
  // an infinite speed gives no NaN). A squared length of exactly 1 needs no test: its root is exactly 1.
  const float k = mResistance == 0 ? -mResistance : -mResistance * std::sqrt(sq);
  mResistanceForce = {k * mSpeed.x, k * mSpeed.y, k * mSpeed.z};
  if (sq > 0) mDirection = mSpeed;
  mSpeed.x = (mSpeed.x + dt * mImpulse.x) + dt * mResistanceForce.x;
  mSpeed.y = (mSpeed.y + dt * mImpulse.y) + dt * mResistanceForce.y;
  mSpeed.z = (mSpeed.z + dt * mImpulse.z) + dt * mResistanceForce.z;
  mPosition.x += dt * mSpeed.x;
  mPosition.y += dt * mSpeed.y;
  mPosition.z += dt * mSpeed.z;
  mRotation += dt * mRotationRate;
  mAge += dt;
}

// Where the float fields of one group of slots lie (see SParticleStreams): the hot part of the group, the
// look part and the constants part. Field f of the group's slot k (k below the group size less the offset the
// pointers were taken at) is Of(f)[k]. A part held once for the whole pool gives every group the same place.
struct SGroupFields {
  float* hot = nullptr;
  float* look = nullptr;
  float* constants = nullptr;
  // f is a compile-time constant at nearly every use, so the part is chosen while compiling.
  [[gnu::always_inline]] inline float* Of(std::size_t f) const;
};

// Consecutive whole groups of a pool's streams, from a slot that is a multiple of kGroup: what a pass over part
// of the pool works on. Slot k of the view is slot first + k of the streams.
struct SStreamsView {
  float* hot = nullptr;        // the hot part of the view's first group
  float* look = nullptr;       // the look part of it ...
  float* constants = nullptr;  // ... and the constants part
  std::size_t lookStride = 0;  // floats from one group's look part to the next: 0 while held once
  std::size_t constantsStride = 0;
  int32_t* state = nullptr;
  int32_t* cadr = nullptr;
  int32_t* cadrOffset = nullptr;
  std::size_t slots = 0;
  // The fields of the slots from slot i of the view on, to the end of i's group.
  [[gnu::always_inline]] inline SGroupFields At(std::size_t i) const;
};

// The fields of the particles an emitter has released, for the loops that run over many particles at once.
// A slot holds one particle's fields; the emitter gives each released particle the next unused slot, so the
// slots in use run in release order (the order the particles are drawn in), and closes the gaps the dead left
// when it runs out of slots (see CBasicEmitter). Each slot knows its particle's record (mRecord). The float
// fields lie in groups of kGroup slots: a group holds each field of its slots side by side, field after field,
// so that one access reads or writes a field of several particles and a group's fields lie together in
// memory. The int fields are one array each. While an emitter updates its particles the streams hold their
// values; the emitter copies them to and from the particle records when the records are read or written (Load
// and Store). A slot's state says what it is: kSlotLive for a live particle, kSlotDied for one whose life
// ended in the current frame, kSlotFree otherwise.
//
// The float fields come in three parts, each its own array of groups, so that a frame touches only the bytes
// it needs. The hot part holds what differs from particle to particle or changes as it moves. The constants
// part holds what a particle is given at its release and the frame only reads; the look part the scale, which
// the frame resets from the constants and most effects change no further. While every
// particle in the streams holds the same bits in a part, the part is held once (shared): one group of equal
// lanes that every group reads, so a frame reads it from the nearest cache. Load notices a particle that
// differs and gives the part its own place in every slot again (Unshare); a part is shared again once the
// streams hold no particle (Share). The look part is shared only while the constants part is.
struct FLICKERIX_API SParticleStreams {
  static constexpr std::size_t kGroup = 16;
  // In each part the fields a frame writes come first, those it only reads after them, so that the cache lines
  // of the second kind stay clean (a group's field is one cache line).
  enum EField : std::size_t {
    kColorR, kColorG, kColorB,
    kPositionX, kPositionY, kPositionZ,
    kSpeedX, kSpeedY, kSpeedZ,
    kDirectionX, kDirectionY, kDirectionZ,
    kResistanceForceX, kResistanceForceY, kResistanceForceZ,
    kOpacityNormal, kOpacityOverlay,
    kRotation, kAge,
    kLifeTime,
    // the look part
    kScaleX, kScaleY, kScaleZ,
    // the constants part
    kBaseScaleX, kBaseScaleY, kBaseScaleZ,
    kImpulseX, kImpulseY, kImpulseZ,
    kBaseOpacityNormal, kBaseOpacityOverlay,
    kRotationRate, kResistance,
    kFloatFields
  };
  static constexpr std::size_t kLookFirst = kScaleX;
  static constexpr std::size_t kConstantsFirst = kBaseScaleX;
  static constexpr std::size_t kHotFields = kLookFirst;
  static constexpr std::size_t kLookFields = kConstantsFirst - kLookFirst;
  static constexpr std::size_t kConstantsFields = kFloatFields - kConstantsFirst;
  static constexpr std::size_t kIntFields = 5;  // state, frame, frame offset, smoothing, record
  static constexpr int32_t kSlotFree = 0;
  static constexpr int32_t kSlotLive = -1;
  static constexpr int32_t kSlotDied = 1;
  enum EPart { kLook, kConstants };

  SParticleStreams() = default;
  SParticleStreams(const SParticleStreams&) = delete;
  SParticleStreams& operator=(const SParticleStreams&) = delete;

  // The slots an emitter keeps for a pool of `particles`: a quarter more, so that the gaps the dead leave are
  // closed only after that many releases.
  static std::size_t SlotsFor(std::size_t particles) { return particles + particles / 4 + kGroup; }
  // Makes room for at least `slots` slots, keeping what the existing slots hold; new slots are free.
  void Reserve(std::size_t slots);
  // Every slot free and zero; both parts shared.
  void Clear();
  // The slot count, a multiple of kGroup.
  std::size_t Slots() const { return mSlots; }
  // Record to slot (the state from mIsLive; the slot's record stays), and slot to record (mIsLive true only
  // for a live slot, mIndex the slot's record).
  void Load(std::size_t slot, const CParticle& p);
  void Store(std::size_t slot, CParticle& p) const;
  // Every field of slot `from` into slot `to`.
  void Move(std::size_t from, std::size_t to);

  // Whether a part is held once; the parts become shared again (call only when no slot holds a particle), or
  // one gets its own place in every slot that has held a particle since (the look part with the constants).
  bool Shared(EPart part) const { return part == kLook ? mLookShared : mConstantsShared; }
  void Share();
  void Unshare(EPart part);

  // A field of a slot: any field to read, a hot one to write.
  float At(EField f, std::size_t slot) const;
  float& At(EField f, std::size_t slot);
  // Slots first to first + count (first a multiple of kGroup, the range within the streams).
  SStreamsView View(std::size_t first, std::size_t count);

  int32_t* mState = nullptr;
  int32_t* mCadr = nullptr;
  int32_t* mCadrOffset = nullptr;
  int32_t* mSmoothing = nullptr;
  int32_t* mRecord = nullptr;  // the index of the slot's particle record in its pool

private:
  // The part's fields as the first particle loaded after Share gave them, in every lane.
  void SetSharedValues(const CParticle& p);
  bool SameLook(const CParticle& p) const;
  bool SameConstants(const CParticle& p) const;
  static float* AllocateFloats(std::size_t count);
  // Where a slot's first field lies in a part of `fields` fields held slot by slot (field f at f * kGroup).
  static float* Lane(float* part, std::size_t fields, std::size_t slot) {
    return part + (slot / kGroup * fields * kGroup + slot % kGroup);
  }

  struct SFree {
    void operator()(void* p) const;
  };
  std::unique_ptr<float[], SFree> mFloats;
  float* mHot = nullptr;  // the parts' groups, each on a cache line's start within mFloats
  float* mLook = nullptr;
  float* mConstants = nullptr;
  std::unique_ptr<int32_t[]> mInts;
  std::size_t mSlots = 0;
  std::size_t mUsed = 0;  // slots below this may have held a particle since the parts were shared
  bool mLookShared = true;
  bool mConstantsShared = true;
  bool mSharedSet = false;  // the shared groups hold a particle's values
  alignas(64) float mSharedLook[kLookFields * kGroup] = {};
  alignas(64) float mSharedConstants[kConstantsFields * kGroup] = {};
};

inline float* SGroupFields::Of(std::size_t f) const {
  using S = SParticleStreams;
  if (f < S::kLookFirst) return hot + f * S::kGroup;
  if (f < S::kConstantsFirst) return look + (f - S::kLookFirst) * S::kGroup;
  return constants + (f - S::kConstantsFirst) * S::kGroup;
}

inline SGroupFields SStreamsView::At(std::size_t i) const {
  using S = SParticleStreams;
  const std::size_t group = i / S::kGroup, lane = i % S::kGroup;
  return {hot + group * S::kGroup * S::kHotFields + lane, look + group * lookStride + lane,
          constants + group * constantsStride + lane};
}

// Drawn by its emitter as one textured quad of the emitter's vertex buffers.
class FLICKERIX_API CParticleTexture final : public CParticle {
public:
  int Update(float dt, int unused) override;
  int Render() override;  // draws nothing: the emitter draws all quads at once
};

// Drawn as the emitter's shared model.
class FLICKERIX_API CParticleModel final : public CParticle {
public:
  CParticleModel() = default;
  explicit CParticleModel(IParticleModel* model) : mModel(model) {}
  int Update(float dt, int unused) override;
  int Render() override;
  IParticleModel* mModel = nullptr;  // owned by the emitter
};

// The largest pool an emitter may ask for; larger "ParticlesCount" values are rejected by the loader.
inline constexpr std::size_t kMaxPoolSize = 1000000;

class FLICKERIX_API ParticleCollection {
public:
  // A pool of `count` particles, taken from the budget every live pool shares (qivgame/ParticleBudget.h) for
  // as long as the pool lives; when they do not all fit, the pool holds what is left (logged).
  ParticleCollection(qivgame::CGameCore* core, std::size_t count);
  virtual ~ParticleCollection();
  ParticleCollection(const ParticleCollection&) = delete;
  ParticleCollection& operator=(const ParticleCollection&) = delete;

  // The capacity, not the number of particles present or free.
  int Count() const { return static_cast<int>(mCount); }
  std::size_t Capacity() const { return mCount; }
  std::size_t Size() const { return mParticles.size(); }
  // Non-zero while the pool holds fewer particles than its capacity.
  int IsAddParticle() const { return mParticles.size() < mCount ? 1 : 0; }
  // Reserves room for the capacity when the pool holds no particle.
  void Load();
  // Deletes every particle and empties both lists; the capacity stays.
  void UnLoad();
  void ResizeCollection(std::size_t count);
  // Takes ownership; the particle's index becomes the number held so far and is pushed on the free stack.
  void AddParticle(CParticle* particle);
  // Fills the rest of the pool in one contiguous block (cache-friendly) of texture or model particles.
  void FillTextureParticles();
  void FillModelParticles(IParticleModel* model);
  // The top of the free stack, or null when none is free.
  CParticle* PopFreeParticle() {
    if (mFreeIndices.empty()) return nullptr;
    CParticle* p = mParticles[static_cast<std::size_t>(mFreeIndices.back())];
    p->mIndex = mFreeIndices.back();  // what the pool knows, whatever the record was given meanwhile
    mFreeIndices.pop_back();
    return p;
  }
  void PushFreeParticle(CParticle* particle) { mFreeIndices.push_back(particle->mIndex); }
  void PushFreeIndex(int index) { mFreeIndices.push_back(index); }
  std::size_t FreeCount() const { return mFreeIndices.size(); }
  CParticle* operator[](std::size_t index) const { return mParticles[index]; }
  // The released particles' fields as streams, with SlotsFor(capacity) slots (see SParticleStreams).
  SParticleStreams& Streams() { return mStreams; }

private:
  void Append(CParticle* particle);

  std::vector<CParticle*> mParticles;
  [[maybe_unused]] qivgame::CGameCore* mGameCore;  // kept, not used by the pool
  std::vector<int> mFreeIndices;
  std::size_t mCount;
  // Owners of the particles: blocks filled at once, and particles added one by one.
  std::vector<std::unique_ptr<CParticleTexture[]>> mTextureBlocks;
  std::vector<std::unique_ptr<CParticleModel[]>> mModelBlocks;
  std::vector<std::unique_ptr<CParticle>> mSingles;
  SParticleStreams mStreams;
};

}  // namespace Flickerix
