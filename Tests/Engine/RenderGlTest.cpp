// The OpenGL device on a real display (skipped without one; run under Xvfb): draws a frame and reads it
// back as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "qivcore/FileSource.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Settings.h"

using namespace qivcore;

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// A screenshot read back from its PNG file.
struct SShot {
  int mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mTexels;  // 0xAARRGGBB words: bytes B, G, R, A
  int R(int x, int y) const { return mTexels[(static_cast<size_t>(y) * mWidth + x) * 4 + 2]; }
  int G(int x, int y) const { return mTexels[(static_cast<size_t>(y) * mWidth + x) * 4 + 1]; }
  int B(int x, int y) const { return mTexels[(static_cast<size_t>(y) * mWidth + x) * 4]; }
};

// Saves the last frame as a PNG, reads it back and removes the file.
bool TakeShot(CRenderSystem& render, SShot& shot) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("qiv_render_gl_shot_" + std::to_string(getpid()) + ".png")).string();
  if (!render.SaveScreenshot(file)) return false;
  std::vector<uint8_t> png;
  const bool read = ReadGameFile(FromUtf8(file), png);
  std::filesystem::remove(file);
  const auto picture = read ? CTextureManager::Decode(png, L"shot") : nullptr;
  if (!picture) return false;
  shot.mWidth = picture->mWidth;
  shot.mHeight = picture->mHeight;
  shot.mTexels.assign(picture->mPixels.begin(), picture->mPixels.end());
  return true;
}

// Each test runs on the OpenGL device (skipped without a display) with a 320x240 back buffer in mind.
class RenderGl : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    saved_ = GetEngineSettings();
    SEngineSettings settings = saved_;
    settings.mBackend = EBackend::SdlGl;
    OverrideEngineSettings(settings);
    switched_ = true;
  }
  void TearDown() override {
    if (switched_) OverrideEngineSettings(saved_);
  }
  static HRESULT InitRender(CRenderSystem& render) {
    SDevInitParams params;
    params.mWidth = 320;
    params.mHeight = 240;
    return render.Init(nullptr, params);
  }

private:
#if defined(__SANITIZE_ADDRESS__)
  // The OpenGL driver keeps allocations of its own for the life of the process and is unloaded before the
  // leak check, where its stacks can no longer be told apart from ours; the device's own code is leak-checked
  // by the headless tests.
  __lsan::ScopedDisabler lsanDisabler_;
#endif
  SEngineSettings saved_;
  bool switched_ = false;
};
}  // namespace

TEST_F(RenderGl, DrawsAQuadAndSavesTheScreenshot) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    ASSERT_EQ(render.GetBackBufferWidth(), 320);
    ASSERT_GE(render.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF), 0);  // blue
    ASSERT_GE(render.Begin(), 0);
    // A red quad over the left half of the 2D space, drawn as a strip.
    struct SVertex {
      float x, y, z;
      D3DCOLOR color;
    };
    const float w = render.Get2DWidth() * render.GetWideKoefX() / 2, h = render.Get2DHeight() * render.GetWideKoefY() / 2;
    const SVertex quad[4] = {{-w, 0, -h, 0xFFFF0000}, {0, 0, -h, 0xFFFF0000}, {-w, 0, h, 0xFFFF0000}, {0, 0, h, 0xFFFF0000}};
    render.SetTransform3DWorld2D(qivmath::Mat4::Identity());
    render.SetRenderState(D3DRS_LIGHTING, 0);
    render.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_GE(render.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex)), 0);
    // A created texture written as 0xAARRGGBB texels (green) over the top right quarter.
    CTexture green;
    ASSERT_EQ(render.CreateTexture(green, 2, 2), 1);
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(green.LockRect(bits, pitch), 1);
    for (int i = 0; i < 4; ++i) reinterpret_cast<uint32_t*>(bits)[i] = 0xFF00FF00;
    green.UnlockRect();
    struct STexVertex {
      float x, y, z;
      D3DCOLOR color;
      float u, v;
    };
    const STexVertex tex[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 1}, {w, 0, 0, 0xFFFFFFFF, 1, 1}, {0, 0, h, 0xFFFFFFFF, 0, 0},
                               {w, 0, h, 0xFFFFFFFF, 1, 0}};
    render.BindTexture(0, green);
    render.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_GE(render.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, tex, sizeof(STexVertex)), 0);
    ASSERT_GE(render.End(), 0);

    SShot shot;
    ASSERT_TRUE(TakeShot(render, shot));
    EXPECT_EQ(shot.mWidth, 320);
    EXPECT_EQ(shot.mHeight, 240);
    EXPECT_GT(shot.R(40, 120), 200);  // left: red
    EXPECT_LT(shot.B(40, 120), 50);
    EXPECT_LT(shot.R(280, 180), 50);  // bottom right: the blue clear colour
    EXPECT_GT(shot.B(280, 180), 200);
    EXPECT_GT(shot.G(280, 60), 200);  // top right: the green texture
    EXPECT_LT(shot.R(280, 60), 50);
    EXPECT_LT(shot.B(280, 60), 50);
  }
}

TEST_F(RenderGl, DrawsAMeshWithItsTextureAndTextureTransform) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    CMesh mesh;
    ASSERT_EQ(render.LoadMesh(FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/model.qivm"), mesh, L"Quad"), 1);
    // Two texels side by side: red on the left, green on the right.
    CTexture texture;
    ASSERT_EQ(render.CreateTexture(texture, 2, 1), 1);
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(texture.LockRect(bits, pitch), 1);
    reinterpret_cast<uint32_t*>(bits)[0] = 0xFFFF0000;
    reinterpret_cast<uint32_t*>(bits)[1] = 0xFF00FF00;
    texture.UnlockRect();
    mesh.SetTexture(0, 0, texture);
    mesh.SetAllTextureClamp(false);
    mesh.SetAllSmooth(0);
    render.SetRenderState(D3DRS_LIGHTING, 0);

    auto frame = [&](float offsetU, SShot& shot) {
      ASSERT_GE(render.Clear(), 0);
      ASSERT_GE(render.Begin(), 0);
      render.SetTransform3DWorld2D(qivmath::Mat4::Scaling(4, 1, 4));  // 400 x 200 units
      qivmath::Mat4 shift;
      shift.m[2][0] = offsetU;
      render.SetTransform(D3DTS_TEXTURE0, shift);
      render.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, offsetU != 0 ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
      ASSERT_GE(render.RenderMeshEx(mesh, 0, 1, 1), 0);  // the sub-meshes' own settings are not loaded here
      ASSERT_GE(render.End(), 0);
      ASSERT_TRUE(TakeShot(render, shot));
    };
    SShot plain, shifted;
    frame(0, plain);
    frame(0.5f, shifted);
    if (HasFatalFailure()) return;
    // 2D units are 320/1024 pixels: the quad spans pixels 97.5 to 222.5 across.
    EXPECT_GT(plain.R(120, 120), 200);    // left half red
    EXPECT_GT(plain.G(200, 120), 200);    // right half green
    EXPECT_GT(shifted.G(120, 120), 200);  // shifted by half: swapped
    EXPECT_GT(shifted.R(200, 120), 200);
    EXPECT_LT(plain.R(20, 120), 30);      // outside: black
  }
}

namespace {
// The "Quad" model (100 x 50 units, drawn 4 times larger in the 2D space: pixels 97.5 to 222.5 across and
// 88.75 to 151.25 down) with a 2 x 1 created texture of these texels; its second, untextured part (pixels
// 160 to 185 across) is made invisible where it would add to what is measured.
bool LoadQuad(CRenderSystem& render, CMesh& mesh, D3DCOLOR left, D3DCOLOR right) {
  if (render.LoadMesh(FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/model.qivm"), mesh, L"Quad") != 1) return false;
  CTexture texture;
  if (render.CreateTexture(texture, 2, 1) != 1) return false;
  SLockedRect locked;
  if (texture.LockRect(0, locked, nullptr, 0) != 1) return false;
  static_cast<uint32_t*>(locked.mBits)[0] = left;
  static_cast<uint32_t*>(locked.mBits)[1] = right;
  texture.UnlockRect(0);
  mesh.SetTexture(0, 0, texture);
  mesh.SetAllSmooth(0);
  mesh.GetSubMesh(1)->GetMaterial().mDiffuse.a = 0;
  return true;
}
}  // namespace

TEST_F(RenderGl, AddsAnOverlayAndHidesItBehindNearerThingsWithDepth) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    CMesh mesh;
    ASSERT_TRUE(LoadQuad(render, mesh, 0xFFFF0000, 0xFFFF0000));
    render.SetRenderState(D3DRS_LIGHTING, 0);
    auto frame = [&](EMeshStyle overlay, SShot& shot) {
      ASSERT_GE(render.Clear(), 0);
      ASSERT_GE(render.Begin(), 0);
      // A blue panel over the left half, nearer the camera (y = 10) than the model, writing depth.
      struct SVertex {
        float x, y, z;
        D3DCOLOR color;
      };
      const float w = render.Get2DWidth() * render.GetWideKoefX() / 2, h = render.Get2DHeight() * render.GetWideKoefY() / 2;
      const SVertex panel[4] = {{-w, 10, -h, 0xFF0000FF}, {0, 10, -h, 0xFF0000FF}, {-w, 10, h, 0xFF0000FF}, {0, 10, h, 0xFF0000FF}};
      render.SetTransform3DWorld2D(qivmath::Mat4::Identity());
      render.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
      ASSERT_GE(render.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, panel, sizeof(SVertex)), 0);
      // The red model added at half strength, with the depth test switched off as the panel does before
      // its glows: an overlay with depth tests all the same.
      render.SetZEnable(0);
      render.SetTransform3DWorld2D(qivmath::Mat4::Scaling(4, 1, 4));
      SMeshStyle style;
      style.mStyle = overlay;
      style.mAlpha = 0.5f;
      ASSERT_GE(render.RenderMeshStyled(mesh, style), 0);
      render.SetZEnable(1);
      ASSERT_GE(render.End(), 0);
      ASSERT_TRUE(TakeShot(render, shot));
    };
    SShot plain, depth;
    frame(EMeshStyle::Overlay, plain);
    frame(EMeshStyle::OverlayZ, depth);
    if (HasFatalFailure()) return;
    // Over the panel: blue plus half red; over the black clear colour: half red.
    EXPECT_NEAR(plain.R(120, 120), 128, 8);
    EXPECT_GT(plain.B(120, 120), 245);
    EXPECT_NEAR(plain.R(200, 120), 128, 8);
    EXPECT_LT(plain.B(200, 120), 10);
    EXPECT_LT(plain.R(40, 120), 10);  // outside the model: the panel alone
    // With depth the nearer panel hides the overlay; where nothing is nearer it is added as before.
    EXPECT_LT(depth.R(120, 120), 10);
    EXPECT_GT(depth.B(120, 120), 245);
    EXPECT_NEAR(depth.R(200, 120), 128, 8);
  }
}

TEST_F(RenderGl, DrawsASecondTextureStageFromCameraSpaceCoordinates) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    CMesh mesh;
    ASSERT_TRUE(LoadQuad(render, mesh, 0xFFFFFFFF, 0xFFFFFFFF));  // stage 0 white: stage 1 shows as it is
    CTexture dust;
    ASSERT_EQ(render.CreateTexture(dust, 2, 1), 1);
    SLockedRect locked;
    ASSERT_EQ(dust.LockRect(0, locked, nullptr, 0), 1);
    static_cast<uint32_t*>(locked.mBits)[0] = 0xFF00FF00;  // green
    static_cast<uint32_t*>(locked.mBits)[1] = 0xFF0000FF;  // blue
    dust.UnlockRect(0);
    render.SetRenderState(D3DRS_LIGHTING, 0);
    SRenderSeting second;
    second.mName = L"MT_SECOND";
    second.mSecondTexture = ESecondTexture::Modulate;
    ASSERT_GE(render.BindRenderSeting(render.GetRenderSetingsManager().AddSeting(second)), 0);
    ASSERT_GE(render.BindTexture(1, dust), 0);
    render.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    render.SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    auto frame = [&](float shiftU, SShot& shot) {
      ASSERT_GE(render.Clear(), 0);
      ASSERT_GE(render.Begin(), 0);
      render.SetTransform3DWorld2D(qivmath::Mat4::Scaling(4, 1, 4));
      // Camera x -200..200 (the model's width) onto u 0..1, moved by the shift.
      qivmath::Mat4 toTexture = qivmath::Mat4::Scaling(1.0f / 400, 1.0f / 400, 1);
      toTexture.SetTranslation({0.5f + shiftU, 0.5f, 0});
      render.SetTransform(D3DTS_TEXTURE1, toTexture);
      ASSERT_GE(render.RenderMeshEx(mesh, 0, 1, 1, 1, 1), 0);
      ASSERT_GE(render.End(), 0);
      ASSERT_TRUE(TakeShot(render, shot));
    };
    SShot plain, shifted;
    frame(0, plain);
    frame(0.5f, shifted);
    if (HasFatalFailure()) return;
    // Texel centres: u 0.25 at pixel 128.75, u 0.75 at pixel 191.25.
    EXPECT_GT(plain.G(128, 120), 240);
    EXPECT_LT(plain.B(128, 120), 15);
    EXPECT_GT(plain.B(191, 120), 240);
    EXPECT_LT(plain.G(191, 120), 15);
    EXPECT_LT(plain.R(128, 120), 10);  // white stage 0 times stage 1
    EXPECT_GT(shifted.B(128, 120), 240);  // moved by half a picture: swapped
    EXPECT_GT(shifted.G(191, 120), 240);
    EXPECT_LT(plain.G(40, 120), 10);  // outside the model: black
  }
}

// What an earlier draw leaves bound never reaches a draw that names no setting of its own: a clip's quad
// leaves an opaque, lit setting behind, and a model part without a setting still draws its material colour
// unlit (not the lit sum of ambient and light, twice as bright) and blended (its clear part stays clear).
TEST_F(RenderGl, APartWithoutASettingIsDrawnPlainWhateverWasBoundBefore) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    CMesh mesh;
    ASSERT_TRUE(LoadQuad(render, mesh, 0xFFFF0000, 0xFFFF0000));
    mesh.GetSubMesh(0)->GetMaterial().mDiffuse.a = 0;                    // the red quad: clear
    mesh.GetSubMesh(1)->GetMaterial().mDiffuse = {0.5f, 0.4f, 0.25f, 1};  // the strip: brown
    mesh.GetSubMesh(1)->GetMaterial().mAmbient = {0.5f, 0.4f, 0.25f, 1};
    // The game's light: a white light from the camera and an almost white ambient.
    SLight light;
    light.mDirection = {0, -1, 0};
    render.SetLight(0, light);
    render.LightEnable(0, true);
    render.SetRenderState(D3DRS_AMBIENT, 0xFEFEFEFE);
    SRenderSeting clip;
    clip.mName = L"MT_CLIP";
    clip.mBlend = false;
    clip.mLighting = true;
    const int clipSeting = render.GetRenderSetingsManager().AddSeting(clip);
    SShot shot;
    ASSERT_GE(render.Clear(), 0);
    ASSERT_GE(render.Begin(), 0);
    ASSERT_GE(render.BindRenderSeting(clipSeting), 0);
    render.SetTransform3DWorld2D(qivmath::Mat4::Scaling(4, 1, 4));
    ASSERT_GE(render.RenderMesh(mesh), 0);
    ASSERT_GE(render.End(), 0);
    ASSERT_TRUE(TakeShot(render, shot));
    EXPECT_LT(shot.R(120, 120), 10);  // the clear quad shows the black behind it
    EXPECT_NEAR(shot.R(172, 120), 128, 6);
    EXPECT_NEAR(shot.G(172, 120), 102, 6);
    EXPECT_NEAR(shot.B(172, 120), 64, 6);
  }
}

TEST_F(RenderGl, APictureFromAFileLetsItsTexelsGoOnceDrawnAndIsReadAgainForANewDevice) {
  {
    CRenderSystem render;
    ASSERT_EQ(InitRender(render), 1);
    CTexture red;
    ASSERT_EQ(render.LoadTexture(FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/tex_red.png"), red), 1);
    ASSERT_TRUE(red.GetData()->mPixels.empty());  // the size alone until it is drawn
    // The picture over the whole 2D space, drawn once on this device and once on a new one.
    auto draw = [&](SShot& shot) {
      struct STexVertex {
        float x, y, z;
        D3DCOLOR color;
        float u, v;
      };
      const float w = render.Get2DWidth() * render.GetWideKoefX() / 2, h = render.Get2DHeight() * render.GetWideKoefY() / 2;
      const STexVertex quad[4] = {{-w, 0, -h, 0xFFFFFFFF, 0, 1}, {w, 0, -h, 0xFFFFFFFF, 1, 1},
                                  {-w, 0, h, 0xFFFFFFFF, 0, 0}, {w, 0, h, 0xFFFFFFFF, 1, 0}};
      ASSERT_GE(render.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF), 0);
      ASSERT_GE(render.Begin(), 0);
      render.SetTransform3DWorld2D(qivmath::Mat4::Identity());
      render.SetRenderState(D3DRS_LIGHTING, 0);
      render.BindTexture(0, red);
      render.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
      ASSERT_GE(render.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(STexVertex)), 0);
      ASSERT_GE(render.End(), 0);
      ASSERT_TRUE(TakeShot(render, shot));
    };
    SShot first, second;
    draw(first);
    if (HasFatalFailure()) return;
    EXPECT_GT(first.R(160, 120), 200);
    EXPECT_LT(first.B(160, 120), 50);
    EXPECT_TRUE(red.GetData()->mPixels.empty());  // the device holds the picture: no second copy
    EXPECT_EQ(red.GetWidth(), 4);
    render.Release();
    ASSERT_EQ(InitRender(render), 1);
    draw(second);
    if (HasFatalFailure()) return;
    EXPECT_GT(second.R(160, 120), 200);  // read from its file again for the new device
    EXPECT_LT(second.B(160, 120), 50);
    EXPECT_TRUE(red.GetData()->mPixels.empty());
  }
}
