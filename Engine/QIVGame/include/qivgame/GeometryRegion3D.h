// CGeometryRegion3D: an area particles are born on: a set of triangles (normally a click zone's) with their
// areas summed, so that a point drawn from three random fractions lands anywhere on them with the same
// chance. A region is a plain value: an emitter's parameter block carries one and the particle system keeps
// its own copy.
#pragma once
#include <vector>

#include "qivmath/Math.h"

namespace qivcore {
class CMesh;
}

namespace qivgame {

class CTriangleObject3D;

class CGeometryRegion3D {
public:
  CGeometryRegion3D() = default;

  // Takes the triangles of a click zone where the zone stands (its own placement, without the world matrix
  // it got from its scene: the particle system applies its world matrix itself). Replaces what the region
  // held. Returns 1, or 0 when the zone is not loaded or has no triangles (the region is then empty).
  int Create(const CTriangleObject3D& zone);
  // The same from a mesh placed by a transform.
  int Create(const qivcore::CMesh& mesh, const qivmath::Mat4& transform);
  // Adds one triangle; degenerate triangles (no area) are kept out.
  void AddTriangle(const qivmath::Vec3& a, const qivmath::Vec3& b, const qivmath::Vec3& c);
  void Clear();

  bool IsEmpty() const { return mTriangles.empty(); }
  int GetCountTriangles() const { return static_cast<int>(mTriangles.size()); }
  float GetArea() const { return mArea; }
  // The box around every triangle (all zero while empty).
  const qivmath::AABBox& GetBox() const { return mBox; }

  // A point on the triangles from three fractions in [0, 1] (values outside are clamped): `pick` chooses the
  // triangle by area, `u` and `v` the place on it; spread evenly over the area when the fractions are. The
  // origin while the region is empty.
  qivmath::Vec3 GetPoint(float pick, float u, float v) const;
  // Whether a point, seen along Y (the camera's view), lies on one of the triangles (edges count).
  bool ContainsXZ(const qivmath::Vec3& point) const;

private:
  struct STriangle {
    qivmath::Vec3 a, b, c;
    float upTo = 0;  // the summed area of the triangles up to and including this one
  };
  std::vector<STriangle> mTriangles;
  float mArea = 0;
  qivmath::AABBox mBox{};
};

}  // namespace qivgame
