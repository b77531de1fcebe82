// Figures of clip playback on the demo game's clips (Game/Data/Video):
//   BM_DecodePicture/<clip>   one picture decoded and converted to BGRA texels at the clip's size; the clip
//                             starts over at its end (the start-over's cost is spread over its pictures)
//   BM_VideoFrame/<clip>      one 60 Hz frame of a looped video object on the headless device: the player's
//                             clock step, the object's update and its draw
// allocs_per_item counts every heap allocation (malloc and operator new, FFmpeg's own included) per picture or
// frame, through the replaced allocator below.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/VideoObject3D.h"
#include "qivvideo/ClipDecoder.h"
#include "qivvideo/VideoPlayer.h"

// Every allocation of the process, the shared libraries' included, goes through these (glibc's own entries
// do the work).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}
namespace {
size_t gAllocations = 0;
}
extern "C" {
void* malloc(size_t size) {
  ++gAllocations;
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  ++gAllocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  ++gAllocations;
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  ++gAllocations;
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++gAllocations;
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  ++gAllocations;
  return __libc_memalign(alignment, size);
}
}

namespace {

const char* const kClips[] = {"zelquax_MM.ogv", "rolik_lake.ogv"};

std::vector<uint8_t> ReadClip(const char* name) {
  std::ifstream in(std::string(QIV_SOURCE_DIR) + "/Game/Data/Video/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodePicture(benchmark::State& state) {
  const char* name = kClips[state.range(0)];
  qivvideo::CClipDecoder decoder;
  std::wstring error;
  if (!decoder.Open(ReadClip(name), error)) {
    state.SkipWithError("the demo clip does not open");
    return;
  }
  const int w = decoder.GetInfo().mWidth, h = decoder.GetInfo().mHeight;
  std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
  const double step = 1.0 / decoder.GetInfo().mFrameRate;
  double position = 0.0;
  const size_t before = gAllocations;
  for (auto _ : state) {
    position += step;
    if (decoder.IsLastFrame()) {
      if (!decoder.Rewind(error)) break;
      position = 0.0;
    }
    decoder.AdvanceTo(position);
    benchmark::DoNotOptimize(decoder.CopyPicture(texels.data(), w * 4, w, h));
  }
  state.counters["allocs_per_item"] =
      benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_DecodePicture)->DenseRange(0, 1);

void BM_VideoFrame(benchmark::State& state) {
  qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
  settings.mBackend = qivcore::EBackend::Headless;
  qivcore::OverrideEngineSettings(settings);
  if (chdir((std::string(QIV_SOURCE_DIR) + "/Game").c_str()) != 0) {
    state.SkipWithError("no game folder");
    return;
  }
  qivgame::CGameCore core;
  (void)core.GetFileSystem()->InsertPath(L"Data\\Video", 0, qivfile::FK_VIDEOS);
  qivcore::SDevInitParams params;
  params.mWidth = 1024;
  params.mHeight = 768;
  if (core.GetRender()->Init(nullptr, params) < 0) {
    state.SkipWithError("no headless device");
    return;
  }
  qivgame::CVideoObject3D video(&core);
  const char* name = kClips[state.range(0)];
  if (video.CreateClip(1024, 768, L"bench", qivcore::FromUtf8(name), 0) < 0) {
    state.SkipWithError("the demo clip does not open");
    return;
  }
  video.SetRender2D(1);
  video.PlayLoop(0);
  qivcore::CRenderSystem& render = *core.GetRender();
  auto frame = [&] {
    core.GetVideoPlayer()->Update(1.0f / 60.0f);
    video.Update(1.0f / 60.0f, nullptr);
    (void)render.Clear();
    (void)render.Begin();
    video.Render();
    (void)render.End();
  };
  for (int i = 0; i < 120; ++i) frame();  // past the first start-over: every buffer made
  const size_t before = gAllocations;
  for (auto _ : state) frame();
  state.counters["allocs_per_item"] =
      benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(name);
}
BENCHMARK(BM_VideoFrame)->DenseRange(0, 1);

}  // namespace

BENCHMARK_MAIN();
