// Meshes, point models and the picking maths of click zones.
#include "qivcore/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qivcore/Result.h"

namespace qivcore {

using qivmath::AABBox;
using qivmath::Mat4;
using qivmath::Vec3;

namespace {

// The first point sets both corners, so the box's starting value never counts. (5,5,5) and then
// (7,4,6) give (5,4,5) to (7,5,6).
void Grow(AABBox& box, bool& any, const Vec3& v) {
  if (!any) {
    box.min = box.max = v;
    any = true;
    return;
  }
  box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
  box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
}

// Reads the raw bytes as SMeshVertex without checking the stride, so the vertex buffer must have
// been filled in that layout.
const SMeshVertex* Vertices(const CSubMesh& sub) {
  return reinterpret_cast<const SMeshVertex*>(sub.GetVertexBuffer().GetBytes());
}

// Copies the bytes into a buffer of its own. The two must be different buffers, since the target
// is released first. A source not yet created leaves the target released.
void CopyBuffer(const CVertexBuffer& from, CVertexBuffer& to) {
  to.Release();
  if (!from.IsCreated()) return;
  if (to.Create(from.GetLength(), from.GetStride(), from.GetFVF()) < 0) return;
  void* p = nullptr;
  if (to.Lock(0, 0, &p) > 0) {
    std::copy(from.GetBytes(), from.GetBytes() + from.GetLength(), static_cast<uint8_t*>(p));
    to.Unlock();
  }
}

}  // namespace

// The box in the sub-mesh's own space, over all its vertices, whether an index uses them or not.
// With no vertices it is a default box.
AABBox CSubMesh::GetBox() const {
  AABBox box;
  bool any = false;
  const SMeshVertex* v = Vertices(*this);
  for (int i = 0; i < GetVertexCount(); ++i) Grow(box, any, v[i].mPosition);
  return box;
}

// Both buffers exist from the start, empty, so code that follows the pointers needs no null test.
CSubMesh::CSubMesh()
    : mVertices(std::make_shared<CVertexBuffer>()), mTexCoords(std::make_shared<CVertexBuffer>()) {}
// A plain copy shares the vertex and texture coordinate buffers with the original, while its
// indices and settings are its own. Use Clone for separate buffers.
CSubMesh::CSubMesh(const CSubMesh& other) = default;
CSubMesh& CSubMesh::operator=(const CSubMesh& other) = default;
CSubMesh::~CSubMesh() = default;

void CSubMesh::Release() {
  // New buffers are put in place instead of emptying the old ones, which copies of this sub-mesh
  // may still share.
  mVertices = std::make_shared<CVertexBuffer>();
  mTexCoords = std::make_shared<CVertexBuffer>();
  mIndices.clear();
  mTextures[0].Release();
  mTextures[1].Release();
  mTextureName.clear();
  mMaterial = SMaterial{};
  mRenderSeting = -1;
  mRenderSetingName.clear();
  mSmooth = true;
  mTextureClamp = true;
}

// A deep copy: new buffers first, then their bytes, so later vertex changes on one side do not
// reach the other.
void CSubMesh::Clone(const CSubMesh& other) {
  if (&other == this) return;
  mVertices = std::make_shared<CVertexBuffer>();
  mTexCoords = std::make_shared<CVertexBuffer>();
  CopyBuffer(*other.mVertices, *mVertices);
  CopyBuffer(*other.mTexCoords, *mTexCoords);
  mIndices = other.mIndices;
  mTextures[0] = other.mTextures[0];
  mTextures[1] = other.mTextures[1];
  mTextureName = other.mTextureName;
  mMaterial = other.mMaterial;
  mRenderSeting = other.mRenderSeting;
  mRenderSetingName = other.mRenderSetingName;
  mSmooth = other.mSmooth;
  mTextureClamp = other.mTextureClamp;
}

int CMesh::Clone(const CMesh& other, int) {
  // Without this test, Release below would empty the very mesh being copied.
  if (&other == this) return 1;
  Release();
  for (const auto& sub : other.mSubMeshes) {
    auto copy = std::make_unique<CSubMesh>();
    copy->Clone(*sub);
    mSubMeshes.push_back(std::move(copy));
  }
  mTransform = other.mTransform;
  mBox = other.mBox;
  mName = other.mName;
  mFile = other.mFile;
  return 1;
}

// Destroys the sub-meshes, so pointers got from GetSubMesh are dead after this.
void CMesh::Release(int) {
  mSubMeshes.clear();
  mTransform = Mat4{};
  mBox = AABBox{};
  mName.clear();
  mFile.clear();
}

CSubMesh* CMesh::GetSubMesh(int index) {
  return index >= 0 && index < GetSubMeshCount() ? mSubMeshes[index].get() : nullptr;
}
const CSubMesh* CMesh::GetSubMesh(int index) const {
  return index >= 0 && index < GetSubMeshCount() ? mSubMeshes[index].get() : nullptr;
}

int CMesh::GetSubMesh(int index, CSubMesh& out) const {
  const CSubMesh* sub = GetSubMesh(index);
  if (!sub) return E_INVALIDARG;
  // Plain assignment: `out` shares its buffers with the mesh, so writing its vertices changes the
  // mesh too, without a new box.
  out = *sub;
  return 1;
}

// Replaces a sub-mesh that exists and cannot add one. The mesh then shares its buffers with `in`.
int CMesh::SetSubMesh(int index, const CSubMesh& in) {
  CSubMesh* sub = GetSubMesh(index);
  if (!sub) return E_INVALIDARG;
  *sub = in;
  // The new vertices may reach further or less far than the old ones.
  UpdateBox();
  return 1;
}

// Loads only the textures that have a name and are not loaded yet, so repeated calls are cheap. It
// returns 1 even when a picture fails.
int CMesh::Load(uint32_t) {
  for (auto& s : mSubMeshes) {
    for (int stage = 0; stage < 2; ++stage) {
      CTexture& t = s->GetTexture(stage);
      if (!t.IsLoaded() && !t.GetName().empty()) (void)t.Load();  // a missing picture is logged by the loader
    }
  }
  return 1;
}

int CMesh::UnLoad(uint32_t flags) {
  // Only the bit of value 2 matters: flags of 3 unload the textures, flags of 1 change nothing.
  if (!(flags & 2)) return 1;
  for (auto& s : mSubMeshes) {
    s->GetTexture(0).UnLoad();
    s->GetTexture(1).UnLoad();
  }
  return 1;
}

void CMesh::SetAllSmooth(int smooth) {
  for (auto& s : mSubMeshes) s->SetSmooth(smooth != 0);
}
void CMesh::SetAllTextureClamp(bool clamp) {
  for (auto& s : mSubMeshes) s->SetTextureClamp(clamp);
}
void CMesh::SetAlphaAll(float alpha) {
  // Only the diffuse alpha changes; the colour and the other material parts stay.
  for (auto& s : mSubMeshes) s->GetMaterial().mDiffuse.a = alpha;
}
void CMesh::SetRenderSeting(int subMesh, int id) {
  // An index out of range is passed over silently, here and in SetTexture.
  if (CSubMesh* s = GetSubMesh(subMesh)) s->SetRenderSeting(id);
}
void CMesh::SetTexture(int subMesh, int stage, const CTexture& texture) {
  if (CSubMesh* s = GetSubMesh(subMesh)) s->SetTexture(stage, texture);
}
// A wrong index gives an empty texture here; the overload below reports it with E_INVALIDARG and
// leaves `out` alone.
CTexture CMesh::GetTexture(int subMesh, int stage) const {
  const CSubMesh* s = GetSubMesh(subMesh);
  return s ? s->GetTexture(stage) : CTexture{};
}
int CMesh::GetTexture(int subMesh, int stage, CTexture& out) const {
  const CSubMesh* s = GetSubMesh(subMesh);
  if (!s) return E_INVALIDARG;
  out = s->GetTexture(stage);
  return 1;
}
SMaterial CMesh::GetD3DMaterial(int subMesh) const {
  const CSubMesh* s = GetSubMesh(subMesh);
  return s ? s->GetMaterial() : SMaterial{};
}
int CMesh::SetD3DMaterial(int subMesh, const SMaterial& material) {
  CSubMesh* s = GetSubMesh(subMesh);
  if (!s) return E_INVALIDARG;
  s->SetMaterial(material);
  return 1;
}

// Joins the sub-mesh boxes by their two corners, in the mesh's own space without mTransform. It
// must run again whenever vertices change.
void CMesh::UpdateBox() {
  mBox = AABBox{};
  bool any = false;
  for (const auto& s : mSubMeshes) {
    // The default box of an empty sub-mesh would otherwise stretch the result.
    if (s->GetVertexCount() == 0) continue;
    const AABBox b = s->GetBox();
    Grow(mBox, any, b.min);
    Grow(mBox, any, b.max);
  }
}

void CMeshPoint::Release() {
  mPoints.clear();
  mTransform = Mat4{};
  mName.clear();
}

Vec3 CMeshPoint::GetPoint(int index, bool world) const {
  // A wrong index gives a default point, which a caller cannot tell from a real one at that place.
  if (index < 0 || index >= GetCountPoint()) return {};
  return world ? qivmath::TransformCoord(mPoints[index], mTransform) : mPoints[index];
}

// Writes at most `count` points and returns how many: room for 10 with 4 points gives 4. A
// negative count gives 0.
int CMeshPoint::GetListPoint(Vec3* out, int count, bool world) const {
  if (!out) return 0;
  const int n = std::min(count, GetCountPoint());
  for (int i = 0; i < n; ++i) out[i] = GetPoint(i, world);
  return std::max(n, 0);
}

std::vector<Vec3> CMeshPoint::GetListPoint(bool world) const {
  std::vector<Vec3> list(mPoints.size());
  GetListPoint(list.data(), GetCountPoint(), world);
  return list;
}

// `distance` is in lengths of ray.direction, which need not be 1, and is written only on a hit.
// From (0.25,5,0.25) along (0,-1,0), the triangle (0,0,0), (1,0,0), (0,0,1) gives det -1, u and v
// 0.25 and distance 5.
bool IntersectRayTriangle(const qivmath::Ray& ray, const Vec3& v0, const Vec3& v1, const Vec3& v2, float& distance) {
  // Moller-Trumbore, both faces.
  const Vec3 e1 = v1 - v0, e2 = v2 - v0;
  const Vec3 p = qivmath::Cross(ray.direction, e2);
  const float det = qivmath::Dot(e1, p);
  // Near zero the ray runs along the triangle's plane or the triangle has no area, and the
  // division below would blow up. The sign is ignored so that both faces are hit.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vec3 s = ray.origin - v0;
  const float u = qivmath::Dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const Vec3 q = qivmath::Cross(s, e1);
  const float v = qivmath::Dot(ray.direction, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const float t = qivmath::Dot(e2, q) * inv;
  // The plane is met behind the ray's origin.
  if (t < 0) return false;
  distance = t;
  return true;
}

// Calls fn(a, b, c) for every triangle of every sub-mesh, its corners moved by `world`.
template <typename Fn>
void ForEachWorldTriangle(const CMesh& mesh, const Mat4& world, Fn&& fn) {
  for (int s = 0; s < mesh.GetSubMeshCount(); ++s) {
    const CSubMesh& sub = *mesh.GetSubMesh(s);
    const SMeshVertex* v = Vertices(sub);
    const auto& idx = sub.GetIndices();
    // One or two indices left over at the end are ignored. Indices are not compared with the
    // vertex count here, so they must be valid already.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      fn(qivmath::TransformCoord(v[idx[i]].mPosition, world), qivmath::TransformCoord(v[idx[i + 1]].mPosition, world),
         qivmath::TransformCoord(v[idx[i + 2]].mPosition, world));
  }
}

// Adds to `hits` without clearing it, and returns only the number added. The values come in
// triangle order, not sorted.
int PickRay(const CMesh& mesh, const Mat4& world, const qivmath::Ray& ray, std::vector<float>& hits) {
  int count = 0;
  ForEachWorldTriangle(mesh, world, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    float t = 0;
    if (IntersectRayTriangle(ray, a, b, c, t)) {
      // Stores the world height of the hit, not its distance: origin y 5, direction y -1 and t 5
      // give 0.
      hits.push_back(ray.origin.y + ray.direction.y * t);
      ++count;
    }
  });
  return count;
}

// Looks along the Y axis for the highest surface at the point's x and z; point.y is not used.
// `depth` is written only when a triangle is found.
bool PickOrthoPointY(const CMesh& mesh, const Mat4& world, const Vec3& point, float& depth) {
  bool found = false;
  float best = -std::numeric_limits<float>::infinity();
  ForEachWorldTriangle(mesh, world, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    // Barycentric coordinates in the X-Z plane.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    // Seen from above, an upright triangle is only a line and has no single height at a point.
    if (std::fabs(d) < 1e-12f) return;
    const float l1 = ((b.z - c.z) * (point.x - c.x) + (c.x - b.x) * (point.z - c.z)) / d;
    const float l2 = ((c.z - a.z) * (point.x - c.x) + (a.x - c.x) * (point.z - c.z)) / d;
    const float l3 = 1 - l1 - l2;
    // A little below zero is allowed, so that rounding does not lose a point on the edge between
    // two triangles.
    constexpr float kEdge = -1e-5f;
    if (l1 < kEdge || l2 < kEdge || l3 < kEdge) return;
    // The corner heights mixed by weight: 0, 4 and 8 with weights 0.5, 0.25 and 0.25 give 3.
    const float y = l1 * a.y + l2 * b.y + l3 * c.y;
    if (!found || y > best) best = y;
    found = true;
  });
  if (found) depth = best;
  return found;
}

}  // namespace qivcore
