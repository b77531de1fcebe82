// The floating and the swaying object: the offsets and angles over their periods, seen in where the scene
// draws the model, and their loaded placement after the scene is entered again.
#include <cmath>

#include "KindsScene.h"
#include "Objects/ROPlavaet.h"
#include "Objects/ROSimpleDerevo.h"

using kindstest::KindsScene;

namespace {

constexpr float kPi = 3.14159265f;

qivmath::Vec2 Centre(const qivcore::SDrawRecord& d) {
  return {(d.mRect.left + d.mRect.right) / 2, (d.mRect.top + d.mRect.bottom) / 2};
}

}  // namespace

// x: 8 x sin(t) (period 2 pi), z: 4 x sin(2 t) (period pi); the screen shows one unit as one pixel.
TEST_F(KindsScene, FloatingObjectDriftsOnTwoSinesAndComesBackAfterItsPeriod) {
  auto* boat = Kind<CROPlavaet>(L"boat");
  ASSERT_NE(boat, nullptr);
  qivmath::Vec3 offset{1, 1, 1};
  EXPECT_FLOAT_EQ(boat->GetOffset(&offset)->x, 0);
  ASSERT_EQ(DrawsOf(L"boat").size(), 1u);
  const qivmath::Vec2 rest = Centre(DrawsOf(L"boat")[0]);
  Update(kPi / 2);
  boat->GetOffset(&offset);
  EXPECT_NEAR(offset.x, 8, 1e-3);
  EXPECT_NEAR(offset.z, 0, 1e-3);
  EXPECT_FLOAT_EQ(offset.y, 0);
  const qivmath::Vec2 moved = Centre(DrawsOf(L"boat")[0]);
  EXPECT_NEAR(moved.x - rest.x, 8, 0.05);
  Update(kPi / 4);
  boat->GetOffset(&offset);
  EXPECT_NEAR(offset.z, -4, 1e-3);
  EXPECT_NEAR(Centre(DrawsOf(L"boat")[0]).y - rest.y, 4, 0.05);  // z down the screen: pixels grow
  Update(kPi / 4);
  Update(kPi);
  boat->GetOffset(&offset);
  EXPECT_NEAR(offset.x, 0, 1e-3);
  EXPECT_NEAR(offset.z, 0, 1e-3);
  LeaveAndEnter();
  EXPECT_NEAR(Centre(DrawsOf(L"boat")[0]).x, rest.x, 0.05);
}

// The amplitude comes from the name "sign_sway_5": 5 degrees, at 2 radians per second.
TEST_F(KindsScene, SwayingObjectTurnsBySineFromItsLoadedDirectionWithoutDrift) {
  auto* sign = Kind<CROSimpleDerevo>(L"sign_sway_5");
  ASSERT_NE(sign, nullptr);
  EXPECT_NEAR(sign->GetAmplitude(), 5 * kPi / 180, 1e-6);
  ASSERT_EQ(DrawsOf(L"sign_sway_5").size(), 1u);
  const qivcore::SDrawRecord rest = DrawsOf(L"sign_sway_5")[0];
  Update(kPi / 4);
  EXPECT_NEAR(sign->GetSway(), 5 * kPi / 180, 1e-5);
  // Turned about y the flat sign keeps its place in the picture.
  const qivmath::Vec2 turned = Centre(DrawsOf(L"sign_sway_5")[0]);
  EXPECT_NEAR(turned.x, Centre(rest).x, 0.5);
  for (int i = 0; i < 400; ++i) Update(kPi / 100);
  Update(kPi / 4 * 3);  // 400 / 100 + 1 cycles in all
  EXPECT_NEAR(sign->GetSway(), 0, 1e-3);
  EXPECT_NEAR(sign->GetModel()->GetAngleAxisY(), 0, 1e-3);
  const qivcore::SDrawRecord back = DrawsOf(L"sign_sway_5")[0];
  EXPECT_NEAR(back.mRect.left, rest.mRect.left, 0.05);
  EXPECT_NEAR(back.mRect.right, rest.mRect.right, 0.05);
  LeaveAndEnter();
  const qivcore::SDrawRecord again = DrawsOf(L"sign_sway_5")[0];
  EXPECT_NEAR(again.mRect.left, rest.mRect.left, 0.05);
  EXPECT_NEAR(again.mRect.top, rest.mRect.top, 0.05);
}
