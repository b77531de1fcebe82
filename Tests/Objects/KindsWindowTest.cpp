// The kinds scene in the real window (skipped without a display; run under Xvfb): the scene drawn by the
// OpenGL device after a few seconds of its kinds' life, saved as a screenshot (QIV_KINDS_SHOT names the
// file to keep; otherwise a temporary one), with each kind's cell showing its colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <memory>

#include "SceneEngine.h"
#include "Levels/BaseLevel.h"
#include "qivcore/FileSource.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Texture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(KindsWindow, DrawsTheKindsSceneAndSavesAScreenshot) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
  // The OpenGL driver keeps allocations of its own for the life of the process.
  __lsan::ScopedDisabler lsanDisabler;
#endif
  scenetest::LogFile();
  const qivcore::SEngineSettings saved = qivcore::GetEngineSettings();
  qivcore::SEngineSettings settings = saved;
  settings.mBackend = qivcore::EBackend::SdlGl;
  qivcore::OverrideEngineSettings(settings);
  {
    auto core = std::make_unique<qivgame::CGameCore>();
    qivfile::CFileSystem files;
    files.InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game"), 0, qivfile::FK_ALL);
    files.Install();
    qivcore::CRenderSystem* render = core->GetRender();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(testsupport::StartRenderDevice(*render, 1024, 768, L"Data\\Settings\\BaseSetings.xml", 1));
    {
      // The scene's pictures are unlit, as the game draws them.
      render->SetRenderState(qivcore::D3DRS_LIGHTING, 0);
      // The scene draws its records without the depth test; the kinds draw theirs through the 3D camera.
      render->SetZEnable(0);
      CBaseLevel level(core.get());
      ASSERT_EQ(level.LoadBack(L"Data\\Level\\Back_Kinds.xml"), 1);
      ASSERT_EQ(level.Load(0), 1);
      level.ResetObjects();
      for (int i = 0; i < 90; ++i) {
        level.Update(1.0f / 30, nullptr);
        ASSERT_GE(render->Clear(qivcore::D3DCLEAR_TARGET | qivcore::D3DCLEAR_ZBUFFER, 0xFF000000), 0);
        ASSERT_GE(render->Begin(), 0);
        level.Render();
        render->End();
      }
      const char* keep = std::getenv("QIV_KINDS_SHOT");
      const std::string file =
          keep ? std::string(keep) : (std::filesystem::temp_directory_path() / ("qiv_kinds_shot_" + std::to_string(getpid()) + ".png")).string();
      ASSERT_TRUE(render->SaveScreenshot(file));
      std::vector<uint8_t> png;
      ASSERT_TRUE(qivcore::ReadGameFile(qivcore::FromUtf8(file), png));
      const auto picture = qivcore::CTextureManager::Decode(png, L"shot");
      ASSERT_NE(picture, nullptr);
      if (!keep) std::filesystem::remove(file);
      // The texture loop's cell (the eighth of the top row) shows one of its bright frames, brighter than the
      // dark background.
      auto brightness = [&](int x, int y) {
        const uint8_t* t = &picture->mPixels[(static_cast<size_t>(y) * picture->mWidth + x) * 4];
        return t[0] + t[1] + t[2];
      };
      const int cellX = picture->mWidth * (7 * 128 + 64) / 1024, cellY = picture->mHeight * 64 / 768;
      EXPECT_GT(brightness(cellX, cellY), 200);
      EXPECT_LT(brightness(picture->mWidth / 2, picture->mHeight * 700 / 768), 150);
    }
    render->Release();
  }
  qivcore::OverrideEngineSettings(saved);
}
