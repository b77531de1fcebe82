/*
 * Checks the particle pool as a last-in, first-out stack of free particles, and the physics step
 * of a single particle. The pool tests load a collection, fill it one by one or as a block, then
 * pop free particles, with nullptr once none is left. The step tests set fields on a lone
 * particle, call Update once and compare with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "flickerix/Particle.h"

using namespace Flickerix;

TEST(ParticlePool, ReleasesTheLastFreedParticleFirst) {
  ParticleCollection pool(nullptr, 3);
  pool.Load();
  auto* a = new CParticleTexture;
  auto* b = new CParticleTexture;
  auto* c = new CParticleTexture;
  for (CParticle* p : {static_cast<CParticle*>(a), static_cast<CParticle*>(b), static_cast<CParticle*>(c)}) {
    ASSERT_TRUE(pool.IsAddParticle());
    pool.AddParticle(p);
  }
  EXPECT_FALSE(pool.IsAddParticle());
  EXPECT_EQ(a->mIndex, 0);
  EXPECT_EQ(c->mIndex, 2);
  EXPECT_EQ(pool.PopFreeParticle(), c);
  EXPECT_EQ(pool.PopFreeParticle(), b);
  EXPECT_EQ(pool.PopFreeParticle(), a);
  EXPECT_EQ(pool.PopFreeParticle(), nullptr);
  pool.PushFreeParticle(b);
  EXPECT_EQ(pool.PopFreeParticle(), b);
}

TEST(ParticlePool, ResizedToZeroHoldsNothing) {
  ParticleCollection pool(nullptr, 5);
  pool.Load();
  pool.FillTextureParticles();
  EXPECT_EQ(pool.Size(), 5u);
  pool.ResizeCollection(0);
  EXPECT_FALSE(pool.IsAddParticle());
  EXPECT_EQ(pool.PopFreeParticle(), nullptr);
  EXPECT_EQ(pool.Count(), 0);
}

TEST(ParticlePool, BlockFillKeepsTheStackOrder) {
  ParticleCollection pool(nullptr, 4);
  pool.Load();
  pool.FillTextureParticles();
  EXPECT_EQ(pool.PopFreeParticle()->mIndex, 3);
  EXPECT_EQ(pool.PopFreeParticle()->mIndex, 2);
}

TEST(Particle, PhysicsStepAppliesQuadraticDrag) {
  CParticleTexture p;
  p.mSpeed = {3, 0, 4};
  p.mResistance = 0.1f;
  // The speed's length is 5, so the drag is -0.1 * 5 * (3, 0, 4) = (-1.5, 0, -2). A step of 0.1
  // slows it to (2.85, 0, 3.8), and the position moves by that new speed.
  p.Update(0.1f, 0);
  EXPECT_NEAR(p.mResistanceForce.x, -1.5f, 1e-6);
  EXPECT_NEAR(p.mResistanceForce.z, -2.0f, 1e-6);
  EXPECT_NEAR(p.mSpeed.x, 2.85f, 1e-6);
  EXPECT_NEAR(p.mSpeed.z, 3.8f, 1e-6);
  EXPECT_NEAR(p.mPosition.x, 0.285f, 1e-6);
  EXPECT_NEAR(p.mPosition.z, 0.38f, 1e-6);
  EXPECT_FLOAT_EQ(p.mAge, 0.1f);
  EXPECT_EQ(p.mDirection, (qivmath::Vec3{3, 0, 4}));
}

TEST(Particle, ZeroSpeedKeepsThePreviousDirection) {
  CParticleTexture p;
  p.mDirection = {1, 0, 0};
  p.mImpulse = {0, 0, 10};
  p.mRotationRate = 2;
  p.Update(0.5f, 0);
  // The direction comes from the speed before the step, which is zero here, so the 5 gained from
  // the impulse does not turn it yet.
  EXPECT_EQ(p.mDirection, (qivmath::Vec3{1, 0, 0}));
  EXPECT_FLOAT_EQ(p.mSpeed.z, 5);
  EXPECT_FLOAT_EQ(p.mPosition.z, 2.5f);
  EXPECT_FLOAT_EQ(p.mRotation, 1);
}
