// CModelObject3D: what the model-backed objects share: a named node of a model file (glTF) with its
// placement. Loading puts the node's rotation and scale in the location matrix and its translation in the
// position, so that moving or turning the object works about the model's own origin.
#pragma once
#include <memory>
#include <string>

#include "qivgame/BaseGeometryObject.h"

namespace qivgame {

struct SModelNode;
struct SModelFileData;

class CModelObject3D : public CBaseGeometryObject {
public:
  CModelObject3D(CGameCore* core, CGUIBaseObject* parent);
  ~CModelObject3D() override;

  // Loads the node `modelName` of `file` (null or empty name: the first node with geometry). Returns 1; 0
  // when there is no core; E_FAIL when the file is missing or broken or has no such model (all logged).
  [[nodiscard]] virtual HRESULT LoadModel(const wchar_t* file, const wchar_t* modelName, DWORD flags,
                                          DWORD flags2);
  bool IsLoaded() const { return mNode != nullptr; }
  const std::wstring& GetModelFile() const { return mModelFile; }
  const std::wstring& GetModelName() const { return mModelName; }
  DWORD GetLoadFlags() const { return mLoadFlags; }

  HRESULT LoadTransformForMesh() override;
  HRESULT Release(int flags) override;

  // The model's bounding box: in scene space with 1, in the model's own space with 0. Empty when not loaded.
  qivmath::AABBox GetAABBox(int world) const;
  // The number of parts (sub-meshes) of the model.
  int GetCountParts() const;

protected:
  // Checks that the node has what this kind of object needs; false with the reason in `error`.
  virtual bool AcceptNode(const SModelNode& node, std::wstring& error) const { return true; }
  virtual void OnModelLoaded() {}

  std::shared_ptr<const SModelFileData> mFile;
  const SModelNode* mNode = nullptr;  // inside mFile
  std::wstring mModelFile, mModelName;
  DWORD mLoadFlags = 0;
};

}  // namespace qivgame
