// CCamera: the scene camera. The game places it at (0, 1010, 0) looking down -Y with Z up on the screen;
// it builds the view and projection transforms and converts between back-buffer pixels and scene space,
// both through its perspective and in the 2D interface space (x right, z up, centred on the origin).
#pragma once
#include "qivgame/Types.h"
#include "qivmath/Math.h"

namespace qivgame {

class CCamera {
public:
  // The first camera of a core becomes the core's camera (the cursor's and the pick rays').
  explicit CCamera(CGameCore* core);
  ~CCamera();
  CCamera(const CCamera&) = delete;
  CCamera& operator=(const CCamera&) = delete;

  // 0 perspective, 1 orthographic over the 2D space.
  void SetProjectionType(int type) { mProjectionType = type; }
  int GetProjectionType() const { return mProjectionType; }
  // Radians. A value of 0 or less takes the angle that shows exactly the 2D space on the plane y = 0.
  void SetFieldOfView(float fovX, float fovY);
  void SetWideKoef(float koefX, float koefY);
  void SetFarDistance(float d) { mFar = d; }
  void SetNearDistance(float d) { mNear = d; }
  void SetPosition(const qivmath::Vec3& p) { mPosition = p; }
  void SetDirection(const qivmath::Vec3& direction, const qivmath::Vec3& up);
  const qivmath::Vec3& GetPosition() const { return mPosition; }
  const qivmath::Vec3& GetDirection() const { return mDirection; }

  // Rebuilds the view and projection from the settings and the core's display sizes.
  void Update(float dt);
  const qivmath::Mat4& GetViewMatrix() const { return mView; }
  // 1: the camera's projection (perspective or orthographic as set); 0: the 2D space's orthographic one.
  const qivmath::Mat4& GetProjectionMatrix(int cameraProjection) const {
    return cameraProjection ? mProjection : mProjection2D;
  }

  // Scene point to back-buffer pixels: render2D 1 in the 2D space, 0 through the camera.
  qivmath::Vec2 SceneToScreen(const qivmath::Vec3& p, int render2D) const;
  // Back-buffer pixel to the 2D space (y = 0).
  qivmath::Vec3 ScreenToScene2D(float pixelX, float pixelY) const;
  // The ray through a pixel: through the camera's projection, or straight down in the 2D space.
  qivmath::Ray GetPickRay(float pixelX, float pixelY, int render2D) const;
  // Where a ray through a pixel meets the plane y = height; false when the ray runs parallel to it.
  bool ScreenToPlaneY(float pixelX, float pixelY, float height, qivmath::Vec3& out) const;

private:
  CGameCore* mCore = nullptr;  // not owned
  int mProjectionType = 0;
  float mFovX = 0, mFovY = 0;
  float mWideX = 1, mWideY = 1;
  float mNear = 0.1f, mFar = 1110.0f;
  qivmath::Vec3 mPosition{0, 1010, 0};
  qivmath::Vec3 mDirection{0, -1, 0};
  qivmath::Vec3 mUp{0, 0, 1};
  qivmath::Mat4 mView, mProjection, mProjection2D;
};

}  // namespace qivgame
