// The OpenGL device on a real display (skipped without one; run under Xvfb): draws a frame and reads it
// back as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
  const std::string file = (std::filesystem::temp_directory_path() / "qiv_render_gl_shot.png").string();
  if (!render.SaveScreenshot(file)) return false;
  std::vector<uint8_t> png;
  const bool read = ReadGameFile(FromUtf8(file), png);
  std::filesystem::remove(file);
  const auto picture = read ? CTextureManager::Decode(png, L"shot") : nullptr;
  if (!picture) return false;
  shot.mWidth = picture->mWidth;
  shot.mHeight = picture->mHeight;
  shot.mTexels = picture->mPixels;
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
    // 2D units are 320/1024 pixels: the quad spans pixels 97.5 to 222.5 across.
    EXPECT_GT(plain.R(120, 120), 200);    // left half red
    EXPECT_GT(plain.G(200, 120), 200);    // right half green
    EXPECT_GT(shifted.G(120, 120), 200);  // shifted by half: swapped
    EXPECT_GT(shifted.R(200, 120), 200);
    EXPECT_LT(plain.R(20, 120), 30);      // outside: black
  }
}
