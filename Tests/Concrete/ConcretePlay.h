// The pieces of the concrete scene tests: the demo game as the scene play tests have it, a concrete scene
// made by the story's factory from its back file and bound to the episode, and the scene's sounds heard.
#pragma once
#include <string>
#include <vector>

#include "Levels/ConcreteScene.h"
#include "Logic/SceneFactory.h"
#include "ScenePlayer.h"
#include "AppSetting.h"
#include "Services.h"

namespace concretetest {

inline std::vector<std::wstring> gHeard;
inline void Hear(const std::wstring& name) { gHeard.push_back(name); }

// A concrete scene class with the actions its back ran noted.
template <typename TScene>
class CNoted : public TScene {
 public:
  // Each action once, whether it came through the scene's RunAction or straight to its interpreter.
  int RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    if (call == AC_RUN && !mInRun) mRan.push_back(name);
    return TScene::RunBackAction(name, call, step, mask);
  }
  int RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    if (call == AC_RUN) mRan.push_back(name);
    ++mInRun;
    const int result = TScene::RunAction(name, call, step, mask);
    --mInRun;
    return result;
  }
  int mInRun = 0;
  int Count(const std::wstring& name) const {
    return static_cast<int>(std::count(mRan.begin(), mRan.end(), name));
  }
  std::vector<std::wstring> mRan;
};

class ConcretePlay : public scenetest::ScenePlay {
 protected:
  void SetUp() override {
    ScenePlay::SetUp();
    gGameCore = mEngine.core.get();
    mSaved2D = {g2DWidth, g2DHeight};
    g2DWidth = 1024;  // the interface space of the 1024 by 768 device
    g2DHeight = 768;
    gHeard.clear();
    concrete::SetSoundListener(Hear);
  }
  void TearDown() override {
    concrete::SetSoundListener(nullptr);
    gGameCore = nullptr;
    g2DWidth = mSaved2D.x;
    g2DHeight = mSaved2D.y;
    ScenePlay::TearDown();
  }
  // Loads the back with its script, as the episode does, and enters it.
  void Enter(CBaseLevel& level, const std::wstring& back) {
    scenetest::LoadEpisodeFile(L"DataLoc\\Episodes\\Concrete_" + back + L".xml");
    ASSERT_EQ(level.LoadBack(L"Data\\Level\\" + back + L".xml"), 1);
    level.SetName(back + L".xml");
    ASSERT_EQ(level.Load(0), 1);
    mEpisod.SetBacks({&level});
    ASSERT_EQ(level.Init(&mEpisod, nullptr), 1);
    ASSERT_EQ(level.Start(1), 1);
  }
  static void SetStory(const std::wstring& group, const std::wstring& item, int state) {
    SSadanieInfo task;
    task.mName = item;
    task.mState = state;
    gUser.mEpisodeState.PutSadanie(group, task);
  }
  static int Heard(const std::wstring& name) {
    return static_cast<int>(std::count(gHeard.begin(), gHeard.end(), name));
  }
  static int Finished(const std::wstring& id) {
    return static_cast<int>(std::count(gUser.mFinishedMiniGames.begin(), gUser.mFinishedMiniGames.end(), id));
  }
  qivmath::Vec2 mSaved2D{};
  // A drag: the button goes down over (x, z), the mouse moves by (dx, dz) with the button held, then comes up.
  void Drag(qivgame::CBaseObject& scene, float x, float z, float dx, float dz) {
    mInput.mPixel = Pixel(x, z);
    scene.Update(1.0f / 30, mCursor.get());  // the hover
    mInput.mPressed = true;
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mPixel = Pixel(x + dx, z + dz);
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mPressed = false;
    mInput.mReleased = true;
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
  }
};

}  // namespace concretetest
