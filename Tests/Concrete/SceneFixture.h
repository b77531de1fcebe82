// The pieces the tests of one concrete scene share: a fixture that makes the scene once the engine is there,
// and what a scene draws in one frame on the headless device.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HeldButtonPlay.h"
#include "ConcretePlay.h"

#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivgame/BaseObject.h"
#include "qivgame/GameCore.h"

namespace concretetest {

inline std::vector<std::string> Drawn(qivgame::CGameCore& core, qivgame::CBaseObject& scene) {
  qivcore::CRenderSystem* render = core.GetRender();
  std::vector<std::string> names;
  if (!render || render->Clear() < 0 || render->Begin() < 0) return names;
  (void)scene.Render();
  render->End();
  for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
    if (r.mKind == "mesh") names.push_back(qivcore::ToUtf8(r.mName));
  }
  return names;
}

inline bool Has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The scene of a test, made in SetUp (the scene classes take the game core when they are constructed), with
// the actions it ran and the sounds it and its script played noted.
template <typename TScene>
class SceneFixture : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mScene = std::make_unique<CHeard<TScene>>();
  }
  CHeard<TScene>& Level() { return *mScene; }
  std::unique_ptr<CHeard<TScene>> mScene;
};

}  // namespace concretetest
