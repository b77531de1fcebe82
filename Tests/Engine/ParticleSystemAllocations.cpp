// The engine particle system allocates nothing per frame once its pool and emitters exist: sparkles switched
// on and off as a scene does it, particles born and dying, the vertices of every frame written, and drawn by
// the headless render system (the frame trace, which writes text, is off). Its own test program, because it
// counts every heap allocation with a replaced operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../AllocationCounter.h"
#include "GameTestSupport.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"

// Frames of twelve sparkle and dust emitters; `draw`: inside frames of the headless render system, which then
// draws and records every emitter with its texture.
void RunSteadyFrames(bool draw) {
  gametest::CGameFixture f;
  ASSERT_EQ(f.mCore.GetParticleStateManager()->LoadFromXml(L"particles.xml"), 1);
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  if (draw) {
    qivcore::SDevInitParams params;
    params.mWidth = 800;
    params.mHeight = 600;
    ASSERT_GE(render->Init(nullptr, params), 0);
    ASSERT_GT(render->GetRenderSetingsManager().LoadSetingsFromXml(
                  qivcore::FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/BaseSetings.xml"), 0), 0);
  }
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
    if (draw) {
      (void)render->Clear();
      (void)render->Begin();
    }
    system.Render();
    if (draw) (void)render->End();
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
  if (draw) {
    EXPECT_FALSE(render->GetLastFrameDraws().empty());
  }
}

TEST(ParticleSystemAllocations, NoneInASteadyFrame) { RunSteadyFrames(false); }
TEST(ParticleSystemAllocations, NoneInASteadyFrameDrawnOnTheHeadlessDevice) { RunSteadyFrames(true); }
