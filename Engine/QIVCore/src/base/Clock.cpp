// The engine clock: the steady clock, or a virtual clock stepped by frames on the headless device.
#include "qivcore/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace qivcore {

namespace {
// The mode flag and the virtual time change together, so each function that reads or steps them
// holds the mutex; otherwise a switch of clocks could be seen half done.
struct SClockState {
  std::mutex mutex;
  bool virtualTime = false;
  double virtualNow = 0.0;
  double frameStep = 1.0 / 60.0;
  double virtualEpoch = 0.0;  // the wall-clock seconds the virtual clock started at
};
// Built on first use, so a timer in a static object elsewhere can read the clock before this
// file's own globals are set up.
SClockState& State() {
  static SClockState state;
  return state;
}
std::atomic<uint64_t> gFrames{0};

double SteadySeconds() {
  using namespace std::chrono;
  // Fixed by the first call, so real time counts from the first reading, near 0, and not from
  // process start.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}
}  // namespace

bool IsVirtualClock() {
  std::lock_guard lock(State().mutex);
  return State().virtualTime;
}

void UseVirtualClock(double startSeconds, double frameStep) {
  std::lock_guard lock(State().mutex);
  State().virtualTime = true;
  State().virtualNow = 0.0;
  State().virtualEpoch = startSeconds;
  State().frameStep = frameStep;
}

void UseRealClock() {
  std::lock_guard lock(State().mutex);
  State().virtualTime = false;
}

double ClockSeconds() {
  std::lock_guard lock(State().mutex);
  return State().virtualTime ? State().virtualNow : SteadySeconds();
}

void AdvanceFrameClock() {
  std::lock_guard lock(State().mutex);
  if (State().virtualTime) State().virtualNow += State().frameStep;
}

// On the virtual clock this returns at once after moving time on: 250 ms adds 0.25 s. The real
// sleep runs after the lock is released, so other threads can still read the clock.
void SleepMs(uint32_t ms) {
  {
    std::lock_guard lock(State().mutex);
    if (State().virtualTime) {
      State().virtualNow += ms / 1000.0;
      return;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t FrameNumber() { return gFrames.load(); }
void CountFrame() { ++gFrames; }

int64_t WallClockSeconds() {
  {
    std::lock_guard lock(State().mutex);
    // The cast drops the fraction: an epoch of 1000 plus 2.75 virtual seconds gives 1002.
    if (State().virtualTime) return static_cast<int64_t>(State().virtualEpoch + State().virtualNow);
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

CTimer::CTimer() { ZeroTimer(); }

double CTimer::GetElapsedTime() {
  const double now = ClockSeconds();
  const double elapsed = now - mLast;
  // Moves even when the clock went back, as UseVirtualClock restarting at 0 can cause; that call
  // returns 0 and the next one measures from the new time.
  mLast = now;
  return elapsed > 0 ? elapsed : 0.0;
}

double CTimer::GetTime() const { return ClockSeconds() - mStart; }

void CTimer::ZeroTimer() {
  mStart = ClockSeconds();
  mLast = mStart;
}

}  // namespace qivcore
