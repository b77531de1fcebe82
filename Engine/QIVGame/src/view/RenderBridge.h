// The game library's few needs of the render system beyond drawing meshes, in one place: the display sizes
// and the records the GUI adds to the frame trace (controls under their form-child names, and texts drawn
// without a font), mapped to pixels through the core's camera and 2D space.
#pragma once
#include <string>
#include <string_view>

#include "qivgame/GameCore.h"
#include "qivmath/Math.h"

namespace qivgame::render {

// The back-buffer size, the 2D space and the wide factors from the render system (unchanged without one).
void ReadDisplayInfo(CGameCore& core, SDisplayInfo& info);

// The field of view (radians) that makes the camera at `distance` see exactly the 2D space on the plane
// y = 0, so that a model is in the same place whether it is drawn in 2D or in 3D.
void FieldOfViewFor2D(const SDisplayInfo& info, float distance, float& fovX, float& fovY);

struct SDrawItem {
  const char* mKind = "mesh";        // trace kind: "mesh", "sprite", "cursor", "form"
  std::wstring_view mName;           // the model's or the control's name (seen only during the call)
  std::wstring_view mFile;
  qivmath::AABBox mBox{};            // the item's box in its own space
  qivmath::Mat4 mWorld;              // node space to scene
  float mAlpha = 1.0f;
  bool mRender2D = true;
  bool mOverlay = false;
};

// Scene point to back-buffer pixels, in the 2D space or through the core's camera.
qivmath::Vec2 SceneToPixel(const CGameCore* core, const qivmath::Vec3& p, bool render2D);
// The pixel rectangle an item covers.
qivmath::Rect2 ItemRect(const CGameCore* core, const SDrawItem& item);

// Records an item in the frame trace.
void Draw(CGameCore* core, const SDrawItem& item);
// Draws a text in a rectangle of the 2D space (left, top = upper z, right, bottom = lower z) with the GUI
// font of that name and height (ETextAlign flags in `align`) in a colour (0xAARRGGBB, its alpha times
// `alpha`), laid out as its control is scaled (`scale`, the control's own scale: a form growing in keeps its
// lines); recorded in the trace when no render system draws it.
void DrawText(CGameCore* core, std::wstring_view text, const qivmath::Rect2& sceneRect, float alpha,
              uint32_t align = 0, const std::wstring& font = {}, int height = 0, uint32_t color = 0xFFFFFFFFu,
              float scale = 1);
// The scale a control's matrix draws its texts at: the lesser of its scales across and down the 2D plane.
float TextScale(const qivmath::Mat4& world);

}  // namespace qivgame::render
