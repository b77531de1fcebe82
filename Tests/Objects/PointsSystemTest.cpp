// The point quad system the particle fire and the rain share: births into a fixed pool, deaths by swap, the
// quads it writes and its one draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KindTestEngine.h"
#include "Objects/Points.h"

namespace {

int FrameSix(float) { return 6; }

class Points : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(kinds.Ready()); }
  // Vertex v of the buffer: x, y, z, colour, u, v.
  float Float(const PointsSystem& p, int v, int field) const {
    float f;
    std::memcpy(&f, p.GetVertexBuffer().GetBytes() + v * 24 + field * 4, 4);
    return f;
  }

  kindtest::SKindEngine kinds;
};

}  // namespace

TEST_F(Points, AFullPoolRefusesBirthsAndDeathsSwapInTheLastPoint) {
  SPointsParams params;
  params.mTextureName = L"spot_part.tga";
  params.mCount = 3;
  params.mLife = 1.0f;
  PointsSystem points;
  ASSERT_EQ(points.Init(params), 1);
  EXPECT_TRUE(points.AddPoint(0, 0, 0, 0, 0, 0, 0.9f, 0));
  EXPECT_TRUE(points.AddPoint(1, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(points.AddPoint(2, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(points.AddPoint(3, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(points.GetCount(), 3);
  points.UpdatePoints(0.2f);  // the first passes its life: the last takes its slot
  ASSERT_EQ(points.GetCount(), 2);
  EXPECT_FLOAT_EQ(points.GetPoint(0).mPos.x, 2);
  // A plain point is a 10 x 10 quad: corner 0 at pos + 5 x (-1, 0, 0) + 5 x (0, 0, 1).
  EXPECT_FLOAT_EQ(Float(points, 0, 0), 2 - 5);
  EXPECT_FLOAT_EQ(Float(points, 0, 2), 5);
  // One draw of every live point.
  const auto draws = kinds.Draw(points);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mPrimitiveCount, 4);
}

TEST_F(Points, FramesSpinAndDegenerateParametersAreSafe) {
  SPointsParams params;
  params.mTextureName = L"spot_part.tga";
  params.mCount = 2;
  params.mFrames = 32;
  params.mFrameFunc = FrameSix;
  PointsSystem points;
  ASSERT_EQ(points.Init(params), 1);
  ASSERT_TRUE(points.AddPoint(0, 0, 0, 0, 0, 0, 0, 0.000005f));
  points.UpdatePoints(1);
  EXPECT_EQ(points.GetPoint(0).mAxis, (qivmath::Vec3{0, 0, 1}));  // too slow a spin turns nothing
  EXPECT_FLOAT_EQ(Float(points, 0, 4), 6.0f / 32);
  EXPECT_FLOAT_EQ(Float(points, 2, 4), 7.0f / 32);

  // No frames, no life, no pool: nothing divides by zero, nothing is drawn.
  SPointsParams odd = params;
  odd.mFrames = 0;
  odd.mLife = 0;
  odd.mCount = 0;
  PointsSystem empty;
  ASSERT_EQ(empty.Init(odd), 1);
  EXPECT_FALSE(empty.AddPoint(0, 0, 0, 0, 0, 0, 0, 0));
  empty.UpdatePoints(1);
  odd.mCount = 1;
  ASSERT_EQ(empty.Init(odd), 1);
  ASSERT_TRUE(empty.AddPoint(0, 0, 0, 0, 0, 0, 0, 0));
  empty.UpdatePoints(1);
  EXPECT_EQ(empty.GetCount(), 1);  // a life of 0: the point never ages
  EXPECT_TRUE(std::isfinite(Float(empty, 0, 4)));

  SPointsParams missing;
  missing.mTextureName = L"no_such_picture.tga";
  PointsSystem none;
  EXPECT_EQ(none.Init(missing), 0);
}
