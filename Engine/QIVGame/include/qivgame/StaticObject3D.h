// CStaticObject3D: a model drawn as it is: a named node of a model file, with its texture and render
// setting per part. Scenes, forms and the game's object kinds draw their pictures with it.
#pragma once
#include "qivgame/ModelObject.h"

namespace qivgame {

class CStaticObject3D : public CModelObject3D {
public:
  explicit CStaticObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CStaticObject3D() override;

  HRESULT Render() override;
  // Draws the model once more over what is drawn, with that strength.
  HRESULT RenderAsOverlay(float alpha);
  // Draws the model's shadow: the model moved by (dx, 0, dz) and darkened to `alpha`.
  HRESULT RenderShadow(float dx, float dz, float alpha);
  // The texture of a part (empty when none or out of range).
  std::wstring GetTextureName(int part) const;
};

}  // namespace qivgame
