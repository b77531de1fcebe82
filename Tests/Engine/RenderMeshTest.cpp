// Model files (glTF) as meshes, point models and matrices, and the picking maths of click zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "RenderTestSupport.h"
#include "TempFolder.h"
#include "qivcore/Log.h"

using namespace qivcore;
using qivmath::Mat4;
using qivmath::Vec3;

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4);
  EXPECT_NEAR(v.y, y, 1e-4);
  EXPECT_NEAR(v.z, z, 1e-4);
}

}  // namespace

TEST(RenderMesh, LoadsAModelByNodeName) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  ASSERT_GT(render->GetRenderSetingsManager().LoadSetingsFromXml(rendertest::Data("BaseSetings.xml"), 1), 0);
  CMesh mesh;
  ASSERT_EQ(render->LoadMesh(rendertest::Data("model.qivm"), mesh, L"quad"), 1);  // any letter case
  EXPECT_EQ(mesh.GetName(), L"Quad");
  // World matrix: the node's own translation under its parent's.
  ExpectVec(mesh.GetTransform().GetTranslation(), 110, 5, 50);
  ASSERT_EQ(mesh.GetSubMeshCount(), 2);
  const CSubMesh& quad = *mesh.GetSubMesh(0);
  EXPECT_EQ(quad.GetTriangleCount(), 2);
  EXPECT_EQ(quad.GetTextureName(), L"tex_red.png");
  ASSERT_TRUE(quad.GetTexture().IsLoaded());  // found beside the model file
  EXPECT_EQ(quad.GetTexture().GetWidth(), 4);
  EXPECT_EQ(quad.GetRenderSetingName(), L"MT_TEST_ALPHA");
  EXPECT_EQ(quad.GetRenderSeting(), render->GetRenderSetingID(L"MT_TEST_ALPHA"));
  const CSubMesh& strip = *mesh.GetSubMesh(1);
  EXPECT_EQ(strip.GetTriangleCount(), 2);  // a four-vertex strip
  EXPECT_FLOAT_EQ(strip.GetMaterial().mDiffuse.a, 0.5f);
  EXPECT_EQ(strip.GetRenderSeting(), -1);
  ExpectVec(mesh.GetBox().min, -50, 0, -25);
  ExpectVec(mesh.GetBox().max, 50, 10, 25);
  EXPECT_EQ(mesh.GetSubMesh(2), nullptr);

  mesh.SetAlphaAll(0.25f);
  EXPECT_FLOAT_EQ(mesh.GetD3DMaterial(1).mDiffuse.a, 0.25f);
  CMesh copy;
  copy.Clone(mesh);
  mesh.Release();
  EXPECT_EQ(copy.GetSubMeshCount(), 2);
  EXPECT_EQ(copy.GetSubMesh(0)->GetVertexCount(), 4);
  EXPECT_EQ(GetModelCount(rendertest::Data("model.qivm")), 5);
}

TEST(RenderMesh, FailuresAreLoggedAndNegative) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring model = rendertest::Data("model.qivm");
  struct Case {
    std::wstring file, name;
  };
  const Case cases[] = {
      {model, L"NoSuchModel"},                  // missing node
      {model, L"Empty"},                        // a node without a mesh
      {model, L"BadIndex"},                     // an index past the vertices
      {rendertest::Data("broken.qivm"), L"Quad"},  // not a whole file
      {rendertest::Data("missing.qivm"), L"Quad"},
  };
  for (const Case& c : cases) {
    const int errors = GetLogCount(ELogLevel::Error);
    CMesh mesh;
    EXPECT_LT(render->LoadMesh(c.file, mesh, c.name), 0) << c.name;
    EXPECT_GT(GetLogCount(ELogLevel::Error), errors) << c.name;
    EXPECT_FALSE(mesh.IsLoaded());
  }
  Mat4 m = Mat4::Translation(1, 2, 3);
  EXPECT_LT(render->GetMatrixTransform(m, model, L"NoSuchModel"), 0);
  ExpectVec(m.GetTranslation(), 1, 2, 3);  // untouched
}

TEST(RenderMesh, MatrixTransformOfANodeWithoutMesh) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  Mat4 m;
  ASSERT_EQ(render->GetMatrixTransform(L"", m, rendertest::Data("model.qivm"), L"Empty"), 1);
  ExpectVec(m.GetTranslation(), -7, 0, 3);
  // A transform file, when named, wins over the model file.
  ASSERT_EQ(render->GetMatrixTransform(rendertest::Data("model.qivm"), m, L"nowhere.qivm", L"Quad"), 1);
  ExpectVec(m.GetTranslation(), 110, 5, 50);
  qivmath::AABBox box;
  ASSERT_EQ(render->GetAABBox(box, rendertest::Data("model.qivm"), L"Quad"), 1);
  ExpectVec(box.max, 50, 10, 25);
}

TEST(RenderMesh, PointsKeepTheirFileOrder) {
  CMeshPoint points;
  ASSERT_EQ(points.Load(rendertest::Data("model.qivm"), L"Points"), 1);
  ASSERT_EQ(points.GetCountPoint(), 3);
  ExpectVec(points.GetPoint(0, false), 5, 0, 0);
  ExpectVec(points.GetPoint(1, false), 1, 0, 0);
  ExpectVec(points.GetPoint(2, false), 3, 0, 2);
  ExpectVec(points.GetPoint(2, true), 3, 0, 102);  // through the node's matrix
  ExpectVec(points.GetPoint(3, true), 0, 0, 0);
  ExpectVec(points.GetPoint(-1, true), 0, 0, 0);
  EXPECT_EQ(points.GetListPoint(true).size(), 3u);
}

TEST(RenderMesh, GreatestPickValueIsTheSurfaceNearestTheCamera) {
  CMesh mesh;
  ASSERT_EQ(mesh.Load(rendertest::Data("model.qivm"), L"Quad"), 1);
  const Mat4 world = mesh.GetTransform();  // quad at y = 5, strip at y = 15 over local x 0..20, z -10..10
  std::vector<float> hits;
  const qivmath::Ray overBoth{{115, 1000, 50}, {0, -1, 0}};
  EXPECT_EQ(PickRay(mesh, world, overBoth, hits), 2);
  ASSERT_FALSE(hits.empty());
  EXPECT_NEAR(*std::max_element(hits.begin(), hits.end()), 15, 1e-3);
  hits.clear();
  const qivmath::Ray overQuad{{70, 1000, 40}, {0, -1, 0}};
  EXPECT_EQ(PickRay(mesh, world, overQuad, hits), 1);
  EXPECT_NEAR(hits[0], 5, 1e-3);
  hits.clear();
  const qivmath::Ray beside{{170, 1000, 50}, {0, -1, 0}};
  EXPECT_EQ(PickRay(mesh, world, beside, hits), 0);
  const qivmath::Ray away{{120, 1000, 50}, {0, 1, 0}};  // pointing away from the zone
  EXPECT_EQ(PickRay(mesh, world, away, hits), 0);
}

TEST(RenderMesh, OrthoPointOnAndOffTheZone) {
  CMesh mesh;
  ASSERT_EQ(mesh.Load(rendertest::Data("model.qivm"), L"Quad"), 1);
  const Mat4 world = mesh.GetTransform();
  struct Case {
    Vec3 point;
    bool on;
    float depth;
  };
  const Case cases[] = {
      {{120, 0, 50}, true, 15},    // over the raised strip: the higher surface
      {{70, 999, 40}, true, 5},    // the height of the point does not matter
      {{160, 0, 75}, true, 5},     // a corner counts
      {{160.5f, 0, 50}, false, 0}, // just beyond the right edge
      {{110, 0, 76}, false, 0},
  };
  for (const Case& c : cases) {
    float depth = -1;
    EXPECT_EQ(PickOrthoPointY(mesh, world, c.point, depth), c.on) << c.point.x << "," << c.point.z;
    if (c.on) {
      EXPECT_NEAR(depth, c.depth, 1e-3);
    }
  }
}

TEST(RenderMesh, RayTriangleDistance) {
  float t = 0;
  const qivmath::Ray ray{{0.25f, 10, 0.25f}, {0, -2, 0}};
  ASSERT_TRUE(IntersectRayTriangle(ray, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, t));
  EXPECT_NEAR(t, 5, 1e-5);  // in units of the direction's length
  EXPECT_FALSE(IntersectRayTriangle(ray, {1, 0, 1}, {2, 0, 1}, {1, 0, 2}, t));
}

TEST(RenderMesh, FilesThatLieAboutTheirDataFailCleanly) {
  for (const char* file : {"overrun.qivm", "farview.qivm"}) {
    CMesh mesh;
    EXPECT_LT(mesh.Load(rendertest::Data(file), L"Tri"), 0) << file;
    qivmath::AABBox box;
    EXPECT_EQ(GetModelBox(rendertest::Data(file), L"Tri", box), 1) << file;  // the placement still reads
  }
  CMeshPoint points;  // positions longer than their buffer
  EXPECT_LT(points.Load(rendertest::Data("overrun.qivm"), L"Tri"), 0);
  // A parent cycle neither hangs nor stops the models from loading.
  CMesh mesh;
  ASSERT_EQ(mesh.Load(rendertest::Data("cycle.qivm"), L"A"), 1);
  EXPECT_TRUE(std::isfinite(mesh.GetTransform().GetTranslation().x));
}

namespace {
// A model file of `count` nodes, each the child of the one before and one unit to the right of it; the last
// has a triangle.
std::wstring WriteChain(int count, const std::string& name) {
  std::string nodes;
  for (int i = 0; i < count; ++i) {
    if (i) nodes += ',';
    nodes += "{\"name\":\"N" + std::to_string(i) + "\",\"translation\":[1,0,0]";
    if (i + 1 < count) nodes += ",\"children\":[" + std::to_string(i + 1) + "]";
    if (i + 1 == count) nodes += ",\"mesh\":0";
    nodes += '}';
  }
  // One triangle: three float positions, base64 of 36 bytes.
  const std::string text =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" + nodes +
      "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
      "\"min\":[0,0,0],\"max\":[1,0,1]}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
      "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64,"
      "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/\"}]}";
  const std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return FromUtf8(path);
}
}  // namespace

TEST(RenderMesh, ALongChainOfNodesIsPlacedInOnePassAndTooManyNodesAreRefused) {
  // Each node's place is its parent's and its own: the last of 5,000 stands 5,000 units to the right.
  const std::wstring chain = WriteChain(5000, "qiv_chain_5000.qivm");
  ASSERT_FALSE(chain.empty());
  CMesh mesh;
  ASSERT_EQ(mesh.Load(chain, L"n4999"), 1);
  ExpectVec(mesh.GetTransform().GetTranslation(), 5000, 0, 0);
  Mat4 m;
  ASSERT_EQ(GetModelTransform(chain, L"N2500", m), 1);
  ExpectVec(m.GetTranslation(), 2501, 0, 0);
  // A file of more nodes than a model file may have is refused, and says why.
  const std::wstring many = WriteChain(20001, "qiv_chain_20001.qivm");
  ASSERT_FALSE(many.empty());
  const int errors = GetLogCount(ELogLevel::Error);
  EXPECT_LT(GetModelCount(many), 0);
  EXPECT_LT(mesh.Load(many, L"N0"), 0);
  EXPECT_GT(GetLogCount(ELogLevel::Error), errors);
  ClearModelCache();
}

// The model cache finds a file by where it lies: one name asked from two working folders, or a file written
// anew in its place, is read as the file it names now.
TEST(RenderMesh, TheModelCacheTellsFilesOfOneNameApart) {
  const std::filesystem::path old = std::filesystem::current_path();
  testsupport::CTempFolder temp("qiv-model-cache");
  for (const char* folder : {"a", "b"}) std::filesystem::create_directories(temp.Path() / folder);
  // A chain of 3 nodes in a, one of 5 in b, both as "m.qivm".
  for (const auto& [folder, nodes] : {std::pair{"a", 3}, std::pair{"b", 5}})
    std::filesystem::copy_file(std::filesystem::path(WriteChain(nodes, "qiv_cache_chain.qivm")),
                               temp.Path() / folder / "m.qivm");
  std::filesystem::current_path(temp.Path() / "a");
  EXPECT_EQ(GetModelCount(L"m.qivm"), 3);
  std::filesystem::current_path(temp.Path() / "b");
  EXPECT_EQ(GetModelCount(L"m.qivm"), 5);
  std::filesystem::current_path(temp.Path() / "a");
  EXPECT_EQ(GetModelCount(L"m.qivm"), 3);
  // Written anew in its place with another size.
  std::filesystem::copy_file(std::filesystem::path(WriteChain(7, "qiv_cache_chain.qivm")),
                             temp.Path() / "a" / "m.qivm", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(GetModelCount(L"m.qivm"), 7);
  std::filesystem::current_path(old);
  ClearModelCache();
}
