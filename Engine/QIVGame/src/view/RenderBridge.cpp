// The display sizes from the render system and the GUI's own trace records.
#include "view/RenderBridge.h"

#include <algorithm>
#include <cmath>

#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/Camera.h"

namespace qivgame::render {

// Connects the game library to the render system and the trace: it reads the display sizes, maps
// scene points to pixels, and hands over texts and item records. ReadDisplayInfo overwrites a size
// only when both its sides are positive, so earlier values survive a missing renderer. Draw and
// DrawText get their trace rectangles through SceneToPixel; DrawText takes that path only when no
// frame is open.
void ReadDisplayInfo(CGameCore& core, SDisplayInfo& info) {
  const qivcore::CRenderSystem* render = core.GetRender();
  if (!render) return;
  if (render->GetBackBufferWidth() > 0 && render->GetBackBufferHeight() > 0) {
    info.mBackBufferWidth = static_cast<float>(render->GetBackBufferWidth());
    info.mBackBufferHeight = static_cast<float>(render->GetBackBufferHeight());
  }
  if (render->Get2DWidth() > 0 && render->Get2DHeight() > 0) {
    info.m2DWidth = render->Get2DWidth();
    info.m2DHeight = render->Get2DHeight();
  }
  if (render->GetWideKoefX() > 0) info.mWideKoefX = render->GetWideKoefX();
  if (render->GetWideKoefY() > 0) info.mWideKoefY = render->GetWideKoefY();
}

// Half the size over the distance is the tangent of the half angle: 800 units seen from 400 give
// atan(1), so 90 degrees in full.
void FieldOfViewFor2D(const SDisplayInfo& info, float distance, float& fovX, float& fovY) {
  fovX = 2.0f * std::atan(info.m2DWidth * info.mWideKoefX * 0.5f / distance);
  fovY = 2.0f * std::atan(info.m2DHeight * info.mWideKoefY * 0.5f / distance);
}

qivmath::Vec2 SceneToPixel(const CGameCore* core, const qivmath::Vec3& p, bool render2D) {
  if (core && core->GetCamera()) return core->GetCamera()->SceneToScreen(p, render2D ? 1 : 0);
  // Without a camera there is no perspective to apply, and the flat mapping serves whatever
  // render2D says.
  const SDisplayInfo info = core ? core->GetDisplayInfo() : SDisplayInfo{};
  return {(p.x / (info.m2DWidth * info.mWideKoefX) + 0.5f) * info.mBackBufferWidth,
          (0.5f - p.z / (info.m2DHeight * info.mWideKoefY)) * info.mBackBufferHeight};
}

qivmath::Rect2 ItemRect(const CGameCore* core, const SDrawItem& item) {
  const qivmath::AABBox box = qivmath::TransformBox(item.mBox, item.mWorld);
  // Starts inside out, so the first corner sets all four sides.
  qivmath::Rect2 r{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick max over min for x, y and z, so 5 is max, min, max. In perspective
    // the outermost corner is not known beforehand, so all eight are projected.
    const qivmath::Vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z};
    const qivmath::Vec2 px = SceneToPixel(core, c, item.mRender2D);
    r.left = std::min(r.left, px.x);
    r.right = std::max(r.right, px.x);
    r.top = std::min(r.top, px.y);
    r.bottom = std::max(r.bottom, px.y);
  }
  return r;
}

void Draw(CGameCore* core, const SDrawItem& item) {
  // Checked first to spare the eight projections when nothing is recorded.
  if (!qivcore::IsTracing()) return;
  qivcore::TraceDraw(item.mKind, item.mName, item.mFile, ItemRect(core, item), item.mAlpha);
}

float TextScale(const qivmath::Mat4& m) {
  const float across = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
  const float down = std::sqrt(m.m[2][0] * m.m[2][0] + m.m[2][1] * m.m[2][1] + m.m[2][2] * m.m[2][2]);
  const float s = std::min(across, down);
  // The floor keeps a control squeezed to nothing from giving a text scale of zero.
  return s > 1e-3f ? s : 1e-3f;
}

void DrawText(CGameCore* core, std::wstring_view text, const qivmath::Rect2& sceneRect, float alpha,
              uint32_t align, const std::wstring& fontName, int height, uint32_t color, float scale) {
  if (text.empty()) return;
  qivcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
  if (render && render->IsInFrame()) {
    if (const qivcore::CFont* font = core->GetGuiFont(fontName, height)) {
      const float own = static_cast<float>(color >> 24) / 255.0f;
      // The two alphas multiply, and the added 0.5 rounds to the nearest step: 0x80 with alpha 0.5
      // gives 0x40.
      const uint32_t a = static_cast<uint32_t>(std::clamp(alpha * own, 0.0f, 1.0f) * 255.0f + 0.5f);
      render->DrawTextBox(*font, text, sceneRect.left, sceneRect.top, sceneRect.right - sceneRect.left,
                          sceneRect.top - sceneRect.bottom, (a << 24) | (color & 0xFFFFFFu),
                          (align & qivcore::TEXT_NOWRAP) ? align : align | qivcore::TEXT_WORDBREAK, scale);
    }
    return;  // the render system records what it draws
  }
  if (!qivcore::IsTracing()) return;
  const qivmath::Vec2 a = SceneToPixel(core, {sceneRect.left, 0, sceneRect.top}, true);
  const qivmath::Vec2 b = SceneToPixel(core, {sceneRect.right, 0, sceneRect.bottom}, true);
  qivcore::TraceText(text, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

}  // namespace qivgame::render
