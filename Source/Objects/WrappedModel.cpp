/*
 * Helpers for objects that wrap a single model: LoadWrapped reads the name, lets ModelFile choose
 * the file and leaves the loading to LoadModel, which gives null on failure.
 */
#include "Objects/WrappedModel.h"

#include "qivcore/Mesh.h"
#include "qivxml/Xml.h"

namespace kindmodel {

TModel LoadModel(qivgame::CGameCore* core, const std::wstring& file, const std::wstring& name, qivgame::DWORD flags,
                 qivgame::DWORD flags2) {
  if (file.empty() || name.empty()) return nullptr;
  auto model = std::make_unique<qivgame::CStaticObject3D>(core);
  if (model->LoadModel(file.c_str(), name.c_str(), flags, flags2) <= 0) return nullptr;
  return model;
}

TModel LoadWrapped(qivgame::CGameCore* core, const TiXmlElement* properties, const wchar_t* modelFile,
                   qivgame::DWORD flags, qivgame::DWORD flags2) {
  std::wstring name;
  if (!qivxml::GetAttribute(properties, L"NameModel", name)) return nullptr;
  return LoadModel(core, ModelFile(properties, L"FileModel", modelFile), name, flags | 8, flags2);
}

// The matrix is copied before the model's is reset, or the placement would be lost. The owner then
// holds it alone and passes it on through its own matrix, so it counts once.
void Adopt(qivgame::CBaseGeometryObject& owner, qivgame::CStaticObject3D& model) {
  const qivmath::Mat4 location = model.GetLocationMatrix3D();
  model.SetLocationMatrix3D(qivmath::Mat4());
  owner.SetLocationMatrix3D(location);
}

// An empty attribute counts as missing; with no given file either, the empty result makes
// LoadModel return null.
std::wstring ModelFile(const TiXmlElement* properties, const wchar_t* attribute, const wchar_t* given) {
  std::wstring file;
  if (qivxml::GetAttribute(properties, attribute, file) && !file.empty()) return file;
  return given ? std::wstring(given) : std::wstring();
}

std::wstring MeshName(const qivgame::CStaticObject3D* model) {
  const qivcore::CMesh* mesh = model ? model->GetMesh() : nullptr;
  return mesh ? mesh->GetName() : std::wstring();
}

}  // namespace kindmodel
