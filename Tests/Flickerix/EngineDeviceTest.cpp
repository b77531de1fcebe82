// The particle device over a game core's render system, and where emitters take their random numbers from.
#include <set>

#include "EngineFixture.h"
#include "FlickerixTestUtil.h"
#include "qivcore/Clock.h"
#include "qivcore/Engine.h"
#include "qivcore/Settings.h"
#include "qivgame/GameCore.h"

using namespace Flickerix;

// A core made after another one gets a device of its own, even when its render system is made where the
// freed one was: a device kept past its render system would hand the new core the old one's textures and
// build particle models on the freed core.
TEST(EngineParticleDevice, GoesWithItsRenderSystem) {
  const qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
  std::set<const void*> places;
  for (int core = 0; core < 4; ++core) {
    gametest::CWorkFolder folder(std::string(QIV_SOURCE_DIR) + "/Game");
    qivgame::CGameCore game;
    places.insert(game.GetRender());
    IParticleDevice& device = GetParticleDevice(&game);
    EXPECT_EQ(device.TextureWidth(0), 0) << "core " << core << " has a texture it never loaded";
    int handle = -1;
    ASSERT_GE(device.LoadTexture(fxtest::kSpark, handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(device.TextureWidth(handle), 16);
    EXPECT_EQ(&GetParticleDevice(&game), &device);
  }
  // Not a condition of the device's life, but what makes the test see the fault: the allocator gives a new
  // render system the place of the one freed just before.
  if (places.size() == 4) GTEST_LOG_(INFO) << "no render system was made at a freed one's place";
  qivcore::ResetEngine();  // the cores started it on the headless device's clock
  qivcore::OverrideEngineSettings(settings);
}

// An emitter seeds the library's generator with the time in whole seconds on the engine clock, so that on the
// headless device (a virtual clock that QIV_SEED starts) a run draws the same particles every time.
TEST(EngineParticleDevice, AnEmitterSeedsFromTheEngineClock) {
  struct SRealClockAfter {
    ~SRealClockAfter() {
      qivcore::ResetEngine();
      qivcore::UseRealClock();
    }
  } restore;
  for (const double start : {4242.0, 777777.0}) {
    qivcore::UseVirtualClock(start, 0.25);
    for (int i = 0; i < 6; ++i) qivcore::AdvanceFrameClock();  // 1.5 s on: the whole second is start + 1
    CBasicEmitter emitter(nullptr, 4);
    const int drawn[3] = {RandomNext(), RandomNext(), RandomNext()};
    SeedRandom(static_cast<uint32_t>(start) + 1);
    for (const int d : drawn) EXPECT_EQ(d, RandomNext()) << start;
  }
}
