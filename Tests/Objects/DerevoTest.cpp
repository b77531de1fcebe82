// The swaying tree: its branches taken over from the scene, the gusts every two seconds turning them and
// the spring bringing them back, a branch that does not load left out, and the tree at rest again after
// the scene is entered again.
#include <cmath>

#include "KindsScene.h"
#include "Objects/Derevo.h"

using kindstest::KindsScene;

TEST_F(KindsScene, TreeSwaysInTheGustsAndComesBackToRest) {
  auto* tree = Kind<CDerevo>(L"trunk");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->GetRoots().size(), 1u);
  EXPECT_EQ(tree->GetRoots()[0].mBranch->mChildren.size(), 1u);  // the missing branch is left out
  EXPECT_EQ(tree->GetDrawList().size(), 2u);
  EXPECT_EQ(Record(L"branch_l").mObject, nullptr);
  EXPECT_EQ(DrawsOf(L"branch_l").size(), 1u);
  const qivcore::SDrawRecord rest = DrawsOf(L"branch_l")[0];
  float most = 0, gust = 0;
  for (int i = 0; i < 60; ++i) {  // 3 s: the first gust of 1 s, then the swing dies down
    Update(0.05f);
    gust = std::max(gust, std::fabs(tree->GetGust()));
    most = std::max(most, std::fabs(tree->GetRoots()[0].mBranch->mChildren[0]->mDir.x));
  }
  EXPECT_FLOAT_EQ(gust, 50);
  EXPECT_GT(most, 0.01f);
  EXPECT_LT(most, 1);
  const qivcore::SDrawRecord moved = DrawsOf(L"branch_l")[0];
  EXPECT_TRUE(std::isfinite(moved.mRect.left) && std::isfinite(moved.mRect.top));
  LeaveAndEnter();
  tree = Kind<CDerevo>(L"trunk");
  EXPECT_FLOAT_EQ(tree->GetRoots()[0].mBranch->mDir.x, 0);
  EXPECT_NEAR(DrawsOf(L"branch_l")[0].mRect.left, rest.mRect.left, 0.05);
}
