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

TEST(RenderGl, DrawsAQuadAndSavesTheScreenshot) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const SEngineSettings saved = GetEngineSettings();
  SEngineSettings settings = saved;
  settings.mBackend = EBackend::SdlGl;
  OverrideEngineSettings(settings);
  {
    CRenderSystem render;
    SDevInitParams params;
    params.mWidth = 320;
    params.mHeight = 240;
    ASSERT_EQ(render.Init(nullptr, params), 1);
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
  OverrideEngineSettings(saved);
}
