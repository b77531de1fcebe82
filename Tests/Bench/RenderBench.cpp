// Benchmarks of the render system's front end on the headless device (the work both devices share):
//   BM_RenderMesh/<style>       one mesh draw of the test "Quad" (two parts) per iteration: plain, overlay,
//                               shadow, truncated, and with a camera-space second stage
//   BM_DrawPrimitive/<quads>    a vertex-buffer draw of that many quads through a declaration, the way the
//                               particle-like kinds draw
//   BM_MenuCaptions/<chars>     a frame of four menu captions in their boxes, each that many distinct
//                               characters long (shrunk to fit their boxes when long); ms_per_frame
// allocs_per_draw is the heap allocations per draw in a steady frame (counted by the replaced operator new
// below); it should read 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "../AllocationCounter.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"


using namespace qivcore;

namespace {

constexpr int kDrawsPerFrame = 64;

std::unique_ptr<CRenderSystem> MakeRender() {
  SEngineSettings settings = GetEngineSettings();
  settings.mBackend = EBackend::Headless;
  OverrideEngineSettings(settings);
  auto render = std::make_unique<CRenderSystem>();
  SDevInitParams params;
  params.mWidth = 1280;
  params.mHeight = 960;
  if (render->Init(nullptr, params) < 0) return nullptr;
  return render;
}

// Runs frames of kDrawsPerFrame draws; the first frame warms the buffers up and is not counted.
template <typename DrawFn>
void RunFrames(benchmark::State& state, CRenderSystem& render, DrawFn&& draw) {
  auto frame = [&] {
    (void)render.Clear();
    (void)render.Begin();
    for (int i = 0; i < kDrawsPerFrame; ++i) draw();
    (void)render.End();
  };
  frame();
  frame();
  const std::size_t before = gAllocations;
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
  state.counters["allocs_per_draw"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations() * kDrawsPerFrame);
}

void BM_RenderMesh(benchmark::State& state) {
  auto render = MakeRender();
  CMesh mesh;
  if (!render || render->LoadMesh(FromUtf8(std::string(QIV_SOURCE_DIR) + "/Tests/Engine/data/render/model.qivm"),
                                  mesh, L"Quad") != 1) {
    state.SkipWithError("no render system or test model");
    return;
  }
  SMeshStyle style;
  const int kind = static_cast<int>(state.range(0));
  const char* const names[] = {"plain", "overlay", "shadow", "truncate", "second_stage"};
  state.SetLabel(names[kind]);
  if (kind == 1) style.mStyle = EMeshStyle::Overlay;
  if (kind == 2) style.mStyle = EMeshStyle::Shadow;
  if (kind == 3) style.mTruncateScale = {0.5f, 1};
  CTexture dust;
  if (kind == 4) {
    (void)render->CreateTexture(dust, 16, 16);
    SRenderSeting second;
    second.mName = L"MT_BENCH_SECOND";
    second.mSecondTexture = ESecondTexture::Modulate;
    (void)render->BindRenderSeting(render->GetRenderSetingsManager().AddSeting(second));
    (void)render->BindTexture(1, dust);
    render->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    render->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  }
  RunFrames(state, *render, [&] {
    if (kind == 4) (void)render->RenderMeshEx(mesh, 0, 1, 1);
    else (void)render->RenderMeshStyled(mesh, style);
  });
}
BENCHMARK(BM_RenderMesh)->DenseRange(0, 4);

void BM_DrawPrimitive(benchmark::State& state) {
  auto render = MakeRender();
  if (!render) {
    state.SkipWithError("no render system");
    return;
  }
  const int quads = static_cast<int>(state.range(0));
  SVertexDeclaration decl{L"XYZDiffuseTex1",
                          {{0, 0, EDeclType::Float3, EDeclUsage::Position},
                           {0, 12, EDeclType::Color, EDeclUsage::Color},
                           {0, 16, EDeclType::Float2, EDeclUsage::TexCoord}}};
  const int id = render->GetRenderSetingsManager().AddDeclaration(decl);
  CVertexBuffer buffer;
  (void)render->CreateVertexBuffer(quads * 6 * 24, 24, D3DUSAGE_DYNAMIC, 0x142, D3DPOOL_DEFAULT, buffer);
  CTexture texture;
  (void)render->CreateTexture(texture, 16, 16);
  CTexture named;
  named.SetData(L"Particle_glow.tga", texture.GetData());
  RunFrames(state, *render, [&] {
    (void)render->BindDeclaration(id);
    (void)render->BindTexture(0, named);
    (void)render->SetVertexBuffer(0, buffer, 0);
    (void)render->DrawPrimitive(D3DPT_TRIANGLELIST, 0, quads * 2);
  });
}
BENCHMARK(BM_DrawPrimitive)->Arg(1)->Arg(100)->Arg(1000);

// Four captions of `chars` characters each (words of eight, from the letters the default font has, each
// caption starting elsewhere in them), drawn into caption boxes of a menu every frame and unchanged from frame
// to frame, as a menu's captions are. The time is a frame's.
void BM_MenuCaptions(benchmark::State& state) {
  auto render = MakeRender();
  CFont font;
  if (!render || render->CreateFontW(font, L"NoSuchFont", 20) != 1) {  // the default font
    state.SkipWithError("no render system or font");
    return;
  }
  std::wstring letters;
  for (const auto& [first, last] : {std::pair{0x41, 0x5A}, {0x61, 0x7A}, {0xC0, 0x24F}, {0x391, 0x3A9}, {0x3B1, 0x3C9},
                                   {0x410, 0x44F}})
    for (int c = first; c <= last; ++c) letters += static_cast<wchar_t>(c);
  const int chars = static_cast<int>(state.range(0));
  std::wstring captions[4];
  for (size_t k = 0; k < 4; ++k) {
    for (int i = 0; i < chars; ++i) {
      if (i > 0 && i % 8 == 0) captions[k] += L' ';
      captions[k] += letters[(k * 97 + static_cast<size_t>(i)) % letters.size()];
    }
  }
  auto frame = [&] {
    (void)render->Clear();
    (void)render->Begin();
    for (int i = 0; i < 4; ++i)
      (void)render->DrawTextBox(font, captions[i], -300, 200 - 110.0f * static_cast<float>(i), 600, 100, 0xFFFFFFFFu,
                                TEXT_WORDBREAK | TEXT_ALIGN_CENTER);
    (void)render->End();
  };
  frame();
  frame();
  const std::size_t before = gAllocations;
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * 4);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuCaptions)->Arg(12)->Arg(4700)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
