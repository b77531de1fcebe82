// Click zones: ray and vertical-point picking against the zone's triangles in scene space.
#include "qivgame/TriangleObject3D.h"

#include <algorithm>
#include <cmath>

#include "objects/ModelFile.h"

namespace qivgame {

namespace {

// Moeller-Trumbore; the distance along the ray, or false.
bool RayTriangle(const qivmath::Ray& ray, const qivmath::Vec3& a, const qivmath::Vec3& b, const qivmath::Vec3& c,
                 float& t) {
  // The hit point is written as a + u * e1 + v * e2; u and v are each tested as soon as they are
  // known, so a miss on u leaves before the second cross product.
  const qivmath::Vec3 e1 = b - a, e2 = c - a;
  const qivmath::Vec3 p = qivmath::Cross(ray.direction, e2);
  const float det = qivmath::Dot(e1, p);
  // A determinant near zero means the ray runs along the triangle's plane or the triangle has no
  // area; leaving here keeps the division finite. The absolute value lets both windings be hit.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const qivmath::Vec3 s = ray.origin - a;
  const float u = qivmath::Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const qivmath::Vec3 q = qivmath::Cross(s, e1);
  const float v = qivmath::Dot(ray.direction, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  t = qivmath::Dot(e2, q) * inv;
  // A negative t lies behind the origin. t counts in lengths of ray.direction, so it is a true
  // distance just for a unit direction.
  return t >= 0.0f;
}

// The point (x, z) in the triangle seen along Y (edges included); `y` gets the triangle's height there.
bool PointInTriangleY(float x, float z, const qivmath::Vec3& a, const qivmath::Vec3& b, const qivmath::Vec3& c,
                      float& y) {
  // d is twice the signed area of the triangle seen along Y. A vertical triangle is seen edge-on,
  // gives zero and is skipped.
  const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
  if (std::fabs(d) < 1e-12f) return false;
  const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
  const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
  const float l3 = 1.0f - l1 - l2;
  // The small negative limit keeps a point on the edge shared by two triangles from being lost to
  // rounding in both.
  constexpr float kEdge = -1e-5f;
  if (l1 < kEdge || l2 < kEdge || l3 < kEdge) return false;
  y = l1 * a.y + l2 * b.y + l3 * c.y;
  return true;
}

}  // namespace

CTriangleObject3D::CTriangleObject3D(CGameCore* core, CGUIBaseObject* parent) : CModelObject3D(core, parent) {}
CTriangleObject3D::~CTriangleObject3D() = default;

bool CTriangleObject3D::AcceptNode(const SModelNode& node, std::wstring& error) const {
  for (const SModelPart& p : node.mParts) {
    // One part of this mode is enough. CreateRegion applies the same test and skips the node's
    // other parts.
    if (p.mMode == 4) return true;
  }
  error = L"the zone has no triangles";
  return false;
}

void CTriangleObject3D::OnModelLoaded() { mRegionDirty = true; }

void CTriangleObject3D::UpdateTempMatrix() {
  CModelObject3D::UpdateTempMatrix();
  // The cached triangles have mTemp baked in, so a new matrix makes them stale. Several moves
  // between two picks still cost one rebuild.
  mRegionDirty = true;
}

int CTriangleObject3D::HasRegion() const { return mNode ? 1 : 0; }

void CTriangleObject3D::CreateRegion() {
  mSceneTriangles.clear();
  // Cleared before the node test, so a zone without a node is not rebuilt at each pick.
  mRegionDirty = false;
  if (!mNode) return;
  for (const SModelPart& p : mNode->mParts) {
    if (p.mMode != 4) continue;
    const size_t count = p.mIndices.empty() ? p.mPositions.size() : p.mIndices.size();
    // Leftover entries that make no full triangle are dropped: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < count; i += 3) {
      for (size_t k = 0; k < 3; ++k) {
        const size_t v = p.mIndices.empty() ? i + k : p.mIndices[i + k];
        mSceneTriangles.push_back(qivmath::TransformCoord(p.mPositions[v], mTemp));
      }
    }
  }
  // Starts inside out so that the first vertex sets all four sides. Top and bottom hold scene Z,
  // not Y.
  mBounds = {1e30f, 1e30f, -1e30f, -1e30f};
  for (const qivmath::Vec3& v : mSceneTriangles) {
    mBounds.left = std::min(mBounds.left, v.x);
    mBounds.right = std::max(mBounds.right, v.x);
    mBounds.top = std::min(mBounds.top, v.z);
    mBounds.bottom = std::max(mBounds.bottom, v.z);
  }
}

const std::vector<qivmath::Vec3>& CTriangleObject3D::GetSceneTriangles() {
  if (mRegionDirty) CreateRegion();
  return mSceneTriangles;
}

int CTriangleObject3D::PickRay(const qivmath::Ray& ray, float& value) {
  const std::vector<qivmath::Vec3>& tris = GetSceneTriangles();
  bool hit = false;
  float best = 0.0f;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    float t = 0;
    if (!RayTriangle(ray, tris[i], tris[i + 1], tris[i + 2], t)) continue;
    const float height = ray.origin.y + ray.direction.y * t;
    // The highest hit wins, not the nearest: a ray going straight up from y = 0 that hits at t = 2
    // and t = 5 reports 5.
    if (!hit || height > best) best = height;
    hit = true;
  }
  if (hit) value = best;
  return hit ? 1 : 0;
}

int CTriangleObject3D::PickOrthoPointY(const qivmath::Vec3& point, float& depth) {
  const std::vector<qivmath::Vec3>& tris = GetSceneTriangles();
  // The empty test comes first because CreateRegion leaves mBounds as it was when there is no
  // node.
  if (tris.empty() || !mBounds.Contains(point.x, point.z)) return 0;
  bool hit = false;
  float best = 0.0f;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    float y = 0;
    if (!PointInTriangleY(point.x, point.z, tris[i], tris[i + 1], tris[i + 2], y)) continue;
    if (!hit || y > best) best = y;
    hit = true;
  }
  if (hit) depth = best;
  return hit ? 1 : 0;
}

}  // namespace qivgame
