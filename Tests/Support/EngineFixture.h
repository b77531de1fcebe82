// The engine fixtures of the test programs: the headless device started at a given size over the 1024 x 768
// interface space, a working folder held for a fixture's life, and a game core working in a folder of the
// program's test data with an input state the test drives.
#pragma once
#include <string>

#include "ScriptedInput.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"

namespace testsupport {

// Starts the render system's headless device with a back buffer of width x height pixels over the 1024 x 768
// interface space. False when the device does not start.
[[nodiscard]] bool StartRenderDevice(qivcore::CRenderSystem& render, int width = 800, int height = 600);
// The same, then reads a render settings file (`flag` as LoadSetingsFromXml takes it). False when either fails.
[[nodiscard]] bool StartRenderDevice(qivcore::CRenderSystem& render, int width, int height,
                                       const std::wstring& settings, int flag);

}  // namespace testsupport

namespace gametest {

// Changes into a folder for its lifetime (declared first, so the core is created inside the folder), and
// puts the engine on the headless device.
class CWorkFolder {
 public:
  explicit CWorkFolder(const std::string& dir);
  ~CWorkFolder();
  CWorkFolder(const CWorkFolder&) = delete;
  CWorkFolder& operator=(const CWorkFolder&) = delete;

 private:
  std::string mOldDir;
};

// A core working in a folder (by default the program's test data folder "game") with the scripted input,
// told of a back buffer of 800 x 600 pixels over the 1024 x 768 2D space.
class CGameFixture {
 public:
#ifdef QIV_TEST_DATA_DIR
  CGameFixture() : CGameFixture(std::string(QIV_TEST_DATA_DIR) + "/game") {}
#endif
  explicit CGameFixture(const std::string& folder);
  // Starts the core's headless device at that size (the core is told of 800 x 600 whatever it is).
  [[nodiscard]] bool StartDevice(int width = 800, int height = 600);

  CWorkFolder mFolder;
  qivgame::CGameCore mCore;
  CScriptedInput mInput;
};

}  // namespace gametest
