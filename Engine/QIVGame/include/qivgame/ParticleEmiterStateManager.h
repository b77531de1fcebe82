// The engine's particle emitter table ("Data\Particles\Emiters.xml"): named emitter presets kept as entries
// with their attributes, looked up by name by the particle systems that use them.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qivcore/Strings.h"
#include "qivgame/Types.h"

namespace qivgame {

struct SEmiterState {
  std::wstring mName;
  std::map<std::wstring, std::wstring, qivcore::LessNoCase> mAttributes;  // every attribute of the entry
  std::vector<std::map<std::wstring, std::wstring, qivcore::LessNoCase>> mChildren;  // child elements' attributes
};

class CParticleEmiterStateManager {
public:
  // Reads the table: a root element whose children each carry a "Name". Entries of a new file replace the
  // table. Returns 1, or E_FAIL (logged) when the file is missing or broken; the old entries then stay.
  HRESULT LoadFromXml(const std::wstring& file);
  // The entry of a name (case-insensitive), or null.
  [[nodiscard]] const SEmiterState* Find(std::wstring_view name) const;
  size_t GetCount() const { return mStates.size(); }
  void Release() { mStates.clear(); }

private:
  std::map<std::wstring, SEmiterState, qivcore::LessNoCase> mStates;
};

}  // namespace qivgame
