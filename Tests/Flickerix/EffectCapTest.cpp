// What effect files may make the loader allocate: an effect's emitters are capped in number, and the particles of
// all live effects together come from one budget, so that no file, nor any number of files, can exhaust memory;
// what fits loads and the rest is refused in the log.
#include <gtest/gtest.h>

#include <memory>

#include "FlickerixTestUtil.h"
#include "qivcore/Log.h"
#include "qivgame/ParticleBudget.h"

using namespace Flickerix;

namespace {
const std::string kSparkKeys =
    R"(<ParticleType Value="Texture"/><FileName Value="Data\Particles\Textures\spark.tga"/>)";

std::string Emitters(int count, int pool) {
  std::string xml;
  for (int i = 0; i < count; ++i) xml += "<Emitter ParticlesCount='" + std::to_string(pool) + "'>" + kSparkKeys + "</Emitter>";
  return xml;
}

size_t PoolSum(CParticleEffect& fx) {
  size_t sum = 0;
  for (int i = 0; i < fx.Count(); ++i) sum += static_cast<size_t>(fx[i]->ParticlesCount());
  return sum;
}

// A small budget for the test's effects, the default one again afterwards.
struct SSmallBudget {
  explicit SSmallBudget(size_t particles) { qivgame::SetParticleBudget(particles); }
  ~SSmallBudget() { qivgame::SetParticleBudget(qivgame::kDefaultParticleBudget); }
};
}  // namespace

TEST(EffectCap, LoadsWhatFitsAndRefusesTheRestWithALogLine) {
  fxtest::UseGameFolder();
  const SSmallBudget budget(2000);
  const struct {
    const char* name;
    std::string emitters;
    int loaded;
  } cases[] = {
      // Large pools: the second would pass the budget and is left out, the third fills it exactly, and then
      // not one particle more fits.
      {"pools", Emitters(1, 600) + Emitters(1, 1500) + Emitters(1, 1400) + Emitters(1, 1), 2},
      // Many small emitters: the first 256 load.
      {"emitters", Emitters(300, 1), 256},
  };
  for (const auto& c : cases) {
    CParticleEffect fx(nullptr);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_EQ(fx.LoadEffect(fxtest::WriteEffectFolder(c.name, fxtest::EffectXml(c.emitters)), 0, nullptr, kResourceAll),
              1)
        << c.name;
    EXPECT_EQ(fx.Count(), c.loaded) << c.name;
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1) << c.name;  // one line for the effect
    EXPECT_LE(PoolSum(fx), 2000u) << c.name;
  }
  EXPECT_EQ(qivgame::ParticlesTaken(), 0u);  // the effects gave their particles back
}

TEST(EffectCap, LiveEffectsShareOneBudgetAndGiveItBackWhenTheyGo) {
  fxtest::UseGameFolder();
  const SSmallBudget budget(2000);
  const std::wstring folder = fxtest::WriteEffectFolder("shared", fxtest::EffectXml(Emitters(1, 1500)));
  auto first = std::make_unique<CParticleEffect>(nullptr);
  CParticleEffect second(nullptr);
  ASSERT_EQ(first->LoadEffect(folder, 0, nullptr, kResourceAll), 1);
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  ASSERT_EQ(second.LoadEffect(folder, 0, nullptr, kResourceAll), 1);
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(second.Count(), 0);  // the same file again: its emitter no longer fits
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1);
  first.reset();
  CParticleEffect third(nullptr);
  ASSERT_EQ(third.LoadEffect(folder, 0, nullptr, kResourceAll), 1);
  EXPECT_EQ(third.Count(), 1);
}

TEST(EffectCap, AnEffectWithinTheCapsLoadsWhole) {
  fxtest::UseGameFolder();
  CParticleEffect fx(nullptr);
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  ASSERT_EQ(fx.LoadEffect(fxtest::WriteEffectFolder("within", fxtest::EffectXml(Emitters(4, 200))), 0, nullptr,
                          kResourceAll),
            1);
  EXPECT_EQ(fx.Count(), 4);
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
}
