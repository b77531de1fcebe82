// Particles and their pool.
#include "flickerix/Particle.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "flickerix/ParticleDevice.h"
#include "qivcore/Log.h"
#include "qivgame/ParticleBudget.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Flickerix {

// Holds particles as objects in a pool and as parallel streams of floats and integers, and copies
// them between the two forms with Load and Store. The floats lie in groups of kGroup slots, field
// after field, split into a hot part, a look part and a constants part. Look and constants start
// out shared, one group of values serving all slots, until a particle differs or a slot is
// written. Storage must be reserved before slots are loaded. The pool takes its size from a common
// budget and gives it back when resized or destroyed.
void SParticleStreams::Reserve(std::size_t slots) {
  // Rounded up to whole groups: with groups of 16, a request for 20 slots becomes 32.
  slots = (slots + kGroup - 1) / kGroup * kGroup;
  if (slots <= mSlots) return;
  // Zeroed: new slots are free. Each part and each int array moves to its new start.
  constexpr std::size_t kLine = 64 / sizeof(float);
  // One group of each part fills whole cache lines, so look and constants begin on a line just as
  // hot does, whatever the slot count.
  static_assert(kGroup * kHotFields % kLine == 0 && kGroup * kLookFields % kLine == 0 &&
                kGroup * kConstantsFields % kLine == 0);
  // Both new arrays are allocated before a member changes, so a failed allocation leaves the old
  // streams usable.
  std::unique_ptr<float[], SFree> floats(AllocateFloats(kFloatFields * slots));
  float* const hot = floats.get();
  float* const look = hot + kHotFields * slots;
  float* const constants = look + kLookFields * slots;
  // The start of look and constants depends on the slot count, so the parts cannot be copied as
  // one block. Inside a part the groups keep their places.
  if (mHot) {
    std::copy_n(mHot, kHotFields * mSlots, hot);
    std::copy_n(mLook, kLookFields * mSlots, look);
    std::copy_n(mConstants, kConstantsFields * mSlots, constants);
  }
  auto ints = std::make_unique<int32_t[]>(kIntFields * slots);
  // The old pointers are saved by value because the loop overwrites the members they came from.
  // The old array itself lives until mInts is replaced further down.
  int32_t* const old[] = {mState, mCadr, mCadrOffset, mSmoothing, mRecord};
  int32_t** const fields[] = {&mState, &mCadr, &mCadrOffset, &mSmoothing, &mRecord};
  for (std::size_t k = 0; k < kIntFields; ++k) {
    *fields[k] = ints.get() + k * slots;
    std::copy_n(old[k], mSlots, *fields[k]);
  }
  mFloats = std::move(floats);
  mHot = hot;
  mLook = look;
  mConstants = constants;
  mInts = std::move(ints);
  mSlots = slots;
}

namespace {
// Streams as large as this lie on pages of 2 MiB where the system gives them, so that a frame's sweep over
// them needs few page-table entries.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

// Zeroed floats on a cache line's start, or on a large page's start for large streams.
float* SParticleStreams::AllocateFloats(std::size_t count) {
  // aligned_alloc wants a size that is a multiple of the alignment: 100 floats are 400 bytes and
  // become 448, while 600000 floats are 2400000 bytes and become two large pages.
  const std::size_t bytes = count * sizeof(float);
  const std::size_t align = bytes >= kHugePage ? kHugePage : 64;
  const std::size_t size = (bytes + align - 1) / align * align;
  void* p = std::aligned_alloc(align, size);
  if (!p) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Asked for before the memset, since the first write is what brings the pages in. The result is
  // ignored because it is only a hint and ordinary pages work too.
  if (align == kHugePage) madvise(p, size, MADV_HUGEPAGE);
#endif
  std::memset(p, 0, size);
  return static_cast<float*>(p);
}

// Memory from aligned_alloc has to go back through free; the default delete[] of unique_ptr would
// not match it.
void SParticleStreams::SFree::operator()(void* p) const { std::free(p); }

// Empties all slots but keeps the memory, so a later Reserve of the same size costs nothing. The
// three float parts are contiguous, so one fill from mHot covers them.
void SParticleStreams::Clear() {
  if (mHot) std::fill_n(mHot, kFloatFields * mSlots, 0.0f);
  if (mInts) std::fill_n(mInts.get(), kIntFields * mSlots, 0);
  Share();
}

// Only flags and the used count change. Values in the separate parts stay in memory but are no
// longer read, so slots still in use would take on the shared look and constants. The next Load
// chooses new shared values.
void SParticleStreams::Share() {
  mLookShared = mConstantsShared = true;
  mSharedSet = false;
  mUsed = 0;
}

void SParticleStreams::Unshare(EPart part) {
  if (part == kConstants) Unshare(kLook);  // the frame resets the look from the constants
  // A reference, so that clearing it below changes the member itself.
  bool& shared = part == kLook ? mLookShared : mConstantsShared;
  if (!shared) return;
  shared = false;
  // Every group that may hold a particle takes the shared values.
  const float* from = part == kLook ? mSharedLook : mSharedConstants;
  float* to = part == kLook ? mLook : mConstants;
  const std::size_t size = (part == kLook ? kLookFields : kConstantsFields) * kGroup;
  // Rounded up to include a partly filled last group: with groups of 16, 17 used slots need 2
  // copies. Later groups are not filled; Load writes its own lane there.
  for (std::size_t g = 0; g < (mUsed + kGroup - 1) / kGroup; ++g) std::copy_n(from, size, to + g * size);
}

// first should be the start of a group: the float pointers are rounded down to a group, while the
// integer pointers start exactly at first.
SStreamsView SParticleStreams::View(std::size_t first, std::size_t count) {
  const std::size_t group = first / kGroup;
  SStreamsView v;
  v.hot = mHot + group * kGroup * kHotFields;
  // A stride of 0 makes each group read the same shared block. A step that writes look or
  // constants needs that part unshared before the view is taken, or its write reaches all slots.
  // Views also go stale when Reserve moves the arrays.
  v.lookStride = mLookShared ? 0 : kGroup * kLookFields;
  v.look = mLookShared ? mSharedLook : mLook + group * v.lookStride;
  v.constantsStride = mConstantsShared ? 0 : kGroup * kConstantsFields;
  v.constants = mConstantsShared ? mSharedConstants : mConstants + group * v.constantsStride;
  v.state = mState + first;
  v.cadr = mCadr + first;
  v.cadrOffset = mCadrOffset + first;
  v.slots = count;
  return v;
}

// Finds a field by group, then field, then lane: with groups of 16, slot 20 is lane 4 of group 1.
// The order of EField decides the part, hot first, then look, then constants.
float SParticleStreams::At(EField f, std::size_t slot) const {
  const std::size_t group = slot / kGroup, lane = slot % kGroup;
  if (f < kLookFirst) return mHot[(group * kHotFields + f) * kGroup + lane];
  if (f < kConstantsFirst) {
    const std::size_t k = (f - kLookFirst) * kGroup + lane;
    return mLookShared ? mSharedLook[k] : mLook[group * kGroup * kLookFields + k];
  }
  const std::size_t k = (f - kConstantsFirst) * kGroup + lane;
  return mConstantsShared ? mSharedConstants[k] : mConstants[group * kGroup * kConstantsFields + k];
}

// Returns a reference that may be written, so asking for a look or constants field ends the
// sharing even if the caller only reads. Reads that should keep it need the const form.
float& SParticleStreams::At(EField f, std::size_t slot) {
  const std::size_t group = slot / kGroup, lane = slot % kGroup;
  if (f < kLookFirst) return mHot[(group * kHotFields + f) * kGroup + lane];
  // Written only where the part has its own place.
  if (f < kConstantsFirst) {
    Unshare(kLook);
    return mLook[group * kGroup * kLookFields + (f - kLookFirst) * kGroup + lane];
  }
  Unshare(kConstants);
  return mConstants[group * kGroup * kConstantsFields + (f - kConstantsFirst) * kGroup + lane];
}

// Copies one slot over another. The source keeps its contents and its state, so the caller has to
// free it if the particle is meant to exist once.
void SParticleStreams::Move(std::size_t from, std::size_t to) {
  auto copy = [](const float* a, float* b, std::size_t fields) {
    // Fields of one slot lie kGroup floats apart, since the lanes of a group are side by side.
    for (std::size_t f = 0; f < fields; ++f) b[f * kGroup] = a[f * kGroup];
  };
  copy(Lane(mHot, kHotFields, from), Lane(mHot, kHotFields, to), kHotFields);
  // A shared part needs no copy, as both slots read the same values.
  if (!mLookShared) copy(Lane(mLook, kLookFields, from), Lane(mLook, kLookFields, to), kLookFields);
  if (!mConstantsShared)
    copy(Lane(mConstants, kConstantsFields, from), Lane(mConstants, kConstantsFields, to), kConstantsFields);
  for (int32_t* field : {mState, mCadr, mCadrOffset, mSmoothing, mRecord}) field[to] = field[from];
}

namespace {
// The same bits: a shared part keeps the signs of zeros and NaN payloads a particle was given.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A particle's fields of the constants part, in their order.
struct SConstants {
  float v[SParticleStreams::kConstantsFields];
};
// The order must be that of the constants in EField: Load writes these by position, while Store
// reads them back by name.
SConstants ConstantsOf(const CParticle& p) {
  return {{p.mBaseScale.x, p.mBaseScale.y, p.mBaseScale.z, p.mImpulse.x, p.mImpulse.y, p.mImpulse.z,
           p.mBaseOpacityNormal, p.mBaseOpacityOverlay, p.mRotationRate, p.mResistance}};
}
}  // namespace

// Looking at lane 0 is enough because SetSharedValues fills all lanes of a field alike. A scale of
// -0 differs from 0 here, as bits are compared.
bool SParticleStreams::SameLook(const CParticle& p) const {
  const float* s = mSharedLook;
  return Same(s[0 * kGroup], p.mScale.x) && Same(s[1 * kGroup], p.mScale.y) && Same(s[2 * kGroup], p.mScale.z);
}

bool SParticleStreams::SameConstants(const CParticle& p) const {
  const SConstants c = ConstantsOf(p);
  const float* values = c.v;
  for (std::size_t f = 0; f < kConstantsFields; ++f)
    if (!Same(mSharedConstants[f * kGroup], values[f])) return false;
  return true;
}

void SParticleStreams::SetSharedValues(const CParticle& p) {
  const float look[kLookFields] = {p.mScale.x, p.mScale.y, p.mScale.z};
  const SConstants c = ConstantsOf(p);
  const float* constants = c.v;
  // Each value is repeated over a full group, so a shared block can be read exactly like a group
  // of the separate part.
  for (std::size_t f = 0; f < kLookFields; ++f) std::fill_n(mSharedLook + f * kGroup, kGroup, look[f]);
  for (std::size_t f = 0; f < kConstantsFields; ++f) std::fill_n(mSharedConstants + f * kGroup, kGroup, constants[f]);
  mSharedSet = true;
}

// Writes a particle into slot i, which must lie within the reserved slots. mRecord is not set
// here, although Store takes the particle's index from it, so it has to be filled separately.
void SParticleStreams::Load(std::size_t i, const CParticle& p) {
  // Raised before any Unshare, so that the groups filled there include the one of this slot.
  mUsed = std::max(mUsed, i + 1);
  // The first particle after Share supplies the shared values, and later ones are compared with
  // it.
  if (!mSharedSet) SetSharedValues(p);
  // One differing particle ends sharing for the whole pool until the next Share. This may also
  // unshare the look, in which case the look is written below without a comparison.
  if (mConstantsShared && !SameConstants(p)) Unshare(kConstants);
  if (!mConstantsShared) {
    const SConstants c = ConstantsOf(p);
    float* lane = Lane(mConstants, kConstantsFields, i);
    for (std::size_t f = 0; f < kConstantsFields; ++f) lane[f * kGroup] = c.v[f];
  }
  if (mLookShared && !SameLook(p)) Unshare(kLook);
  if (!mLookShared) {
    float* lane = Lane(mLook, kLookFields, i);
    lane[(kScaleX - kLookFirst) * kGroup] = p.mScale.x;
    lane[(kScaleY - kLookFirst) * kGroup] = p.mScale.y;
    lane[(kScaleZ - kLookFirst) * kGroup] = p.mScale.z;
  }
  float* hot = Lane(mHot, kHotFields, i);
  // Hot fields come first in EField, so the enum value serves directly as the field's position.
  auto put = [hot](EField f, float x) { hot[f * kGroup] = x; };
  put(kColorR, p.mColor.mRed);
  put(kColorG, p.mColor.mGreen);
  put(kColorB, p.mColor.mBlue);
  put(kPositionX, p.mPosition.x);
  put(kPositionY, p.mPosition.y);
  put(kPositionZ, p.mPosition.z);
  put(kSpeedX, p.mSpeed.x);
  put(kSpeedY, p.mSpeed.y);
  put(kSpeedZ, p.mSpeed.z);
  put(kDirectionX, p.mDirection.x);
  put(kDirectionY, p.mDirection.y);
  put(kDirectionZ, p.mDirection.z);
  put(kResistanceForceX, p.mResistanceForce.x);
  put(kResistanceForceY, p.mResistanceForce.y);
  put(kResistanceForceZ, p.mResistanceForce.z);
  put(kOpacityNormal, p.mOpacityNormal);
  put(kOpacityOverlay, p.mOpacityOverlay);
  put(kRotation, p.mRotation);
  put(kAge, p.mAge);
  put(kLifeTime, p.mLifeTime);
  mSmoothing[i] = p.mSmoothing ? 1 : 0;
  mCadr[i] = p.mCadr;
  mCadrOffset[i] = p.mCadrOffset;
  mState[i] = p.mIsLive ? kSlotLive : kSlotFree;
}

// The reverse of Load, with the index taken from mRecord. It does not change sharing, and any
// state other than kSlotLive comes back as not live.
void SParticleStreams::Store(std::size_t i, CParticle& p) const {
  p.mIndex = mRecord[i];
  const float* hot = Lane(mHot, kHotFields, i);
  auto get = [hot](EField f) { return hot[f * kGroup]; };
  p.mColor = {get(kColorR), get(kColorG), get(kColorB)};
  p.mPosition = {get(kPositionX), get(kPositionY), get(kPositionZ)};
  p.mSpeed = {get(kSpeedX), get(kSpeedY), get(kSpeedZ)};
  p.mDirection = {get(kDirectionX), get(kDirectionY), get(kDirectionZ)};
  p.mResistanceForce = {get(kResistanceForceX), get(kResistanceForceY), get(kResistanceForceZ)};
  p.mOpacityNormal = get(kOpacityNormal);
  p.mOpacityOverlay = get(kOpacityOverlay);
  p.mRotation = get(kRotation);
  p.mAge = get(kAge);
  p.mLifeTime = get(kLifeTime);
  // A shared block holds a single group, so only the lane part of the slot number is used to index
  // it.
  const float* look = mLookShared ? mSharedLook + i % kGroup : Lane(mLook, kLookFields, i);
  p.mScale = {look[0 * kGroup], look[1 * kGroup], look[2 * kGroup]};
  const float* c = mConstantsShared ? mSharedConstants + i % kGroup : Lane(mConstants, kConstantsFields, i);
  auto constant = [c](EField f) { return c[(f - kConstantsFirst) * kGroup]; };
  p.mBaseScale = {constant(kBaseScaleX), constant(kBaseScaleY), constant(kBaseScaleZ)};
  p.mImpulse = {constant(kImpulseX), constant(kImpulseY), constant(kImpulseZ)};
  p.mBaseOpacityNormal = constant(kBaseOpacityNormal);
  p.mBaseOpacityOverlay = constant(kBaseOpacityOverlay);
  p.mRotationRate = constant(kRotationRate);
  p.mResistance = constant(kResistance);
  p.mSmoothing = mSmoothing[i] != 0;
  p.mCadr = mCadr[i];
  p.mCadrOffset = mCadrOffset[i];
  p.mIsLive = mState[i] == kSlotLive;
}

CParticle::~CParticle() = default;

int CParticleTexture::Update(float dt, int) {
  Step(dt);
  return 0;
}
// Draws nothing by itself.
int CParticleTexture::Render() { return 0; }

int CParticleModel::Update(float dt, int) {
  Step(dt);
  return 0;
}

int CParticleModel::Render() {
  if (!mModel) return 0;
  // FillModelParticles gives one model to many particles, so place and alpha are set again before
  // each draw; otherwise the previous particle's values would remain.
  mModel->Place(mPosition, mScale, 0, mRotation, 0, !mSmoothing);
  if (mOpacityNormal > 0.01f) {
    mModel->SetAlpha(mOpacityNormal);
    mModel->Render();
  }
  // Overlay is a second pass over the same model with its own alpha. Either pass is left out at an
  // opacity of 0.01 or less, so a particle may be drawn twice, once or not at all.
  if (mOpacityOverlay > 0.01f) {
    mModel->SetAlpha(mOpacityOverlay);
    mModel->RenderAsOverlay(mOpacityOverlay);
  }
  return 0;
}

namespace {
// Takes a pool's particles from the budget every live pool shares: all of them when they fit, else what is
// left (the pool is then smaller than asked, and says so).
std::size_t TakeFromBudget(std::size_t count) {
  // All or nothing at first; if that fails, the remainder is tried. A request for 500 with 200
  // left is granted 200, and 0 when the second attempt fails too.
  if (qivgame::TakeParticles(count)) return count;
  const std::size_t left = qivgame::ParticlesLeft();
  const std::size_t granted = left > 0 && qivgame::TakeParticles(left) ? left : 0;
  // Counts are printed as int, so the requested one is capped at the largest int before the cast.
  QIV_WARN(L"ParticleCollection: a pool of %i particles gets %i; the particles of all live effects are held to %i.",
           static_cast<int>(std::min<std::size_t>(count, 2147483647)), static_cast<int>(granted),
           static_cast<int>(qivgame::GetParticleBudget()));
  return granted;
}
}  // namespace

// mCount is what was granted, not what was asked for. The budget is held from here on, while
// storage waits for Load.
ParticleCollection::ParticleCollection(qivgame::CGameCore* core, std::size_t count)
    : mGameCore(core), mCount(TakeFromBudget(count)) {}

// Returns exactly the granted number, so the common budget stays balanced.
ParticleCollection::~ParticleCollection() { qivgame::ReturnParticles(mCount); }

// Reserves room only; particles come from the Fill methods or AddParticle. Calling it again on a
// filled pool does nothing.
void ParticleCollection::Load() {
  if (mCount > 0 && mParticles.empty()) {
    mParticles.reserve(mCount);
    mFreeIndices.reserve(mCount);
    mStreams.Reserve(SParticleStreams::SlotsFor(mCount));
  }
}

// Drops the particles but keeps mCount and its share of the budget, so Load and a Fill can follow.
// Pointers to particles kept elsewhere must not be used afterwards.
void ParticleCollection::UnLoad() {
  mParticles.clear();
  mFreeIndices.clear();
  mTextureBlocks.clear();
  mModelBlocks.clear();
  mSingles.clear();
  mStreams.Clear();
}

void ParticleCollection::ResizeCollection(std::size_t count) {
  UnLoad();
  // The old share goes back before the new one is taken, so it counts towards the request: a pool
  // of 300 with 100 left can grow to 400. The pool is empty afterwards and has to be filled again.
  qivgame::ReturnParticles(mCount);
  mCount = TakeFromBudget(count);
  Load();
}

// The index is the particle's position in mParticles, so it is read before the push. A new
// particle starts out listed as free.
void ParticleCollection::Append(CParticle* particle) {
  particle->mIndex = static_cast<int>(mParticles.size());
  mFreeIndices.push_back(particle->mIndex);
  mParticles.push_back(particle);
  // Grows only when a pool is filled past what Load reserved.
  const std::size_t slots = SParticleStreams::SlotsFor(mParticles.size());
  // At least doubling keeps the number of copies low when particles are added one at a time.
  if (slots > mStreams.Slots()) mStreams.Reserve(std::max(slots, 2 * mStreams.Slots()));
}

// A null pointer is ignored. No check is made against mCount, so single particles can take the
// pool past its granted size.
void ParticleCollection::AddParticle(CParticle* particle) {
  if (!particle) return;
  mSingles.emplace_back(particle);
  Append(particle);
}

void ParticleCollection::FillTextureParticles() {
  // Tops the pool up to mCount, counting particles added earlier: 100 with 30 present makes 70.
  // The test avoids unsigned wraparound when there are already more than mCount.
  const std::size_t n = mCount > mParticles.size() ? mCount - mParticles.size() : 0;
  if (n == 0) return;
  mTextureBlocks.push_back(std::make_unique<CParticleTexture[]>(n));
  // Each block is a separate heap array, so these addresses stay valid when mTextureBlocks itself
  // grows.
  for (std::size_t i = 0; i < n; ++i) Append(&mTextureBlocks.back()[i]);
}

// Fills up like FillTextureParticles. All new particles point to the same model, which must
// outlive their drawing; with a null model their Render does nothing.
void ParticleCollection::FillModelParticles(IParticleModel* model) {
  const std::size_t n = mCount > mParticles.size() ? mCount - mParticles.size() : 0;
  if (n == 0) return;
  mModelBlocks.push_back(std::make_unique<CParticleModel[]>(n));
  for (std::size_t i = 0; i < n; ++i) {
    mModelBlocks.back()[i].mModel = model;
    Append(&mModelBlocks.back()[i]);
  }
}

}  // namespace Flickerix
