// Figures of the engine's particle system (qivgame::CParticleSystem), frames of 1/60 s:
//   BM_SystemUpdate/emitters:<n>   simulation of a 1000-particle pool kept full by n looping emitters
//   BM_SystemRender/emitters:<n>   the vertices of the same pool written (no render-system frame)
//   BM_SystemFrame/emitters:<n>    update and render inside a headless render-system frame, its draws recorded
// n (1, 4 or 16) splits the same 1000 particles among that many emitters, so "live" is 1000 in every row: the
// rows show what the emitters' count costs, not the pool's size (FlickerixBench's BM_Pool varies that).
// ns_per_particle is the time per live particle and frame; allocs_per_frame the heap allocations per frame
// (counted by the replaced operator new below): the particle system's own are none, what BM_SystemFrame
// shows beyond that is the render system's recording of each draw.
#include <benchmark/benchmark.h>

#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleSystem.h"

#include "../AllocationCounter.h"

namespace {

constexpr float kDt = 1.0f / 60;

qivgame::CGameCore& Core() {
  static qivgame::CGameCore* core = [] {
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    auto* c = new qivgame::CGameCore();
    qivcore::SDevInitParams params;
    params.mWidth = 1024;
    params.mHeight = 768;
    (void)c->GetRender()->Init(nullptr, params);
    // What the game's render settings file gives the particles: their setting and vertex layout.
    qivcore::SRenderSeting seting;
    seting.mName = L"MT_PARTICLE";
    seting.mBlend = true;
    seting.mZEnable = false;
    seting.mLighting = false;
    c->GetRender()->GetRenderSetingsManager().AddSeting(seting);
    qivcore::SVertexDeclaration declaration;
    declaration.mName = L"XYZDiffuseTex1";
    declaration.mElements = {{0, 0, qivcore::EDeclType::Float3, qivcore::EDeclUsage::Position, 0},
                             {0, 12, qivcore::EDeclType::Color, qivcore::EDeclUsage::Color, 0},
                             {0, 16, qivcore::EDeclType::Float2, qivcore::EDeclUsage::TexCoord, 0}};
    c->GetRender()->GetRenderSetingsManager().AddDeclaration(declaration);
    return c;
  }();
  return *core;
}

// A pool of 1000 kept full: particles live 1 s, moving, turning, fading and changing size and colour.
void Fill(qivgame::CParticleSystem& system, int emitters) {
  (void)system.Init(1000);
  qivgame::SEmiterParams p;
  p.mRate = 3000.0f / emitters;
  p.mLife = 1;
  p.mLifeSpread = 0.2f;
  p.mSize = 8;
  p.mSizeEnd = 20;
  p.mSpeed = 40;
  p.mSpread = 6.28f;
  p.mGravity = {0, 0, -30};
  p.mDrag = 0.5f;
  p.mSpin = 2;
  p.mColorEnd = 0x00FF8040;
  p.mMaxParticles = 1000;
  for (int i = 0; i < emitters; ++i) {
    qivgame::CBaseParamInitEmiter block;
    block.mName = L"bench";
    block.mPosition = {i * 20.0f - 200, 50, 0};
    block.mRect = qivgame::SEmiterRect(-40, -40, 40, 40);
    block.mArea = qivgame::EA_RECT;
    block.mLoop = 1;
    block.mSeed = i;
    system.AddEmiter(block, 1.0f, p);
  }
  for (int i = 0; i < 120; ++i) system.Update(kDt, nullptr);
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
  qivgame::CParticleSystem system(&Core());
  Fill(system, static_cast<int>(state.range(0)));
  std::size_t particles = 0;
  const std::size_t before = gAllocations;
  for (auto _ : state) {
    particles += static_cast<std::size_t>(system.GetParticleCount());
    step(system);
  }
  state.SetItemsProcessed(static_cast<int64_t>(particles));
  state.counters["live"] = system.GetParticleCount();
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
}

void BM_SystemUpdate(benchmark::State& state) {
  Run(state, [](qivgame::CParticleSystem& s) { s.Update(kDt, nullptr); });
}
void BM_SystemRender(benchmark::State& state) {
  Run(state, [](qivgame::CParticleSystem& s) { s.Render(); });
}
void BM_SystemFrame(benchmark::State& state) {
  qivcore::CRenderSystem* render = Core().GetRender();
  Run(state, [render](qivgame::CParticleSystem& s) {
    s.Update(kDt, nullptr);
    (void)render->Clear();
    (void)render->Begin();
    s.Render();
    (void)render->End();
  });
}

}  // namespace

BENCHMARK(BM_SystemUpdate)->ArgName("emitters")->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_SystemRender)->ArgName("emitters")->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_SystemFrame)->ArgName("emitters")->Arg(1)->Arg(4)->Arg(16);
BENCHMARK_MAIN();
