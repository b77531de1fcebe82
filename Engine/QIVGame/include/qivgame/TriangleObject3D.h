// CTriangleObject3D: a click zone: the triangles of a named model of a click-zone file (*.qivt), placed like
// a model. It answers a pick ray with the height of its nearest hit (the greatest value wins among zones:
// the camera looks down -Y) and tests a point seen straight along Y.
#pragma once
#include <memory>

#include "qivgame/ModelObject.h"

namespace qivcore {
class CMesh;
}

namespace qivgame {

class CTriangleObject3D : public CModelObject3D {
public:
  explicit CTriangleObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CTriangleObject3D() override;

  // A hit of the ray: 1 with `value` = the greatest scene height (y) at which it meets the zone; 0 otherwise.
  int PickRay(const qivmath::Ray& ray, float& value) const;
  // 1 when the point, seen along Y, lies on the zone (edges count); `depth` gets the zone's height there.
  int PickOrthoPointY(const qivmath::Vec3& point, float& depth) const;
  // 1 when the zone has triangles to pick. The zone follows its transform at every pick, so CreateRegion
  // has nothing to rebuild; it is kept for callers that ask for it.
  int HasRegion() const { return mLoaded ? 1 : 0; }
  void CreateRegion() {}
  const qivcore::CMesh* GetMesh() const { return mLoaded ? mMesh.get() : nullptr; }

protected:
  HRESULT LoadGeometry(const std::wstring& file, const std::wstring& name) override;
  void ReleaseGeometry() override;
  qivmath::Mat4 GetFileTransform() const override;
  qivmath::AABBox GetLocalBox() const override;

private:
  std::unique_ptr<qivcore::CMesh> mMesh;
};

}  // namespace qivgame
