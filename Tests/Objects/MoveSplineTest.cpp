// The spline mover: a trip of four segments at half a second each along the path's points, the pause of a
// second between trips in which nothing is drawn, one trip played by the script, and its start after the
// scene is entered again.
#include "KindsScene.h"
#include "Objects/ROMoveSpline.h"

using kindstest::KindsScene;

TEST_F(KindsScene, SplineMoverTravelsItsPathAndPausesBetweenTrips) {
  auto* mover = Kind<CROMoveSpline>(L"bird");
  ASSERT_NE(mover, nullptr);
  ASSERT_EQ(mover->GetCountPoints(), 5);
  // One trip from the first point: 2 s to the last, then it stays there.
  mover->Play(0);
  EXPECT_NEAR(mover->GetPlace().x, -512 + 3 * 128 + 64, 1e-3);
  Update(0.25f);
  EXPECT_NEAR(mover->GetPlace().x, -512 + 3 * 128 + 64 + 64, 1e-3);
  for (int i = 0; i < 8; ++i) Update(0.25f);
  EXPECT_EQ(mover->GetState(), 0);
  EXPECT_NEAR(mover->GetPlace().x, -512 + 7 * 128 + 64, 1e-3);
  ASSERT_EQ(DrawsOf(L"bird").size(), 1u);

  // Endless trips from load: each trip is followed by a pause of 1 s during which nothing is drawn.
  LeaveAndEnter();
  mover = Kind<CROMoveSpline>(L"bird");
  EXPECT_EQ(mover->GetState(), 2);
  std::vector<int> hidden;  // lengths of the runs of frames without a draw
  int run = 0;
  for (int i = 0; i < 240; ++i) {  // 12 s
    Update(0.05f);
    if (DrawsOf(L"bird").empty()) {
      ++run;
    } else if (run > 0) {
      hidden.push_back(run);
      run = 0;
    }
  }
  ASSERT_GE(hidden.size(), 3u);
  for (size_t i = 1; i < hidden.size(); ++i) EXPECT_NEAR(hidden[i], 20, 1) << i;  // the first may be cut
  mover->Stop(0);
  EXPECT_EQ(mover->GetState(), 2);
  mover->Stop(1);
  EXPECT_EQ(mover->GetState(), 0);
}
