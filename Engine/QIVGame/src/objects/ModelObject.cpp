// Model-backed objects: loading a named node and keeping its placement; static models and point sets.
#include "qivgame/ModelObject.h"

#include "objects/ModelFile.h"
#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "view/RenderBridge.h"

namespace qivgame {

CModelObject3D::CModelObject3D(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core, parent) {}
CModelObject3D::~CModelObject3D() = default;

HRESULT CModelObject3D::LoadModel(const wchar_t* file, const wchar_t* modelName, DWORD flags, DWORD) {
  const std::wstring path = file ? file : L"";
  const std::wstring name = modelName ? modelName : L"";
  if (!mGameCore) {
    QIV_ERROR(L"Load model %s from %s: no game core.", name, path);
    return 0;
  }
  std::wstring error;
  auto data = mGameCore->GetModelFiles().Get(path, error);
  if (!data) {
    QIV_ERROR(L"Load model %s from %s: %s.", name, path, error);
    return qivcore::E_FAIL;
  }
  const SModelNode* node = nullptr;
  if (name.empty()) {
    for (const SModelNode& n : data->mNodes) {
      if (!n.mParts.empty() && AcceptNode(n, error)) {
        node = &n;
        break;
      }
    }
    if (!node) {
      QIV_ERROR(L"Load model from %s: the file has no usable model.", path);
      return qivcore::E_FAIL;
    }
  } else {
    node = data->Find(name);
    if (!node) {
      QIV_ERROR(L"Load model %s from %s: no such model in the file.", name, path);
      return qivcore::E_FAIL;
    }
    if (!AcceptNode(*node, error)) {
      QIV_ERROR(L"Load model %s from %s: %s.", name, path, error);
      return qivcore::E_FAIL;
    }
  }
  mFile = std::move(data);
  mNode = node;
  mModelFile = path;
  mModelName = node->mName;
  mLoadFlags = flags;
  if (mName.empty()) mName = mModelName;
  LoadTransformForMesh();
  OnModelLoaded();
  return 1;
}

HRESULT CModelObject3D::LoadTransformForMesh() {
  if (!mNode) return 0;
  qivmath::Mat4 location = mNode->mWorld;
  const qivmath::Vec3 translation = location.GetTranslation();
  location.SetTranslation({});
  mLocation = location;
  mPosition = translation;
  UpdateTempMatrix();
  return 1;
}

HRESULT CModelObject3D::Release(int flags) {
  mNode = nullptr;
  mFile.reset();
  mModelFile.clear();
  mModelName.clear();
  mLoadFlags = 0;
  return CBaseGeometryObject::Release(flags);
}

qivmath::AABBox CModelObject3D::GetAABBox(int world) const {
  if (!mNode || !mNode->mHasBox) return {};
  return world ? qivmath::TransformBox(mNode->mBox, mTemp) : mNode->mBox;
}

int CModelObject3D::GetCountParts() const { return mNode ? static_cast<int>(mNode->mParts.size()) : 0; }

// --- CStaticObject3D ---

CStaticObject3D::CStaticObject3D(CGameCore* core, CGUIBaseObject* parent) : CModelObject3D(core, parent) {}
CStaticObject3D::~CStaticObject3D() = default;

HRESULT CStaticObject3D::Render() {
  if (!mNode || !mVisible) return 0;
  render::SDrawItem item;
  item.mKind = "mesh";
  item.mName = mName;
  item.mFile = mModelFile;
  item.mNode = mNode;
  item.mWorld = mTemp;
  item.mAlpha = mAlpha;
  item.mRender2D = mRender2D != 0;
  render::Draw(mGameCore, item);
  return 0;
}

HRESULT CStaticObject3D::RenderAsOverlay(float alpha) {
  if (!mNode || !mVisible) return 0;
  render::SDrawItem item;
  item.mKind = "overlay";
  item.mName = mName;
  item.mFile = mModelFile;
  item.mNode = mNode;
  item.mWorld = mTemp;
  item.mAlpha = alpha;
  item.mRender2D = mRender2D != 0;
  item.mOverlay = true;
  render::Draw(mGameCore, item);
  return 0;
}

HRESULT CStaticObject3D::RenderShadow(float dx, float dz, float alpha) {
  if (!mNode || !mVisible) return 0;
  render::SDrawItem item;
  item.mKind = "shadow";
  item.mName = mName;
  item.mFile = mModelFile;
  item.mNode = mNode;
  item.mWorld = mTemp * qivmath::Mat4::Translation(dx, 0, dz);
  item.mAlpha = alpha;
  item.mRender2D = mRender2D != 0;
  render::Draw(mGameCore, item);
  return 0;
}

std::wstring CStaticObject3D::GetTextureName(int part) const {
  if (!mNode || part < 0 || part >= static_cast<int>(mNode->mParts.size())) return {};
  return mNode->mParts[part].mTexture;
}

// --- CPointObject3D ---

CPointObject3D::CPointObject3D(CGameCore* core, CGUIBaseObject* parent) : CModelObject3D(core, parent) {}
CPointObject3D::~CPointObject3D() = default;

bool CPointObject3D::AcceptNode(const SModelNode& node, std::wstring& error) const {
  for (const SModelPart& p : node.mParts) {
    if (p.mMode == 0) return true;
  }
  error = L"the model has no points";
  return false;
}

void CPointObject3D::OnModelLoaded() {
  mPoints.clear();
  for (const SModelPart& p : mNode->mParts) {
    if (p.mMode != 0) continue;
    if (p.mIndices.empty()) {
      mPoints.insert(mPoints.end(), p.mPositions.begin(), p.mPositions.end());
    } else {
      for (uint32_t i : p.mIndices) mPoints.push_back(p.mPositions[i]);
    }
  }
}

qivmath::Vec3 CPointObject3D::GetPoint(int index, bool world) const {
  if (index < 0 || index >= static_cast<int>(mPoints.size())) return {};
  return world ? qivmath::TransformCoord(mPoints[index], mTemp) : mPoints[index];
}

}  // namespace qivgame
