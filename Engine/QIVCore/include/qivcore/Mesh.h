// Meshes loaded from model files (glTF 2.0 JSON named *.qivm, *.qivt, *.QIVP). A model is a node of the file,
// found by its name (case-insensitive); its world matrix is the model's placement transform (GetTransform);
// each triangle primitive is a sub-mesh with the vertices in the node's own space, the base-colour texture and
// the render setting named by the material's (or primitive's) extras.renderSetting. A point model keeps
// the positions of its POINTS primitives in file order.
//
// Picking: a ray pick reports one value per hit, the world-space Y of the hit point (the camera looks down
// -Y, so the greatest value is the hit nearest the camera and wins). Values can be negative: start a search
// for the greatest from -infinity.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/RenderTypes.h"
#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivmath/Math.h"

namespace qivcore {

// Vertex layout of a sub-mesh: position and normal in one buffer (format 0x12, 24 bytes), texture
// coordinates in a second (format 0x100, 8 bytes).
struct SMeshVertex {
  qivmath::Vec3 mPosition;
  qivmath::Vec3 mNormal;
};
static_assert(sizeof(SMeshVertex) == 24);

// One part of a mesh. A copy (copy construction or assignment, CMesh::GetSubMesh into a sub-mesh of the
// caller's) shares the vertex data with the part it was taken from, so locking the copy's vertex buffer
// changes the mesh's vertices; material, textures and settings are the copy's own until written back with
// CMesh::SetSubMesh. Clone makes an independent part.
class CSubMesh {
public:
  CSubMesh();
  CSubMesh(const CSubMesh& other);
  CSubMesh& operator=(const CSubMesh& other);
  ~CSubMesh();

  CVertexBuffer& GetVertexBuffer() { return *mVertices; }
  const CVertexBuffer& GetVertexBuffer() const { return *mVertices; }
  CVertexBuffer& GetTexCoordBuffer() { return *mTexCoords; }
  const CVertexBuffer& GetTexCoordBuffer() const { return *mTexCoords; }
  const std::vector<uint32_t>& GetIndices() const { return mIndices; }
  std::vector<uint32_t>& GetIndices() { return mIndices; }
  int GetVertexCount() const { return static_cast<int>(mVertices->GetVertexCount()); }
  int GetTriangleCount() const { return static_cast<int>(mIndices.size() / 3); }

  CTexture& GetTexture(int stage = 0) { return mTextures[stage & 1]; }
  const CTexture& GetTexture(int stage = 0) const { return mTextures[stage & 1]; }
  void SetTexture(int stage, const CTexture& texture) { mTextures[stage & 1] = texture; }
  // The texture file named by the model (empty when none).
  const std::wstring& GetTextureName() const { return mTextureName; }

  SMaterial& GetMaterial() { return mMaterial; }
  const SMaterial& GetMaterial() const { return mMaterial; }
  void SetMaterial(const SMaterial& material) { mMaterial = material; }

  // Render setting id (-1: whatever is bound) and its name from the model file.
  int GetRenderSeting() const { return mRenderSeting; }
  void SetRenderSeting(int id) { mRenderSeting = id; }
  const std::wstring& GetRenderSetingName() const { return mRenderSetingName; }

  // Smoothing: linear texture filtering (on) or texel-exact point sampling (off).
  bool IsSmooth() const { return mSmooth; }
  void SetSmooth(bool smooth) { mSmooth = smooth; }
  bool IsTextureClamp() const { return mTextureClamp; }
  void SetTextureClamp(bool clamp) { mTextureClamp = clamp; }

  // Box of the vertices in the node's space.
  qivmath::AABBox GetBox() const;
  // Makes this part an independent copy of another (vertex data copied, not shared).
  void Clone(const CSubMesh& other);
  // Drops this part's vertices, indices and textures (a copy only lets go of the shared data).
  void Release();

private:
  friend class CMeshLoader;
  std::shared_ptr<CVertexBuffer> mVertices;
  std::shared_ptr<CVertexBuffer> mTexCoords;
  std::vector<uint32_t> mIndices;
  CTexture mTextures[2];
  std::wstring mTextureName;
  SMaterial mMaterial;
  int mRenderSeting = -1;
  std::wstring mRenderSetingName;
  bool mSmooth = true;
  bool mTextureClamp = true;
};

class CMesh {
public:
  CMesh() = default;
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  // Loads the model `name` of a model file; render settings are looked up in the render system when one
  // runs. Returns 1, or a negative result (logged) when the file cannot be read or parsed, or holds no such
  // node with triangles. Textures are loaded with it (a missing texture is logged; the sub-mesh is drawn
  // untextured).
  [[nodiscard]] int Load(const std::wstring& file, const std::wstring& name);
  // The same by node index in file order.
  [[nodiscard]] int LoadByIndex(const std::wstring& file, int index);
  // Copies another mesh: every part cloned with its own vertices (flags reserved). Returns 1.
  int Clone(const CMesh& other, int flags = 0);
  // Frees everything (flags reserved).
  void Release(int flags = 1);
  bool IsLoaded() const { return !mSubMeshes.empty(); }
  bool Empty() const { return mSubMeshes.empty(); }
  // Makes the parts' textures resident again (after UnLoad). Returns 1.
  int Load(uint32_t flags);
  // With the value 2 in the flags the parts' textures are let go (the names stay, Load brings them back).
  // Returns 1.
  int UnLoad(uint32_t flags);

  int GetSubMeshCount() const { return static_cast<int>(mSubMeshes.size()); }
  // Null for an index out of range.
  CSubMesh* GetSubMesh(int index);
  const CSubMesh* GetSubMesh(int index) const;
  // A copy of a part into `out` (sharing its vertex data, see CSubMesh) / the copy's material, textures
  // and settings written back. 1, or E_INVALIDARG for an index out of range (`out` and the mesh unchanged).
  [[nodiscard]] int GetSubMesh(int index, CSubMesh& out) const;
  int SetSubMesh(int index, const CSubMesh& in);

  void SetAllSmooth(int smooth);
  void SetAllTextureClamp(bool clamp);
  // Diffuse alpha of every sub-mesh's material.
  void SetAlphaAll(float alpha);
  // Render setting of one sub-mesh; ignored for an index out of range.
  void SetRenderSeting(int subMesh, int id);
  void SetTexture(int subMesh, int stage, const CTexture& texture);
  // The texture of a part's stage (an empty texture for an index out of range); the second form copies it
  // into `out` and returns 1, or E_INVALIDARG (out unchanged) for an index out of range.
  CTexture GetTexture(int subMesh, int stage = 0) const;
  int GetTexture(int subMesh, int stage, CTexture& out) const;
  // Material of a sub-mesh (a default material for an index out of range).
  SMaterial GetD3DMaterial(int subMesh) const;
  // Writes a part's material. 1, or E_INVALIDARG for an index out of range.
  int SetD3DMaterial(int subMesh, const SMaterial& material);

  // The node's world matrix in the file: where the model stands.
  const qivmath::Mat4& GetTransform() const { return mTransform; }
  void SetTransform(const qivmath::Mat4& m) { mTransform = m; }
  // Box of all vertices in the node's space.
  const qivmath::AABBox& GetBox() const { return mBox; }
  void UpdateBox();

  const std::wstring& GetName() const { return mName; }
  const std::wstring& GetFile() const { return mFile; }

private:
  friend class CMeshLoader;
  std::vector<std::unique_ptr<CSubMesh>> mSubMeshes;
  qivmath::Mat4 mTransform;
  qivmath::AABBox mBox;
  std::wstring mName;
  std::wstring mFile;
};

// The points of a point model, in file order.
class CMeshPoint {
public:
  // Loads the POINTS primitives (and, failing those, the vertices) of node `name`. 1, or negative (logged).
  [[nodiscard]] int Load(const std::wstring& file, const std::wstring& name);
  [[nodiscard]] int LoadByIndex(const std::wstring& file, int index);
  void Release();

  int GetCountPoint() const { return static_cast<int>(mPoints.size()); }
  // Point `index`, in world space (through the node's matrix) when `world`, else in the node's space. The
  // origin for an index out of range.
  qivmath::Vec3 GetPoint(int index, bool world) const;
  // Copies up to `count` points; returns how many were copied.
  int GetListPoint(qivmath::Vec3* out, int count, bool world) const;
  std::vector<qivmath::Vec3> GetListPoint(bool world) const;

  const qivmath::Mat4& GetTransform() const { return mTransform; }
  const std::wstring& GetName() const { return mName; }

private:
  friend class CMeshLoader;
  std::vector<qivmath::Vec3> mPoints;
  qivmath::Mat4 mTransform;
  std::wstring mName;
};

// Number of nodes (models) in a model file, or a negative result when it cannot be read.
int GetModelCount(const std::wstring& file);
// World matrix / node-space box of a model without loading its mesh. 1, or E_FAIL (logged) when the file or
// the node is missing.
[[nodiscard]] int GetModelTransform(const std::wstring& file, const std::wstring& name, qivmath::Mat4& out);
[[nodiscard]] int GetModelBox(const std::wstring& file, const std::wstring& name, qivmath::AABBox& out);
// Drops the parsed model files kept for repeated loads.
void ClearModelCache();

// Ray against one triangle: true with the distance along the ray (ray direction need not be unit length;
// the distance is in its units). Both faces count.
bool IntersectRayTriangle(const qivmath::Ray& ray, const qivmath::Vec3& v0, const qivmath::Vec3& v1,
                          const qivmath::Vec3& v2, float& distance);
// Every hit of the ray on the mesh placed by `world`: the world Y of each hit point is appended to `hits`.
// Returns the number of hits.
int PickRay(const CMesh& mesh, const qivmath::Mat4& world, const qivmath::Ray& ray, std::vector<float>& hits);
// Whether `point`, seen along Y, lies on a triangle of the mesh placed by `world` (edges count). `depth`
// gets the Y of the surface under the point (the greatest when several overlap).
bool PickOrthoPointY(const CMesh& mesh, const qivmath::Mat4& world, const qivmath::Vec3& point, float& depth);

}  // namespace qivcore
