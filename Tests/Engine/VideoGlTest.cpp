// A clip in the real window (skipped without a display; run under Xvfb): the video object decodes on the
// OpenGL device, its pictures advance on the player's clock and stand while it is frozen, and the screenshot
// shows the picture due.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "EngineFixture.h"
#include "qivcore/FileSource.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/VideoObject3D.h"
#include "qivvideo/VideoPlayer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(VideoGl, DrawsTheClipPictureDueInTheRealWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
  // The OpenGL driver keeps allocations of its own for the life of the process (see RenderGlTest.cpp).
  __lsan::ScopedDisabler lsanDisabler;
#endif
  gametest::CWorkFolder folder(std::string(QIV_TEST_DATA_DIR) + "/game");
  const qivcore::SEngineSettings saved = qivcore::GetEngineSettings();
  qivcore::SEngineSettings settings = saved;
  settings.mBackend = qivcore::EBackend::SdlGl;
  qivcore::OverrideEngineSettings(settings);
  {
    qivgame::CGameCore core;
    ASSERT_EQ(core.GetFileSystem()->InsertPath(L"../video", 0, qivfile::FK_VIDEOS), qivcore::S_DONE);
    qivcore::CRenderSystem& render = *core.GetRender();
    qivcore::SDevInitParams params;
    params.mWidth = 320;
    params.mHeight = 240;
    ASSERT_EQ(render.Init(nullptr, params), 1);
    core.RefreshDisplayInfo();

    // The clip over the right half of the 2D space, the blue clear colour on the left.
    qivgame::CVideoObject3D video(&core);
    ASSERT_EQ(video.CreateClip(512, 768, L"steps", L"steps.ogv", 0), 1);
    video.SetRender2D(1);
    video.SetPosition3D({256, 0, 0});
    video.Play(0);

    auto shoot = [&](float seconds, std::vector<uint8_t>& pixels) {
      core.GetVideoPlayer()->Update(seconds);
      video.Update(seconds, nullptr);
      ASSERT_GE(render.Clear(qivcore::D3DCLEAR_TARGET | qivcore::D3DCLEAR_ZBUFFER, 0xFF0000FF), 0);
      ASSERT_GE(render.Begin(), 0);
      video.Render();
      ASSERT_GE(render.End(), 0);
      const std::string file = (std::filesystem::temp_directory_path() /
                                ("qiv_video_gl_test_" + std::to_string(getpid()) + ".png")).string();
      ASSERT_TRUE(render.SaveScreenshot(file));
      std::vector<uint8_t> png;
      ASSERT_TRUE(qivcore::ReadGameFile(qivcore::FromUtf8(file), png));
      std::filesystem::remove(file);
      const auto picture = qivcore::CTextureManager::Decode(png, L"shot");
      ASSERT_NE(picture, nullptr);
      ASSERT_EQ(picture->mWidth, 320);
      pixels.assign(picture->mPixels.begin(), picture->mPixels.end());
    };
    auto at = [](const std::vector<uint8_t>& p, int x, int y) { return p.data() + (static_cast<size_t>(y) * 320 + x) * 4; };

    std::vector<uint8_t> first, later, frozen;
    shoot(0.5f, first);  // picture 5: red 130
    EXPECT_EQ(video.GetFrameIndex(), 5);
    shoot(0.3f, later);  // picture 8: red 196
    EXPECT_EQ(video.GetFrameIndex(), 8);
    core.GetVideoPlayer()->Frozen();  // the window is inactive: the picture stays
    shoot(0.5f, frozen);
    EXPECT_EQ(video.GetFrameIndex(), 8);
    core.GetVideoPlayer()->UnFrozen();
    // Decoded pictures hold texels as bytes B, G, R, A.
    const uint8_t* clip = at(first, 240, 120);
    EXPECT_NEAR(clip[2], 130, 12);
    EXPECT_NEAR(clip[1], 60, 12);
    EXPECT_NEAR(clip[0], 128, 12);
    EXPECT_NEAR(at(later, 240, 120)[2], 196, 12);
    EXPECT_NEAR(at(frozen, 240, 120)[2], 196, 12);
    EXPECT_LT(at(first, 80, 120)[2], 30);  // the left half: the clear colour
    EXPECT_GT(at(first, 80, 120)[0], 200);
  }
  qivcore::OverrideEngineSettings(saved);
}
