// The scripted player (QIV_SCRIPT=FILE): plays a text file of input commands frame by frame, as if a player
// sat at the window. One command a line; every command takes one frame, "wait N" takes N frames, and a click
// or a key is pressed in one frame and let go in the next:
//   wait N | move X Z | click X Z | down X Z | up X Z | rclick X Z | key K | text STRING | altenter
//   activate 0|1 | minimize | restore | close | screenshot FILE
// X and Z are scene units (X right, Z up, the origin at the screen's centre), turned into the window's pixels
// as the picture is drawn (SceneToPixel): the point the game reads back from the click is (X, Z) at every
// window size. K is a key code (decimal or 0x hex) or a name such
// as "esc", "enter", "space", "f1" or a single letter or digit. A # at the start of a line or after a space
// starts a comment that runs to the end of the line ("wait 30 # settle"); bad lines are reported once when
// the script loads (in the log and on standard error) and skipped. When the script ends, a player set to
// close at its end (the headless device's) closes the window unless its last command was close; any other
// program goes on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qivcore/WindowSystem.h"

namespace qivcore {

enum class EScriptCommand {
  Wait, Move, Click, Down, Up, RClick, Key, Text, AltEnter, Activate, Minimize, Restore, Close, Screenshot
};

struct SScriptCommand {
  EScriptCommand command = EScriptCommand::Wait;
  int number = 0;      // wait: frames; key: virtual key code; activate: 0 or 1
  float x = 0, z = 0;  // mouse commands: scene position
  std::wstring text;   // text: the string; screenshot: the file
  int line = 0;        // line number in the script
};

enum class EScriptParse { Command, Blank, Error };

// Parses one line of a script. Blank for empty lines and comments; Error with a reason for anything else
// that is not a well-formed command.
EScriptParse ParseScriptLine(std::string_view line, SScriptCommand& out, std::string& error);
// A key name or code as the "key" command takes it; 0 when it names no key.
int ParseKeyName(std::string_view name);

// Scene units to pixels of a backW x backH back buffer: the render system's 2D space as the picture shows it
// when one is installed, otherwise a 1280 x 960-unit scene spread over the whole back buffer. Clamped into it.
void SceneToPixel(float x, float z, int backW, int backH, int& pixelX, int& pixelY);

class CScriptPlayer {
public:
  // Reads and parses a script file (UTF-8). False when it cannot be read or is too large (logged and said on
  // standard error).
  [[nodiscard]] bool Load(const std::string& file);
  // Whether the window is closed when the script has run out (a headless run has nobody to close it).
  void SetCloseAtEnd(bool close) { mCloseAtEnd = close; }
  // Parses script text; bad lines are logged and dropped. Returns the number of bad lines.
  int LoadText(std::string_view text);

  // Plays one frame: appends the device events of this frame for a back buffer of backW x backH.
  void Step(int backW, int backH, std::vector<SDeviceEvent>& out);
  bool IsFinished() const;
  const std::vector<SScriptCommand>& Commands() const { return mCommands; }

private:
  void Start(const SScriptCommand& command, int backW, int backH, std::vector<SDeviceEvent>& out);
  // Once the script has run out: the close event, when the player closes at its end.
  void CloseAtEnd(std::vector<SDeviceEvent>& out);

  std::vector<SScriptCommand> mCommands;
  size_t mNext = 0;
  int mWaitFrames = 0;
  std::vector<SDeviceEvent> mFollowUp;  // the release half of a click or key, sent in the next frame
  bool mCloseAtEnd = false;
  bool mEndClosed = false;  // the end of the script has been handled
};

}  // namespace qivcore
