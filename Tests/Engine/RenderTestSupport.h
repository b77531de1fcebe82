// Shared set-up of the render tests: a headless render system with a 1280 x 960 back buffer.
#pragma once
#include <memory>
#include <string>

#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"

namespace rendertest {

// Gives render tests the path of a fixture under the test data folder and a render system that
// needs no window, since Init gets a null handle. MakeRender returns null when Init fails, so
// callers check the pointer first.
inline std::wstring Data(const std::string& name) {
  return qivcore::FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/" + name);
}

inline std::unique_ptr<qivcore::CRenderSystem> MakeRender(int width = 1280, int height = 960, float w2D = 1024,
                                                          float h2D = 768) {
  // Settings are engine-wide, so the headless choice stays in force after this call; copying the
  // current ones first keeps the other values.
  qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
  settings.mBackend = qivcore::EBackend::Headless;
  qivcore::OverrideEngineSettings(settings);
  auto render = std::make_unique<qivcore::CRenderSystem>();
  render->Set2DSizeInfo(w2D, h2D);
  qivcore::SDevInitParams params;
  params.mWidth = width;
  params.mHeight = height;
  if (render->Init(nullptr, params) < 0) return nullptr;
  return render;
}

}  // namespace rendertest
