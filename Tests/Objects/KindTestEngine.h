// The engine the kind tests run on: the headless device over the demo game's data and textures, with its
// render settings loaded and the program-wide render system set for the kinds that draw through it.
#pragma once
#include <gtest/gtest.h>

#include "SceneEngine.h"
#include "Services.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/BaseObject.h"

namespace kindtest {

struct SKindEngine {
  SKindEngine() {
    files_ok = engine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Textures"), 0, qivfile::FK_ALL) == 1;
    render = engine.core->GetRender();
    device_ok = engine.StartDevice();
    gRenderSys = render;
  }
  ~SKindEngine() { gRenderSys = nullptr; }
  bool Ready() const { return files_ok && device_ok; }
  // Draws one object in a frame of its own and returns that frame's draws.
  std::vector<qivcore::SDrawRecord> Draw(qivgame::CBaseObject& object) {
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    object.Render();
    render->End();
    return render->GetLastFrameDraws();
  }

  scenetest::SEngine engine{QIV_SOURCE_DIR "/Game"};
  qivcore::CRenderSystem* render = nullptr;
  bool files_ok = false;
  bool device_ok = false;
};

}  // namespace kindtest
