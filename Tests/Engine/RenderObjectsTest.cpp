// The geometry objects' drawing and placement on the headless device: a model's location matrix with its
// whole placement, the return to the loaded placement, orientation matrices and per-axis scale, a model
// made from a copy of a mesh, and the overlay, shadow and truncated-texture draws of static models.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "RenderTestSupport.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

using namespace qivgame;
using qivmath::Mat4;
using qivmath::Vec3;

namespace {

void ExpectNear(const Vec3& v, const Vec3& expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-3f);
  EXPECT_NEAR(v.y, expected.y, 1e-3f);
  EXPECT_NEAR(v.z, expected.z, 1e-3f);
}

// The game fixture with its render system running and a frame begun.
struct SDrawFixture : gametest::CGameFixture {
  SDrawFixture() {
    render = mCore.GetRender();
    ready = StartDevice() && render->Clear() >= 0 && render->Begin() >= 0;
  }
  const qivcore::SDrawRecord& Last() const { return render->GetFrameDraws().back(); }
  qivcore::CRenderSystem* render = nullptr;
  bool ready = false;
};

}  // namespace

TEST(RenderObjects, ModelLocationHoldsTheWholePlacement) {
  gametest::CGameFixture f;
  CStaticObject3D box(&f.mCore);
  ASSERT_EQ(box.LoadModel(L"models.qivm", L"Box", 8, 0), 1);
  // The file puts the box at (100, 0, 50): the location matrix holds it, and so does the position.
  ExpectNear(box.GetLocationMatrix3D().GetTranslation(), {100, 0, 50});
  ExpectNear(box.GetPosition3D(), {100, 0, 50});
  ExpectNear(box.GetTempMatrix3D().GetTranslation(), {100, 0, 50});

  // Moved, turned and scaled, then back to where it was loaded.
  box.SetPosition3D({-20, 0, 10});
  ExpectNear(box.GetTempMatrix3D().GetTranslation(), {-20, 0, 10});  // the position, not added to the file's
  box.RotateAxisY(0.7f);
  box.SetScale({2, 1, 3});
  box.SetWorldMatrix3D(Mat4::Translation(0, 0, 5));
  ASSERT_EQ(box.LoadTransformForMesh(), 1);
  ExpectNear(box.GetPosition3D(), {100, 0, 50});
  EXPECT_FLOAT_EQ(box.GetAngleAxisY(), 0);
  ExpectNear(box.GetScale(), {1, 1, 1});
  ExpectNear(box.GetTempMatrix3D().GetTranslation(), {100, 0, 55});  // the world matrix stays

  // An object kind adopting the model: it takes the model's location, the model gets the identity and
  // follows the object through its world matrix; the model stands where it stood.
  CBaseGeometryObject kind(&f.mCore, nullptr);
  box.SetWorldMatrix3D(Mat4::Identity());
  kind.SetLocationMatrix3D(box.GetLocationMatrix3D());
  box.SetLocationMatrix3D(Mat4::Identity());
  ExpectNear(box.GetPosition3D(), {0, 0, 0});
  box.SetWorldMatrix3D(kind.GetTempMatrix3D());
  ExpectNear(box.GetTempMatrix3D().GetTranslation(), {100, 0, 50});
  kind.AddPositionZ3D(7);
  box.SetWorldMatrix3D(kind.GetTempMatrix3D());
  ExpectNear(box.GetTempMatrix3D().GetTranslation(), {100, 0, 57});

  // The same rule for click zones and point sets.
  CTriangleObject3D zone(&f.mCore);
  ASSERT_EQ(zone.LoadModel(L"zones.qivt", L"T_Low", 9, 0), 1);
  ExpectNear(zone.GetPosition3D(), zone.GetLocationMatrix3D().GetTranslation());
  CPointObject3D points(&f.mCore);
  ASSERT_EQ(points.LoadModel(L"points.QIVP", nullptr, 9, 0), 1);
  const Vec3 before = points.GetPoint(0, true);
  points.SetLocationMatrix3D(points.GetLocationMatrix3D());
  ExpectNear(points.GetPoint(0, true), before);
}

TEST(RenderObjects, OrientationMatrixAndPerAxisScale) {
  gametest::CGameFixture f;
  CStaticObject3D box(&f.mCore);
  ASSERT_EQ(box.LoadModel(L"models.qivm", L"Box", 8, 0), 1);
  box.SetPosition3D({0, 0, 0});
  // A quarter turn about y as an orientation matrix (its translation is ignored).
  Mat4 turn = Mat4::RotationY(qivmath::kPi / 2);
  turn.SetTranslation({9, 9, 9});
  box.SetOrientationMatrix3D(turn);
  ExpectNear(box.GetOrientationMatrix3D().GetTranslation(), {0, 0, 0});
  ExpectNear(qivmath::TransformCoord({1, 0, 0}, box.GetTempMatrix3D()), qivmath::TransformCoord({1, 0, 0}, turn) -
                                                                            Vec3{9, 9, 9});
  // Scale per axis, in the object's own axes: stretched along x before the turn.
  box.SetOrientationMatrix3D(Mat4::Identity());
  box.SetScaleX(2);
  box.SetScaleZ(0.5f);
  ExpectNear(qivmath::TransformCoord({10, 0, 10}, box.GetTempMatrix3D()), {20, 0, 5});
  const qivmath::AABBox b = box.GetAABBox(1);
  EXPECT_NEAR(b.max.x - b.min.x, 200, 0.01f);  // a 100 x 50 box
  EXPECT_NEAR(b.max.z - b.min.z, 25, 0.01f);
}

TEST(RenderObjects, StaticModelFromACopyOfALoadedMesh) {
  SDrawFixture f;
  ASSERT_TRUE(f.ready);
  auto mesh = std::make_unique<qivcore::CMesh>();
  ASSERT_EQ(f.render->LoadMesh(L"models.qivm", *mesh, L"Box"), 1);
  CStaticObject3D item(&f.mCore);
  ASSERT_EQ(item.LoadFromMesh(*mesh), 1);
  EXPECT_TRUE(item.IsLoaded());
  EXPECT_EQ(item.GetModelName(), L"Box");
  ExpectNear(item.GetPosition3D(), {100, 0, 50});
  ASSERT_NE(item.GetMesh(), mesh.get());
  mesh->SetAlphaAll(0.2f);
  mesh.reset();  // the copy outlives its source
  EXPECT_FLOAT_EQ(item.GetMesh()->GetD3DMaterial(0).mDiffuse.a, 1);
  item.SetRender2D(1);
  EXPECT_EQ(item.Render(), 0);
  EXPECT_EQ(f.Last().mName, L"Box");

  qivcore::CMesh empty;
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  CStaticObject3D none(&f.mCore);
  EXPECT_LT(none.LoadFromMesh(empty), 0);
  EXPECT_FALSE(none.IsLoaded());
  EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
}

TEST(RenderObjects, OverlayShadowAndTruncatedDraws) {
  SDrawFixture f;
  ASSERT_TRUE(f.ready);
  CStaticObject3D box(&f.mCore);
  // A textured quad with an untextured strip over its right half.
  ASSERT_EQ(box.LoadModel(rendertest::Data("model.qivm").c_str(), L"Quad", 8, 0), 1);
  ASSERT_TRUE(box.GetMesh()->GetTexture(0).IsLoaded());
  box.SetRender2D(1);
  const size_t before = f.render->GetFrameDraws().size();

  EXPECT_EQ(box.RenderAsOverlay(0.3f), 0);
  EXPECT_EQ(f.Last().mStyle, "overlay");
  EXPECT_NEAR(f.Last().mAlpha, 0.3f, 0.01f);
  EXPECT_EQ(box.RenderAsOverlay(0.5f, 1), 0);
  EXPECT_EQ(f.Last().mStyle, "overlay_z");
  EXPECT_EQ(box.RenderAsOverlay(0), 0);  // nothing to add
  EXPECT_EQ(f.render->GetFrameDraws().size(), before + 2);

  // A shadow: the silhouette moved by the offsets, in black or a colour.
  EXPECT_EQ(box.Render(), 0);
  const qivmath::Rect2 plain = f.Last().mRect;
  EXPECT_EQ(box.RenderShadow(10, -10, 0.5f), 0);
  EXPECT_EQ(f.Last().mStyle, "shadow");
  EXPECT_NEAR(f.Last().mAlpha, 0.5f, 0.01f);
  const float pixelsPerUnit = 800.0f / 1024.0f;
  EXPECT_NEAR(f.Last().mRect.left - plain.left, 10 * pixelsPerUnit, 0.01f);
  EXPECT_NEAR(f.Last().mRect.top - plain.top, 10 * pixelsPerUnit, 0.01f);  // z down is y down on screen
  EXPECT_EQ(box.RenderShadow(0, 0, 0.5f, {0.3f, 0.3f, 1, 0.2f}), 0);
  EXPECT_NEAR(f.Last().mAlpha, 0.1f, 0.01f);

  // Scaled to 40 % about its centre, the quad shows the middle 40 % of its picture (u 0.3 to 0.7).
  box.SetScaleX(0.4f);
  EXPECT_EQ(box.RenderTruncateTexture(), 0);
  EXPECT_EQ(f.Last().mStyle, "truncate");
  EXPECT_NEAR(f.Last().mUv.right, 0.7f, 1e-3f);
  EXPECT_NEAR(f.Last().mRect.Width(), plain.Width() * 0.4f, 0.01f);

  // A hidden model draws nothing in any style.
  box.SetVisible(0);
  const size_t count = f.render->GetFrameDraws().size();
  box.RenderAsOverlay(1);
  box.RenderShadow(0, 0, 1);
  box.RenderTruncateTexture();
  EXPECT_EQ(f.render->GetFrameDraws().size(), count);
}

TEST(RenderObjects, TexturesGoWithUnLoadAndComeBackWithLoad) {
  SDrawFixture f;
  ASSERT_TRUE(f.ready);
  CStaticObject3D box(&f.mCore);
  // A textured quad with an untextured strip over its right half.
  ASSERT_EQ(box.LoadModel(rendertest::Data("model.qivm").c_str(), L"Quad", 8, 0), 1);
  ASSERT_TRUE(box.GetMesh()->GetTexture(0).IsLoaded());
  EXPECT_EQ(box.UnLoad(0), 1);
  EXPECT_TRUE(box.GetMesh()->GetTexture(0).IsLoaded());  // without the value 2 the textures stay
  EXPECT_EQ(box.UnLoad(2), 1);
  EXPECT_FALSE(box.GetMesh()->GetTexture(0).IsLoaded());
  EXPECT_EQ(box.Load(2), 1);
  EXPECT_TRUE(box.GetMesh()->GetTexture(0).IsLoaded());
  box.SetRender2D(1);
  box.Render();
  EXPECT_EQ(f.Last().mTexture, box.GetMesh()->GetTexture(0).GetName());
}

TEST(RenderObjects, AGivenTextureReplacesTheModelsOwnAndAFailedOneLeavesItDrawnUntextured) {
  SDrawFixture f;
  ASSERT_TRUE(f.ready);
  CStaticObject3D box(&f.mCore);
  qivcore::CTexture blue;
  EXPECT_EQ(box.SetTexture(blue), qivcore::E_FAIL);  // no model yet
  ASSERT_EQ(box.LoadModel(rendertest::Data("model.qivm").c_str(), L"Quad", 8, 0), 1);
  box.SetRender2D(1);
  qivcore::CTextureManager& textures = f.render->GetTextureManager();
  const int withRed = textures.GetCount();
  ASSERT_EQ(f.render->LoadTexture(rendertest::Data("tex_blue.png"), blue), 1);
  ASSERT_EQ(box.SetTexture(blue), 1);
  blue.Release();  // the model holds its own handle
  box.Render();
  EXPECT_EQ(f.Last().mTexture, rendertest::Data("tex_blue.png"));
  EXPECT_EQ(textures.GetCount(), withRed);  // the red picture went when the model let it go
  // Unloaded and loaded again with the scene, the given picture comes back by its name.
  ASSERT_EQ(box.UnLoad(2), 1);
  ASSERT_EQ(box.Load(2), 1);
  box.Render();
  EXPECT_EQ(f.Last().mTexture, rendertest::Data("tex_blue.png"));

  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  qivcore::CTexture missing;
  EXPECT_LT(f.render->LoadTexture(rendertest::Data("missing.png"), missing), 0);
  EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
  ASSERT_EQ(box.SetTexture(missing), 1);
  const size_t draws = f.render->GetFrameDraws().size();
  box.Render();
  ASSERT_EQ(f.render->GetFrameDraws().size(), draws + 1);  // still drawn, without a picture
  EXPECT_EQ(f.Last().mTexture, L"");
  EXPECT_EQ(f.Last().mPrimitiveCount, 2 + 2);
  EXPECT_EQ(textures.GetCount(), withRed - 1);
  ASSERT_EQ(box.Load(2), 1);  // nothing to read back
  EXPECT_FALSE(box.GetMesh()->GetTexture(0).IsLoaded());
}
