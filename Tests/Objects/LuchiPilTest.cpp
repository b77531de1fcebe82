// The dusty light rays: the rays drawn once and again per dust layer with the dust on the second stage,
// the layers drifting (either way, kept within one texture) and the rays' alpha wandering in its range.
#include <tinyxml.h>

#include <cmath>

#include "KindsScene.h"
#include "Objects/LuchiPil.h"

using kindstest::KindsScene;

TEST_F(KindsScene, DustyRaysDrawTheirLayersAndWanderInAlpha) {
  auto* rays = Kind<CLuchiPil>(L"rays");
  ASSERT_NE(rays, nullptr);
  ASSERT_EQ(rays->GetPils().size(), 2u);
  const auto draws = DrawsOf(L"rays");
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_TRUE(draws[0].mTexture1.empty());
  EXPECT_NE(draws[1].mTexture1.find(L"kinds_dust.png"), std::wstring::npos);
  EXPECT_NE(draws[2].mTexture1.find(L"kinds_dust.png"), std::wstring::npos);
  float low = 1, high = 0;
  for (int i = 0; i < 200; ++i) {
    Update(0.05f);
    if (i > 40) {
      low = std::min(low, rays->GetAlphaNow());
      high = std::max(high, rays->GetAlphaNow());
    }
    for (const auto& pil : rays->GetPils()) EXPECT_LT(std::fabs(pil.mOffset), 1.0f);
  }
  EXPECT_GE(low, 0.3f - 1e-5f);
  EXPECT_LE(high, 0.9f + 1e-5f);
  EXPECT_GT(high - low, 0.1f);
  // Drawing leaves the second stage as it found it.
  DrawsOf(L"rays");
  EXPECT_EQ(Render()->GetTextureStageState(1, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS), qivcore::D3DTTFF_DISABLE);
  EXPECT_EQ(Render()->GetTextureStageState(1, qivcore::D3DTSS_TEXCOORDINDEX), 1u);
  rays->SetAlpha(1.5f);
  EXPECT_FLOAT_EQ(rays->GetAlpha(), 1);
}

TEST_F(KindsScene, DustyRaysWithoutARangeKeepTheirAlpha) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties NameModel="rays"><Luchi MinDTime="2" MaxDTime="1" MinAlpha="0.2" MaxAlpha="0.8"/></Properties>)");
  CLuchiPil kind(mEngine.core.get());
  ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  const float alpha = kind.GetAlphaNow();
  for (int i = 0; i < 20; ++i) kind.Update(0.5f, nullptr);
  EXPECT_FLOAT_EQ(kind.GetAlphaNow(), alpha);
}
