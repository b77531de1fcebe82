// The birth area of particles: triangles with their areas summed, for area-weighted random points.
#include "qivgame/GeometryRegion3D.h"

#include <algorithm>
#include <cstring>

#include "qivcore/Mesh.h"
#include "qivgame/TriangleObject3D.h"

namespace qivgame {

using qivmath::Vec3;

int CGeometryRegion3D::Create(const CTriangleObject3D& zone) {
  // Cleared before the mesh is looked at, so a failed Create leaves an empty region, not the
  // former one.
  Clear();
  const qivcore::CMesh* mesh = zone.GetMesh();
  if (!mesh) return 0;
  // The zone's placement without the scene's world matrix: temp = placement * world.
  qivmath::Mat4 inverseWorld;
  // A world matrix that cannot be inverted is replaced by identity; the region then keeps the
  // whole temp matrix, world part included.
  if (!qivmath::Inverse(zone.GetWorldMatrix3D(), inverseWorld)) inverseWorld = qivmath::Mat4::Identity();
  return Create(*mesh, zone.GetTempMatrix3D() * inverseWorld);
}

int CGeometryRegion3D::Create(const qivcore::CMesh& mesh, const qivmath::Mat4& transform) {
  Clear();
  for (int s = 0; s < mesh.GetSubMeshCount(); ++s) {
    const qivcore::CSubMesh& sub = *mesh.GetSubMesh(s);
    const qivcore::CVertexBuffer& buffer = sub.GetVertexBuffer();
    const uint32_t count = buffer.GetVertexCount();
    // The position is read from the first bytes of a vertex, so a shorter stride would make the
    // copy run into the next vertex.
    if (buffer.GetStride() < sizeof(Vec3)) continue;
    auto vertex = [&](uint32_t i) {
      Vec3 p;
      std::memcpy(&p, buffer.GetBytes() + static_cast<size_t>(i) * buffer.GetStride(), sizeof p);
      return qivmath::TransformCoord(p, transform);
    };
    const std::vector<uint32_t>& indices = sub.GetIndices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      // A triangle with an index past the vertices is left out alone; the rest of the submesh
      // still counts.
      if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
      AddTriangle(vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]));
    }
  }
  return IsEmpty() ? 0 : 1;
}

void CGeometryRegion3D::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const float area = 0.5f * qivmath::Length(qivmath::Cross(b - a, c - a));
  if (!(area > 1e-6f)) return;  // also keeps NaN out
  // The box starts at a corner of the first accepted triangle, so rejected ones do not widen it.
  if (mTriangles.empty()) mBox = {a, a};
  for (const Vec3& p : {a, b, c}) {
    mBox.min = {std::min(mBox.min.x, p.x), std::min(mBox.min.y, p.y), std::min(mBox.min.z, p.z)};
    mBox.max = {std::max(mBox.max.x, p.x), std::max(mBox.max.y, p.y), std::max(mBox.max.z, p.z)};
  }
  mArea += area;
  // Each triangle stores the running sum up to and including itself. The sums do not decrease,
  // which the binary search in GetPoint needs: areas 1 and 3 are stored as 1 and 4.
  mTriangles.push_back({a, b, c, mArea});
}

void CGeometryRegion3D::Clear() {
  mTriangles.clear();
  mArea = 0;
  mBox = {};
}

Vec3 CGeometryRegion3D::GetPoint(float pick, float u, float v) const {
  if (mTriangles.empty()) return {};
  pick = std::clamp(pick, 0.0f, 1.0f);
  u = std::clamp(u, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  const float target = pick * mArea;
  // Finds the first triangle whose running sum reaches the target. With sums 1 and 4, a pick of
  // 0.25 gives target 1 and the first triangle, a pick of 0.5 gives target 2 and the second, so
  // the larger one gets three quarters of the picks.
  auto it = std::lower_bound(mTriangles.begin(), mTriangles.end(), target,
                             [](const STriangle& t, float value) { return t.upTo < value; });
  if (it == mTriangles.end()) --it;
  // Folding the unit square onto the triangle keeps the points even over it.
  if (u + v > 1) {
    // For example 0.8 and 0.6 become 0.2 and 0.4, mirrored back into the triangle's half of the
    // square.
    u = 1 - u;
    v = 1 - v;
  }
  return it->a + (it->b - it->a) * u + (it->c - it->a) * v;
}

bool CGeometryRegion3D::ContainsXZ(const Vec3& p) const {
  auto side = [](const Vec3& a, const Vec3& b, const Vec3& q) {
    return (b.x - a.x) * (q.z - a.z) - (b.z - a.z) * (q.x - a.x);
  };
  for (const STriangle& t : mTriangles) {
    const float d0 = side(t.a, t.b, p), d1 = side(t.b, t.c, p), d2 = side(t.c, t.a, p);
    const bool anyNegative = d0 < 0 || d1 < 0 || d2 < 0;
    const bool anyPositive = d0 > 0 || d1 > 0 || d2 > 0;
    // The point is outside a triangle when it has edges on both sides of it. Testing for mixed
    // signs accepts either winding and counts the edges as inside; the height is ignored.
    if (!(anyNegative && anyPositive)) return true;
  }
  return false;
}

}  // namespace qivgame
