// Named script commands: form files bind a control's event to a command name, the game registers a callback
// for each name, and a form's update calls the callback when the bound control fires.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "qivcore/Strings.h"
#include "qivgame/Types.h"

namespace qivgame {

// A command callback; it receives the control that fired (may be null).
using FormCommand = void (*)(CGUIBaseObject* sender);

class CScriptFunctions {
public:
  // Registers a command. A name registered again replaces the earlier callback (logged as a warning).
  // Returns 1, or E_FAIL for an empty name or a null callback.
  HRESULT AddCommand(std::wstring_view name, FormCommand callback);
  void RemoveCommand(std::wstring_view name);
  // The callback of a name (names compare without regard to case), or null.
  [[nodiscard]] FormCommand FindCommand(std::wstring_view name) const;
  // Calls the command of a name with the sender. False (and a warning) when no command has that name.
  bool RunCommand(std::wstring_view name, CGUIBaseObject* sender) const;

private:
  std::map<std::wstring, FormCommand, qivcore::LessNoCase> mCommands;
};

}  // namespace qivgame
