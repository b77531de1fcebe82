// Shared by the game-library tests: a core working in the fixture folder and an input state the test sets.
#pragma once
#include <unistd.h>

#include <string>

#include "qivgame/GameCore.h"
#include "qivcore/Settings.h"
#include "qivgame/InputState.h"

namespace gametest {

// Input the test drives frame by frame: the left button's went-down / held / released states, the mouse
// pixel and typed text.
class CScriptedInput final : public qivgame::IInputState {
public:
  bool IsButton(int button, int state) const override {
    if (button != 0) return false;
    return ((state & 1) && mDown) || ((state & 2) && mHeld) || ((state & 4) && mReleased);
  }
  bool IsVKey(int, int) const override { return false; }
  bool GetMousePixel(float& x, float& y) const override {
    x = mX;
    y = mY;
    return mKnown;
  }
  std::wstring GetTypedText() const override { return mTyped; }

  void MoveTo(float x, float y) {
    mX = x;
    mY = y;
    mKnown = true;
  }
  void Press() { mDown = mHeld = true, mReleased = false; }
  void Release() { mDown = mHeld = false, mReleased = true; }
  void NextFrame() { mDown = mReleased = false, mTyped.clear(); }

  float mX = 0, mY = 0;
  bool mKnown = false, mDown = false, mHeld = false, mReleased = false;
  std::wstring mTyped;
};

// Changes into a folder for its lifetime (declared first, so the core is created inside the folder), and
// puts the engine on the headless device.
class CWorkFolder {
public:
  explicit CWorkFolder(const std::string& dir) {
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    if (getcwd(mOldDir, sizeof mOldDir) == nullptr || chdir(dir.c_str()) != 0) mOldDir[0] = 0;
  }
  ~CWorkFolder() {
    if (mOldDir[0] && chdir(mOldDir) != 0) mOldDir[0] = 0;
  }

private:
  char mOldDir[4096] = {};
};

// Works in Tests/Engine/data/game, with a back buffer of 800 x 600 pixels over the 1024 x 768 2D space.
class CGameFixture {
public:
  CGameFixture() {
    mCore.SetInputState(&mInput);
    qivgame::SDisplayInfo info;
    info.mBackBufferWidth = 800;
    info.mBackBufferHeight = 600;
    mCore.SetDisplayInfo(info);
  }

  CWorkFolder mFolder{std::string(QIV_TEST_DATA_DIR) + "/game"};
  qivgame::CGameCore mCore;
  CScriptedInput mInput;
};

}  // namespace gametest
