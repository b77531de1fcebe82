// What the kinds that draw meshes of their own share: the world transform of what they draw next (the
// object's temp matrix, in the 2D interface space when the object is drawn in 2D).
#pragma once
#include "qivcore/RenderSystem.h"
#include "qivgame/BaseGeometryObject.h"

namespace kinddraw {

inline void SetWorld(qivcore::CRenderSystem& render, const qivgame::CBaseGeometryObject& object,
                     const qivmath::Mat4& matrix) {
  if (object.GetRender2D()) {
    render.SetTransform3DWorld2D(matrix, 1);
  } else {
    render.SetTransform(qivcore::D3DTS_WORLD, matrix);
  }
}

inline void SetWorld(qivcore::CRenderSystem& render, const qivgame::CBaseGeometryObject& object) {
  SetWorld(render, object, object.GetTempMatrix3D());
}

}  // namespace kinddraw
