// The glints: one draw per point, the flares starting a quarter second apart (a wait of 1 s spread over
// four points), growing to full size and brightness and dying down again, and the edges of the data.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/Blesk.h"

using kindstest::KindsScene;

TEST_F(KindsScene, GlintsFlareInTurnAtTheirPoints) {
  auto* glints = Kind<CBlesk>(L"glint_zone");
  ASSERT_NE(glints, nullptr);
  ASSERT_EQ(glints->GetGlints().size(), 4u);
  std::vector<float> firstLit(4, -1);
  float widest = 0, brightest = 0;
  for (int step = 0; step < 24; ++step) {  // 3 seconds
    const auto draws = DrawsOf(L"glint");
    // A glint between two cycles (state 0) with a resting alpha of 0 is not drawn.
    EXPECT_GE(draws.size(), 3u);
    EXPECT_LE(draws.size(), 4u);
    for (const auto& d : draws) {
      brightest = std::max(brightest, d.mAlpha);
      widest = std::max(widest, d.mRect.right - d.mRect.left);
    }
    for (size_t i = 0; i < 4; ++i) {
      if (firstLit[i] < 0 && glints->GetGlints()[i].mAlphaNow > 0) firstLit[i] = step * 0.125f;
    }
    Update(0.125f);
  }
  // Waits of 0, 0.25, 0.5 and 0.75 s: the flares begin at the updates that reach them (the first at the
  // first update) and show from the update after.
  EXPECT_EQ(firstLit, (std::vector<float>{0.25f, 0.375f, 0.625f, 0.875f}));
  EXPECT_NEAR(brightest, 1, 1.0f / 255);
  EXPECT_GT(widest, 20);  // 24 units at full size, turning
  EXPECT_LT(widest, 24 * 1.5f);
  LeaveAndEnter();
  for (const auto& g : Kind<CBlesk>(L"glint_zone")->GetGlints()) EXPECT_EQ(g.mAlphaNow, 0);
}

TEST_F(KindsScene, GlintsEdgesOfTheData) {
  struct SCase {
    const char* props;
    bool loads;
    const wchar_t* error;
  };
  const char* parts = R"(<Point/><Begin/><Center/><End/>)";
  for (const SCase& c : {SCase{R"(NamePoint="Data\Level\Back_Kinds_points.QIVP")", false,
                               L"No find attribute  NameModel"},
                         SCase{R"(NameModel="glint")", false, L"No find attribute  NamePoint"},
                         SCase{R"(NameModel="nope" NamePoint="x")", true, L"Load blesk model."},
                         SCase{R"(NameModel="glint" NamePoint="Data\Level\no_points.QIVP")", true,
                               L"Load blesk point model."}}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + ">" + parts + "</Properties>").c_str());
    CBlesk kind(mEngine.core.get());
    scenetest::CLogWatch log;
    EXPECT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0) >= 0, c.loads) << c.props;
    EXPECT_TRUE(log.Has(c.error)) << c.props;
    EXPECT_TRUE(kind.GetGlints().empty());
  }
  TiXmlDocument doc;
  doc.Parse(R"(<Properties NameModel="glint" NamePoint="Data\Level\Back_Kinds_points.QIVP"><Point/><Begin/></Properties>)");
  CBlesk kind(mEngine.core.get());
  scenetest::CLogWatch log;
  EXPECT_LT(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_TRUE(log.Has(L"No find teg Center"));
  // Zero times everywhere: every update moves a glint on without dividing by them.
  TiXmlDocument zero;
  zero.Parse(R"(<Properties NameModel="glint" NamePoint="Data\Level\Back_Kinds_points.QIVP"><Point BaseAlpha="0.5"/>
      <Begin/><Center/><End/></Properties>)");
  CBlesk still(mEngine.core.get());
  ASSERT_EQ(still.Load(zero.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  for (int i = 0; i < 20; ++i) still.Update(0.1f, nullptr);
  for (const auto& g : still.GetGlints()) EXPECT_TRUE(g.mAlphaNow >= 0 && g.mAlphaNow <= 1);
}
