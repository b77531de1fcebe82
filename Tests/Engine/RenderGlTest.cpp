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

    const std::string file = (std::filesystem::temp_directory_path() / "qiv_render_gl_test.png").string();
    ASSERT_TRUE(render.SaveScreenshot(file));
    std::vector<uint8_t> png;
    ASSERT_TRUE(ReadGameFile(FromUtf8(file), png));
    const auto picture = CTextureManager::Decode(png, L"shot");
    ASSERT_NE(picture, nullptr);
    const int iw = picture->mWidth, ih = picture->mHeight;
    const uint8_t* pixels = picture->mPixels.data();
    EXPECT_EQ(iw, 320);
    EXPECT_EQ(ih, 240);
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * iw + x) * 4; };
    EXPECT_GT(at(40, 120)[0], 200);  // left: red
    EXPECT_LT(at(40, 120)[2], 50);
    EXPECT_LT(at(280, 180)[0], 50);  // bottom right: the blue clear colour
    EXPECT_GT(at(280, 180)[2], 200);
    EXPECT_GT(at(280, 60)[1], 200);  // top right: the green texture
    EXPECT_LT(at(280, 60)[0], 50);
    EXPECT_LT(at(280, 60)[2], 50);
    std::filesystem::remove(file);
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

    auto frame = [&](float offsetU, std::vector<uint8_t>& pixels) {
      ASSERT_GE(render.Clear(), 0);
      ASSERT_GE(render.Begin(), 0);
      render.SetTransform3DWorld2D(qivmath::Mat4::Scaling(4, 1, 4));  // 400 x 200 units
      qivmath::Mat4 shift;
      shift.m[2][0] = offsetU;
      render.SetTransform(D3DTS_TEXTURE0, shift);
      render.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, offsetU != 0 ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
      ASSERT_GE(render.RenderMeshEx(mesh, 0, 1, 1), 0);  // the sub-meshes' own settings are not loaded here
      ASSERT_GE(render.End(), 0);
      const std::string file = (std::filesystem::temp_directory_path() / "qiv_render_gl_mesh.png").string();
      ASSERT_TRUE(render.SaveScreenshot(file));
      std::vector<uint8_t> png;
      ASSERT_TRUE(ReadGameFile(FromUtf8(file), png));
      std::filesystem::remove(file);
      const auto picture = CTextureManager::Decode(png, L"shot");
      ASSERT_NE(picture, nullptr);
      pixels = picture->mPixels;
    };
    auto at = [](const std::vector<uint8_t>& p, int x, int y) { return p.data() + (static_cast<size_t>(y) * 320 + x) * 4; };
    std::vector<uint8_t> plain, shifted;
    frame(0, plain);
    frame(0.5f, shifted);
    // 2D units are 320/1024 pixels: the quad spans pixels 97.5 to 222.5 across.
    EXPECT_GT(at(plain, 120, 120)[0], 200);    // left half red
    EXPECT_GT(at(plain, 200, 120)[1], 200);    // right half green
    EXPECT_GT(at(shifted, 120, 120)[1], 200);  // shifted by half: swapped
    EXPECT_GT(at(shifted, 200, 120)[0], 200);
    EXPECT_LT(at(plain, 20, 120)[0], 30);      // outside: black
  }
}
