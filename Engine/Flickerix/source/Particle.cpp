// Particles and their pool.
#include "flickerix/Particle.h"

#include "flickerix/ParticleDevice.h"

namespace Flickerix {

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
  }
}

void ParticleCollection::UnLoad() {
  mParticles.clear();
  mFreeIndices.clear();
  mTextureBlocks.clear();
  mModelBlocks.clear();
  mSingles.clear();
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
