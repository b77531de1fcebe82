// The headless device's start and the game core's fixture.
#include "EngineFixture.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "qivcore/Settings.h"

namespace testsupport {

// Starts the headless device and ties a game core to a working folder. CWorkFolder selects the
// headless backend and changes folder before CGameFixture's core is built, and StartDevice later
// starts that core's renderer through the helper here.
bool StartRenderDevice(qivcore::CRenderSystem& render, int width, int height) {
  render.Set2DSizeInfo(1024, 768);
  qivcore::SDevInitParams params;
  params.mWidth = width;
  params.mHeight = height;
  return render.Init(nullptr, params) == 1;
}

// The settings are read only once the device has started.
bool StartRenderDevice(qivcore::CRenderSystem& render, int width, int height, const std::wstring& settings,
                         int flag) {
  return StartRenderDevice(render, width, height) &&
         render.GetRenderSetingsManager().LoadSetingsFromXml(settings, flag) > 0;
}

}  // namespace testsupport

namespace gametest {

CWorkFolder::CWorkFolder(const std::string& dir) {
  qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
  settings.mBackend = qivcore::EBackend::Headless;
  qivcore::OverrideEngineSettings(settings);
  std::error_code error;
  const std::filesystem::path old = std::filesystem::current_path(error);
  // The old folder is kept only if the move succeeded, so an empty mOldDir tells the destructor
  // there is nothing to go back to.
  if (!error && chdir(dir.c_str()) == 0) mOldDir = old.string();
}

CWorkFolder::~CWorkFolder() {
  if (!mOldDir.empty() && chdir(mOldDir.c_str()) != 0) mOldDir.clear();
}

CGameFixture::CGameFixture(const std::string& folder) : mFolder(folder) {
  mCore.SetInputState(&mInput);
  qivgame::SDisplayInfo info;
  info.mBackBufferWidth = 800;
  info.mBackBufferHeight = 600;
  mCore.SetDisplayInfo(info);
}

// A core without a render system gives false.
bool CGameFixture::StartDevice(int width, int height) {
  qivcore::CRenderSystem* render = mCore.GetRender();
  return render && testsupport::StartRenderDevice(*render, width, height);
}

}  // namespace gametest
