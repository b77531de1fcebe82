// Model-backed objects on the render system's meshes: static models, click zones and point sets.
#include "qivgame/ModelObject.h"

#include "objects/MeshDraw.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"
#include "view/RenderBridge.h"

namespace qivgame {

CModelObject3D::CModelObject3D(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core, parent) {}
CModelObject3D::~CModelObject3D() = default;

// Loads through the derived class's LoadGeometry and then places the object by the file's
// transform. Returns 1 on success, 0 without a game core, which leaves the present model
// untouched, and E_FAIL when loading fails. Null names count as empty.
HRESULT CModelObject3D::LoadModel(const wchar_t* file, const wchar_t* modelName, DWORD flags, DWORD) {
  const std::wstring path = file ? file : L"";
  const std::wstring name = modelName ? modelName : L"";
  if (!mGameCore) {
    QIV_ERROR(L"Load model %s from %s: no game core.", name, path);
    return 0;
  }
  ReleaseGeometry();
  // Cleared before the attempt, so a failed load leaves an object that the getters treat as empty.
  mLoaded = false;
  if (qivcore::Failed(LoadGeometry(path, name))) return qivcore::E_FAIL;  // the loader has logged why
  mLoaded = true;
  mModelFile = path;
  mModelName = name;
  mLoadFlags = flags;
  // A name given earlier is kept; only an unnamed object takes the model's name.
  if (mName.empty()) mName = mModelName;
  LoadTransformForMesh();
  return 1;
}

HRESULT CModelObject3D::LoadTransformForMesh() {
  // The callers set mLoaded before calling this, or the file's transform would not be applied.
  if (!mLoaded) return 0;
  mAngles = {};
  mScale = {1, 1, 1};
  mDirection = {0, -1, 0};
  mUp = {0, 0, 1};
  mBaseOrientation = mOrientation = qivmath::Mat4::Identity();
  // This comes after the resets because it rebuilds mTemp from the scale and orientation set
  // above.
  SetLocationMatrix3D(GetFileTransform());
  return 1;
}

void CModelObject3D::SetLocationMatrix3D(const qivmath::Mat4& m) {
  mLocation = m;
  // The position is kept apart from the matrix so that it can change without touching the rest of
  // the location; UpdateTempMatrix joins the two again.
  mPosition = m.GetTranslation();
  UpdateTempMatrix();
}

void CModelObject3D::UpdateTempMatrix() {
  // The location's translation is the position, so it is taken once, after scale and orientation.
  qivmath::Mat4 location = mLocation;
  // With a location at x = 10 and a scale of 2, leaving the translation in would put the model at
  // 10 * 2 + 10 = 30 instead of 10.
  location.SetTranslation({});
  mTemp = location * qivmath::Mat4::Scaling(mScale.x, mScale.y, mScale.z) * mOrientation *
          qivmath::Mat4::Translation(mPosition) * mWorld;
}

// The geometry goes first, then the flag and names that describe it, and the base class finishes
// the release.
HRESULT CModelObject3D::Release(int flags) {
  ReleaseGeometry();
  mLoaded = false;
  mModelFile.clear();
  mModelName.clear();
  mLoadFlags = 0;
  return CBaseGeometryObject::Release(flags);
}

qivmath::AABBox CModelObject3D::GetAABBox(int world) const {
  if (!mLoaded) return {};
  // A nonzero argument asks for the box carried through mTemp, zero for the box in the model's own
  // space.
  return world ? qivmath::TransformBox(GetLocalBox(), mTemp) : GetLocalBox();
}

qivmath::Rect2 CModelObject3D::GetRect3D(int world) const {
  if (!mLoaded) return {};
  const qivmath::AABBox box = GetAABBox(world);
  // The rectangle is the box seen along y, holding x and z only: corners (1, 0, 2) and (4, 5, 6)
  // give 1, 2, 4, 6.
  return {box.min.x, box.min.z, box.max.x, box.max.z};
}

// Only the style is chosen here. No world matrix is set, so the caller must have set it on the
// render system beforehand.
void DrawMeshWithAlpha(qivcore::CRenderSystem& render, qivcore::CMesh& mesh, float alpha, bool overlay) {
  qivcore::SMeshStyle style;
  style.mStyle = overlay ? qivcore::EMeshStyle::Overlay : qivcore::EMeshStyle::Plain;
  style.mAlpha = alpha;
  render.RenderMeshStyled(mesh, style);
}

// --- CStaticObject3D ---

CStaticObject3D::CStaticObject3D(CGameCore* core, CGUIBaseObject* parent)
    : CModelObject3D(core, parent), mMesh(std::make_unique<qivcore::CMesh>()) {}
CStaticObject3D::~CStaticObject3D() = default;

HRESULT CStaticObject3D::LoadGeometry(const std::wstring& file, const std::wstring& name) {
  if (name.empty()) {
    // No name: the file's first model that has triangles.
    const int count = qivcore::GetModelCount(file);
    for (int i = 0; i < count; ++i) {
      // Only a result above zero counts as loaded, so models without triangles are passed over. A
      // count of zero skips the loop and ends in E_FAIL.
      if (mMesh->LoadByIndex(file, i) > 0) return 1;
    }
    return qivcore::E_FAIL;
  }
  return mMesh->Load(file, name);
}

// The mesh object made in the constructor stays and only its content is released, so the next load
// can use it again.
void CStaticObject3D::ReleaseGeometry() { mMesh->Release(); }
qivmath::Mat4 CStaticObject3D::GetFileTransform() const { return mMesh->GetTransform(); }
qivmath::AABBox CStaticObject3D::GetLocalBox() const { return mMesh->GetBox(); }

int CStaticObject3D::GetCountParts() const { return mLoaded ? mMesh->GetSubMeshCount() : 0; }

std::wstring CStaticObject3D::GetTextureName(int part) const {
  // Both an unloaded object and a part for which the mesh returns null end in an empty name.
  const qivcore::CSubMesh* sub = mLoaded ? mMesh->GetSubMesh(part) : nullptr;
  return sub ? sub->GetTextureName() : std::wstring();
}

HRESULT CStaticObject3D::SetTexture(const qivcore::CTexture& texture, int stage) {
  if (!mLoaded) {
    QIV_ERROR(L"Set texture %s on %s: no model loaded.", texture.GetName(), mName);
    return qivcore::E_FAIL;
  }
  // An empty handle in place of one that is not loaded: no name stays behind for Load to read again.
  const qivcore::CTexture given = texture.IsLoaded() ? texture : qivcore::CTexture{};
  // The texture goes to the given stage of every part, not just the first.
  for (int part = 0; part < mMesh->GetSubMeshCount(); ++part) mMesh->SetTexture(part, stage, given);
  return 1;
}

// Takes a copy of an existing mesh in place of reading a file, then follows the same steps as
// LoadModel. The source must not be this object's own mesh, because the old geometry is released
// before the source is looked at.
HRESULT CStaticObject3D::LoadFromMesh(const qivcore::CMesh& mesh, DWORD flags) {
  ReleaseGeometry();
  mLoaded = false;
  if (mesh.Empty()) {
    QIV_ERROR(L"Static model from a mesh: the mesh %s is empty.", mesh.GetName());
    return qivcore::E_FAIL;
  }
  mMesh->Clone(mesh);
  mLoaded = true;
  mModelFile = mesh.GetFile();
  mModelName = mesh.GetName();
  mLoadFlags = flags;
  if (mName.empty()) mName = mModelName;
  LoadTransformForMesh();
  return 1;
}

// Passes the request on to the mesh. Neither this nor UnLoad changes mLoaded or the names, so the
// object still counts as having a model after UnLoad, and both return 1 even when there is nothing
// to act on.
HRESULT CStaticObject3D::Load(DWORD flags) {
  if (mLoaded) mMesh->Load(flags);
  return 1;
}

HRESULT CStaticObject3D::UnLoad(DWORD flags) {
  if (mLoaded) mMesh->UnLoad(flags);
  return 1;
}

// Common end of all the render methods. It feeds two independent outputs, the render system and
// the trace, and returns 0 whether or not anything was drawn.
HRESULT CStaticObject3D::Draw(const qivmath::Mat4& world, const qivcore::SMeshStyle& style, bool overlay) {
  if (!mLoaded || !mVisible) return 0;
  // Drawing needs an open frame, but the trace below does not, so an object with a trace kind is
  // recorded even without a render system.
  if (qivcore::CRenderSystem* render = GetRenderSystem(); render && render->IsInFrame()) {
    // The world matrix must be set before the mesh is drawn, and 2D objects go through their own
    // way of setting it.
    if (mRender2D) render->SetTransform3DWorld2D(world);
    else render->SetTransform(qivcore::D3DTS_WORLD, world);
    render->RenderMeshStyled(*mMesh, style);
  }
  if (!mTraceKind.empty()) {
    render::SDrawItem item;
    // Borrows the characters of mTraceKind, so that string must not change while the item is in
    // use.
    item.mKind = mTraceKind.c_str();
    item.mName = mName;
    item.mFile = mModelFile;
    // The box is in the model's space; the world matrix beside it gives its place.
    item.mBox = mMesh->GetBox();
    item.mWorld = world;
    item.mAlpha = style.mAlpha;
    item.mRender2D = mRender2D != 0;
    item.mOverlay = overlay;
    render::Draw(mGameCore, item);
  }
  return 0;
}

HRESULT CStaticObject3D::Render() {
  qivcore::SMeshStyle style;
  style.mAlpha = mAlpha;
  return Draw(mTemp, style, false);
}

// The alpha passed in replaces the object's own mAlpha, and at zero or below nothing is drawn or
// traced. A nonzero depth selects the OverlayZ style.
HRESULT CStaticObject3D::RenderAsOverlay(float alpha, int depth) {
  if (alpha <= 0) return 0;
  qivcore::SMeshStyle style;
  style.mStyle = depth ? qivcore::EMeshStyle::OverlayZ : qivcore::EMeshStyle::Overlay;
  style.mAlpha = alpha;
  return Draw(mTemp, style, true);
}

HRESULT CStaticObject3D::RenderShadow(float dx, float dz, float alpha) {
  // Black is the colour when the caller names none.
  return RenderShadow(dx, dz, alpha, qivmath::Color{0, 0, 0, 1});
}

HRESULT CStaticObject3D::RenderShadow(float dx, float dz, float alpha, const qivmath::Color& color) {
  qivcore::SMeshStyle style;
  style.mStyle = qivcore::EMeshStyle::Shadow;
  style.mAlpha = alpha;
  style.mColor = color;
  // The offset is multiplied on last, so it is not affected by the object's scale or rotation: dx
  // = 3 moves the shadow by 3 even at scale 2, where putting it first would move it by 6.
  return Draw(mTemp * qivmath::Mat4::Translation(dx, 0, dz), style, false);
}

HRESULT CStaticObject3D::RenderTruncateTexture() {
  qivcore::SMeshStyle style;
  style.mAlpha = mAlpha;
  // The x and z scale go into the style in addition to their part in mTemp, which still sizes the
  // mesh.
  style.mTruncateScale = {mScale.x, mScale.z};
  return Draw(mTemp, style, false);
}

// --- CTriangleObject3D ---

CTriangleObject3D::CTriangleObject3D(CGameCore* core, CGUIBaseObject* parent)
    : CModelObject3D(core, parent), mMesh(std::make_unique<qivcore::CMesh>()) {}
CTriangleObject3D::~CTriangleObject3D() = default;

HRESULT CTriangleObject3D::LoadGeometry(const std::wstring& file, const std::wstring& name) {
  // Without a name only the first model is tried; there is no search through the file as there is
  // for static models.
  return name.empty() ? mMesh->LoadByIndex(file, 0) : mMesh->Load(file, name);
}
void CTriangleObject3D::ReleaseGeometry() { mMesh->Release(); }
qivmath::Mat4 CTriangleObject3D::GetFileTransform() const { return mMesh->GetTransform(); }
qivmath::AABBox CTriangleObject3D::GetLocalBox() const { return mMesh->GetBox(); }

int CTriangleObject3D::PickRay(const qivmath::Ray& ray, float& value) const {
  if (!mLoaded) return 0;
  std::vector<float> hits;
  if (qivcore::PickRay(*mMesh, mTemp, ray, hits) <= 0 || hits.empty()) return 0;
  // One ray can hit several triangles, and the largest value is reported: hits of 2, 7 and 5 give
  // 7. On a miss the caller's value is left as it was.
  value = *std::max_element(hits.begin(), hits.end());
  return 1;
}

int CTriangleObject3D::PickOrthoPointY(const qivmath::Vec3& point, float& depth) const {
  if (!mLoaded) return 0;
  return qivcore::PickOrthoPointY(*mMesh, mTemp, point, depth) ? 1 : 0;
}

// --- CPointObject3D ---

CPointObject3D::CPointObject3D(CGameCore* core, CGUIBaseObject* parent)
    : CModelObject3D(core, parent), mPoints(std::make_unique<qivcore::CMeshPoint>()) {}
CPointObject3D::~CPointObject3D() = default;

HRESULT CPointObject3D::LoadGeometry(const std::wstring& file, const std::wstring& name) {
  const HRESULT r = name.empty() ? mPoints->LoadByIndex(file, 0) : mPoints->Load(file, name);
  // A model that loads but holds no points counts as a failure, so a loaded point object has at
  // least one point.
  if (r > 0 && mPoints->GetCountPoint() == 0) return qivcore::E_FAIL;
  return r;
}
void CPointObject3D::ReleaseGeometry() { mPoints->Release(); }
qivmath::Mat4 CPointObject3D::GetFileTransform() const { return mPoints->GetTransform(); }

qivmath::AABBox CPointObject3D::GetLocalBox() const {
  qivmath::AABBox box;
  for (int i = 0; i < mPoints->GetCountPoint(); ++i) {
    const qivmath::Vec3 p = mPoints->GetPoint(i, false);
    // Starting from the first point keeps the default corners out of the box: points at x = 5 and
    // x = 7 give 5 to 7. With no points the default box is returned.
    if (i == 0) box.min = box.max = p;
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
  }
  return box;
}

int CPointObject3D::GetCountPoint() const { return mLoaded ? mPoints->GetCountPoint() : 0; }

qivmath::Vec3 CPointObject3D::GetPoint(int index, bool world) const {
  // A bad index or an unloaded object gives a default vector, which cannot be told apart from a
  // real point with the same value; GetCountPoint gives the valid range.
  if (!mLoaded || index < 0 || index >= mPoints->GetCountPoint()) return {};
  const qivmath::Vec3 p = mPoints->GetPoint(index, false);
  // After a load mTemp already contains the file's transform, brought in through the location
  // matrix, so it is the only matrix applied here.
  return world ? qivmath::TransformCoord(p, mTemp) : p;
}

}  // namespace qivgame
