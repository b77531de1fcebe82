// The game benchmark: the real program on the headless device, its figures printed (nothing is asserted).
//   start        wall time from the program's entry to the first frame of the main menu's start screen
//   frames       the road's busiest scene (the lake: its particle effects, object kinds and the panel) for
//                --frames frames after it has settled: update and render-submission time per frame
//                (median, p99, max) and heap allocations per frame, without and with the frame trace
//   starts       the start again in five runs of their own, and their median
//   peak         the peak resident memory of the whole road, played by the real program, and where the memory
//                is at the peak of a second run of it (the engine's report: pictures by the model file that
//                loaded them, fonts, model files, the rest)
// Every run is a child process with a fresh save folder: the game's globals live once per process.
//   GameBench [--frames N] [--where]   (--where prints the call stacks of the first 40 allocations of the
//                                       measured frames to stderr, after the run: only those of the frames
//                                       the figures count, none of a stretch left and measured again)
//   GameBench --road-script            prints the road's script (for a run of the real window) and ends
//   GameBench --road-memory            only where the memory is at the road's peak
//   GameBench --starts                 only the five starts
#include <execinfo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Game.h"
#include "GameApp.h"
#include "Globals.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "WinMain.h"
#include "qivcore/MemoryReport.h"
#include "qivcore/Strings.h"

#include "../AllocationCounter.h"
#include "../Scenarios/RoadScript.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct SProbe {
  Clock::time_point mStart;
  double mStartSeconds = -1;
  int mFrames = 3000;
  // Frames in the scene before measuring: its fade-in and its opening events (the diary's new page flies in
  // with a sound that is read on its first play) are over by then.
  int mSettle = 300;
  const void* mBack = nullptr;   // the back of the frames counted
  int mInBack = 0;
  std::size_t mAllocBefore = 0;
  std::vector<double> mUpdate, mRender;
  std::vector<std::size_t> mAllocs;
  bool mWhere = false;  // keep the call stacks of the allocations in measured frames
};
SProbe gProbe;

// The call stacks of allocations, kept in room made before the run (taking one must not allocate) with the
// frame they fall in; those of a frame that is not measured after all are dropped when it ends.
struct SStack {
  std::size_t mSize = 0;
  std::size_t mFrame = 0;  // the index the frame has among the measured ones
  int mDepth = 0;
  void* mCalls[24];
};
constexpr int kMaxStacks = 40;
SStack gStacks[kMaxStacks];
int gStackCount = 0;

void KeepStack(std::size_t size) {
  static bool inside = false;
  if (inside || gStackCount == kMaxStacks) return;
  inside = true;
  SStack& s = gStacks[gStackCount++];
  s.mSize = size;
  s.mFrame = gProbe.mAllocs.size();
  s.mDepth = ::backtrace(s.mCalls, 24);
  inside = false;
}

// Keeps the stacks of the frames measured so far only.
void DropStacksPast(std::size_t measuredFrames) {
  while (gStackCount > 0 && gStacks[gStackCount - 1].mFrame >= measuredFrames) --gStackCount;
}

void PrintStacks() {
  for (int i = 0; i < gStackCount; ++i) {
    const SStack& s = gStacks[i];
    std::fprintf(stderr, "-- allocation of %zu bytes in measured frame %zu\n", s.mSize, s.mFrame);
    std::fflush(stderr);
    ::backtrace_symbols_fd(s.mCalls + 1, s.mDepth - 1, 2);
  }
  if (gStackCount == kMaxStacks) std::fprintf(stderr, "-- (the first %d allocations only)\n", kMaxStacks);
}

// The lake: its water, reeds, leaves, fireflies and glint run under the panel.
bool IsBusiestScene(const CBaseBack& back) {
  const std::wstring& file = back.GetFileRender();
  return file.size() >= 14 && file.compare(file.size() - 14, 14, L"Back_Lake.qivm") == 0;
}

void OnFrame(double update, double render) {
  SProbe& p = gProbe;
  const std::size_t allocs = gAllocations - p.mAllocBefore;
  if (p.mStartSeconds < 0 && gGameState == GS_MAIN_MENU_START)
    p.mStartSeconds = std::chrono::duration<double>(Clock::now() - p.mStart).count();
  CBaseEpisod* episode = gLogic ? gLogic->GetEpisod() : nullptr;
  const void* back = episode && episode->GetMode() == EM_BACK ? episode->GetBack() : nullptr;
  if (back && back == p.mBack) {
    ++p.mInBack;
  } else {
    p.mInBack = 0;
    p.mBack = back;
    // A stretch left before its end is measured again from the next entry: the figures are those of one
    // uninterrupted stretch (clearing keeps the lists' room, so nothing is allocated).
    if (static_cast<int>(p.mUpdate.size()) < p.mFrames) {
      p.mUpdate.clear();
      p.mRender.clear();
      p.mAllocs.clear();
    }
  }
  const bool busiest = back && IsBusiestScene(*episode->GetBack());
  if (busiest && p.mInBack > p.mSettle && static_cast<int>(p.mUpdate.size()) < p.mFrames) {
    p.mUpdate.push_back(update);
    p.mRender.push_back(render);
    p.mAllocs.push_back(allocs);
  }
  // The allocations of this frame are kept only when it was measured; the next frame's are watched when it
  // will be measured if the scene goes on.
  DropStacksPast(p.mAllocs.size());
  const bool nextMeasured = busiest && p.mInBack + 1 > p.mSettle && static_cast<int>(p.mUpdate.size()) < p.mFrames;
  gAllocationHook = p.mWhere && nextMeasured ? KeepStack : nullptr;
  p.mAllocBefore = gAllocations;
}

struct SFigures {
  double mMedian = 0, mP99 = 0, mMax = 0;
};
SFigures Figures(std::vector<double> v) {
  SFigures f;
  if (v.empty()) return f;
  std::sort(v.begin(), v.end());
  f.mMedian = v[v.size() / 2];
  f.mP99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
  f.mMax = v.back();
  return f;
}

std::string TempFolder(const char* tag) {
  const fs::path path = fs::temp_directory_path() / ("qivbench-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(path);
  fs::create_directories(path);
  return path.string();
}

void WriteText(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

// The environment of a headless run in a fresh save folder, in the demo game's folder.
void PrepareRun(const std::string& folder, const std::string& script, bool trace) {
  ::setenv("XDG_DATA_HOME", (folder + "/home").c_str(), 1);
  ::setenv("QIV_BACKEND", "headless", 1);
  ::setenv("QIV_SEED", "1000", 1);
  WriteText(folder + "/script.txt", script);
  ::setenv("QIV_SCRIPT", (folder + "/script.txt").c_str(), 1);
  if (trace) ::setenv("QIV_TRACE", (folder + "/trace.jsonl").c_str(), 1);
  else ::unsetenv("QIV_TRACE");
  if (::chdir(QIV_GAME_DIR) != 0) std::_Exit(127);
}

// The busiest scene in a child process: prints its figures.
void MeasureFrames(int frames, bool trace) {
  const std::string folder = TempFolder(trace ? "frames-trace" : "frames");
  const pid_t pid = ::fork();
  if (pid == 0) {
    gProbe.mStart = Clock::now();
    gProbe.mFrames = frames;
    PrepareRun(folder, road::BusiestSceneScript(frames + gProbe.mSettle + 60), trace);
    // The figures' room is made first: the probe must not allocate in the frames it counts.
    gProbe.mUpdate.reserve(static_cast<size_t>(frames));
    gProbe.mRender.reserve(static_cast<size_t>(frames));
    gProbe.mAllocs.reserve(static_cast<size_t>(frames));
    gFrameProbe = OnFrame;
    void* warm[2];
    (void)::backtrace(warm, 2);  // its first call loads what it needs
    const int code = WinMain();
    gAllocationHook = nullptr;
    const SProbe& p = gProbe;
    const SFigures u = Figures(p.mUpdate), r = Figures(p.mRender);
    std::vector<double> total(p.mUpdate.size());
    for (size_t i = 0; i < total.size(); ++i) total[i] = p.mUpdate[i] + p.mRender[i];
    const SFigures t = Figures(total);
    std::size_t allocs = 0, worst = 0;
    for (std::size_t a : p.mAllocs) {
      allocs += a;
      worst = std::max(worst, a);
    }
    const double perFrame = p.mAllocs.empty() ? 0.0 : static_cast<double>(allocs) / p.mAllocs.size();
    std::printf("%-12s frames %zu (exit %d)\n", trace ? "scene+trace" : "scene", p.mUpdate.size(), code);
    std::printf("  update  median %8.1f us  p99 %8.1f us  max %8.1f us\n", u.mMedian * 1e6, u.mP99 * 1e6,
                u.mMax * 1e6);
    std::printf("  render  median %8.1f us  p99 %8.1f us  max %8.1f us\n", r.mMedian * 1e6, r.mP99 * 1e6,
                r.mMax * 1e6);
    std::printf("  frame   median %8.1f us  p99 %8.1f us  max %8.1f us   (target p99 < 1000 us)\n",
                t.mMedian * 1e6, t.mP99 * 1e6, t.mMax * 1e6);
    std::printf("  heap allocations per frame %.2f (most in one frame %zu)   (target 0)\n", perFrame, worst);
    if (!trace)
      std::printf("start to first main-menu frame %.3f s   (target < 0.35 s)\n", p.mStartSeconds);
    std::fflush(stdout);
    if (p.mWhere) PrintStacks();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// The whole road by the real program: its peak resident memory.
void MeasureRoad() {
  const std::string folder = TempFolder("road");
  const pid_t pid = ::fork();
  if (pid == 0) {
    PrepareRun(folder, road::WholeRoadScript(), false);
    ::execl(QIV_PROGRAM, QIV_PROGRAM, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const bool done = fs::exists(folder + "/home/BrenvikEntertainment/Users/" + std::string(road::kPlayer) + ".dat");
  std::printf("road (exit %d%s): peak resident memory %.1f MB   (target < 170 MB)\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, done ? "" : ", no profile written",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);  // before the next run's fork
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The start alone, in a child process: seconds from its entry to the main menu's first frame (-1 when it never
// came).
double MeasureStartOnce(int index) {
  const std::string folder = TempFolder(("start" + std::to_string(index)).c_str());
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    static int sWrite = out[1];
    gProbe.mStart = Clock::now();
    PrepareRun(folder, "wait 600\nclose\n", false);
    gFrameProbe = [](double, double) {
      if (gGameState != GS_MAIN_MENU_START) return;
      const double seconds = std::chrono::duration<double>(Clock::now() - gProbe.mStart).count();
      (void)!::write(sWrite, &seconds, sizeof seconds);
      std::_Exit(0);
    };
    (void)WinMain();
    std::_Exit(0);
  }
  ::close(out[1]);
  double seconds = -1;
  if (::read(out[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return seconds;
}

void MeasureStarts(int runs) {
  std::vector<double> starts;
  std::string each;
  for (int i = 0; i < runs; ++i) {
    const double s = MeasureStartOnce(i);
    each += (each.empty() ? "" : " ") + std::to_string(s).substr(0, 5);
    if (s >= 0) starts.push_back(s);
  }
  std::sort(starts.begin(), starts.end());
  std::printf("start to first main-menu frame, %d runs: median %.3f s (%s)   (target < 0.35 s)\n", runs,
              starts.empty() ? -1.0 : starts[starts.size() / 2], each.c_str());
  std::fflush(stdout);
}

// Resident memory now, in bytes.
std::size_t ResidentBytes() {
  static const long kPage = ::sysconf(_SC_PAGESIZE);
  char text[64] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  unsigned long size = 0, resident = 0;
  if (std::sscanf(text, "%lu %lu", &size, &resident) != 2) return 0;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(kPage);
}

struct SRoadPeak {
  std::size_t mResident = 0;
  qivcore::SMemoryReport mReport;
};
SRoadPeak gRoadPeak;

double Mb(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The road again, in this program: the engine's report taken whenever the resident memory reaches a new peak.
void MeasureRoadMemory() {
  const std::string folder = TempFolder("road-memory");
  const pid_t pid = ::fork();
  if (pid == 0) {
    PrepareRun(folder, road::WholeRoadScript(), false);
    gFrameProbe = [](double, double) {
      const std::size_t now = ResidentBytes();
      if (now < gRoadPeak.mResident + (1u << 20)) return;  // within a megabyte of the peak so far
      gRoadPeak.mResident = now;
      qivcore::ReportMemory(gRoadPeak.mReport);
    };
    const int code = WinMain();
    const SRoadPeak& p = gRoadPeak;
    const qivcore::SMemoryReport& r = p.mReport;
    const std::size_t known = r.mPictureBytes + r.mFontBytes + r.mModelBytes;
    std::printf("road memory at its peak (exit %d): resident %.1f MB\n", code, Mb(p.mResident));
    std::printf("  pictures' texels in memory %6.1f MB (%.1f MB more on the device)\n", Mb(r.mPictureBytes),
                Mb(r.mDeviceBytes));
    int shown = 0;
    for (const auto& o : r.mPictures) {
      if (shown++ == 8) break;
      std::printf("    %-40s %6.1f MB  device %6.1f MB  %4d pictures\n",
                  o.mName.empty() ? "(interface and others)" : qivcore::ToUtf8(o.mName).c_str(), Mb(o.mBytes),
                  Mb(o.mDeviceBytes), o.mPictures);
    }
    std::printf("  fonts %6.1f MB   model files %6.1f MB   other %6.1f MB\n", Mb(r.mFontBytes), Mb(r.mModelBytes),
                Mb(p.mResident > known ? p.mResident - known : 0));
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  // The road's scripts read the scenes' model files, whose pictures are named from the game's folder.
  if (::chdir(QIV_GAME_DIR) != 0) return 127;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--road-script") {
      std::fputs(road::WholeRoadScript().c_str(), stdout);
      return 0;
    }
    if (std::string(argv[i]) == "--starts") {
      MeasureStarts(5);
      return 0;
    }
    if (std::string(argv[i]) == "--road-memory") {
      MeasureRoadMemory();
      return 0;
    }
  }
  int frames = 3000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--where") gProbe.mWhere = true;
  std::printf("Varrowmere game benchmark, headless, %d frames of the busiest scene\n", frames);
  std::fflush(stdout);
  MeasureFrames(frames, false);
  MeasureFrames(frames, true);
  MeasureStarts(5);
  MeasureRoad();
  MeasureRoadMemory();
  return 0;
}
