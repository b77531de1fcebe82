/*
 * Checks what a mesh load needs in a fixed order, stops at the first thing absent and only then
 * asks the render system for the mesh. The result tells the caller whether to fail its own load or
 * carry on without a mesh.
 */
#include "Objects/KindMesh.h"

#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace kindmesh {

ELoad LoadMesh(const qivgame::CBaseGeometryObject& kind, const TiXmlElement* element, const wchar_t* modelFile,
               qivgame::DWORD flags, qivgame::DWORD flags2, qivcore::CMesh& mesh, const wchar_t* meshError,
               const wchar_t* missingName) {
  qivcore::CRenderSystem* render = kind.GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system");
    return ELoad::Failed;
  }
  if (!element) {
    QIV_ERROR(L"Null xml element.");
    return ELoad::Failed;
  }
  const std::wstring file = kindmodel::ModelFile(element, L"NameFile", modelFile);
  std::wstring name;
  if (!qivxml::GetAttribute(element, L"NameModel", name)) {
    QIV_ERROR(std::wstring_view(missingName));
    return ELoad::Failed;
  }
  // The mesh argument is first touched here, so every Failed result leaves it as the caller passed
  // it.
  if (render->LoadMesh(file, mesh, name, static_cast<int>(flags), static_cast<int>(flags2)) < 0) {
    QIV_ERROR(std::wstring_view(meshError));
    return ELoad::NoMesh;
  }
  return ELoad::Loaded;
}

}  // namespace kindmesh
