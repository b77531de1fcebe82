// The falling leaves: each leaf drawn with one of the kind's models while it crosses, launched again from
// the edge it moves away from once it has crossed; the edges of the data (no models, no speed, a missing
// model).
#include <tinyxml.h>

#include <cmath>
#include <set>

#include "KindsScene.h"
#include "Objects/ROListopad.h"

using kindstest::KindsScene;

namespace {

bool OnEntryEdge(const CROListopad::SLeaf& leaf) {
  // Top edge: 50 + 384 + 100; side: 50 + 512, on the side the leaf drifts away from.
  return std::fabs(leaf.mStart.z - 534) < 0.01f || std::fabs(std::fabs(leaf.mStart.x) - 562) < 0.01f;
}

}  // namespace

TEST_F(KindsScene, LeavesFallAcrossAndAreRelaunchedAtTheEdges) {
  auto* leaves = Kind<CROListopad>(L"listopad");
  ASSERT_NE(leaves, nullptr);
  EXPECT_EQ(leaves->GetModelCount(), 2);
  ASSERT_EQ(leaves->GetLeaves().size(), 12u);
  std::set<std::wstring> models;
  const auto draws = DrawsOf(L"leaf_");  // the leaves inside the picture (LeavesStayInsideThePicture)
  for (const auto& d : draws) models.insert(d.mName);
  EXPECT_GT(draws.size(), 0u);
  EXPECT_LE(draws.size(), 12u);
  EXPECT_LE(models.size(), 2u);

  std::vector<float> lastTime(12);
  std::vector<int> relaunched(12, 0);
  for (int step = 0; step < 400; ++step) {
    Update(0.1f);
    for (size_t j = 0; j < 12; ++j) {
      const CROListopad::SLeaf& leaf = leaves->GetLeaves()[j];
      if (leaf.mTime < lastTime[j]) {
        ++relaunched[j];
        EXPECT_TRUE(OnEntryEdge(leaf)) << leaf.mStart.x << " " << leaf.mStart.z;
        EXPECT_FLOAT_EQ(leaf.mTime, 0);
      }
      lastTime[j] = leaf.mTime;
      EXPECT_LT(leaf.mVelocity.z, 0);
    }
  }
  for (int n : relaunched) EXPECT_GE(n, 2);
}

// A leaf is drawn only inside the 4:3 picture (here the whole back buffer), fading out at its border: none
// reaches into the bars beside or above the picture on a screen of another shape. A leaf that has just
// crossed waits for its relaunch.
TEST_F(KindsScene, LeavesStayInsideThePicture) {
  auto* leaves = Kind<CROListopad>(L"listopad");
  ASSERT_NE(leaves, nullptr);
  int drawnTotal = 0, faded = 0;
  for (int step = 0; step < 200; ++step) {
    Update(0.1f);
    int inside = 0;
    for (const auto& leaf : leaves->GetLeaves()) inside += leaf.mLife > leaf.mTime && leaf.mPosition.x > -470 &&
                                                            leaf.mPosition.x < 470 && std::fabs(leaf.mPosition.z) < 340;
    const auto draws = DrawsOf(L"leaf_");
    EXPECT_GE(static_cast<int>(draws.size()), inside) << "step " << step;
    for (const auto& d : draws) {
      EXPECT_GE(d.mRect.left, -0.5f) << "step " << step;
      EXPECT_LE(d.mRect.right, 1024.5f) << "step " << step;
      EXPECT_GE(d.mRect.top, -0.5f) << "step " << step;
      EXPECT_LE(d.mRect.bottom, 768.5f) << "step " << step;
      faded += d.mAlpha < 0.99f;
    }
    drawnTotal += static_cast<int>(draws.size());
  }
  EXPECT_GT(drawnTotal, 0);
  EXPECT_GT(faded, 0);  // leaves near the border are drawn fainter, not cut off
}

TEST(ListopadPicture, FadeFallsToNothingAtTheBorder) {
  struct SCase {
    qivmath::Vec3 centre;
    float reach, fade;
  };
  for (const SCase& c : {SCase{{0, 0, 0}, 8, 1}, SCase{{-500, 0, 0}, 8, 0.1333f}, SCase{{504, 0, 0}, 8, 0},
                         SCase{{562, 0, 100}, 8, 0}, SCase{{0, 0, 380}, 4, 0}, SCase{{0, 0, -350}, 4, 1},
                         SCase{{495, 505, 0}, 0, 0}}) {  // halfway up to the camera the picture's edge is at 256
    EXPECT_NEAR(CROListopad::PictureFade(c.centre, c.reach), c.fade, 1e-3f) << c.centre.x << " " << c.centre.z;
  }
}

TEST_F(KindsScene, LeavesEdgesOfTheData) {
  struct SCase {
    const char* props;
    long result;
    size_t leaves;
  };
  for (const SCase& c : {SCase{R"(Num="5")", 0, 0},                                   // no models
                         SCase{R"(Num="0" M1="leaf_a")", 0, 0},                       // no leaves
                         SCase{R"(Num="3" M1="leaf_a" vx="0" vy="0")", 0, 3},         // no speed
                         SCase{R"(Num="3" M1="leaf_a" M2="no_such_leaf")", -1, 0}}) {  // a missing model
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + "/>").c_str());
    CROListopad kind(mEngine.core.get());
    scenetest::CLogWatch log;
    const long result = kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0);
    EXPECT_EQ(result < 0 ? -1 : 0, c.result) << c.props;
    EXPECT_EQ(kind.GetLeaves().size(), c.leaves) << c.props;
    if (c.result < 0) {
      EXPECT_TRUE(log.Has(L"ROListopad failed load model no_such_leaf"));
    }
    for (int i = 0; i < 10; ++i) kind.Update(0.5f, nullptr);
    for (const auto& leaf : kind.GetLeaves()) {
      EXPECT_TRUE(std::isfinite(leaf.mPosition.x) && std::isfinite(leaf.mPosition.z)) << c.props;
    }
    EXPECT_EQ(kind.Render(), 0);
  }
}
