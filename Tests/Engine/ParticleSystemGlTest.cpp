// The engine particle system on the OpenGL device (skipped without a display; run under Xvfb): its vertex
// declaration, texture, colours and blending reach the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "qivcore/FileSource.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleSystem.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace qivcore;

TEST(ParticleSystemGl, DrawsTexturedTintedSquares) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler lsanDisabler;  // the OpenGL driver keeps allocations of its own
#endif
  const SEngineSettings saved = GetEngineSettings();
  SEngineSettings settings = saved;
  settings.mBackend = EBackend::SdlGl;
  OverrideEngineSettings(settings);
  {
    qivgame::CGameCore core;
    CRenderSystem& render = *core.GetRender();
    SDevInitParams params;
    params.mWidth = 320;
    params.mHeight = 240;
    ASSERT_EQ(render.Init(nullptr, params), 1);
    SRenderSeting seting;
    seting.mName = L"MT_PARTICLE";
    seting.mBlend = true;
    seting.mZEnable = false;
    seting.mLighting = false;
    render.GetRenderSetingsManager().AddSeting(seting);
    SVertexDeclaration declaration;
    declaration.mName = L"XYZDiffuseTex1";
    declaration.mElements = {{0, 0, EDeclType::Float3, EDeclUsage::Position, 0},
                             {0, 12, EDeclType::Color, EDeclUsage::Color, 0},
                             {0, 16, EDeclType::Float2, EDeclUsage::TexCoord, 0}};
    render.GetRenderSetingsManager().AddDeclaration(declaration);

    // A two-frame strip: white on the left half, transparent on the right; frame 0 is drawn.
    CTexture strip;
    ASSERT_EQ(render.CreateTexture(strip, 2, 1), 1);
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(strip.LockRect(bits, pitch), 1);
    reinterpret_cast<uint32_t*>(bits)[0] = 0xFFFFFFFF;
    reinterpret_cast<uint32_t*>(bits)[1] = 0x00000000;
    strip.UnlockRect();

    qivgame::CParticleSystem system(&core);
    ASSERT_EQ(system.Init(10), 1);
    qivgame::CBaseParamInitEmiter block;
    block.mName = L"red";
    block.mTexture = strip;
    block.mTextureFrame = 0;
    block.mRender2D = 1;
    qivgame::SEmiterParams red;
    red.mBurst = 1;
    red.mRate = 0;
    red.mLife = 10;
    red.mSize = red.mSizeEnd = 300;  // a third of the 2D space's height and more
    red.mColor = red.mColorEnd = 0xFFFF0000;
    red.mFadeIn = red.mFadeOut = 0;
    red.mFrames = 2;
    ASSERT_GE(system.AddEmiter(block, 1.0f, red), 0);
    ASSERT_EQ(system.GetParticleCount(), 1);

    ASSERT_GE(render.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF), 0);  // blue
    ASSERT_GE(render.Begin(), 0);
    ASSERT_EQ(system.Render(), 0);
    ASSERT_GE(render.End(), 0);
    const std::string file = (std::filesystem::temp_directory_path() /
                                ("qiv_particles_gl_test_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(render.SaveScreenshot(file));
    std::vector<uint8_t> png;
    ASSERT_TRUE(ReadGameFile(FromUtf8(file), png));
    const auto picture = CTextureManager::Decode(png, L"shot");
    ASSERT_NE(picture, nullptr);
    // Decoded pictures hold their texels as bytes B, G, R, A.
    auto at = [&](int x, int y) { return picture->mPixels.data() + (static_cast<size_t>(y) * picture->mWidth + x) * 4; };
    EXPECT_GT(at(160, 120)[2], 200);  // the square's middle: red
    EXPECT_LT(at(160, 120)[0], 60);
    EXPECT_LT(at(10, 10)[2], 50);  // the corner: the clear colour
    EXPECT_GT(at(10, 10)[0], 200);
    std::filesystem::remove(file);
  }
  OverrideEngineSettings(saved);
}
