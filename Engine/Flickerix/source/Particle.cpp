// Particles and their pool.
#include "flickerix/Particle.h"

#include <algorithm>
#include <cstdint>

#include "flickerix/ParticleDevice.h"

namespace Flickerix {

void SParticleStreams::Reserve(std::size_t slots) {
  slots = (slots + kGroup - 1) / kGroup * kGroup;
  if (slots <= mSlots) return;
  // Zeroed: new slots are free. Float groups keep their place; each int array moves to its new start.
  constexpr std::size_t kLine = 64 / sizeof(float);
  static_assert(kGroup * kFloatFields % kLine == 0);
  auto floats = std::make_unique<float[]>(kFloatFields * slots + kLine);
  const auto address = reinterpret_cast<std::uintptr_t>(floats.get());
  float* const base = floats.get() + (kLine - address / sizeof(float) % kLine) % kLine;
  auto ints = std::make_unique<int32_t[]>(kIntFields * slots);
  if (mBase) std::copy_n(mBase, kFloatFields * mSlots, base);
  int32_t* const old[] = {mState, mCadr, mCadrOffset, mSmoothing, mRecord};
  int32_t** const fields[] = {&mState, &mCadr, &mCadrOffset, &mSmoothing, &mRecord};
  for (std::size_t k = 0; k < kIntFields; ++k) {
    *fields[k] = ints.get() + k * slots;
    std::copy_n(old[k], mSlots, *fields[k]);
  }
  mFloats = std::move(floats);
  mBase = base;
  mInts = std::move(ints);
  mSlots = slots;
}

void SParticleStreams::Clear() {
  if (mBase) std::fill_n(mBase, kFloatFields * mSlots, 0.0f);
  std::fill_n(mInts.get(), kIntFields * mSlots, 0);
}

void SParticleStreams::Move(std::size_t from, std::size_t to) {
  const float* a = Group(from);
  float* b = Group(to);
  for (std::size_t f = 0; f < kFloatFields; ++f) b[f * kGroup] = a[f * kGroup];
  for (int32_t* field : {mState, mCadr, mCadrOffset, mSmoothing, mRecord}) field[to] = field[from];
}

void SParticleStreams::Load(std::size_t i, const CParticle& p) {
  At(kColorR, i) = p.mColor.mRed;
  At(kColorG, i) = p.mColor.mGreen;
  At(kColorB, i) = p.mColor.mBlue;
  At(kPositionX, i) = p.mPosition.x;
  At(kPositionY, i) = p.mPosition.y;
  At(kPositionZ, i) = p.mPosition.z;
  At(kScaleX, i) = p.mScale.x;
  At(kScaleY, i) = p.mScale.y;
  At(kScaleZ, i) = p.mScale.z;
  At(kBaseScaleX, i) = p.mBaseScale.x;
  At(kBaseScaleY, i) = p.mBaseScale.y;
  At(kBaseScaleZ, i) = p.mBaseScale.z;
  At(kImpulseX, i) = p.mImpulse.x;
  At(kImpulseY, i) = p.mImpulse.y;
  At(kImpulseZ, i) = p.mImpulse.z;
  At(kSpeedX, i) = p.mSpeed.x;
  At(kSpeedY, i) = p.mSpeed.y;
  At(kSpeedZ, i) = p.mSpeed.z;
  At(kDirectionX, i) = p.mDirection.x;
  At(kDirectionY, i) = p.mDirection.y;
  At(kDirectionZ, i) = p.mDirection.z;
  At(kResistanceForceX, i) = p.mResistanceForce.x;
  At(kResistanceForceY, i) = p.mResistanceForce.y;
  At(kResistanceForceZ, i) = p.mResistanceForce.z;
  At(kOpacityNormal, i) = p.mOpacityNormal;
  At(kOpacityOverlay, i) = p.mOpacityOverlay;
  At(kBaseOpacityNormal, i) = p.mBaseOpacityNormal;
  At(kBaseOpacityOverlay, i) = p.mBaseOpacityOverlay;
  At(kRotation, i) = p.mRotation;
  At(kRotationRate, i) = p.mRotationRate;
  At(kResistance, i) = p.mResistance;
  At(kAge, i) = p.mAge;
  At(kLifeTime, i) = p.mLifeTime;
  mSmoothing[i] = p.mSmoothing ? 1 : 0;
  mCadr[i] = p.mCadr;
  mCadrOffset[i] = p.mCadrOffset;
  mState[i] = p.mIsLive ? kSlotLive : kSlotFree;
}

void SParticleStreams::Store(std::size_t i, CParticle& p) const {
  p.mIndex = mRecord[i];
  p.mColor.mRed = At(kColorR, i);
  p.mColor.mGreen = At(kColorG, i);
  p.mColor.mBlue = At(kColorB, i);
  p.mPosition.x = At(kPositionX, i);
  p.mPosition.y = At(kPositionY, i);
  p.mPosition.z = At(kPositionZ, i);
  p.mScale.x = At(kScaleX, i);
  p.mScale.y = At(kScaleY, i);
  p.mScale.z = At(kScaleZ, i);
  p.mBaseScale.x = At(kBaseScaleX, i);
  p.mBaseScale.y = At(kBaseScaleY, i);
  p.mBaseScale.z = At(kBaseScaleZ, i);
  p.mImpulse.x = At(kImpulseX, i);
  p.mImpulse.y = At(kImpulseY, i);
  p.mImpulse.z = At(kImpulseZ, i);
  p.mSpeed.x = At(kSpeedX, i);
  p.mSpeed.y = At(kSpeedY, i);
  p.mSpeed.z = At(kSpeedZ, i);
  p.mDirection.x = At(kDirectionX, i);
  p.mDirection.y = At(kDirectionY, i);
  p.mDirection.z = At(kDirectionZ, i);
  p.mResistanceForce.x = At(kResistanceForceX, i);
  p.mResistanceForce.y = At(kResistanceForceY, i);
  p.mResistanceForce.z = At(kResistanceForceZ, i);
  p.mOpacityNormal = At(kOpacityNormal, i);
  p.mOpacityOverlay = At(kOpacityOverlay, i);
  p.mBaseOpacityNormal = At(kBaseOpacityNormal, i);
  p.mBaseOpacityOverlay = At(kBaseOpacityOverlay, i);
  p.mRotation = At(kRotation, i);
  p.mRotationRate = At(kRotationRate, i);
  p.mResistance = At(kResistance, i);
  p.mAge = At(kAge, i);
  p.mLifeTime = At(kLifeTime, i);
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
int CParticleTexture::Render() { return 0; }

int CParticleModel::Update(float dt, int) {
  Step(dt);
  return 0;
}

int CParticleModel::Render() {
  if (!mModel) return 0;
  mModel->Place(mPosition, mScale, 0, mRotation, 0, !mSmoothing);
  if (mOpacityNormal > 0.01f) {
    mModel->SetAlpha(mOpacityNormal);
    mModel->Render();
  }
  if (mOpacityOverlay > 0.01f) {
    mModel->SetAlpha(mOpacityOverlay);
    mModel->RenderAsOverlay(mOpacityOverlay);
  }
  return 0;
}

ParticleCollection::ParticleCollection(qivgame::CGameCore* core, std::size_t count)
    : mGameCore(core), mCount(count) {}

ParticleCollection::~ParticleCollection() = default;

void ParticleCollection::Load() {
  if (mCount > 0 && mParticles.empty()) {
    mParticles.reserve(mCount);
    mFreeIndices.reserve(mCount);
    mStreams.Reserve(SParticleStreams::SlotsFor(mCount));
  }
}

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
  mCount = count;
  Load();
}

void ParticleCollection::Append(CParticle* particle) {
  particle->mIndex = static_cast<int>(mParticles.size());
  mFreeIndices.push_back(particle->mIndex);
  mParticles.push_back(particle);
  // Grows only when a pool is filled past what Load reserved.
  const std::size_t slots = SParticleStreams::SlotsFor(mParticles.size());
  if (slots > mStreams.Slots()) mStreams.Reserve(std::max(slots, 2 * mStreams.Slots()));
}

void ParticleCollection::AddParticle(CParticle* particle) {
  if (!particle) return;
  mSingles.emplace_back(particle);
  Append(particle);
}

void ParticleCollection::FillTextureParticles() {
  const std::size_t n = mCount > mParticles.size() ? mCount - mParticles.size() : 0;
  if (n == 0) return;
  mTextureBlocks.push_back(std::make_unique<CParticleTexture[]>(n));
  for (std::size_t i = 0; i < n; ++i) Append(&mTextureBlocks.back()[i]);
}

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
