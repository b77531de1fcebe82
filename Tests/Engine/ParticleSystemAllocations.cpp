// The engine particle system allocates nothing per frame once its pool and emitters exist: sparkles switched
// on and off as a scene does it, particles born and dying, the vertices of every frame written. Its own test
// program, because it counts every heap allocation with a replaced operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../AllocationCounter.h"
#include "GameTestSupport.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"

TEST(ParticleSystemAllocations, NoneInASteadyFrame) {
  gametest::CGameFixture f;
  ASSERT_EQ(f.mCore.GetParticleStateManager()->LoadFromXml(L"particles.xml"), 1);
  qivgame::CParticleSystem system(&f.mCore);
  ASSERT_EQ(system.Init(1000), 1);
  int ids[12];
  for (int i = 0; i < 12; ++i) {
    qivgame::CBaseParamInitEmiter block;
    block.mName = i % 3 == 0 ? L"dust" : L"part_find_sel";
    block.mPosition = {i * 40.0f - 200, 90, 0};
    block.mRect = qivgame::SEmiterRect(-16, -16, 16, 16);
    block.mArea = qivgame::EA_RECT;
    block.mLoop = 1;
    ids[i] = system.AddEmiter(block, 0.0f);
    ASSERT_GE(ids[i], 0);
  }
  auto frame = [&](int n) {
    // Sparkles go on and off at staggered frames, as a scene's sparkle timers switch them.
    for (int i = 0; i < 12; ++i) {
      if ((n + i * 7) % 90 == 0) system.SetEmiterState(ids[i], qivgame::ES_EMIT, 0);
      if ((n + i * 7) % 90 == 45) system.SetEmiterState(ids[i], qivgame::ES_IDLE, 0);
    }
    system.Update(1.0f / 60, nullptr);
    system.Render();
  };
  for (int n = 0; n < 240; ++n) frame(n);  // warm up
  ASSERT_GT(system.GetParticleCount(), 0);

  ASSERT_GT(gAllocations, 0u);  // the counting operator new is the one in use
  const std::size_t before = gAllocations;
  int most = 0;
  for (int n = 240; n < 840; ++n) {
    frame(n);
    most = std::max(most, system.GetParticleCount());
  }
  const std::size_t allocations = gAllocations - before;
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(most, 20);  // the frames did have work
}
