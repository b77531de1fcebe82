// The story's overlay fade.
#include "Logic/Fade.h"

#include "qivgame/StaticObject3D.h"

// Begin sets the alpha to its starting end, Update moves it by direction, seconds and speed and
// clamps it on arrival, and Render draws only while the direction is non-zero.
void SFade::Begin(int dir, float speed) {
  mDir = dir;
  mSpeed = speed;
  mAlpha = dir > 0 ? 0.0f : 1.0f;
  if (mModel) mModel->SetAlpha(mAlpha);
}

int SFade::Update(float dt) {
  if (mDir == 0) return 0;
  int running = 1;
  // At speed 2, 0.25 seconds darken 0 to 0.5.
  mAlpha += static_cast<float>(mDir) * dt * mSpeed;
  if (mDir > 0 && mAlpha >= 1) {
    mAlpha = 1;
    mDir = 0;
    running = 0;
  } else if (mDir < 0 && mAlpha <= 0) {
    mAlpha = 0;
    mDir = 0;
    running = 0;
  }
  if (mModel) mModel->SetAlpha(mAlpha);
  return running;
}

void SFade::Render() const {
  if (mDir != 0 && mModel) mModel->Render();
}
