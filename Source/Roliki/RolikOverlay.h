// The cut-scene overlay as the cut-scene player drives it: the skip button, the subtitle line and the fade
// to black at the end. The overlay form implements it and registers itself in `gRolikOverlay`; without an
// overlay a cut-scene plays its clip and subtitles are not drawn.
#pragma once
#include <string>

namespace qivgame {
class CMouseCursor;
}

class CRolikOverlay {
 public:
  virtual ~CRolikOverlay() = default;
  // Skip button opaque and enabled, fade value 1 (falling), not finished, no subtitle.
  virtual void Start() = 0;
  // Lays the skip button and the subtitle out around the text height.
  virtual void Place(float textY) = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual void SetTextAlpha(float alpha) = 0;
  // One frame; 1 when the skip button was clicked (the overlay has then finished), else 0.
  virtual int Update(float dt, qivgame::CMouseCursor* cursor) = 0;
  // Once only: the fade to black begins (one second).
  virtual void Finish() = 0;
  // The fade to black has run its second.
  virtual bool IsFinished() const = 0;
  virtual void Render() = 0;
  // The fade value, which the player clears for one draw of a cut-scene without the black end.
  virtual float GetFade() const = 0;
  virtual void SetFade(float fade) = 0;
};

// The overlay of every cut-scene; null until the overlay form exists. Not owned.
extern CRolikOverlay* gRolikOverlay;
