// Rectangles of the GUI's covered areas (left, top = lower z, right, bottom = upper z) through transforms.
#pragma once
#include <algorithm>

#include "qivmath/Math.h"

namespace qivgame::gui {

// The rectangle through a transform, as the box of its four corners on the plane y = 0.
inline qivmath::Rect2 TransformRect(const qivmath::Rect2& r, const qivmath::Mat4& m) {
  qivmath::Rect2 out{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    const qivmath::Vec3 p = qivmath::TransformCoord({(i & 1) ? r.right : r.left, 0, (i & 2) ? r.bottom : r.top}, m);
    out.left = std::min(out.left, p.x);
    out.right = std::max(out.right, p.x);
    out.top = std::min(out.top, p.z);
    out.bottom = std::max(out.bottom, p.z);
  }
  return out;
}

// Grows `into` to hold `r`; the first rectangle (has false) is taken as it is.
inline void Unite(qivmath::Rect2& into, bool& has, const qivmath::Rect2& r) {
  if (!has) {
    into = r;
    has = true;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace qivgame::gui
