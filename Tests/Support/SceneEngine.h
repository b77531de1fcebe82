// The engine of the game's tests: a core on the headless device and a file system over the test data (or
// another folder, such as the demo game's), with the player's profile emptied, installed for the test's life.
// The program's log is opened first, so a CLogWatch sees what the engine logs.
#pragma once
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "LogWatch.h"
#include "Profiles/UserInfo.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/GameCore.h"

namespace scenetest {

struct SEngine {
#ifdef QIV_TEST_DATA_DIR
  SEngine() : SEngine(QIV_TEST_DATA_DIR) {}
#endif
  explicit SEngine(const std::string& folder) {
    LogFile();
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    core = std::make_unique<qivgame::CGameCore>();
    files = std::make_unique<qivfile::CFileSystem>();
    files->InsertPath(qivcore::FromUtf8(folder), 0, qivfile::FK_ALL);
    files->Install();
    gUser = SUserInfo();
  }
  // Starts the headless device with a back buffer of that size over the 1024 x 768 interface space, and
  // reads the game's render settings. False when either fails.
  bool StartDevice(int width = 800, int height = 600) {
    qivcore::CRenderSystem* render = core->GetRender();
    return render && testsupport::StartRenderDevice(*render, width, height, L"Data\\Settings\\BaseSetings.xml", 1);
  }
  std::unique_ptr<qivgame::CGameCore> core;
  std::unique_ptr<qivfile::CFileSystem> files;
};

}  // namespace scenetest
