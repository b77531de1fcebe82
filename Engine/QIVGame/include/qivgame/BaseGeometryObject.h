// CBaseGeometryObject: an engine object with a place in the scene. It keeps position, orientation (a base
// orientation from direction and up, then angles about the axes), scale (per axis, in the object's own
// axes), the location matrix (the placement stored in the model file), the world matrix (the parent's or
// the scene's transform) and the combined temp matrix = location * scale * orientation * translation *
// world, kept up to date whenever a part changes. Objects drawn in the 2D interface space set the
// render-2D flag. Model-backed objects read the location's translation as their position (ModelObject.h).
#pragma once
#include "qivgame/BaseObject.h"
#include "qivmath/Math.h"

namespace qivgame {

class CBaseGeometryObject : public CBaseObject {
public:
  CBaseGeometryObject(CGameCore* core, CGUIBaseObject* parent);
  ~CBaseGeometryObject() override;

  HRESULT Release(int flags) override;

  virtual HRESULT ReInit();
  virtual void SetPosition3D(const qivmath::Vec3& position);
  virtual void SetPositionX3D(float x);
  virtual void SetPositionY3D(float y);
  virtual void SetPositionZ3D(float z);
  virtual void AddPosition3D(const qivmath::Vec3& delta);
  virtual void AddPositionX3D(float dx);
  virtual void AddPositionY3D(float dy);
  virtual void AddPositionZ3D(float dz);
  virtual void SetPosition2D(const qivmath::Vec3& position) { SetPosition3D(position); }
  virtual const qivmath::Vec3& GetPosition3D() const { return mPosition; }
  virtual const qivmath::Vec3& GetPosition2D() const { return mPosition; }
  // Orientation from a direction (the object's -Y axis looks along it, as the camera does) and an up vector.
  virtual void SetDirection3D(const qivmath::Vec3& direction);
  virtual void SetUp3D(const qivmath::Vec3& up);
  virtual const qivmath::Vec3& GetDirection3D() const { return mDirection; }
  virtual const qivmath::Vec3& GetUp3D() const { return mUp; }
  virtual qivmath::Vec3 GetRight3D() const;
  virtual void SetOrientation3D(const qivmath::Mat4& orientation);
  virtual qivmath::Mat4 GetOrientation3D() const { return mOrientation; }
  // The orientation matrix itself (its rotation part; the translation is ignored): the angles about the
  // axes start again from 0 and direction and up follow the matrix.
  virtual void SetOrientationMatrix3D(const qivmath::Mat4& orientation) { SetOrientation3D(orientation); }
  virtual const qivmath::Mat4& GetOrientationMatrix3D() const { return mOrientation; }
  virtual void GetOrientationMatrix3D(qivmath::Mat4& out) const { out = mOrientation; }

  virtual void SetScaleX(float s);
  virtual void SetScaleY(float s);
  virtual void SetScaleZ(float s);
  virtual void SetScale(const qivmath::Vec3& s);
  virtual void AddScale(const qivmath::Vec3& ds);
  virtual void MultiplyScale(float k);
  virtual float GetScaleX() const { return mScale.x; }
  virtual float GetScaleY() const { return mScale.y; }
  virtual float GetScaleZ() const { return mScale.z; }
  virtual const qivmath::Vec3& GetScale() const { return mScale; }

  virtual void SetWorldMatrix3D(const qivmath::Mat4& m);
  virtual void SetLocationMatrix3D(const qivmath::Mat4& m);
  virtual const qivmath::Mat4& GetWorldMatrix3D() const { return mWorld; }
  virtual const qivmath::Mat4& GetLocationMatrix3D() const { return mLocation; }
  virtual void GetLocationMatrix3D(qivmath::Mat4& out) const { out = mLocation; }
  virtual void GetWorldMatrix3D(qivmath::Mat4& out) const { out = mWorld; }
  virtual const qivmath::Mat4& GetTempMatrix3D() const { return mTemp; }
  virtual void GetTempMatrix3D(qivmath::Mat4& out) const { out = mTemp; }
  virtual qivmath::Mat4 GetTranslateMatrix3D() const { return qivmath::Mat4::Translation(mPosition); }

  // Angles in radians: Rotate* adds, SetAngle* sets, GetAngle* reads.
  virtual void RotateAxisX(float radians);
  virtual void RotateAxisY(float radians);
  virtual void RotateAxisZ(float radians);
  virtual void SetAngleAxisX(float radians);
  virtual void SetAngleAxisY(float radians);
  virtual void SetAngleAxisZ(float radians);
  virtual float GetAngleAxisX() const { return mAngles.x; }
  virtual float GetAngleAxisY() const { return mAngles.y; }
  virtual float GetAngleAxisZ() const { return mAngles.z; }

  // 1: drawn in the 2D interface space (orthographic); 0: drawn through the 3D camera.
  virtual void SetRender2D(int render2D) { mRender2D = render2D; }
  int GetRender2D() const { return mRender2D; }

  CGUIBaseObject* GetParent() const { return mParent; }

protected:
  // Rebuilds the orientation from the base orientation and the angles, then the temp matrix.
  virtual void UpdateOrientationMatrix();
  // Rebuilds the temp matrix from the parts; kinds with parts of their own override it to pass it on.
  virtual void UpdateTempMatrix();

  CGUIBaseObject* mParent = nullptr;  // not owned
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mDirection{0, -1, 0};
  qivmath::Vec3 mUp{0, 0, 1};
  qivmath::Vec3 mAngles{};
  qivmath::Vec3 mScale{1, 1, 1};
  qivmath::Mat4 mBaseOrientation;
  qivmath::Mat4 mOrientation;
  qivmath::Mat4 mLocation;
  qivmath::Mat4 mWorld;
  qivmath::Mat4 mTemp;
  int mRender2D = 0;
};

}  // namespace qivgame
