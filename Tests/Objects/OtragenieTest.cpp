// The reflection ripple: its vertices rewritten about 30 times a second whatever the frame rate, the wave
// moving the drawn model's edges, and a model flat in z left alone.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/ROOtragenie.h"

using kindstest::KindsScene;

TEST_F(KindsScene, RippleRewritesTheVerticesAboutThirtyTimesASecond) {
  auto* ripple = Kind<CROOtragenie>(L"reflect");
  ASSERT_NE(ripple, nullptr);
  EXPECT_EQ(ripple->GetVertexCount(), 4);
  ASSERT_EQ(DrawsOf(L"reflect").size(), 1u);
  const qivcore::SDrawRecord rest = DrawsOf(L"reflect")[0];
  EXPECT_NEAR(rest.mAlpha, 0.85f, 1.0f / 255);
  Update(0.02f);
  EXPECT_EQ(ripple->GetRewrites(), 0);
  Update(0.02f);
  EXPECT_EQ(ripple->GetRewrites(), 1);
  for (int i = 0; i < 100; ++i) Update(0.01f);  // one second of frames at 100 a second
  EXPECT_NEAR(ripple->GetRewrites(), 1 + 30, 1);
  Update(0.5f);  // a long frame rewrites once
  EXPECT_NEAR(ripple->GetRewrites(), 32, 1);
  float widest = 0;
  for (int i = 0; i < 20; ++i) {
    Update(0.05f);
    const qivcore::SDrawRecord d = DrawsOf(L"reflect")[0];
    widest = std::max(widest, std::fabs(d.mRect.left - rest.mRect.left));
  }
  EXPECT_GT(widest, 1);
  EXPECT_LE(widest, 6.5f);
  LeaveAndEnter();
  EXPECT_EQ(Kind<CROOtragenie>(L"reflect")->GetRewrites(), 0);
  EXPECT_NEAR(DrawsOf(L"reflect")[0].mRect.left, rest.mRect.left, 0.05);
}

TEST_F(KindsScene, RippleLeavesAModelFlatInZAlone) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties NameModel="no_such_model"/>)");
  CROOtragenie kind(mEngine.core.get());
  EXPECT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  kind.Update(1, nullptr);
  EXPECT_EQ(kind.GetRewrites(), 0);
  EXPECT_EQ(kind.Render(), 0);
}
