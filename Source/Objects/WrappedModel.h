// The models the scene object kinds make for themselves: one named model of a model file, loaded with the
// kind's load flags (the value 8 added), and the adoption by which a kind takes the model's placement from
// the file as its own so that the model then follows the kind.
#pragma once
#include <memory>
#include <string>

#include "qivgame/StaticObject3D.h"
#include "qivcore/Result.h"
#include "qivgame/Types.h"

namespace kindmodel {

using TModel = std::unique_ptr<qivgame::CStaticObject3D>;

// Loads the model `name` of `file` with the core; null (nothing logged) when the name or file is empty or
// the model does not load.
TModel LoadModel(qivgame::CGameCore* core, const std::wstring& file, const std::wstring& name, qivgame::DWORD flags,
                 qivgame::DWORD flags2);

// The wrapped model of a kind's properties: "NameModel" of "FileModel" (else of the given file), loaded
// with flags | 8. Null without "NameModel" or when it does not load.
TModel LoadWrapped(qivgame::CGameCore* core, const TiXmlElement* properties, const wchar_t* modelFile,
                   qivgame::DWORD flags, qivgame::DWORD flags2);

// The owner takes the model's location matrix as its own; the model's becomes the identity.
void Adopt(qivgame::CBaseGeometryObject& owner, qivgame::CStaticObject3D& model);

// The file a kind reads its models from: the attribute when present, else the given file.
std::wstring ModelFile(const TiXmlElement* properties, const wchar_t* attribute, const wchar_t* given);

// The model name its mesh reports (empty without a loaded mesh).
std::wstring MeshName(const qivgame::CStaticObject3D* model);

}  // namespace kindmodel
