// Engine start-up on the headless device: the virtual clock starts at the seed and steps by the fixed frame.
#include <gtest/gtest.h>

#include "qivcore/Clock.h"
#include "qivcore/Engine.h"
#include "qivcore/Settings.h"
#include "qivcore/WindowSystem.h"

using namespace qivcore;

TEST(PlatformEngine, HeadlessStartUsesTheVirtualClockFromTheSeed) {
  // Another test of this process may have started the engine already, with other settings.
  const SEngineSettings saved = GetEngineSettings();
  ResetEngine();
  SEngineSettings s;
  s.mBackend = EBackend::Headless;
  s.mSeed = 1234567;
  s.mSeedSet = true;
  s.mFixedDt = 0.25;
  OverrideEngineSettings(s);
  InitEngine();
  InitEngine();  // a second call changes nothing
  ASSERT_TRUE(IsVirtualClock());
  EXPECT_EQ(WallClockSeconds(), 1234567);
  CWindowSystem window;
  int full = 0;
  ASSERT_EQ(window.Init(L"c", L"t", 0, 640, 480, full, nullptr, nullptr), 1);
  const double start = ClockSeconds();
  for (int i = 0; i < 8; ++i) window.PeekMessageWindow();
  EXPECT_DOUBLE_EQ(ClockSeconds() - start, 2.0);
  EXPECT_EQ(WallClockSeconds(), 1234569);
  ResetEngine();
  EXPECT_FALSE(IsVirtualClock());
  OverrideEngineSettings(saved);
}
