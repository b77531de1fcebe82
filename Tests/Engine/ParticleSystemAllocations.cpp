// The engine particle system allocates nothing per frame once its pool and emitters exist: sparkles switched
// on and off as a scene does it, particles born and dying, the vertices of every frame written, and drawn by
// the headless render system (the frame trace, which writes text, is off); and neither does a traced frame of
// texts. Its own test program, because it counts every heap allocation with a replaced operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../AllocationCounter.h"
#include "EngineFixture.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"

// Frames of twelve sparkle and dust emitters; `draw`: inside frames of the headless render system, which then
// draws and records every emitter with its texture.
void RunSteadyFrames(bool draw) {
  gametest::CGameFixture f;
  ASSERT_EQ(f.mCore.GetParticleStateManager()->LoadFromXml(L"particles.xml"), 1);
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  if (draw) {
    ASSERT_TRUE(testsupport::StartRenderDevice(
        *render, 800, 600, qivcore::FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/BaseSetings.xml"), 0));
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

// A steady frame of texts drawn on the headless device with the frame trace on allocates nothing: the
// render system breaks and lays out the texts into buffers it keeps, the device and the trace keep their
// records and lists from frame to frame.
TEST(FrameAllocations, NoneInATracedFrameOfTexts) {
  gametest::CGameFixture f;
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
  qivcore::CFont font;
  ASSERT_EQ(render->CreateFontW(font, L"NoSuchFont", 20), 1);  // the default font
  const std::string trace = ::testing::TempDir() + "/allocations-trace.jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  const std::wstring texts[] = {L"A lantern, a rope and a long way round the lake", L"Ключ", L"Key \"quoted\"\n2"};
  auto frame = [&](uint64_t n) {
    (void)render->Clear();
    (void)render->Begin();
    for (const std::wstring& text : texts)
      (void)render->DrawTextBox(font, text, -300, 200, 160, 100, 0xFFFFFFFFu, qivcore::TEXT_WORDBREAK);
    qivcore::TraceEvent("sound_start", L"amb_lake", L"group 1");
    (void)render->End();
    qivcore::TraceEndFrame(n, static_cast<double>(n) / 60);
  };
  for (uint64_t n = 0; n < 10; ++n) frame(n);
  const std::size_t before = gAllocations;
  for (uint64_t n = 10; n < 110; ++n) frame(n);
  EXPECT_EQ(gAllocations - before, 0u);
  EXPECT_EQ(render->GetLastFrameDraws().size(), 3u);
  qivcore::CloseTrace();
  const std::string written = [&] {
    std::FILE* in = std::fopen(trace.c_str(), "r");
    std::string text;
    for (int c; in && (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
    if (in) std::fclose(in);
    return text;
  }();
  EXPECT_NE(written.find("\"text\":\"Key \\\"quoted\\\"\\n2\""), std::string::npos);
  EXPECT_NE(written.find("\"text\":\"Ключ\""), std::string::npos);
  EXPECT_NE(written.find("{\"type\":\"sound_start\",\"name\":\"amb_lake\",\"detail\":\"group 1\"}"), std::string::npos);
}
