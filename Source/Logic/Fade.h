// The dark overlay fade the story draws between its pictures: from clear to dark or back at a speed in alpha
// per second, applied to the panel's full-screen overlay model (which it does not own).
#pragma once

namespace qivgame {
class CStaticObject3D;
}

struct SFade {
  float mAlpha = 0;
  int mDir = 0;  // 1 darkening, -1 brightening, 0 idle
  float mSpeed = 1;
  qivgame::CStaticObject3D* mModel = nullptr;

  // Clear to dark (dir 1) or dark to clear (dir -1) at `speed`.
  void Begin(int dir, float speed);
  // 1 while the fade runs; 0 when none runs or it has just ended (the alpha then exactly 0 or 1).
  int Update(float dt);
  // Draws the overlay while a fade runs.
  void Render() const;
};
