// CStaticObject3D: a model drawn as it is: a named model of a model file, drawn by the render system with
// each part's texture and render setting. Scenes, forms and the game's object kinds draw their pictures
// with it.
#pragma once
#include <memory>

#include "qivgame/ModelObject.h"

namespace qivcore {
class CMesh;
}

namespace qivgame {

class CStaticObject3D : public CModelObject3D {
public:
  explicit CStaticObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CStaticObject3D() override;

  HRESULT Render() override;
  // Draws the model once more over what is drawn, with that strength.
  HRESULT RenderAsOverlay(float alpha);
  // Draws the model's shadow: the model moved by (dx, 0, dz), at `alpha`.
  HRESULT RenderShadow(float dx, float dz, float alpha);
  // The number of parts (sub-meshes), and the texture named for a part (empty when none or out of range).
  int GetCountParts() const;
  std::wstring GetTextureName(int part) const;
  // The mesh, or null before a successful load.
  qivcore::CMesh* GetMesh() const { return mLoaded ? mMesh.get() : nullptr; }
  // The trace kind the draws of this model are recorded under as well ("form" for controls); empty: none.
  void SetTraceKind(const char* kind) { mTraceKind = kind ? kind : ""; }

protected:
  HRESULT LoadGeometry(const std::wstring& file, const std::wstring& name) override;
  void ReleaseGeometry() override;
  qivmath::Mat4 GetFileTransform() const override;
  qivmath::AABBox GetLocalBox() const override;

private:
  HRESULT Draw(const qivmath::Mat4& world, float alpha, const char* kind);

  std::unique_ptr<qivcore::CMesh> mMesh;
  std::string mTraceKind;
};

}  // namespace qivgame
