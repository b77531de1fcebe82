// The frame limiter's worker and its auto-reset event.
#include "FrameLimiter.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

#include "qivcore/Clock.h"

// The worker sleeps and raises a flag under the mutex, and Wait consumes it, so a late frame finds
// one pending signal and builds up no backlog.
CFrameLimiter gFrameLimiter;

// Destroying a std::thread that is still joinable would terminate the program.
CFrameLimiter::~CFrameLimiter() { SetFramesPerSecond(0); }

void CFrameLimiter::SetFramesPerSecond(unsigned fps) {
  // Integer division: 144 gives 6, and anything above 1000 gives 0, which takes the stopping path.
  mPeriod = fps ? 1000u / fps : 0u;
  if (mPeriod) {
    {
      std::lock_guard lock(mMutex);
      if (!mHasEvent) {
        mHasEvent = true;
        mSignalled = false;
      }
    }
    // A running worker is kept and picks up the new period after its current sleep.
    if (!mThread.joinable()) {
      mThread = std::thread(&CFrameLimiter::ThreadProc, this);
      // Time-critical priority where the system allows it; an ordinary thread otherwise.
      sched_param param{};
      param.sched_priority = sched_get_priority_max(SCHED_FIFO);
      pthread_setschedparam(mThread.native_handle(), SCHED_FIFO, &param);
    }
    return;
  }
  // Joined before the mutex is taken, because the worker's last Signal needs it.
  if (mThread.joinable()) mThread.join();
  std::lock_guard lock(mMutex);
  mHasEvent = false;
  mSignalled = false;
}

void CFrameLimiter::ThreadProc() {
  while (unsigned period = mPeriod.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(period));
    Signal();
  }
}

void CFrameLimiter::Signal() {
  {
    std::lock_guard lock(mMutex);
    mSignalled = true;
  }
  mCondition.notify_one();
}

void CFrameLimiter::Wait() {
  if (qivcore::IsVirtualClock()) return;
  std::unique_lock lock(mMutex);
  if (!mHasEvent) return;
  // The predicate catches a signal raised before the wait and ignores spurious wake-ups.
  mCondition.wait(lock, [this] { return mSignalled || !mHasEvent; });
  mSignalled = false;
}
