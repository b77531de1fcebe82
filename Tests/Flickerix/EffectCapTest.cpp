// What one effect file may make the loader allocate: the sum of its emitters' pools and the number of its
// emitters are capped, so that no file can exhaust memory; what fits loads and the rest is refused in the log.
#include <gtest/gtest.h>

#include "FlickerixTestUtil.h"
#include "qivcore/Log.h"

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
}  // namespace

TEST(EffectCap, LoadsWhatFitsAndRefusesTheRestWithALogLine) {
  fxtest::UseGameFolder();
  const struct {
    const char* name;
    std::string emitters;
    int loaded;
  } cases[] = {
      // Large pools: the second would pass the effect's million particles and is left out, the third fills them
      // exactly, and then not one particle more fits.
      {"pools", Emitters(1, 600000) + Emitters(1, 500000) + Emitters(1, 400000) + Emitters(1, 1), 2},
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
    // The memory bound: whatever the file lists, the effect's pools stay within one largest pool.
    EXPECT_LE(PoolSum(fx), kMaxPoolSize) << c.name;
  }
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
