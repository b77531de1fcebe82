// The kinds scene "Back_Kinds" of the demo game loaded by a real level on the headless device: frames are
// updated and drawn by the scene, and what each frame drew is read back from the device's draw list (the
// records the frame trace writes).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneEngine.h"
#include "Levels/BaseLevel.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"

namespace kindstest {

class KindsScene : public ::testing::Test {
 protected:
  KindsScene() : mEngine(QIV_SOURCE_DIR "/Game"), mLevel(mEngine.core.get()) {}

  void SetUp() override {
    qivcore::CRenderSystem* render = Render();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(testsupport::StartRenderDevice(*render, 1024, 768, L"Data\\Settings\\BaseSetings.xml", 1));
    // The lightning's thunder (the sound files are looked up in their own folder, as the game does).
    mEngine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/DataLoc/Sounds"), 0, qivfile::FK_ALL);
    ASSERT_TRUE(mEngine.core->GetSound()->LoadSounds(L"DataLoc\\Sounds\\Kinds_Sounds.xml"));
    ASSERT_EQ(mLevel.LoadBack(L"Data\\Level\\Back_Kinds.xml"), 1);
    Enter();
  }

  qivcore::CRenderSystem* Render() { return mEngine.core->GetRender(); }

  // Loads the scene's objects and resets them, as entering the scene does.
  void Enter() {
    ASSERT_EQ(mLevel.Load(0), 1);
    mLevel.ResetObjects();
  }
  // Leaves the scene (its kinds destroyed) and enters it again.
  void LeaveAndEnter() {
    mLevel.UnLoad(0);
    Enter();
  }

  const SBackObject& Record(const std::wstring& name) { return mLevel.GetObjects()[mLevel.GetObjectIndex(name)]; }
  template <class T>
  T* Kind(const std::wstring& name) {
    return dynamic_cast<T*>(Record(name).mObject);
  }

  void Update(float dt, int count = 1) {
    for (int i = 0; i < count; ++i) mLevel.Update(dt, nullptr);
  }
  // Draws one frame of the scene and returns its draws.
  std::vector<qivcore::SDrawRecord> Draw() {
    EXPECT_GE(Render()->Clear(), 0);
    EXPECT_GE(Render()->Begin(), 0);
    mLevel.Render();
    Render()->End();
    return Render()->GetLastFrameDraws();
  }
  // The draws of the frame whose mesh name starts with `prefix`.
  std::vector<qivcore::SDrawRecord> DrawsOf(const std::wstring& prefix) {
    std::vector<qivcore::SDrawRecord> out;
    for (const qivcore::SDrawRecord& d : Draw()) {
      if (d.mName.rfind(prefix, 0) == 0) out.push_back(d);
    }
    return out;
  }

  scenetest::SEngine mEngine;
  CBaseLevel mLevel;
};

}  // namespace kindstest
