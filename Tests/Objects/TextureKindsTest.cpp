// The kinds that move textures: the moving texture's scroll as the texture coordinates reach the texture,
// its script start and stop, and the texture loop's row of textures; both after the scene is entered again.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROMoveTexture.h"

using kindstest::KindsScene;

namespace {

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// "Vu" 0.5 from "Dx" 0.25: the u range of the quad (0..1) is shifted by the offset.
TEST_F(KindsScene, MovingTextureScrollsWrapsAndComesBackToItsStartOffset) {
  auto* water = Kind<CROMoveTexture>(L"water");
  ASSERT_NE(water, nullptr);
  ASSERT_EQ(DrawsOf(L"water").size(), 1u);
  EXPECT_NEAR(DrawsOf(L"water")[0].mUv.left, 0.25f, 1e-5);
  Update(1);
  EXPECT_NEAR(DrawsOf(L"water")[0].mUv.left, 0.75f, 1e-5);
  EXPECT_NEAR(DrawsOf(L"water")[0].mUv.right, 1.75f, 1e-5);
  Update(0.5f);  // 1.0 stays; then 1.25 wraps to 0.25
  Update(0.5f);
  EXPECT_NEAR(water->GetOffsetU(), 0.25f, 1e-5);
  // Drawing leaves no texture transform behind for what is drawn next.
  EXPECT_EQ(Render()->GetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS), qivcore::D3DTTFF_DISABLE);

  water->Stop(1);
  Update(1);
  EXPECT_NEAR(water->GetOffsetU(), 0.25f, 1e-5);
  water->Play(1);
  Update(1);
  EXPECT_NEAR(water->GetOffsetU(), -0.5f, 1e-5);
  mLevel.ResetObjects();
  EXPECT_EQ(water->GetState(), 1);
  EXPECT_NEAR(water->GetOffsetU(), 0.25f, 1e-5);
  LeaveAndEnter();
  EXPECT_NEAR(DrawsOf(L"water")[0].mUv.left, 0.25f, 1e-5);
}

TEST_F(KindsScene, MovingTextureStartsStoppedOrDrawsAsOverlayAsLoaded) {
  struct SCase {
    const char* props;
    int state;
    int draws;
    const char* style;
  };
  for (const SCase& c : {SCase{R"(NameModel="water" Vu="1" Infinity="0")", 2, 1, ""},
                         SCase{R"(NameModel="water" Vu="1" Infinity="0" Play="1")", 1, 1, ""},
                         SCase{R"(NameModel="water" Vx="2" Vu="0.25" AsOverlay="2")", 1, 2, "overlay"}}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + "/>").c_str());
    CROMoveTexture kind(mEngine.core.get());
    ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
    EXPECT_EQ(kind.GetState(), c.state) << c.props;
    kind.Update(1, nullptr);
    ASSERT_GE(Render()->Clear(), 0);
    ASSERT_GE(Render()->Begin(), 0);
    kind.Render();
    Render()->End();
    const auto& draws = Render()->GetLastFrameDraws();
    ASSERT_EQ(static_cast<int>(draws.size()), c.draws) << c.props;
    EXPECT_EQ(draws[0].mStyle, c.style);
    if (c.draws == 2) {
      EXPECT_NEAR(draws[0].mUv.left, 0.25f, 1e-5);
    }
    kind.Stop(0);
    EXPECT_EQ(kind.GetState(), c.state) << "a reset keeps the loaded state: " << c.props;
  }
}

// 4 textures at 4 per second: a new texture every quarter second, in order, round and round.
TEST_F(KindsScene, TextureLoopShowsTheNumberedTexturesInTurn) {
  auto* loop = Kind<CROAnimTextureLoop>(L"tex_loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetCountKadr(), 4);
  const wchar_t* expected[] = {L"kinds_frame_01.png", L"kinds_frame_02.png", L"kinds_frame_03.png",
                               L"kinds_frame_04.png", L"kinds_frame_01.png", L"kinds_frame_02.png"};
  for (const wchar_t* texture : expected) {
    Update(0.125f);
    const auto draws = DrawsOf(L"tex_loop");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(EndsWith(draws[0].mTexture, texture)) << qivcore::ToUtf8(draws[0].mTexture);
    Update(0.125f);
  }
  LeaveAndEnter();
  EXPECT_FLOAT_EQ(Kind<CROAnimTextureLoop>(L"tex_loop")->GetPhase(), 0);
}

TEST_F(KindsScene, TextureLoopTintAndCounts) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties NameModel="tex_loop" CountKadr="40" Color="2164195328" Napr="-1"
      TextreName="Data\Level\kinds_frame_" TextreName2=".png"/>)");
  CROAnimTextureLoop kind(mEngine.core.get());
  ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_EQ(kind.GetCountKadr(), 32);
  const qivcore::SMaterial material = kind.GetModel()->GetMesh()->GetD3DMaterial(0);
  EXPECT_FLOAT_EQ(material.mDiffuse.r, 1);
  EXPECT_FLOAT_EQ(material.mDiffuse.g, 0);
  EXPECT_FLOAT_EQ(material.mDiffuse.a, 128.0f / 255);
  kind.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(kind.GetModel()->GetMesh()->GetD3DMaterial(0).mAmbient.a, 64.0f / 255);
  // Backward from the last texture; the missing numbers past 04 stay empty and draw untextured.
  kind.Update(0.01f, nullptr);
  EXPECT_TRUE(kind.GetTexture(31).GetName().empty() || !kind.GetTexture(31).IsLoaded());
}
