// The frame-model loop: the frames it shows over a cycle and the pause between cycles, as the scene draws
// them; its loaded start state after the scene is entered again; the frame count's edges.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/ROAnimModelLoop.h"

using kindstest::KindsScene;

namespace {

// The frame drawn by the loop, or "" for none.
std::wstring LoopFrame(KindsScene* scene, std::vector<qivcore::SDrawRecord> draws) {
  (void)scene;
  std::wstring shown;
  for (const qivcore::SDrawRecord& d : draws) {
    if (d.mName.rfind(L"loop", 0) == 0) shown += d.mName;
  }
  return shown;
}

}  // namespace

// 4 frames at 4 per second with a pause of 1 second: a cycle of 2 seconds, each frame for a quarter second
// (its first moment still showing the frame before, the index being phase x (count - 0.001)).
TEST_F(KindsScene, FrameLoopShowsEachFrameInTurnThenPausesAndStartsAgain) {
  const std::vector<std::wstring> expected = {
      L"loop01", L"loop01", L"loop01", L"loop02", L"loop02", L"loop03", L"loop03", L"loop04", L"loop04",
      L"", L"", L"", L"", L"", L"", L"", L"", L"loop01", L"loop01", L"loop02"};
  std::vector<std::wstring> seen;
  for (size_t i = 0; i < expected.size(); ++i) {
    seen.push_back(LoopFrame(this, DrawsOf(L"loop")));
    Update(0.125f);
  }
  EXPECT_EQ(seen, expected);
  const std::vector<qivcore::SDrawRecord> draws = DrawsOf(L"loop");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NE(draws[0].mTexture.find(L"kinds_loop_2.png"), std::wstring::npos);
}

TEST_F(KindsScene, FrameLoopStartsFromItsLoadedStateWhenTheSceneIsEnteredAgain) {
  auto* loop = Kind<CROAnimModelLoop>(L"loop01");
  ASSERT_NE(loop, nullptr);
  loop->Play(1);
  Update(0.3f);
  LeaveAndEnter();
  loop = Kind<CROAnimModelLoop>(L"loop01");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetNapr(), 1);
  EXPECT_EQ(loop->GetPlay(), 1);
  EXPECT_FLOAT_EQ(loop->GetPhase(), 0);
  EXPECT_EQ(LoopFrame(this, DrawsOf(L"loop")), L"loop01");
  // A reversed loop reset by the scene runs forward again from its first frame.
  loop->Play(1);
  Update(0.375f);
  mLevel.ResetObjects();
  EXPECT_EQ(loop->GetNapr(), 1);
  EXPECT_FLOAT_EQ(loop->GetPhase(), 0);
}

TEST_F(KindsScene, FrameLoopCountsFromTheFile) {
  struct SCase {
    const char* props;
    int count;
    int loaded;
  };
  for (const SCase& c : {SCase{R"(NameModel="loop01" CountKadr="1")", 1, 1},
                         SCase{R"(NameModel="loop" CountKadr="75")", 60, 4},
                         SCase{R"(NameModel="loop" CountKadr="0" CountKadrSek="5")", 0, 0},
                         SCase{R"(CountKadr="4")", 0, 0}}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + "/>").c_str());
    CROAnimModelLoop loop(mEngine.core.get());
    EXPECT_EQ(loop.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
    EXPECT_EQ(loop.GetCountKadr(), c.count) << c.props;
    int loaded = 0;
    for (int i = 0; i < CROAnimModelLoop::kMaxFrames; ++i) loaded += loop.GetFrame(i) != nullptr;
    EXPECT_EQ(loaded, c.loaded) << c.props;
    EXPECT_FLOAT_EQ(loop.GetSpeed(), 1.0f) << c.props;
    loop.Update(0.5f, nullptr);
    EXPECT_EQ(loop.Render(), 0);
  }
}

TEST_F(KindsScene, FrameLoopOverlayDrawsTheFrameTwiceAdded) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties NameModel="loop" CountKadr="4" Overlay="1" Alpha="0.5"/>)");
  CROAnimModelLoop loop(mEngine.core.get());
  ASSERT_EQ(loop.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  ASSERT_GE(Render()->Clear(), 0);
  ASSERT_GE(Render()->Begin(), 0);
  loop.Render();
  Render()->End();
  const auto& draws = Render()->GetLastFrameDraws();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto& d : draws) {
    EXPECT_EQ(d.mName, L"loop01");
    EXPECT_EQ(d.mStyle, "overlay");
    EXPECT_NEAR(d.mAlpha, 0.5f, 1.0f / 255);
  }
}
