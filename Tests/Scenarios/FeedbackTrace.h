// Reading what one frame of a run drew, with the places: the trace line of the frame as a list of drawn
// items (meshes, form pictures, the cursor) and texts, each with its rectangle in back-buffer pixels, in the
// order they were drawn. Shared by the scenarios that check where the interface puts things.
#pragma once
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScenarioRunner.h"

namespace feedback {

struct SRect {
  double left = 0, top = 0, right = 0, bottom = 0;  // pixels, top < bottom
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  double CentreX() const { return (left + right) / 2; }
  double CentreY() const { return (top + bottom) / 2; }
  // Inside `outer`, with `slack` pixels of rounding allowed.
  bool Inside(const SRect& outer, double slack = 1) const {
    return left >= outer.left - slack && right <= outer.right + slack && top >= outer.top - slack &&
           bottom <= outer.bottom + slack;
  }
  // The two share more than `slack` pixels both ways.
  bool Overlaps(const SRect& o, double slack = 1) const {
    return left < o.right - slack && o.left < right - slack && top < o.bottom - slack && o.top < bottom - slack;
  }
  // The point lies inside, or within `slack` pixels of the edge.
  bool Contains(double x, double y, double slack = 0) const {
    return x >= left - slack && x <= right + slack && y >= top - slack && y <= bottom + slack;
  }
};

struct SItem {
  std::string mKind, mName, mFile, mStyle;  // a text's words are its name, its kind "text"
  std::string mTexture;  // a draw's texture as a path under the game folder, with forward slashes
  SRect mRect;
  double mAlpha = 1;
  int mOrder = 0;  // place in the frame's drawing order
};

struct SFrame {
  std::vector<SItem> mDraws, mTexts;
  // The first drawn item of that name (and kind, when given); null when there is none. The item lives as long
  // as its frame: keep the frame while the item is read.
  const SItem* Find(const std::string& name, const std::string& kind = "mesh") const {
    for (const SItem& i : mDraws)
      if (i.mName == name && (kind.empty() || i.mKind == kind)) return &i;
    return nullptr;
  }
  // The last drawn item of that name (and kind, when given), the one on top; null when there is none.
  const SItem* Last(const std::string& name, const std::string& kind = "mesh") const {
    const SItem* last = nullptr;
    for (const SItem& i : mDraws)
      if (i.mName == name && (kind.empty() || i.mKind == kind)) last = &i;
    return last;
  }
  const SItem* Text(const std::string& start) const {
    for (const SItem& i : mTexts)
      if (i.mName.rfind(start, 0) == 0) return &i;
    return nullptr;
  }
  std::string Cursor() const {
    const SItem* c = nullptr;
    for (const SItem& i : mDraws)
      if (i.mKind == "cursor") c = &i;
    return c ? c->mName : std::string();
  }
};

inline SFrame ParseFrame(const std::string& line) {
  SFrame out;
  const nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
  if (doc.is_discarded()) return out;
  auto read = [](const nlohmann::json& e, SItem& item) {
    const auto r = e.value("rect", std::vector<double>{0, 0, 0, 0});
    if (r.size() == 4) item.mRect = {r[0], r[1], r[2], r[3]};
    item.mAlpha = e.value("alpha", 1.0);
  };
  int order = 0;
  for (const auto& e : doc.value("draws", nlohmann::json::array())) {
    SItem item;
    item.mKind = e.value("kind", "");
    item.mName = e.value("name", "");
    item.mFile = e.value("file", "");
    item.mStyle = e.value("style", "");
    item.mTexture = e.value("texture", "");
    std::replace(item.mTexture.begin(), item.mTexture.end(), '\\', '/');
    item.mOrder = order++;
    read(e, item);
    out.mDraws.push_back(item);
  }
  for (const auto& e : doc.value("texts", nlohmann::json::array())) {
    SItem item;
    item.mKind = "text";
    item.mName = e.value("text", "");
    item.mOrder = order++;
    read(e, item);
    out.mTexts.push_back(item);
  }
  return out;
}

inline SFrame FrameOf(const SScenarioResult& r, int frame) {
  return frame >= 0 && frame < static_cast<int>(r.mTrace.size()) ? ParseFrame(r.mTrace[frame]) : SFrame{};
}

inline std::string Describe(const SRect& r) {
  return "[" + std::to_string(static_cast<int>(r.left)) + "," + std::to_string(static_cast<int>(r.top)) + " - " +
         std::to_string(static_cast<int>(r.right)) + "," + std::to_string(static_cast<int>(r.bottom)) + "]";
}

}  // namespace feedback
