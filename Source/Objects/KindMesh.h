// The opening of the load shared by the kinds that draw a mesh of their own: the render system and the
// properties element must be there, the mesh is "NameModel" of "NameFile" (else of the given file).
#pragma once
#include "qivcore/Mesh.h"
#include "qivgame/BaseGeometryObject.h"

namespace kindmesh {

enum class ELoad {
  Loaded,  // the mesh is loaded
  Failed,  // no render system, element or "NameModel" (logged): the load fails
  NoMesh,  // the mesh did not load (`meshError` logged): the load succeeds with an object that draws nothing
};

// `missingName` is the kind's message for an absent "NameModel".
ELoad LoadMesh(const qivgame::CBaseGeometryObject& kind, const TiXmlElement* element, const wchar_t* modelFile,
               qivgame::DWORD flags, qivgame::DWORD flags2, qivcore::CMesh& mesh, const wchar_t* meshError,
               const wchar_t* missingName = L"No find attribute  NameModel");

}  // namespace kindmesh
