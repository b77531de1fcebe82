// The frame limiter: a worker thread that sleeps one frame period and signals an auto-reset event on which
// the main loop waits, so the game runs at most one frame per period. It is the only object two threads share.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CFrameLimiter {
public:
  ~CFrameLimiter();
  // period = 1000 / fps ms (60 gives 16); 0 stops and joins the worker.
  void SetFramesPerSecond(unsigned fps);
  // Waits for the next signal. On the virtual clock frames are never held back.
  void Wait();
  unsigned GetPeriod() const { return mPeriod.load(); }

private:
  void ThreadProc();
  void Signal();

  std::atomic<unsigned> mPeriod{0};
  // The auto-reset event: at most one signal is pending; a wait consumes it.
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mSignalled = false;
  bool mHasEvent = false;
  std::thread mThread;
};

extern CFrameLimiter gFrameLimiter;
