// CStaticObject3D: a model drawn as it is: a named model of a model file, drawn by the render system with
// each part's texture and render setting. Scenes, forms and the game's object kinds draw their pictures
// with it.
#pragma once
#include <memory>
#include <string>

#include "qivcore/RenderSystem.h"
#include "qivgame/ModelObject.h"

namespace qivgame {

class CStaticObject3D : public CModelObject3D {
public:
  explicit CStaticObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CStaticObject3D() override;

  // Makes this object a model of its own from a copy of a loaded mesh (the mesh is cloned, the original
  // stays with its owner), placed as the mesh's transform says. 1, or E_FAIL for an empty mesh (logged;
  // the object is left empty).
  [[nodiscard]] HRESULT LoadFromMesh(const qivcore::CMesh& mesh, DWORD flags = 0);

  HRESULT Render() override;
  // Draws the model once more, added over what is drawn (a glow), with that strength; with `depth` set the
  // depth test stays on so that nearer things hide it. Nothing for alpha <= 0.
  HRESULT RenderAsOverlay(float alpha, int depth = 0);
  // Draws the model's shadow: its silhouette moved by (dx, 0, dz) in black (or `color`, whose alpha
  // multiplies `alpha`), blended over what is drawn.
  HRESULT RenderShadow(float dx, float dz, float alpha);
  HRESULT RenderShadow(float dx, float dz, float alpha, const qivmath::Color& color);
  // Draws the model with its picture cut by its scale instead of squeezed: the picture keeps its place and
  // size, and the model scaled along x and z (about its origin) shows the piece of it that it still covers;
  // a bar scaled to 0.3 from its left edge shows the left 0.3 of its picture.
  HRESULT RenderTruncateTexture();
  // Load(flags) makes the model's textures resident again; UnLoad(flags) with the value 2 lets them go.
  using CModelObject3D::Load;
  HRESULT Load(DWORD flags) override;
  HRESULT UnLoad(DWORD flags) override;
  // Gives every part of the model `texture` at that stage (0 or 1) in place of the one it had, whose picture
  // is freed once nothing else holds it. A texture that is not loaded (a failed LoadTexture) leaves the
  // parts untextured: the model is still drawn, in its material's colour. 1, or E_FAIL (logged) before a
  // model is loaded.
  HRESULT SetTexture(const qivcore::CTexture& texture, int stage = 0);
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
  HRESULT Draw(const qivmath::Mat4& world, const qivcore::SMeshStyle& style, bool overlay);

  std::unique_ptr<qivcore::CMesh> mMesh;
  std::string mTraceKind;
};

}  // namespace qivgame
