// What a scene draws in one frame on the headless device: the names of the meshes, in drawing order.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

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

}  // namespace concretetest
