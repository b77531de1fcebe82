// The scene-object base of effects and emitters.
#include "flickerix/SceneObject.h"

namespace Flickerix {

// Keeps scale, Y angle, position and location matrix, and the setters for position and location
// rebuild the combined matrix mTemp at once. Load, Update, Render, Stop and UnLoad do no work here
// and just return a fixed result.
CSceneObject::CSceneObject(qivgame::CGameCore* core) : mBaseCore(core) {}
CSceneObject::~CSceneObject() = default;

int CSceneObject::Load(unsigned long) { return 1; }
long CSceneObject::Render() { return 0; }
long CSceneObject::Update(float, qivgame::CMouseCursor*) { return 0; }
int CSceneObject::UnLoad(unsigned long) { return 1; }
void CSceneObject::SetAlpha(float alpha) { mBaseAlpha = alpha; }
float CSceneObject::GetAlpha() { return mBaseAlpha; }
long CSceneObject::Stop(int) { return 0; }

void CSceneObject::LoadTransformForMesh() { UpdateTempMatrix(); }

void CSceneObject::UpdateTempMatrix() {
  // The factors stand in the order they apply. Scaling comes before translation so that it leaves
  // the position alone: with scale 2 and position 10, a point at 1 lands at 12, not 22.
  mTemp = qivmath::Mat4::Scaling(mScaleBase.x, mScaleBase.y, mScaleBase.z) * qivmath::Mat4::RotationY(mAngleY) *
          qivmath::Mat4::Translation(mPositionBase) * mLocation;
}

void CSceneObject::SetPosition3D(const qivmath::Vec3& position) {
  mPositionBase = position;
  UpdateTempMatrix();
}
// The one-component setters do not go through SetPosition3D, so that a class overriding both does its own
// work once.
void CSceneObject::SetPositionX3D(float x) {
  mPositionBase.x = x;
  UpdateTempMatrix();
}
void CSceneObject::SetPositionY3D(float y) {
  mPositionBase.y = y;
  UpdateTempMatrix();
}
void CSceneObject::SetPositionZ3D(float z) {
  mPositionBase.z = z;
  UpdateTempMatrix();
}

void CSceneObject::SetLocationMatrix3D(const qivmath::Mat4& m) {
  // Replaces the former location matrix and does not accumulate with it.
  mLocation = m;
  UpdateTempMatrix();
}

// Built from the fields instead of mTemp, and multiplied by mWorldOuter, which mTemp does not
// include.
qivmath::Mat4 CSceneObject::GetWorldMatrix3D() const {
  const qivmath::Mat4 placement = qivmath::Mat4::Scaling(mScaleBase.x, mScaleBase.y, mScaleBase.z) *
                                  qivmath::Mat4::RotationY(mAngleY) * qivmath::Mat4::Translation(mPositionBase) *
                                  mLocation;
  return placement * mWorldOuter;
}

bool CSceneObject::HasRenderSystem() const { return true; }

}  // namespace Flickerix
