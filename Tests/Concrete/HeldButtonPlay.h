// The concrete scenes played with the left button held between its going down and up: a scene that also
// notes the sounds its script plays (the completion's win sound), and a click as a press and a release.
#pragma once
#include <map>
#include <string>

#include "ConcretePlay.h"
#include "qivcore/RenderSystem.h"

namespace concretetest {

template <typename TScene>
class CHeard : public CNoted<TScene> {
 public:
  void PlaySound(const std::wstring& name, float volume, float fadeIn, int restart) override {
    gHeard.push_back(name);
    TScene::PlaySound(name, volume, fadeIn, restart);
  }
};

// The player's hand with the left button held down after the frame it went down (the shared hand reports
// every frame of a press as the button going down), and the right button.
class CHeldInput : public qivgame::IInputState {
 public:
  explicit CHeldInput(const scenetest::CPlayerInput& hand) : mHand(hand) {}
  bool IsButton(int button, int state) const override {
    return mHand.IsButton(button, state) || (button == 0 && (state & 2) && mHeld) ||
           (button == 1 && (state & 1) && mRightDown);
  }
  bool IsVKey(int key, int state) const override { return mHand.IsVKey(key, state); }
  bool GetMousePixel(float& x, float& y) const override { return mHand.GetMousePixel(x, y); }
  std::wstring GetTypedText() const override { return mHand.GetTypedText(); }
  const scenetest::CPlayerInput& mHand;
  bool mHeld = false;
  bool mRightDown = false;  // the right button goes down
};

class HeldButtonPlay : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mEngine.core->SetInputState(&mHeldInput);
  }
  CHeldInput mHeldInput{mInput};

  // A click at (x, z): the button goes down in one frame and comes up in the next; then `after` frames.
  void Tap(qivgame::CBaseObject& scene, float x, float z, int after = 0) {
    Click(scene, x, z);
    Frames(scene, 1 + after);
  }
  void Tap(qivgame::CBaseObject& scene, const qivmath::Vec3& p, int after = 0) { Tap(scene, p.x, p.z, after); }
  // One frame of the scene drawn on the headless device: how often each model was drawn (overlays apart).
  std::map<std::wstring, int> Drawn(qivgame::CBaseObject& scene) {
    qivcore::CRenderSystem* render = mEngine.core->GetRender();
    std::map<std::wstring, int> count;
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    scene.Render();
    render->End();
    for (const qivcore::SDrawRecord& d : render->GetLastFrameDraws()) {
      if (d.mKind == "mesh" && d.mStyle.empty()) ++count[d.mName];
    }
    return count;
  }
};

}  // namespace concretetest
