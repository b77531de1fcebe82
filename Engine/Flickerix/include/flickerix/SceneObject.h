// The scene-object base of effects and emitters: position, angles, scale, alpha, the location matrix and the
// world matrix they are drawn with. It stands in for the engine's geometry-object base, with its operation
// names, until that base serves the library; only this file and SceneObject.cpp know which it is.
#pragma once
#include <string>

#include "flickerix/Export.h"
#include "qivmath/Math.h"

class TiXmlElement;

namespace qivgame {
class CGameCore;
class CMouseCursor;
class CCamera;
}  // namespace qivgame

namespace Flickerix {

class FLICKERIX_API CSceneObject {
public:
  explicit CSceneObject(qivgame::CGameCore* core = nullptr);
  virtual ~CSceneObject();

  virtual int Load(unsigned long flags);
  virtual long Render();
  virtual long Update(float dt, qivgame::CMouseCursor* cursor);
  virtual int UnLoad(unsigned long flags);
  // Rebuilds the placement (temp) matrix from position, angles, scale and the location matrix.
  virtual void LoadTransformForMesh();
  virtual void SetAlpha(float alpha);
  virtual float GetAlpha();
  virtual long Stop(int mode);
  virtual void UpdateTempMatrix();
  virtual void SetPosition3D(const qivmath::Vec3& position);
  virtual void SetPositionX3D(float x);
  virtual void SetPositionY3D(float y);
  virtual void SetPositionZ3D(float z);

  qivmath::Vec3 GetPosition3D() const { return mPositionBase; }
  void AddPositionX3D(float dx) { SetPositionX3D(mPositionBase.x + dx); }
  void AddPositionY3D(float dy) { SetPositionY3D(mPositionBase.y + dy); }
  void AddPositionZ3D(float dz) { SetPositionZ3D(mPositionBase.z + dz); }
  void SetAngleAxisY(float radians) { mAngleY = radians; }
  float GetAngleAxisY() const { return mAngleY; }
  void RotateAxisY(float radians) { mAngleY += radians; }
  void SetScale(const qivmath::Vec3& scale) { mScaleBase = scale; }
  qivmath::Vec3 GetScale() const { return mScaleBase; }
  void SetLocationMatrix3D(const qivmath::Mat4& m);
  qivmath::Mat4 GetLocationMatrix3D() const { return mLocation; }
  // An outside world matrix applied after the object's own placement (identity by default).
  void SetWorldMatrix3D(const qivmath::Mat4& m) { mWorldOuter = m; }
  // The matrix the object is drawn with: its placement, then the outside world matrix.
  qivmath::Mat4 GetWorldMatrix3D() const;
  qivmath::Mat4 GetTempMatrix() const { return mTemp; }
  void SetVisible(bool visible) { mVisible = visible; }
  bool GetVisible() const { return mVisible; }
  void SetRender2D(bool on) { mRender2D = on; }
  void SetName(const std::wstring& name) { mObjectName = name; }
  const std::wstring& GetName() const { return mObjectName; }
  qivgame::CGameCore* GetBaseGameCore() const { return mBaseCore; }
  // True when the engine offers a render system to this object.
  bool HasRenderSystem() const;

protected:
  qivgame::CGameCore* mBaseCore;
  qivmath::Vec3 mPositionBase{0, 0, 0};
  qivmath::Vec3 mScaleBase{1, 1, 1};
  float mAngleY = 0;
  float mBaseAlpha = 1;
  bool mVisible = true;
  bool mRender2D = false;
  std::wstring mObjectName;
  qivmath::Mat4 mLocation;
  qivmath::Mat4 mTemp;
  qivmath::Mat4 mWorldOuter;
};

}  // namespace Flickerix
