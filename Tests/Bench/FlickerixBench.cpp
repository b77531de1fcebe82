// Figures of the particle library on the built-in (headless) device, fixed seed, frames of 1/60 s:
//   BM_Update/<mix>/<emitters>  simulation only (model particles: no vertex streams)
//   BM_Steady/<mix>/<emitters>  simulation and the vertex streams of texture particles
//   BM_Advance/<mix>/<emitters> simulation only, of particles that outlive the run (no releases): the
//                               particle updates alone
// with 1, 4 or 16 emitters whose 1000-particle pools are kept full, and the modifier mixes "none",
// "typical" (two-point opacity, scale and colour, linear gravity) and "all" (every modifier class).
// items_per_second is particles updated per second; ns_per_particle the time per live particle and frame;
// allocs_per_frame the heap allocations per frame (counted by the replaced operator new below);
// draws_per_emitter the draw calls of one frame's render per texture emitter.
//   BM_Pool/<pool>, BM_PoolQuads/<pool>  one emitter of 1,000, 16,000, 200,000 or 1,000,000 particles kept near
//                               full (a quarter of the pool released per second, lives of 3 to 4 s) with
//                               colour over life, opacity 1 to 0 and linear gravity: simulation only, and
//                               with the vertex streams of texture particles
//   BM_QuadStores/<pool>        the least a frame of BM_PoolQuads/<pool> can take for its quads: the bytes of
//                               the live particles' quads (six vertices of 20 bytes and six colours of 4) stored
//                               as they lie, 16 bytes at a time, nothing computed
// Also: BM_LoadFourEmitters (loading a four-emitter effect folder) and BM_PreWarm (an infinite effect's load).
// With --plain the emitters' passes run four particles at a time, with --lanes8 at most eight, even where the
// processor has wider lanes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../AllocationCounter.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/ParticleEffect.h"
#include "flickerix/Random.h"
#include "qivgame/ParticleBudget.h"


using namespace Flickerix;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kPool = 1000;

enum EMix { kNone = 0, kTypical = 1, kAll = 2 };
const char* const kMixNames[] = {"none", "typical", "all"};

void AddMix(CBasicEmitter& e, EMix mix) {
  ModifierCollection& m = e.Modifiers();
  if (mix == kNone) return;
  m.Add(new COpacityModifier);
  m.Add(new CScaleModifier);
  m.Add(new CColorModifier);
  m.Add(new CLinearGravityModifier);
  if (mix == kTypical) return;
  m.Add(new CColorMergeModifier);
  m.Add(new CColorInterpolatorModifier);
  m.Add(new CColorSplineModifier);
  m.Add(new COpacityInterpolatorModifier);
  m.Add(new COpacityOscillatorModifier);
  m.Add(new COpacitySplineModifier);
  m.Add(new CScaleInterpolatorModifier);
  m.Add(new CScaleOscillatorModifier);
  m.Add(new CScaleMergeModifier);
  m.Add(new CScaleFullSplineModifier);
  m.Add(new CScaleSeparateSplineModifier);
  m.Add(new CRotationModifier);
  m.Add(new CRotationRateModifier);
  m.Add(new CTrajectoryRotationModifier);
  m.Add(new CDampingModifier);
  m.Add(new CRadialForceModifier);
  m.Add(new CRadialGravityModifier);
  m.Add(new CRectangleForceModifier);
  m.Add(new CSingleForceModifier);
  m.Add(new CSpeedClampModifier);
  auto* frames = new CCadrAnimModifier;
  frames->mDeltaTimeCadr = 0.05f;
  frames->mBLoop = true;
  m.Add(frames);
  e.UpdateModifierTextureCadr();
}

// An effect of `emitters` emitters whose pools stay full: particles live 1 s and 3000 are offered per second.
std::unique_ptr<CParticleEffect> SteadyEffect(int emitters, EMix mix, ParticleTypes type, float life = 1.0f) {
  auto fx = std::make_unique<CParticleEffect>(nullptr);
  for (int i = 0; i < emitters; ++i) {
    auto* e = new CBasicEmitter(nullptr, kPool);
    e->mParticleType = type;
    e->mFileName = type == TextureParticleType ? L"Data\\Particles\\Textures\\bird_strip.tga"
                                               : L"Data\\Particles\\Textures\\ring.qivm";
    e->mModelName = L"ring";
    e->mTextureCadr = 8;
    e->mParticleLiveTime = {life, 0.2f};
    e->mParticlesPerTick = {50, 0};
    e->mTicksPerSecond = 60;
    e->mReleaseSpeed = {10, 0, 10, 60, 0, 20, 3.14f};
    e->mReleaseMaskColor = {{1, 1, 1}, {0, 0, 0}};
    e->mReleaseOpacityOverlay = {0.3f, 0};
    e->mOffsetStartPosition = {50, 0, 50};
    e->InitializeParticlesBuffer(kResourceAll);
    AddMix(*e, mix);
    fx->AddEmitter(e);
  }
  SeedRandom(42);  // emitter constructors seed with the time
  for (int i = 0; i < 120; ++i) fx->Update(kDt, nullptr);
  return fx;
}

// One emitter of `pool` particles kept near full: a quarter of the pool is released per second and lives
// 3 to 4 s (about seven eighths of the pool live), with colour over life, opacity 1 to 0 and linear gravity.
std::unique_ptr<CParticleEffect> PoolEffect(int pool, ParticleTypes type) {
  auto fx = std::make_unique<CParticleEffect>(nullptr);
  auto* e = new CBasicEmitter(nullptr, pool);
  e->mParticleType = type;
  e->mFileName = type == TextureParticleType ? L"Data\\Particles\\Textures\\bird_strip.tga"
                                             : L"Data\\Particles\\Textures\\ring.qivm";
  e->mModelName = L"ring";
  e->mParticleLiveTime = {3.5f, 0.5f};
  e->mTicksPerSecond = 60;
  e->mParticlesPerTick = {pool / 240, 0};
  e->mReleaseSpeed = {10, 0, 10, 60, 0, 20, 3.14f};
  e->mReleaseMaskColor = {{0.85f, 0.85f, 0.85f}, {0.15f, 0.15f, 0.15f}};
  e->mOffsetStartPosition = {50, 0, 50};
  e->InitializeParticlesBuffer(kResourceAll);
  ModifierCollection& m = e->Modifiers();
  auto* color = new CColorModifier;
  color->mInitialColor = {1, 1, 1};
  color->mUltimateColor = {0.6f, 0.25f, 0.8f};
  m.Add(color);
  m.Add(new COpacityModifier);  // 1 to 0
  auto* gravity = new CLinearGravityModifier;
  gravity->mGravity = {0, 0, -15};
  m.Add(gravity);
  fx->AddEmitter(e);
  SeedRandom(42);
  for (int i = 0; i < 300; ++i) fx->Update(kDt, nullptr);  // 5 s: past the longest life
  return fx;
}

std::size_t LiveParticles(CParticleEffect& fx) {
  std::size_t n = 0;
  for (int i = 0; i < fx.Count(); ++i) n += fx[i]->LiveCount();
  return n;
}

void Measure(benchmark::State& state, CParticleEffect* fx, ParticleTypes type, int emitters) {
  std::size_t particles = 0;
  const std::size_t allocationsBefore = gAllocations;
  for (auto _ : state) {
    particles += LiveParticles(*fx);
    fx->Update(kDt, nullptr);
  }
  const std::size_t allocations = gAllocations - allocationsBefore;
  state.SetItemsProcessed(static_cast<int64_t>(particles));
  state.counters["live"] = static_cast<double>(LiveParticles(*fx));
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (type == TextureParticleType) {
    CRecordingParticleDevice& device = GetRecordingParticleDevice();
    device.ClearRecords();
    fx->Render();
    state.counters["draws_per_emitter"] = static_cast<double>(device.DrawCallCount()) / emitters;
  }
}

void RunSteady(benchmark::State& state, ParticleTypes type, EMix mix, int emitters, float life) {
  auto fx = SteadyEffect(emitters, mix, type, life);
  Measure(state, fx.get(), type, emitters);
}

void RunPool(benchmark::State& state, ParticleTypes type, int pool) {
  auto fx = PoolEffect(pool, type);
  Measure(state, fx.get(), type, 1);
}

// The pool effect's live particles' quads, as the quad writers lay them out, filled from one quad made once.
void RunQuadStores(benchmark::State& state, int pool) {
  const std::size_t quads = LiveParticles(*PoolEffect(pool, TextureParticleType));
  std::vector<float> vertices(quads * 30);
  std::vector<uint32_t> colors(quads * 6);
  float quad[30];
  for (int k = 0; k < 30; ++k) quad[k] = static_cast<float>(k);
  uint32_t six[6] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (auto _ : state) {
    benchmark::DoNotOptimize(quad);
    benchmark::DoNotOptimize(six);
    for (std::size_t k = 0; k < quads; ++k) {
      std::memcpy(&vertices[k * 30], quad, sizeof quad);
      std::memcpy(&colors[k * 6], six, sizeof six);
    }
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(quads) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadFourEmitters(benchmark::State& state) {
  for (auto _ : state) {
    CParticleEffect fx(nullptr);
    if (fx.LoadEffect(L"Data\\Particles\\Zelqua_3_B56_Letuchayashtuka", 0, nullptr, kResourceAll) <= 0 ||
        fx.Count() != 4) {
      state.SkipWithError("the four-emitter demo effect did not load");
      break;
    }
  }
}

void BM_PreWarm(benchmark::State& state) {
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fx = std::make_unique<CParticleEffect>(nullptr);
    fx->LoadEffect(L"Data\\Particles\\Zelquax_MM_parVniz", 1, nullptr, kResourceAll);
    SeedRandom(42);
    state.ResumeTiming();
    fx->Load(kResourceAll);
    steps = fx->PreWarmSteps();
    state.PauseTiming();
    fx.reset();
    state.ResumeTiming();
  }
  state.counters["steps"] = steps;
}

}  // namespace

BENCHMARK(BM_LoadFourEmitters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreWarm)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  std::filesystem::current_path(std::filesystem::path(QIV_SOURCE_DIR) / "Game");
  // --plain: the passes four particles at a time (SSE2); --lanes8: at most eight (AVX2).
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--plain" && arg != "--lanes8") continue;
    UseStreamsLanes(arg == "--plain" ? 4 : 8);
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    break;
  }
  // Named so that a filter picks them: BM_Steady/typical/16 and so on.
  for (EMix mix : {kNone, kTypical, kAll}) {
    for (int n : {1, 4, 16}) {
      const std::string suffix = std::string("/") + kMixNames[mix] + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("BM_Update" + suffix).c_str(), RunSteady, ModelParticleType, mix, n, 1.0f);
      benchmark::RegisterBenchmark(("BM_Steady" + suffix).c_str(), RunSteady, TextureParticleType, mix, n, 1.0f);
      benchmark::RegisterBenchmark(("BM_Advance" + suffix).c_str(), RunSteady, ModelParticleType, mix, n, 1e6f);
    }
  }
  for (int pool : {1000, 16000, 200000, 1000000}) {
    const std::string suffix = "/" + std::to_string(pool);
    benchmark::RegisterBenchmark(("BM_Pool" + suffix).c_str(), RunPool, ModelParticleType, pool);
    benchmark::RegisterBenchmark(("BM_PoolQuads" + suffix).c_str(), RunPool, TextureParticleType, pool);
    benchmark::RegisterBenchmark(("BM_QuadStores" + suffix).c_str(), RunQuadStores, pool);
  }
  // The pool family measures one pool of up to the largest an emitter may have: more than the game's budget of
  // live particles allows.
  qivgame::SetParticleBudget(Flickerix::kMaxPoolSize);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
