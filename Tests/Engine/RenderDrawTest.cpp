// What the render system's front end decides for a draw, seen on the headless device through the draw
// records and the trace: which settings, textures and materials a mesh draw takes, the overlay, shadow and
// truncated styles, texture-stage coordinates (transforms, camera-space generation, a second stage),
// created textures with their format and locked areas, sub-mesh copies, and vertex-buffer draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "qivcore/Log.h"
#include "qivcore/Trace.h"

using namespace qivcore;

namespace {

// A render system in a frame with the test settings and the "Quad" model (a 100 x 50 textured quad with
// setting MT_TEST_ALPHA, and an untextured strip of material alpha 0.5).
struct SFixture {
  SFixture() {
    render = rendertest::MakeRender();
    if (!render) return;
    (void)render->GetRenderSetingsManager().LoadSetingsFromXml(rendertest::Data("BaseSetings.xml"), 1);
    ready = render->LoadMesh(rendertest::Data("model.qivm"), mesh, L"Quad") == 1 && render->Clear() >= 0 &&
            render->Begin() >= 0;
    render->SetTransformIdentity();
  }
  // The record of the draw just made.
  const SDrawRecord& Last() const { return render->GetFrameDraws().back(); }
  // A created texture known by a name, as a loaded frame of a flip-book would be.
  CTexture Named(const std::wstring& name, D3DCOLOR texel = 0xFFFFFFFF) const {
    CTexture t;
    if (render->CreateTexture(t, 2, 2) != 1) return t;
    SLockedRect locked;
    if (t.LockRect(0, locked, nullptr, 0) == 1) {
      for (int i = 0; i < 4; ++i) static_cast<uint32_t*>(locked.mBits)[i] = texel;
      t.UnlockRect(0);
    }
    CTexture named;
    named.SetData(name, t.GetData());
    return named;
  }

  std::unique_ptr<CRenderSystem> render;
  CMesh mesh;
  bool ready = false;
};

void ExpectRect(const qivmath::Rect2& r, float left, float top, float right, float bottom) {
  EXPECT_NEAR(r.left, left, 1e-4f);
  EXPECT_NEAR(r.top, top, 1e-4f);
  EXPECT_NEAR(r.right, right, 1e-4f);
  EXPECT_NEAR(r.bottom, bottom, 1e-4f);
}

}  // namespace

TEST(RenderDraw, MeshArgumentsChooseSettingsTexturesAndMaterials) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  const int own = f.render->GetRenderSetingID(L"MT_TEST_ALPHA");
  const int bound = f.render->GetRenderSetingID(L"MT_PARTICLE");
  ASSERT_GE(f.render->BindRenderSeting(bound), 0);
  ASSERT_GE(f.render->BindTexture(0, f.Named(L"Glow02.tga")), 0);
  SMaterial faded;
  faded.mDiffuse.a = 0.25f;
  f.render->SetMaterial(faded);
  const std::wstring ownTexture = f.mesh.GetSubMesh(0)->GetTexture().GetName();
  ASSERT_FALSE(ownTexture.empty());
  struct SCase {
    int useSetings, useTextures, useMaterials;
    int seting;
    std::wstring texture;
    float alpha;
  };
  // The order the object kinds pass them in: the mesh's settings, its textures, its materials.
  const SCase cases[] = {
      {1, 1, 1, own, ownTexture, 1.0f},
      {1, 0, 1, own, L"Glow02.tga", 1.0f},      // a flip-book: the mesh's setting over the bound frame
      {0, 1, 1, bound, ownTexture, 1.0f},       // light rays: the bound setting, the mesh's texture
      {1, 1, 0, own, ownTexture, 0.25f},        // the bound material
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.useSetings) + std::to_string(c.useTextures) + std::to_string(c.useMaterials));
    ASSERT_GE(f.render->RenderMeshEx(f.mesh, c.useSetings, c.useTextures, c.useMaterials, 1, 1), 0);
    const SDrawRecord& r = f.Last();
    EXPECT_EQ(r.mRenderSeting, c.seting);
    EXPECT_EQ(r.mTexture, c.texture);
    EXPECT_NEAR(r.mAlpha, c.alpha, 1e-3f);
    EXPECT_EQ(r.mPrimitiveCount, 4);  // the quad's two triangles and the strip's two
    EXPECT_TRUE(r.mStyle.empty());
  }
  CMesh empty;
  EXPECT_LT(f.render->RenderMeshEx(empty, 1, 1, 1), 0);
}

TEST(RenderDraw, OverlayShadowAndTruncatedStyles) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  struct SCase {
    EMeshStyle style;
    float alpha;
    qivmath::Color color;
    qivmath::Vec2 texScale;
    const char* name;
    float drawnAlpha;
    float minU, maxU;
  };
  const SCase cases[] = {
      {EMeshStyle::Plain, 0.5f, {0, 0, 0, 1}, {1, 1}, "", 0.5f, 0, 1},
      {EMeshStyle::Overlay, 0.4f, {0, 0, 0, 1}, {1, 1}, "overlay", 0.4f, 0, 1},
      {EMeshStyle::OverlayZ, 0.4f, {0, 0, 0, 1}, {1, 1}, "overlay_z", 0.4f, 0, 1},
      {EMeshStyle::Shadow, 0.6f, {0.3f, 0.3f, 1, 0.5f}, {1, 1}, "shadow", 0.3f, 0, 1},
      // The quad's origin is its centre (u 0.5): scaled to 0.3 it shows the middle 0.3 of its picture. The
      // strip has no coordinates of its own (0) and stays at 0.
      {EMeshStyle::Plain, 1, {0, 0, 0, 1}, {0.3f, 1}, "truncate", 1, 0, 0.65f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMeshStyle style;
    style.mStyle = c.style;
    style.mAlpha = c.alpha;
    style.mColor = c.color;
    style.mTruncateScale = c.texScale;
    ASSERT_GE(f.render->RenderMeshStyled(f.mesh, style), 0);
    const SDrawRecord& r = f.Last();
    EXPECT_EQ(r.mStyle, c.name);
    EXPECT_NEAR(r.mAlpha, c.drawnAlpha, 1e-2f);
    EXPECT_NEAR(r.mUv.left, c.minU, 1e-4f);
    EXPECT_NEAR(r.mUv.right, c.maxU, 1e-4f);
  }
  // The mesh itself keeps its alpha: a style changes one draw only.
  EXPECT_FLOAT_EQ(f.mesh.GetD3DMaterial(0).mDiffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(f.mesh.GetD3DMaterial(1).mDiffuse.a, 0.5f);
}

TEST(RenderDraw, TextureStagesTransformAndGenerateCoordinates) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  // Stage 0 shifted by half a picture along u.
  qivmath::Mat4 shift;
  shift.m[2][0] = 0.5f;
  f.render->SetTransform(D3DTS_TEXTURE0, shift);
  f.render->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // Stage 1 from the camera-space position: the default camera looks down -Y with Z up, so camera x and y
  // are scene x and z; scaled by 1/100 and moved by a half.
  qivmath::Mat4 camera = qivmath::Mat4::Scaling(0.01f, 0.01f, 1);
  camera.SetTranslation({0.5f, 0.5f, 0});
  f.render->SetTransform(D3DTS_TEXTURE1, camera);
  f.render->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  f.render->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  ASSERT_GE(f.render->BindTexture(1, f.Named(L"dust.tga")), 0);
  // Under a setting that leaves the second stage off, the bound texture is not drawn.
  ASSERT_GE(f.render->BindRenderSeting(f.render->GetRenderSetingID(L"MT_PARTICLE")), 0);
  ASSERT_GE(f.render->RenderMeshEx(f.mesh, 0, 1, 1, 1, 1), 0);
  EXPECT_TRUE(f.Last().mTexture1.empty());
  ASSERT_GE(f.render->BindRenderSeting(f.render->GetRenderSetingID(L"MT_TEST_SECOND")), 0);
  EXPECT_EQ(f.render->GetRenderSetingsManager().GetSeting(f.render->GetRenderSetingID(L"MT_TEST_SECOND"))->mSecondTexture,
            ESecondTexture::Modulate);

  ASSERT_GE(f.render->RenderMeshEx(f.mesh, 0, 1, 1, 1, 1), 0);
  const SDrawRecord& r = f.Last();
  ExpectRect(r.mUv, 0.5f, 0, 1.5f, 1);  // the quad's 0..1 shifted (the strip's missing coordinates are 0)
  EXPECT_EQ(r.mTexture1, L"dust.tga");
  ExpectRect(r.mUv1, 0, 0.25f, 1, 0.75f);  // x -50..50, z -25..25

  // The same through a world transform: camera space follows the object.
  f.render->SetTransform(D3DTS_WORLD, qivmath::Mat4::Translation(100, 0, 0));
  ASSERT_GE(f.render->RenderMeshEx(f.mesh, 0, 1, 1, 1, 1), 0);
  ExpectRect(f.Last().mUv1, 1, 0.25f, 2, 0.75f);

  // Transforms off, stage 1 unbound: the plain coordinates and no second stage.
  f.render->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  ASSERT_GE(f.render->BindTexture(1, nullptr), 0);
  ASSERT_GE(f.render->RenderMeshEx(f.mesh, 0, 1, 1, 1, 1), 0);
  ExpectRect(f.Last().mUv, 0, 0, 1, 1);
  EXPECT_TRUE(f.Last().mTexture1.empty());

  // Caller memory with two coordinate sets: stage 1 passes its own set through.
  struct SVertex {
    float x, y, z;
    float u, v, u1, v1;
  };
  const SVertex strip[4] = {{0, 0, 0, 0, 0, 2, 3}, {1, 0, 0, 1, 0, 4, 3}, {0, 0, 1, 0, 1, 2, 5}, {1, 0, 1, 1, 1, 4, 5}};
  f.render->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  f.render->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  ASSERT_GE(f.render->BindTexture(1, f.Named(L"second.tga")), 0);
  f.render->SetFVF(D3DFVF_XYZ | D3DFVF_TEX2);
  ASSERT_GE(f.render->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SVertex)), 0);
  ExpectRect(f.Last().mUv, 0, 0, 1, 1);
  ExpectRect(f.Last().mUv1, 2, 3, 4, 5);
  EXPECT_EQ(f.Last().mPrimitiveCount, 2);
}

TEST(RenderDraw, CreatedTexturesKeepTheirFormatAndLockAreas) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  CTexture frame;
  ASSERT_EQ(f.render->CreateTexture(frame, 4, 3, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED), 1);
  SSurfaceDesc desc;
  ASSERT_EQ(frame.GetLevelDesc(0, desc), 1);
  EXPECT_EQ(desc.mFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(desc.mWidth, 4);
  EXPECT_EQ(desc.mHeight, 3);
  EXPECT_LT(frame.GetLevelDesc(1, desc), 0);

  // A 2 x 2 area copied row by row with the pitch, as a clip frame or a fire's pixels are.
  const STexelRect area{1, 1, 3, 3};
  SLockedRect locked;
  ASSERT_EQ(frame.LockRect(0, locked, &area, D3DLOCK_NOSYSLOCK), 1);
  EXPECT_EQ(locked.mPitch, 16);
  EXPECT_LT(frame.LockRect(0, locked, nullptr, 0), 0);  // locked already
  const uint32_t rows[2][2] = {{0xFF112233, 0xFF445566}, {0xFF778899, 0xFFAABBCC}};
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(locked.mBits) + y * locked.mPitch, rows[y], 8);
  const uint32_t version = frame.GetData()->mVersion;
  EXPECT_EQ(frame.UnlockRect(0), 1);
  EXPECT_NE(frame.GetData()->mVersion, version);  // uploaded again before the next draw
  EXPECT_LT(frame.UnlockRect(0), 0);
  const auto* texels = reinterpret_cast<const uint32_t*>(frame.GetData()->mPixels.data());
  EXPECT_EQ(texels[1 * 4 + 1], 0xFF112233u);
  EXPECT_EQ(texels[2 * 4 + 2], 0xFFAABBCCu);
  EXPECT_EQ(texels[0], 0u);  // outside the area: still blank

  // Reading leaves nothing to upload; areas outside the texture and other levels are refused.
  ASSERT_EQ(frame.LockRect(0, locked, nullptr, D3DLOCK_READONLY), 1);
  const uint32_t readVersion = frame.GetData()->mVersion;
  frame.UnlockRect(0);
  EXPECT_EQ(frame.GetData()->mVersion, readVersion);
  const STexelRect outside[] = {{0, 0, 5, 1}, {-1, 0, 1, 1}, {2, 2, 2, 3}};
  for (const STexelRect& r : outside) EXPECT_LT(frame.LockRect(0, locked, &r, 0), 0);
  EXPECT_LT(frame.LockRect(1, locked, nullptr, 0), 0);

  // Only the 32-bit formats are made; another is refused with a logged error.
  const int errors = GetLogCount(ELogLevel::Error);
  CTexture other;
  EXPECT_LT(f.render->CreateTexture(other, 4, 4, 1, 0, 23 /* R5G6B5 */, D3DPOOL_MANAGED), 0);
  EXPECT_GT(GetLogCount(ELogLevel::Error), errors);
  EXPECT_FALSE(other.IsLoaded());
  EXPECT_LT(other.LockRect(0, locked, nullptr, 0), 0);
}

TEST(RenderDraw, SubMeshCopiesShareVerticesAndWriteMaterialsBack) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  CSubMesh copy;
  ASSERT_EQ(f.mesh.GetSubMesh(0, copy), 1);
  EXPECT_EQ(copy.GetVertexCount(), 4);
  // The copy's vertices are the mesh's: a ripple written through the copy moves the mesh.
  void* data = nullptr;
  ASSERT_EQ(copy.GetVertexBuffer().Lock(0, 0, &data), 1);
  static_cast<SMeshVertex*>(data)[0].mPosition.x = -70;
  copy.GetVertexBuffer().Unlock();
  const auto* v = reinterpret_cast<const SMeshVertex*>(f.mesh.GetSubMesh(0)->GetVertexBuffer().GetBytes());
  EXPECT_FLOAT_EQ(v[0].mPosition.x, -70);
  // Its material is its own until written back.
  copy.GetMaterial().mDiffuse = {1, 0, 0, 0.5f};
  EXPECT_FLOAT_EQ(f.mesh.GetD3DMaterial(0).mDiffuse.g, 1);
  ASSERT_EQ(f.mesh.SetSubMesh(0, copy), 1);
  EXPECT_FLOAT_EQ(f.mesh.GetD3DMaterial(0).mDiffuse.g, 0);
  EXPECT_NEAR(f.mesh.GetBox().min.x, -70, 1e-4f);  // the box follows the written vertices
  copy.Release();
  EXPECT_EQ(f.mesh.GetSubMesh(0)->GetVertexCount(), 4);  // letting the copy go keeps the mesh

  SMaterial glow;
  glow.mDiffuse = {0, 0, 1, 0.75f};
  EXPECT_EQ(f.mesh.SetD3DMaterial(1, glow), 1);
  EXPECT_FLOAT_EQ(f.mesh.GetD3DMaterial(1).mDiffuse.a, 0.75f);
  EXPECT_LT(f.mesh.SetD3DMaterial(2, glow), 0);
  EXPECT_LT(f.mesh.GetSubMesh(-1, copy), 0);
  EXPECT_LT(f.mesh.SetSubMesh(5, copy), 0);

  // A clone is independent of its source.
  CMesh clone;
  clone.Clone(f.mesh);
  ASSERT_EQ(clone.GetSubMesh(0, copy), 1);
  ASSERT_EQ(copy.GetVertexBuffer().Lock(0, 0, &data), 1);
  static_cast<SMeshVertex*>(data)[0].mPosition.x = 5;
  copy.GetVertexBuffer().Unlock();
  EXPECT_FLOAT_EQ(v[0].mPosition.x, -70);

  // Textures let go with the value 2 and come back by name.
  EXPECT_EQ(f.mesh.UnLoad(2), 1);
  EXPECT_FALSE(f.mesh.GetTexture(0).IsLoaded());
  EXPECT_EQ(f.mesh.Load(0), 1);
  EXPECT_TRUE(f.mesh.GetTexture(0).IsLoaded());
  EXPECT_FALSE(f.mesh.GetTexture(7).IsLoaded());
  CTexture glint;
  EXPECT_EQ(f.mesh.GetTexture(0, 0, glint), 1);  // as glints take the template's picture
  EXPECT_EQ(glint.GetData(), f.mesh.GetTexture(0).GetData());
  EXPECT_LT(f.mesh.GetTexture(3, 0, glint), 0);
}

TEST(RenderDraw, DynamicBuffersDrawThroughTheKindsDeclarations) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  // The declarations the object kinds use: position, colour, one coordinate set (24 bytes), and position
  // with one coordinate set (20 bytes).
  SVertexDeclaration diffuse{L"XYZDiffuseTex1",
                             {{0, 0, EDeclType::Float3, EDeclUsage::Position},
                              {0, 12, EDeclType::Color, EDeclUsage::Color},
                              {0, 16, EDeclType::Float2, EDeclUsage::TexCoord}}};
  SVertexDeclaration plain{L"XYZTex1",
                           {{0, 0, EDeclType::Float3, EDeclUsage::Position},
                            {0, 12, EDeclType::Float2, EDeclUsage::TexCoord}}};
  const int diffuseId = f.render->GetRenderSetingsManager().AddDeclaration(diffuse);
  const int plainId = f.render->GetRenderSetingsManager().AddDeclaration(plain);
  ASSERT_EQ(f.render->GetDeclarationID(L"xyzdiffusetex1"), diffuseId);

  // Two quads of six vertices, rewritten every frame.
  struct SVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
  };
  CVertexBuffer buffer;
  ASSERT_EQ(f.render->CreateVertexBuffer(12 * sizeof(SVertex), sizeof(SVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         0x142, D3DPOOL_DEFAULT, buffer),
            1);
  for (int frame = 0; frame < 2; ++frame) {
    void* data = nullptr;
    ASSERT_EQ(buffer.Lock(0, 0, &data, D3DLOCK_DISCARD), 1);
    auto* v = static_cast<SVertex*>(data);
    for (int i = 0; i < 12; ++i) v[i] = {static_cast<float>(i % 2 + frame), 0, static_cast<float>(i / 2), 0x80FFFFFF, 0, 0};
    buffer.Unlock();
    ASSERT_GE(f.render->BindDeclaration(diffuseId), 0);
    ASSERT_GE(f.render->BindTexture(0, f.Named(L"leaf.tga")), 0);
    ASSERT_GE(f.render->SetVertexBuffer(0, buffer, 0), 0);
    ASSERT_GE(f.render->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4), 0);
    EXPECT_EQ(f.Last().mPrimitiveCount, 4);
    EXPECT_EQ(f.Last().mTexture, L"leaf.tga");
    EXPECT_NEAR(f.Last().mAlpha, 0.5f, 0.01f);
  }
  EXPECT_LT(f.render->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 5), 0);  // past the buffer's end

  // A strip from caller memory with the 20-byte declaration.
  const float quad[4][5] = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}};
  ASSERT_GE(f.render->BindDeclaration(plainId), 0);
  ASSERT_GE(f.render->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 20), 0);
  EXPECT_EQ(f.Last().mPrimitiveCount, 2);
  EXPECT_EQ(f.Last().mKind, "primitive");
}

TEST(RenderDraw, TraceNamesEachDrawsTextureAndPrimitiveCount) {
  SFixture f;
  ASSERT_TRUE(f.ready);
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("qiv_render_draw_trace_" + std::to_string(getpid()) + ".jsonl")).string();
  ASSERT_TRUE(OpenTrace(file));
  // Two frames of a flip-book: the same mesh over another bound texture each frame.
  const wchar_t* frames[] = {L"Glow01.tga", L"Glow02.tga"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_GE(f.render->BindTexture(0, f.Named(frames[i])), 0);
    ASSERT_GE(f.render->RenderMeshEx(f.mesh, 1, 0, 1, 1, 1), 0);
    SMeshStyle glow;
    glow.mStyle = EMeshStyle::Overlay;
    ASSERT_GE(f.render->RenderMeshStyled(f.mesh, glow), 0);
    TraceEndFrame(i, i / 60.0);
  }
  CloseTrace();
  std::ifstream in(file);
  std::string first, second;
  ASSERT_TRUE(std::getline(in, first));
  ASSERT_TRUE(std::getline(in, second));
  std::filesystem::remove(file);
  EXPECT_NE(first.find(R"("texture":"Glow01.tga","primitives":4)"), std::string::npos) << first;
  EXPECT_NE(second.find(R"("texture":"Glow02.tga","primitives":4)"), std::string::npos) << second;
  EXPECT_NE(first.find(R"("style":"overlay")"), std::string::npos) << first;
}

TEST(RenderDraw, CountsTheModelsOfAFile) {
  SFixture f;
  ASSERT_TRUE(f.render);
  EXPECT_EQ(f.render->GetCountModel(rendertest::Data("model.qivm")), 5);
  EXPECT_LT(f.render->GetCountModel(rendertest::Data("missing.qivm")), 0);
  EXPECT_LT(f.render->GetCountModel(rendertest::Data("broken.qivm")), 0);
}
