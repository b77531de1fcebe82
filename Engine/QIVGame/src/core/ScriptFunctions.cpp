// Named script commands of the forms.
#include "qivgame/ScriptFunctions.h"

#include "qivcore/Log.h"

namespace qivgame {

// Maps command names to callbacks and runs them for the controls that fire them. Both AddCommand
// forms go through Add, which refuses an entry with neither callback, so RunCommand may call
// mPlain untested once mWithItem is null. Running a command without an item passes -1 to a
// callback that expects one.
HRESULT CScriptFunctions::Add(std::wstring_view name, SCommand command) {
  if (name.empty() || (!command.mPlain && !command.mWithItem)) {
    QIV_ERROR(L"AddCommand: empty command name or null callback (%s).", std::wstring(name));
    return qivcore::E_FAIL;
  }
  // try_emplace leaves an existing entry untouched, which lets the repeat be logged before the new
  // callback is put in.
  auto [it, added] = mCommands.try_emplace(std::wstring(name), command);
  if (!added) {
    QIV_WARN(L"AddCommand: command %s registered again; the new callback replaces the old.", std::wstring(name));
    it->second = command;
  }
  return 1;
}

HRESULT CScriptFunctions::AddCommand(std::wstring_view name, FormCommand callback) {
  return Add(name, {callback, nullptr});
}

HRESULT CScriptFunctions::AddCommand(std::wstring_view name, ListBoxCommand callback) {
  return Add(name, {nullptr, callback});
}

void CScriptFunctions::RemoveCommand(std::wstring_view name) {
  auto it = mCommands.find(std::wstring(name));
  if (it != mCommands.end()) mCommands.erase(it);
}

// Null means an unknown name or a command stored with an item callback, because the plain slot
// alone is returned.
FormCommand CScriptFunctions::FindCommand(std::wstring_view name) const {
  auto it = mCommands.find(std::wstring(name));
  return it == mCommands.end() ? nullptr : it->second.mPlain;
}

bool CScriptFunctions::RunCommand(std::wstring_view name, CGUIBaseObject* sender) const {
  return RunCommand(name, sender, -1);
}

bool CScriptFunctions::RunCommand(std::wstring_view name, CGUIBaseObject* sender, int item) const {
  auto it = mCommands.find(std::wstring(name));
  if (it == mCommands.end()) {
    QIV_WARN(L"Script command %s is not registered.", std::wstring(name));
    return false;
  }
  if (it->second.mWithItem) {
    it->second.mWithItem(sender, item);
  } else {
    it->second.mPlain(sender);
  }
  return true;
}

}  // namespace qivgame
