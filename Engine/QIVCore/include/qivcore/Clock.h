// The engine clock. On the real device it is the steady clock; on the headless device it is virtual: it
// starts at QIV_SEED seconds and advances by QIV_FIXED_DT each frame (at every message pump) and by the time
// a Sleep asks for, so scripted runs are repeatable and take no real time.
#pragma once
#include <cstdint>

namespace qivcore {

bool IsVirtualClock();
void UseVirtualClock(double startSeconds, double frameStep);  // switches the clock to virtual time
void UseRealClock();                                          // back to the steady clock
double ClockSeconds();        // seconds on the engine clock
void AdvanceFrameClock();     // virtual clock: one frame step; real clock: nothing
void SleepMs(uint32_t ms);    // real clock: sleeps; virtual clock: advances the time by ms
uint64_t FrameNumber();       // frames pumped so far
void CountFrame();            // called once per message pump

// The seconds since the Unix epoch on the engine clock (what the game seeds its generator with).
int64_t WallClockSeconds();

// CTimer: a stopwatch on the engine clock.
class CTimer {
public:
  CTimer();
  // Seconds since the last reading (or since ZeroTimer / construction); restarts the reading.
  double GetElapsedTime();
  // Seconds since construction or ZeroTimer, without restarting.
  double GetTime() const;
  void ZeroTimer();

private:
  double mStart = 0.0;
  double mLast = 0.0;
};

}  // namespace qivcore
