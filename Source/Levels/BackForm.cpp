// The scene form: its "Model" controls as static models of the form's model file.
#include "Levels/BackForm.h"

#include <tinyxml.h>

#include "qivcore/Log.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

CBackForm::CBackForm(qivgame::CGameCore* core) : mCore(core) {}
CBackForm::~CBackForm() = default;

void CBackForm::Release() {
  mChildren.clear();
  mModelNames.clear();
}

qivgame::HRESULT CBackForm::Load(const std::wstring& formFile, const std::wstring& modelFile,
                                 const std::wstring& /*triangleFile*/) {
  Release();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, formFile)) {
    QIV_ERROR(L"Form file %s: %s", formFile, qivxml::LastError());
    return qivcore::E_FAIL;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Form");
  if (!root) {
    QIV_ERROR(L"Form file %s has no <Form> root.", formFile);
    return qivcore::E_FAIL;
  }
  const std::wstring file = qivxml::AttributeText(root, L"FileModel", modelFile);
  const TiXmlElement* controls = qivxml::FirstChild(root, L"Controls");
  for (const TiXmlElement* c = qivxml::FirstChild(controls, L"Model"); c; c = qivxml::NextSibling(c, L"Model")) {
    const std::wstring name = qivxml::AttributeText(c, L"Name");
    if (name.empty()) continue;
    const std::wstring model = qivxml::AttributeText(c, L"ModelName", name);
    auto object = std::make_unique<qivgame::CStaticObject3D>(mCore);
    if (object->LoadModel(file.c_str(), model.c_str(), 8, 0) <= 0) {
      QIV_ERROR(L"Form file %s: no model %s.", formFile, model);
      continue;
    }
    object->SetName(name);
    object->SetRender2D(1);
    mModelNames.push_back(name);
    mChildren.push_back({name, std::move(object)});
  }
  return 1;
}

qivgame::HRESULT CBackForm::Load(qivgame::DWORD flags) {
  for (SChild& c : mChildren) c.mObject->Load(flags);
  return 1;
}

qivgame::HRESULT CBackForm::UnLoad(qivgame::DWORD flags) {
  for (SChild& c : mChildren) c.mObject->UnLoad(flags);
  return 1;
}

void CBackForm::SetWorldMatrix(const qivmath::Mat4& m) {
  for (SChild& c : mChildren) {
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(c.mObject.get())) g->SetWorldMatrix3D(m);
  }
}

void CBackForm::SetAlpha(float alpha) {
  for (SChild& c : mChildren) c.mObject->SetAlpha(alpha);
}
