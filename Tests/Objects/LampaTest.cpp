// The flickering lamp: its lit and dark phases as the alphas the scene draws it with, ramps and fades, and
// its loaded start after the scene is entered again; lengths of no time do not hold an update.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/Lampa.h"

using kindstest::KindsScene;

namespace {

constexpr float kAlphaStep = 1.0f / 255 + 1e-4f;

float LampAlpha(KindsScene& scene, std::vector<qivcore::SDrawRecord> draws) {
  (void)scene;
  for (const auto& d : draws) {
    if (d.mName == L"lamp_glow") return d.mAlpha;
  }
  return -1;
}

}  // namespace

// Lit at 1 for 1 second, dark at 0.25 for half a second, round and round.
TEST_F(KindsScene, LampAlternatesLitAndDarkPhases) {
  auto* lamp = Kind<CLampa>(L"lamp_glow");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(Record(L"lamp_glow").mRender2D, 1);
  const float expected[] = {1, 1, 1, 1, 0.25f, 0.25f, 1, 1, 1, 1, 0.25f, 0.25f};
  for (float alpha : expected) {
    EXPECT_NEAR(LampAlpha(*this, Draw()), alpha, kAlphaStep);
    Update(0.25f);
  }
  Update(0.1f);
  LeaveAndEnter();
  EXPECT_EQ(Kind<CLampa>(L"lamp_glow")->GetState(), CLampa::kLit);
  EXPECT_NEAR(LampAlpha(*this, Draw()), 1, kAlphaStep);
}

TEST_F(KindsScene, LampRampsFadesAndTheEdgesOfItsData) {
  struct SCase {
    const char* props;
    std::vector<float> alphas;  // after each update of 0.25 s
  };
  const SCase cases[] = {
      // A 0.5 s on-ramp from dark 0 to lit 1, lit 0.5 s, then a jump to dark.
      {R"(TVisible="0" TimeVis="0.5" TimeUnVis="0.25" MaxAlpha="1" MinTimeVis="0.5")", {0, 0.5f, 1, 1, 0, 0}},
      // A jump to lit softened by a fade-in of 0.5 s.
      {R"(TVisible="0" TimeVis="1" TimeUnVis="0.25" MaxAlpha="1" TimeAddAlpha="0.5")", {0, 0.5f, 1, 1}},
      // "TempTime" past the dark phase: the first update carries on into the lit one.
      {R"(TVisible="0" TimeUnVis="1" TimeVis="2" MaxAlpha="0.8" TempTime="2")", {0.8f, 0.8f}},
      // No lengths: the lamp keeps its loaded alpha.
      {R"(TVisible="1" MaxAlpha="0.6")", {0.6f, 0.6f}},
      // Negative lengths count as none.
      {R"(TVisible="1" TimeVis="-1" TimeUnVis="-2" MaxAlpha="0.6" MinAlpha="0.2")", {0.6f, 0.6f}},
      // Random lengths that can be 0 still end the update.
      {R"(TVisible="1" TimeVis="0.001" fRandTVis="1" TimeUnVis="0" MaxAlpha="0.5" MinAlpha="0.5")", {0.5f}},
  };
  for (const SCase& c : cases) {
    TiXmlDocument doc;
    doc.Parse((std::string(R"(<Properties NameModel="lamp_glow" )") + c.props + "/>").c_str());
    CLampa lamp(mEngine.core.get());
    ASSERT_EQ(lamp.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0) << c.props;
    for (float alpha : c.alphas) {
      lamp.Update(0.25f, nullptr);
      EXPECT_NEAR(lamp.GetAlphaNow(), alpha, 1e-5) << c.props;
    }
  }
  TiXmlDocument doc;
  doc.Parse(R"(<Properties TimeVis="1"/>)");
  CLampa lamp(mEngine.core.get());
  scenetest::CLogWatch log;
  EXPECT_LT(lamp.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_TRUE(log.Has(L"No find attribute  NameModel"));
}
