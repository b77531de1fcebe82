// The path along model points: trips forward and back, speed, pause, the ends and a path of one point.
#include <gtest/gtest.h>

#include "Objects/MultiPointsInterpolator.h"

namespace {

void ExpectAt(const MultiPointsInterpolator& path, float x, float z) {
  EXPECT_NEAR(path.GetPosition().x, x, 1e-4);
  EXPECT_NEAR(path.GetPosition().z, z, 1e-4);
}

}  // namespace

TEST(MultiPointsInterpolator, TripsForwardAndBackStoppingAtTheEnds) {
  MultiPointsInterpolator path;
  path.SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 20}});
  path.MoveForward();
  path.Update(0.5f);
  ExpectAt(path, 5, 0);
  path.Update(0.5f);
  path.Update(0.5f);
  ExpectAt(path, 10, 10);
  path.Update(0.5f);
  EXPECT_EQ(path.GetState(), MultiPointsInterpolator::kAtEnd);
  ExpectAt(path, 10, 20);
  // Forward again at the end stays there.
  path.MoveForward();
  path.Update(2);
  ExpectAt(path, 10, 20);
  // Back from the end reached by the trip starts on the last segment.
  path.MoveBackward();
  path.SetSpeed(0.5f);
  path.Update(1);
  ExpectAt(path, 10, 10);
  path.Pause();
  path.Update(1);
  ExpectAt(path, 10, 10);
  path.MoveBackward();
  path.Update(1);
  path.Update(2);
  path.Update(2);
  EXPECT_EQ(path.GetState(), MultiPointsInterpolator::kAtStart);
  ExpectAt(path, 0, 0);
  path.MoveBackward();
  path.Update(3);
  ExpectAt(path, 0, 0);
  EXPECT_EQ(path.SetToEnd(), 2);
  ExpectAt(path, 10, 20);
}

TEST(MultiPointsInterpolator, PathsOfOneOrNoPoints) {
  MultiPointsInterpolator empty;
  empty.MoveForward();
  empty.Update(1);
  EXPECT_EQ(empty.SetToEnd(), 0);
  MultiPointsInterpolator one;
  one.SetPoints({{3, 0, 4}});
  for (auto move : {&MultiPointsInterpolator::MoveForward, &MultiPointsInterpolator::MoveBackward}) {
    (one.*move)();
    for (int i = 0; i < 3; ++i) one.Update(0.7f);
    ExpectAt(one, 3, 4);
  }
}
