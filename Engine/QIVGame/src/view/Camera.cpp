// The scene camera and its screen <-> scene conversions.
#include "qivgame/Camera.h"

#include <cmath>

#include "qivgame/GameCore.h"
#include "view/RenderBridge.h"

namespace qivgame {

// Keeps the camera's view and projection matrices and converts between back-buffer pixels and the
// scene, whose 2D space lies in x and z with z pointing up the screen. The camera registers with
// the core if the place is free and withdraws only its own registration. The setters here only
// store values: the matrices change at the next Update, while the flat 2D conversions read the
// wide factors at once. ScreenToPlaneY builds on GetPickRay, which uses ScreenToScene2D for its
// orthographic cases.
CCamera::CCamera(CGameCore* core) : mCore(core) {
  if (mCore && !mCore->GetCamera()) mCore->SetCamera(this);
  Update(0);
}

CCamera::~CCamera() {
  if (mCore && mCore->GetCamera() == this) mCore->SetCamera(nullptr);
}

void CCamera::SetFieldOfView(float fovX, float fovY) {
  mFovX = fovX;
  mFovY = fovY;
}

// The factors scale the 2D space and become divisors in SceneToScreen, so a zero or negative one
// is replaced by 1.
void CCamera::SetWideKoef(float koefX, float koefY) {
  mWideX = koefX > 0 ? koefX : 1.0f;
  mWideY = koefY > 0 ? koefY : 1.0f;
}

void CCamera::SetDirection(const qivmath::Vec3& direction, const qivmath::Vec3& up) {
  // A zero vector cannot be normalized, so the previous one stays.
  if (qivmath::Length(direction) > 0) mDirection = qivmath::Normalize(direction);
  if (qivmath::Length(up) > 0) mUp = qivmath::Normalize(up);
}

void CCamera::Update(float) {
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  mView = qivmath::Mat4::LookAtLH(mPosition, mPosition + mDirection, mUp);
  const float width = info.m2DWidth * mWideX, height = info.m2DHeight * mWideY;
  mProjection2D = qivmath::Mat4::OrthoLH(width, height, mNear, mFar);
  if (mProjectionType == 1) {
    mProjection = mProjection2D;
  } else {
    float fovX = mFovX, fovY = mFovY;
    // One missing angle replaces both: the pair is derived from the 2D space, seen from the
    // camera's distance to the origin.
    if (fovX <= 0 || fovY <= 0) {
      SDisplayInfo wide = info;
      wide.mWideKoefX = mWideX;
      wide.mWideKoefY = mWideY;
      render::FieldOfViewFor2D(wide, qivmath::Length(mPosition), fovX, fovY);
    }
    // Width to height is the ratio of the half-angle tangents, not of the angles: tangents of 0.8
    // and 0.6 give 1.333.
    const float aspect = std::tan(fovX * 0.5f) / std::tan(fovY * 0.5f);
    mProjection = qivmath::Mat4::PerspectiveFovLH(fovY, aspect, mNear, mFar);
  }
}

qivmath::Vec2 CCamera::SceneToScreen(const qivmath::Vec3& p, int render2D) const {
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  if (render2D) {
    return {(p.x / (info.m2DWidth * mWideX) + 0.5f) * info.mBackBufferWidth,
            (0.5f - p.z / (info.m2DHeight * mWideY)) * info.mBackBufferHeight};
  }
  const qivmath::Vec3 ndc = qivmath::TransformCoord(p, mView * mProjection);
  return {(ndc.x + 1.0f) * 0.5f * info.mBackBufferWidth, (1.0f - ndc.y) * 0.5f * info.mBackBufferHeight};
}

qivmath::Vec3 CCamera::ScreenToScene2D(float px, float py) const {
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  const float w = info.mBackBufferWidth > 0 ? info.mBackBufferWidth : 1.0f;
  const float h = info.mBackBufferHeight > 0 ? info.mBackBufferHeight : 1.0f;
  return {(px / w - 0.5f) * info.m2DWidth * mWideX, 0.0f, (0.5f - py / h) * info.m2DHeight * mWideY};
}

qivmath::Ray CCamera::GetPickRay(float px, float py, int render2D) const {
  if (render2D || mProjectionType == 1) {
    qivmath::Vec3 p = ScreenToScene2D(px, py);
    p.y = mPosition.y;
    return {p, {0, -1, 0}};
  }
  // Straight from the eye through the pixel: exact, where unprojecting through the inverse matrices loses
  // precision to the near plane's closeness.
  const SDisplayInfo info = mCore ? mCore->GetDisplayInfo() : SDisplayInfo{};
  const float w = info.mBackBufferWidth > 0 ? info.mBackBufferWidth : 1.0f;
  const float h = info.mBackBufferHeight > 0 ? info.mBackBufferHeight : 1.0f;
  const float nx = px / w * 2.0f - 1.0f, ny = 1.0f - py / h * 2.0f;
  const qivmath::Vec3 right{mView.m[0][0], mView.m[1][0], mView.m[2][0]};
  const qivmath::Vec3 up{mView.m[0][1], mView.m[1][1], mView.m[2][1]};
  const qivmath::Vec3 forward{mView.m[0][2], mView.m[1][2], mView.m[2][2]};
  // These are the tangents of the half angles: how far a pixel on the screen edge lies off the
  // axis at depth 1.
  const float sx = 1.0f / mProjection.m[0][0], sy = 1.0f / mProjection.m[1][1];
  return {mPosition, qivmath::Normalize(forward + right * (nx * sx) + up * (ny * sy))};
}

bool CCamera::ScreenToPlaneY(float px, float py, float height, qivmath::Vec3& out) const {
  const qivmath::Ray ray = GetPickRay(px, py, 0);
  // A ray almost parallel to the plane has no usable t, and out is left as it was. From y = 100
  // with direction.y = -0.8, height 0 gives t = 125.
  if (std::fabs(ray.direction.y) < 1e-9f) return false;
  const float t = (height - ray.origin.y) / ray.direction.y;
  out = ray.origin + ray.direction * t;
  return true;
}

}  // namespace qivgame
