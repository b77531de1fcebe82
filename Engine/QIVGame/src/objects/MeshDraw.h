// Drawing a mesh for an object: the object's alpha is applied on top of the mesh's own for one draw.
#pragma once

namespace qivcore {
class CRenderSystem;
class CMesh;
}  // namespace qivcore

namespace qivgame {

// Draws `mesh` through the current world transform with its materials' alpha multiplied by `alpha` for
// this draw only, so that alpha set on the mesh itself (SetAlphaAll by an object kind) and the object's
// alpha both count.
// `overlay` adds it over what is drawn instead (RenderAsOverlay).
void DrawMeshWithAlpha(qivcore::CRenderSystem& render, qivcore::CMesh& mesh, float alpha, bool overlay = false);

}  // namespace qivgame
