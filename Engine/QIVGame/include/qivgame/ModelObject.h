// CModelObject3D: what the model-backed objects share: a named model (node) of a model file with its
// placement. The location matrix holds the node's whole placement, translation included; its translation
// is also the object's position (set with it), so GetPosition3D tells where the model stands and moving or
// turning the object works about the model's own origin: the temp matrix is the location's rotation and
// scale * scale * orientation * translation(position) * world.
#pragma once
#include <string>

#include "qivgame/BaseGeometryObject.h"

namespace qivgame {

class CModelObject3D : public CBaseGeometryObject {
public:
  CModelObject3D(CGameCore* core, CGUIBaseObject* parent);
  ~CModelObject3D() override;

  // Loads the model `modelName` of `file` (null or empty name: the file's first model of this kind).
  // Returns 1; 0 without a game core; E_FAIL when the file is missing or broken or has no such model (all
  // logged). A failed object stays empty: it draws and picks nothing.
  [[nodiscard]] virtual HRESULT LoadModel(const wchar_t* file, const wchar_t* modelName, DWORD flags,
                                          DWORD flags2);
  bool IsLoaded() const { return mLoaded; }
  const std::wstring& GetModelFile() const { return mModelFile; }
  const std::wstring& GetModelName() const { return mModelName; }
  DWORD GetLoadFlags() const { return mLoadFlags; }

  // Returns the object to its loaded placement: the location from the file, its translation as the
  // position, no angles, the base orientation and scale 1. The world matrix stays. 0 when not loaded.
  HRESULT LoadTransformForMesh() override;
  HRESULT Release(int flags) override;
  // The location matrix, whole; its translation becomes the position.
  void SetLocationMatrix3D(const qivmath::Mat4& m) override;

  // The model's bounding box: in scene space with 1, in the model's own space with 0. Empty when not loaded.
  qivmath::AABBox GetAABBox(int world) const;
  // The box seen along Y: left, top (lower z), right, bottom (upper z), so that Width and Height are its
  // sizes along X and Z; world as GetAABBox. Empty when not loaded.
  qivmath::Rect2 GetRect3D(int world) const;

protected:
  void UpdateTempMatrix() override;
  // Loads the geometry of the kind; negative on failure (the loader has logged why).
  virtual HRESULT LoadGeometry(const std::wstring& file, const std::wstring& name) = 0;
  virtual void ReleaseGeometry() = 0;
  // The model's placement in the file and its box in its own space.
  virtual qivmath::Mat4 GetFileTransform() const = 0;
  virtual qivmath::AABBox GetLocalBox() const = 0;

  std::wstring mModelFile, mModelName;
  DWORD mLoadFlags = 0;
  bool mLoaded = false;
};

}  // namespace qivgame
