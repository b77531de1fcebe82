// The morphing ghost: its cross-fade timings over a fixed period, the found-ghost sequence, and its
// loaded state after the scene is entered again.
#include "KindsScene.h"
#include "Objects/Morfing.h"

using kindstest::KindsScene;

namespace {

// Alphas reach the draw list as bytes.
constexpr float kAlphaStep = 1.0f / 255 + 1e-4f;

struct SAlphas {
  float a = -1, b = -1;
};

SAlphas GhostAlphas(const std::vector<qivcore::SDrawRecord>& draws) {
  SAlphas out;
  for (const auto& d : draws) {
    if (d.mName == L"ghost_a") out.a = d.mAlpha;
    if (d.mName == L"ghost_b") out.b = d.mAlpha;
  }
  return out;
}

}  // namespace

// Periods of 4 seconds: model 1 alone for 2 seconds, then 2 seconds of cross-fade, then model 2.
TEST_F(KindsScene, GhostCrossFadesAtTheEndOfEachPeriod) {
  auto* ghost = Kind<CMorfing>(L"ghost_a");
  ASSERT_NE(ghost, nullptr);
  EXPECT_FLOAT_EQ(ghost->GetPeriod(), 4);
  struct SStep {
    float dt, a, b;
  };
  const SStep steps[] = {{0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0.5f, 0.5f}, {0.5f, 0.25f, 0.75f},
                         {0.75f, 0, 1}, {2, 0, 1}, {1, 0.5f, 0.5f}};
  for (const SStep& s : steps) {
    Update(s.dt);
    const SAlphas alphas = GhostAlphas(Draw());
    EXPECT_NEAR(alphas.a, s.a, kAlphaStep) << "after " << s.dt;
    EXPECT_NEAR(alphas.b, s.b, kAlphaStep) << "after " << s.dt;
  }
  EXPECT_EQ(ghost->GetCurrent(), 1);
  ghost->SetAlpha(0.5f);
  const SAlphas half = GhostAlphas(Draw());
  EXPECT_NEAR(half.a, 0.25f, kAlphaStep);
  EXPECT_NEAR(half.b, 0.25f, kAlphaStep);
}

TEST_F(KindsScene, FoundGhostFlickersFadesAndComesBackAfterFiveAndAHalfSeconds) {
  auto* ghost = Kind<CMorfing>(L"ghost_a");
  ASSERT_NE(ghost, nullptr);
  ghost->Trigger();
  struct SStep {
    float dt, a, b;
  };
  // Phase p = 2 t: a cosine swap every second for 2 seconds, model 1 fading within the next second.
  const SStep steps[] = {{0.5f, 0, 1}, {0.5f, 1, 0}, {0.25f, 0.5f, 0.5f}, {0.75f, 1, 0}, {0.5f, 0.5f, 0},
                         {0.5f, 0, 0}, {2.5f, 0, 0}};
  for (const SStep& s : steps) {
    Update(s.dt);
    const SAlphas alphas = GhostAlphas(Draw());
    EXPECT_NEAR(alphas.a, s.a, kAlphaStep);
    EXPECT_NEAR(alphas.b, s.b, kAlphaStep);
  }
  EXPECT_EQ(ghost->IsTriggered(), 1);
  Update(0.25f);
  EXPECT_EQ(ghost->IsTriggered(), 0);
  const qivmath::Vec3 place = ghost->GetModelPosition();
  EXPECT_GT(place.x, -512 + 4 * 128);
  EXPECT_LT(place.x, -512 + 5 * 128);
  // Entering again ends a running sequence and starts the idle cycle on model 1.
  ghost->Trigger();
  Update(0.5f);
  LeaveAndEnter();
  ghost = Kind<CMorfing>(L"ghost_a");
  EXPECT_EQ(ghost->IsTriggered(), 0);
  const SAlphas alphas = GhostAlphas(Draw());
  EXPECT_NEAR(alphas.a, 1, kAlphaStep);
  EXPECT_NEAR(alphas.b, 0, kAlphaStep);
}
