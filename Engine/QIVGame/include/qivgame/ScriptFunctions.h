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
// A list-box command: it receives the list box and the row the player picked (-1: none).
using ListBoxCommand = void (*)(CGUIBaseObject* sender, int item);

class CScriptFunctions {
public:
  // Registers a command. A name registered again replaces the earlier callback (logged as a warning).
  // Returns 1, or E_FAIL for an empty name or a null callback.
  HRESULT AddCommand(std::wstring_view name, FormCommand callback);
  // Registers a command that also receives a row; the same name space as AddCommand (a name holds one
  // command of either kind; registering it again replaces the earlier one).
  HRESULT AddCommand(std::wstring_view name, ListBoxCommand callback);
  void RemoveCommand(std::wstring_view name);
  // The callback of a name (names compare without regard to case), or null.
  [[nodiscard]] FormCommand FindCommand(std::wstring_view name) const;
  // Calls the command of a name with the sender. False (and a warning) when no command has that name.
  bool RunCommand(std::wstring_view name, CGUIBaseObject* sender) const;
  // The same with a row: a list-box command gets it, a plain command is called with the sender only.
  bool RunCommand(std::wstring_view name, CGUIBaseObject* sender, int item) const;

private:
  struct SCommand {
    FormCommand mPlain = nullptr;
    ListBoxCommand mWithItem = nullptr;
  };
  HRESULT Add(std::wstring_view name, SCommand command);

  std::map<std::wstring, SCommand, qivcore::LessNoCase> mCommands;
};

}  // namespace qivgame
