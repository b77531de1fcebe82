// The particle emitter table, kept as named entries.
#include "qivgame/ParticleEmiterStateManager.h"

#include "core/Xml.h"
#include "qivcore/Log.h"

namespace qivgame {

namespace {
std::map<std::wstring, std::wstring, qivcore::LessNoCase> Attributes(const TiXmlElement* e) {
  std::map<std::wstring, std::wstring, qivcore::LessNoCase> out;
  for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
    out[qivcore::FromUtf8(a->Name())] = qivcore::FromUtf8(a->Value());
  }
  return out;
}
}  // namespace

HRESULT CParticleEmiterStateManager::LoadFromXml(const std::wstring& file) {
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(file, doc, error)) {
    QIV_ERROR(L"Load emiter table %s: %s.", file, error);
    return qivcore::E_FAIL;
  }
  std::map<std::wstring, SEmiterState, qivcore::LessNoCase> states;
  for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    SEmiterState state;
    state.mName = xml::GetString(e, "Name");
    if (state.mName.empty()) {
      QIV_WARN(L"Emiter table %s: an entry without Name is skipped.", file);
      continue;
    }
    state.mAttributes = Attributes(e);
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      auto attributes = Attributes(c);
      attributes[L"Element"] = qivcore::FromUtf8(c->Value());
      state.mChildren.push_back(std::move(attributes));
    }
    std::wstring name = state.mName;
    states[name] = std::move(state);
  }
  mStates = std::move(states);
  QIV_INFO(L"Load emiter table %s: %i entries.", file, static_cast<int>(mStates.size()));
  return 1;
}

const SEmiterState* CParticleEmiterStateManager::Find(std::wstring_view name) const {
  auto it = mStates.find(std::wstring(name));
  return it == mStates.end() ? nullptr : &it->second;
}

}  // namespace qivgame
