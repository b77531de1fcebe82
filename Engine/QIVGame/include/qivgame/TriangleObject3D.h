// CTriangleObject3D: a click zone: the triangles of a named node of a click-zone file (*.qivt), placed like
// a model. It answers a pick ray with the height of its nearest hit (the greatest value wins among zones:
// the camera looks down -Y) and tests a point seen straight along Y.
#pragma once
#include <vector>

#include "qivgame/ModelObject.h"

namespace qivgame {

class CTriangleObject3D : public CModelObject3D {
public:
  explicit CTriangleObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CTriangleObject3D() override;

  // A hit of the ray: 1 with `value` = the greatest scene height (y) at which it meets the zone; 0 otherwise.
  int PickRay(const qivmath::Ray& ray, float& value);
  // 1 when the point, seen along Y, lies on the zone; `depth` gets the zone's greatest height there.
  int PickOrthoPointY(const qivmath::Vec3& point, float& depth);
  // 1 when the zone has triangles to pick; CreateRegion then rebuilds its scene-space pick region.
  int HasRegion() const;
  void CreateRegion();
  // The zone's triangles in scene space, three points each.
  const std::vector<qivmath::Vec3>& GetSceneTriangles();

protected:
  bool AcceptNode(const SModelNode& node, std::wstring& error) const override;
  void OnModelLoaded() override;
  void UpdateTempMatrix() override;

private:
  std::vector<qivmath::Vec3> mSceneTriangles;
  qivmath::Rect2 mBounds{};  // x and z extent of the triangles
  bool mRegionDirty = true;
};

}  // namespace qivgame
