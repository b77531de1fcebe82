// Named script commands of the forms.
#include "qivgame/ScriptFunctions.h"

#include "qivcore/Log.h"

namespace qivgame {

HRESULT CScriptFunctions::AddCommand(std::wstring_view name, FormCommand callback) {
  if (name.empty() || !callback) {
    QIV_ERROR(L"AddCommand: empty command name or null callback (%s).", std::wstring(name));
    return qivcore::E_FAIL;
  }
  auto [it, added] = mCommands.try_emplace(std::wstring(name), callback);
  if (!added) {
    QIV_WARN(L"AddCommand: command %s registered again; the new callback replaces the old.", std::wstring(name));
    it->second = callback;
  }
  return 1;
}

void CScriptFunctions::RemoveCommand(std::wstring_view name) {
  auto it = mCommands.find(std::wstring(name));
  if (it != mCommands.end()) mCommands.erase(it);
}

FormCommand CScriptFunctions::FindCommand(std::wstring_view name) const {
  auto it = mCommands.find(std::wstring(name));
  return it == mCommands.end() ? nullptr : it->second;
}

bool CScriptFunctions::RunCommand(std::wstring_view name, CGUIBaseObject* sender) const {
  const FormCommand command = FindCommand(name);
  if (!command) {
    QIV_WARN(L"Script command %s is not registered.", std::wstring(name));
    return false;
  }
  command(sender);
  return true;
}

}  // namespace qivgame
