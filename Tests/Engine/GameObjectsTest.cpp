// The game library's scene side: the camera's conversions, the cursor, models, click zones, point sets and
// the emitter table, on the fixtures in data/game.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/Interface.h"
#include "qivgame/ModelAnimation.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

using namespace qivgame;
using qivmath::Vec3;

namespace {

// The camera as the shell sets it up: at (0, 1010, 0) looking down with Z up on the screen.
void SetupCamera(CCamera& camera) {
  camera.SetProjectionType(0);
  camera.SetFieldOfView(0, 0);
  camera.SetWideKoef(1, 1);
  camera.SetFarDistance(1110.0f);
  camera.SetNearDistance(0.1f);
  camera.SetPosition({0, 1010, 0});
  camera.SetDirection({0, -1, 0}, {0, 0, 1});
  camera.Update(0);
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(GameCamera, ConvertsScreenAndSceneBothWays) {
  gametest::CGameFixture f;
  CCamera camera(&f.mCore);
  SetupCamera(camera);
  ASSERT_EQ(f.mCore.GetCamera(), &camera);

  // The corners and the centre of the 800 x 600 back buffer over the 1024 x 768 2D space.
  ExpectNear(camera.ScreenToScene2D(0, 0), {-512, 0, 384});
  ExpectNear(camera.ScreenToScene2D(400, 300), {0, 0, 0});
  ExpectNear(camera.ScreenToScene2D(800, 600), {512, 0, -384});

  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{-300, 0, 200}, Vec3{511, 0, -383}}) {
    const qivmath::Vec2 px2D = camera.SceneToScreen(p, 1);
    ExpectNear(camera.ScreenToScene2D(px2D.x, px2D.y), p);
    // Through the perspective, a point on the plane y = 0 lands where the 2D space puts it.
    const qivmath::Vec2 px3D = camera.SceneToScreen(p, 0);
    EXPECT_NEAR(px3D.x, px2D.x, 0.05f);
    EXPECT_NEAR(px3D.y, px2D.y, 0.05f);
    Vec3 back;
    ASSERT_TRUE(camera.ScreenToPlaneY(px3D.x, px3D.y, 0.0f, back));
    ExpectNear(back, p, 0.05f);
  }
  // A point above the plane appears further from the centre through the perspective than in 2D.
  EXPECT_GT(camera.SceneToScreen({300, 500, 0}, 0).x, camera.SceneToScreen({300, 500, 0}, 1).x);
}

TEST(GameCamera, InterfaceFactorsFollowTheDisplay) {
  gametest::CGameFixture f;
  CCamera camera(&f.mCore);
  CalculateInterfaceKoef(&f.mCore);
  EXPECT_FLOAT_EQ(GetKW(), 800.0f / 1024.0f);
  EXPECT_FLOAT_EQ(GetKH(), 600.0f / 768.0f);
}

TEST(GameCursor, GivesTheScenePointOfTheMousePixel) {
  gametest::CGameFixture f;
  CCamera camera(&f.mCore);
  SetupCamera(camera);
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"Cursors.xml"), 1);

  f.mInput.MoveTo(400, 300);
  ExpectNear(cursor.GetPosition3D(1), {0, 0, 0});
  f.mInput.MoveTo(200, 150);
  ExpectNear(cursor.GetPosition3D(1), {-256, 0, 192});
  ExpectNear(cursor.GetPosition3D(0), {-256, 0, 192}, 0.05f);
  EXPECT_EQ(cursor.IsWindow(), 1);
  f.mInput.MoveTo(900, 150);
  EXPECT_EQ(cursor.IsWindow(), 0);

  // A position set by the program holds until the mouse moves.
  f.mInput.MoveTo(200, 150);
  cursor.SetPosition3D({100, 0, -100}, 1);
  ExpectNear(cursor.GetPosition3D(1), {100, 0, -100});
  f.mInput.MoveTo(210, 150);
  EXPECT_NEAR(cursor.GetPosition3D(1).x, (210.0f / 800 - 0.5f) * 1024, 0.01f);
}

TEST(GameCursor, ShapeHoldsForOneFrame) {
  gametest::CGameFixture f;
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"Cursors.xml"), 1);
  ASSERT_NE(cursor.GetCurrentShape(), nullptr);
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_def");  // the file's default, not its first entry

  cursor.SetCursor(L"CUR_CLICK", 0);
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_click");
  cursor.Render();
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_def");
  cursor.SetCursor(2, 0);
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_point");
  cursor.Render();
  cursor.SetCursor(L"cur_unknown", 0);
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_def");
}

TEST(GameCursor, RejectsMissingAndBrokenFiles) {
  gametest::CGameFixture f;
  CMouseCursor cursor(&f.mCore);
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  EXPECT_LT(cursor.Load(L"NoSuchCursors.xml"), 0);
  EXPECT_LT(cursor.Load(L"form_broken.xml"), 0);
  EXPECT_LT(cursor.Load(L"form_wrong_root.xml"), 0);  // well-formed, but no shapes
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 3);
  EXPECT_EQ(cursor.GetCurrentShape(), nullptr);
  cursor.Render();  // nothing to draw, nothing breaks
}

TEST(GameStaticObject, LoadsANamedModelWithItsPlacement) {
  gametest::CGameFixture f;
  CStaticObject3D box(&f.mCore);
  ASSERT_EQ(box.LoadModel(L"models.qivm", L"Box", 15, 0), 1);
  ExpectNear(box.GetPosition3D(), {100, 0, 50});
  const qivmath::AABBox world = box.GetAABBox(1);
  ExpectNear(world.min, {50, 0, 25});
  ExpectNear(world.max, {150, 0, 75});
  EXPECT_EQ(box.GetCountParts(), 1);
  EXPECT_EQ(box.GetTextureName(0), L"box.png");

  // A child node stands where its parent puts it.
  CStaticObject3D child(&f.mCore);
  ASSERT_EQ(child.LoadModel(L"Models.QIVM", L"Child", 8, 0), 1);  // file names in any letter case
  ExpectNear(child.GetPosition3D(), {10, 0, 5});

  // Turning adds radians; setting the angle replaces it.
  box.RotateAxisY(0.5f);
  box.RotateAxisY(0.25f);
  EXPECT_FLOAT_EQ(box.GetAngleAxisY(), 0.75f);
  box.SetAngleAxisY(qivmath::kPi / 2);
  EXPECT_FLOAT_EQ(box.GetAngleAxisY(), qivmath::kPi / 2);
  const qivmath::AABBox turned = box.GetAABBox(1);  // 100 x 50 turned a quarter: 50 wide, 100 deep
  EXPECT_NEAR(turned.max.x - turned.min.x, 50, 0.01f);
  EXPECT_NEAR(turned.max.z - turned.min.z, 100, 0.01f);
  box.LoadTransformForMesh();
  ExpectNear(box.GetPosition3D(), {100, 0, 50});
}

TEST(GameStaticObject, FailsCleanlyOnBadModels) {
  gametest::CGameFixture f;
  struct SCase {
    const wchar_t* file;
    const wchar_t* model;
  };
  const SCase cases[] = {
      {L"models.qivm", L"NoSuchModel"},
      {L"no_such_file.qivm", L"Box"},
      {L"broken.qivm", L"Box"},
      {L"truncated.qivm", L"Box"},
      {L"models.qivm", L"Parent"},  // a node without geometry
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(qivcore::ToUtf8(std::wstring(c.file) + L" " + c.model));
    CStaticObject3D model(&f.mCore);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_LE(model.LoadModel(c.file, c.model, 8, 0), 0);
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1);
    EXPECT_EQ(model.Render(), 0);  // an empty model draws nothing
    EXPECT_EQ(model.RenderAsOverlay(0.5f), 0);
  }
  CStaticObject3D noCore(nullptr);
  EXPECT_LE(noCore.LoadModel(L"models.qivm", L"Box", 8, 0), 0);
}

TEST(GameTriangleObject, GreatestPickValueWins) {
  gametest::CGameFixture f;
  CTriangleObject3D low(&f.mCore), high(&f.mCore);
  ASSERT_EQ(low.LoadModel(L"zones.qivt", L"T_Low", 9, 0), 1);
  ASSERT_EQ(high.LoadModel(L"zones.qivt", L"T_High", 9, 0), 1);

  const qivmath::Ray down{{25, 1010, 25}, {0, -1, 0}};
  float vLow = -1, vHigh = -1;
  ASSERT_EQ(low.PickRay(down, vLow), 1);
  ASSERT_EQ(high.PickRay(down, vHigh), 1);
  EXPECT_NEAR(vLow, 0.0f, 1e-3f);
  EXPECT_NEAR(vHigh, 20.0f, 1e-3f);
  EXPECT_GT(vHigh, vLow);  // the zone nearer the camera wins

  float v = 0;
  EXPECT_EQ(high.PickRay({{-50, 1010, -50}, {0, -1, 0}}, v), 0);
  EXPECT_EQ(low.PickRay({{-50, 1010, -50}, {0, -1, 0}}, v), 1);
}

TEST(GameTriangleObject, PicksPointsSeenAlongY) {
  gametest::CGameFixture f;
  CTriangleObject3D zone(&f.mCore);
  ASSERT_EQ(zone.LoadModel(L"zones.qivt", L"T_High", 9, 0), 1);
  float depth = -1;
  EXPECT_EQ(zone.PickOrthoPointY({25, 0, 25}, depth), 1);
  EXPECT_NEAR(depth, 20.0f, 1e-3f);
  EXPECT_EQ(zone.PickOrthoPointY({50, 0, 50}, depth), 1);  // the edge belongs to the zone
  EXPECT_EQ(zone.PickOrthoPointY({51, 0, 25}, depth), 0);
  EXPECT_EQ(zone.PickOrthoPointY({-1, 0, 25}, depth), 0);

  // The zone moves with its object.
  zone.SetPosition3D({200, 0, 0});
  EXPECT_EQ(zone.PickOrthoPointY({25, 0, 25}, depth), 0);
  EXPECT_EQ(zone.PickOrthoPointY({225, 0, 25}, depth), 1);
  ASSERT_EQ(zone.HasRegion(), 1);
  zone.CreateRegion();
  ASSERT_NE(zone.GetMesh(), nullptr);
  EXPECT_EQ(zone.GetMesh()->GetSubMesh(0)->GetTriangleCount(), 2);

  // A zone that failed to load picks nothing.
  CTriangleObject3D none(&f.mCore);
  EXPECT_LE(none.LoadModel(L"zones.qivt", L"T_Missing", 9, 0), 0);
  EXPECT_EQ(none.PickOrthoPointY({0, 0, 0}, depth), 0);
  EXPECT_EQ(none.HasRegion(), 0);
}

TEST(GamePointObject, KeepsThePointsInFileOrder) {
  gametest::CGameFixture f;
  CPointObject3D path(&f.mCore);
  ASSERT_EQ(path.LoadModel(L"points.QIVP", L"P_Path", 9, 0), 1);
  ASSERT_EQ(path.GetCountPoint(), 3);
  ExpectNear(path.GetPoint(1, false), {10, 0, 0});
  ExpectNear(path.GetPoint(2, true), {10, 0, 110});
  ExpectNear(path.GetPoint(7, true), {0, 0, 0});
  CPointObject3D first(&f.mCore);
  ASSERT_EQ(first.LoadModel(L"points.QIVP", nullptr, 9, 0), 1);  // no name: the first point model
  EXPECT_EQ(first.GetCountPoint(), 3);
  CPointObject3D missing(&f.mCore);
  EXPECT_LE(missing.LoadModel(L"points.QIVP", L"P_None", 9, 0), 0);
  EXPECT_EQ(missing.GetCountPoint(), 0);
  EXPECT_EQ(missing.GetMeshPoint(), nullptr);
}

TEST(GameParticleStates, KeepsNamedEntriesAndSurvivesBrokenFiles) {
  gametest::CGameFixture f;
  CParticleEmiterStateManager* states = f.mCore.GetParticleStateManager();
  ASSERT_NE(states, nullptr);
  ASSERT_EQ(states->LoadFromXml(L"Emiters.xml"), 1);
  EXPECT_EQ(states->GetCount(), 2u);  // the entry without a name is skipped
  const SEmiterState* smoke = states->Find(L"smoke");
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->mAttributes.at(L"Rate"), L"10");
  ASSERT_EQ(smoke->mChildren.size(), 1u);
  EXPECT_EQ(smoke->mChildren[0].at(L"Element"), L"Color");
  EXPECT_LT(states->LoadFromXml(L"form_broken.xml"), 0);
  EXPECT_EQ(states->GetCount(), 2u);
}

TEST(GameModelAnimation, PlaysTheClipsKeyFrames) {
  gametest::CGameFixture f;
  CAnimModelManager* clips = f.mCore.GetAnimModelManager();
  ASSERT_NE(clips, nullptr);
  ASSERT_EQ(clips->Load(L"anims.xml"), 1);
  EXPECT_EQ(clips->Find(L"NoModel"), nullptr);  // skipped: names no model
  EXPECT_EQ(clips->Load(L"no_such_index.xml"), 0);
  EXPECT_EQ(clips->Load(L"form_broken.xml"), 0);

  CModelAnimation3D door(&f.mCore);
  ASSERT_EQ(door.LoadAnimation(L"Door_open", 0, 0), 1);
  EXPECT_FLOAT_EQ(door.GetDuration(), 1.0f);
  EXPECT_EQ(door.IsState(), CModelAnimation3D::kStopped);
  door.Play(L"", false, false, 0);  // an empty name changes nothing
  EXPECT_EQ(door.IsState(), CModelAnimation3D::kStopped);
  door.PlayLoop(L"Door_open", true, false, 0);
  door.Update(0.5f, nullptr);
  // Drawn in the clip's own space: halfway from its rest place (x 10) to x 110.
  ExpectNear(door.GetPartMatrix(0).GetTranslation(), {50, 0, 0});
  door.Update(0.75f, nullptr);  // loops round
  EXPECT_EQ(door.IsState(), CModelAnimation3D::kPlaying);
  ExpectNear(door.GetPartMatrix(0).GetTranslation(), {25, 0, 0});
  door.SetPosition3D({0, 0, 100});  // the object places the clip
  ExpectNear(door.GetPartMatrix(0).GetTranslation(), {25, 0, 100});

  door.Play(L"Door_open", true, false, 0);
  door.Update(2.0f, nullptr);
  EXPECT_EQ(door.IsState(), CModelAnimation3D::kFinished);
  ExpectNear(door.GetPartMatrix(0).GetTranslation(), {100, 0, 100});

  for (const wchar_t* bad : {L"Door_missing", L"Door_noclip", L"Unknown"}) {
    CModelAnimation3D anim(&f.mCore);
    EXPECT_EQ(anim.LoadAnimation(bad, 0, 0), 0) << qivcore::ToUtf8(bad);
    anim.PlayLoop(bad, true, false, 0);
    EXPECT_EQ(anim.IsState(), CModelAnimation3D::kStopped);
    EXPECT_EQ(anim.Render(), 0);
  }
}

TEST(GameCursor, DrawsItsPictureUnlessTheSystemCursorShows) {
  gametest::CGameFixture f;
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
  CalculateInterfaceKoef(&f.mCore);
  CCamera camera(&f.mCore);
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"Cursors.xml"), 1);
  f.mInput.MoveTo(400, 300);

  auto drawnPictures = [&](int windowsCursor) {
    cursor.SetWindowsCursor(windowsCursor);
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    cursor.Render();
    render->End();
    int count = 0;
    for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
      if (r.mKind == "primitive") {
        ++count;
        // The 32 x 32 picture with its hot spot (0, 0) on the pixel.
        EXPECT_NEAR(r.mRect.left, 400, 0.5f);
        EXPECT_NEAR(r.mRect.top, 300, 0.5f);
        EXPECT_NEAR(r.mRect.right, 432, 0.5f);
      }
    }
    return count;
  };
  EXPECT_EQ(drawnPictures(0), 1);
  EXPECT_EQ(drawnPictures(1), 0);
}

TEST(GameStaticObject, DrawsWithItsOwnAndItsMeshesAlpha) {
  gametest::CGameFixture f;
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
  CStaticObject3D box(&f.mCore);
  ASSERT_EQ(box.LoadModel(L"models.qivm", L"Box", 8, 0), 1);
  box.SetRender2D(1);
  box.GetMesh()->SetAlphaAll(0.5f);  // as an object kind fades its mesh
  box.SetAlpha(0.5f);
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  box.Render();
  render->End();
  ASSERT_EQ(render->GetLastFrameDraws().size(), 1u);
  EXPECT_NEAR(render->GetLastFrameDraws()[0].mAlpha, 0.25f, 1e-3f);
  EXPECT_TRUE(render->GetLastFrameDraws()[0].m2D);
  EXPECT_FLOAT_EQ(box.GetMesh()->GetSubMesh(0)->GetMaterial().mDiffuse.a, 0.5f);  // the mesh keeps its own
}
