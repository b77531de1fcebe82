// The scripted player: parses a script of input commands and plays it one frame at a time as device events.
#include "qivcore/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qivcore/Hooks.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {

// Turns script text into a list of commands and releases them as device events over successive
// frames. Load reads the file and passes it to LoadText, which resets the player and parses line
// by line; a bad line is counted and skipped, so the rest still plays. Step is then called once
// per frame: it first delivers releases held back in mFollowUp, then counts down a wait, and only
// after that starts the next command. Positions stay in scene units until Start converts them with
// the size given for that frame.
constexpr float kSceneWidth = 1280.0f;
constexpr float kSceneHeight = 960.0f;
// Limit for both signs: ParseFloat refuses a coordinate beyond it.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int kMaxWait = 10000000;
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;  // a script is typed by hand; more is a wrong file
// Bad lines said one by one before the rest are only counted.
constexpr int kEchoedBadLines = 10;

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word; rest is what follows it, leading spaces removed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
  // The caller trims the front first: with a leading space the loop would stop at once and the
  // word would be empty.
  size_t end = 0;
  while (end < s.size() && !IsSpace(s[end])) ++end;
  rest = s.substr(end);
  while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
  return s.substr(0, end);
}

// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::string_view rest;
  // Trimming on each pass means FirstWord takes at least one character, so the loop always comes
  // to an end.
  while (!(s = Trim(s)).empty()) {
    words.push_back(FirstWord(s, rest));
    s = rest;
  }
  return words;
}

bool ParseFloat(std::string_view text, float& out) {
  // strtod needs a terminated string, which a view does not promise.
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be a number, so "12px" is refused. strtod also reads "inf" and "nan",
  // which the finiteness test turns away. out is left alone on failure.
  if (s.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  out = static_cast<float>(v);
  return true;
}

bool ParseInt(std::string_view text, int base, int minimum, int maximum, int& out) {
  const std::string s(text);
  // strtoll would accept a sign; here both "-5" and "+5" are refused.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, base);
  // A number too long for strtoll comes back as its largest value, which is above any int maximum
  // and so is refused too.
  if (*end != '\0' || v < minimum || v > maximum) return false;
  out = static_cast<int>(v);
  return true;
}

struct SCommandWord {
  const char* word;
  EScriptCommand command;
};
// The words are in lower case because ParseScriptLine lowers the typed word before comparing. A
// new command also needs a case in Start, and one in ParseScriptLine if it takes arguments.
constexpr SCommandWord kCommands[] = {
    {"wait", EScriptCommand::Wait},         {"move", EScriptCommand::Move},
    {"click", EScriptCommand::Click},       {"down", EScriptCommand::Down},
    {"up", EScriptCommand::Up},             {"rclick", EScriptCommand::RClick},
    {"key", EScriptCommand::Key},           {"text", EScriptCommand::Text},
    {"altenter", EScriptCommand::AltEnter}, {"activate", EScriptCommand::Activate},
    {"minimize", EScriptCommand::Minimize}, {"restore", EScriptCommand::Restore},
    {"close", EScriptCommand::Close},       {"screenshot", EScriptCommand::Screenshot},
};

}  // namespace

// Gives the virtual key code, or 0 for a name it does not know. Case and surrounding spaces do not
// matter. Single characters are settled first, then names, function keys, hexadecimal and decimal
// codes.
int ParseKeyName(std::string_view name) {
  const std::string key = Lower(Trim(name));
  if (key.empty()) return 0;
  if (key.size() == 1) {
    const char c = key[0];
    // Letter keys have the code of the capital letter, so "q" gives 65 + 16 = 81. Digit keys have
    // the code of the digit character, so "7" gives 55.
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= '0' && c <= '9') return c;
    return 0;
  }
  struct SName {
    const char* name;
    int vk;
  };
  static constexpr SName kNames[] = {
      {"esc", VK_ESCAPE},    {"escape", VK_ESCAPE}, {"enter", VK_RETURN}, {"return", VK_RETURN},
      {"space", VK_SPACE},   {"tab", VK_TAB},       {"back", VK_BACK},    {"backspace", VK_BACK},
      {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},        {"down", VK_DOWN},
      {"delete", VK_DELETE}, {"del", VK_DELETE},    {"pause", VK_PAUSE},  {"shift", VK_SHIFT},
      {"ctrl", VK_CONTROL},  {"control", VK_CONTROL}, {"alt", VK_MENU},
  };
  for (const SName& n : kNames)
    if (key == n.name) return n.vk;
  int number = 0;
  // "f5" gives VK_F1 + 4. "f13" is out of range, falls through to the number tests, fails there as
  // well and ends as 0.
  if (key[0] == 'f' && ParseInt(std::string_view(key).substr(1), 10, 1, 12, number)) return VK_F1 + number - 1;
  // Codes: 0x followed by hex digits, or two decimal digits or more (a single digit is that digit's key).
  if (key.size() > 2 && key[0] == '0' && key[1] == 'x' && ParseInt(std::string_view(key).substr(2), 16, 1, 255, number))
    return number;
  // "65" is thus the same key as "a", while "6" was already taken above as the digit key.
  if (ParseInt(key, 10, 1, 255, number)) return number;
  return 0;
}

std::string_view StripComment(std::string_view line) {
  // A '#' inside a word belongs to the word: "text a#b" keeps it, while "text a #b" is cut to
  // "text a ".
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

// out is reset only once the command word is known, and may be half filled when an argument turns
// out bad, so use it only after Command. error is written only for Error.
EScriptParse ParseScriptLine(std::string_view line, SScriptCommand& out, std::string& error) {
  const std::string_view trimmed = Trim(StripComment(line));
  if (trimmed.empty()) return EScriptParse::Blank;
  std::string_view rest;
  const std::string word = Lower(FirstWord(trimmed, rest));
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [&](const SCommandWord& c) { return word == c.word; });
  if (found == std::end(kCommands)) {
    error = "unknown command '" + word + "'";
    return EScriptParse::Error;
  }
  out = SScriptCommand{};
  out.command = found->command;
  const std::vector<std::string_view> args = Words(rest);
  // The count must match exactly, so surplus words make the line bad instead of being dropped
  // silently.
  auto wantArgs = [&](size_t n) {
    if (args.size() == n) return true;
    error = "'" + word + "' takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
    return false;
  };
  switch (out.command) {
    case EScriptCommand::Wait:
      if (!wantArgs(1)) return EScriptParse::Error;
      if (!ParseInt(args[0], 10, 0, kMaxWait, out.number)) {
        error = "bad frame count '" + std::string(args[0]) + "'";
        return EScriptParse::Error;
      }
      return EScriptParse::Command;
    case EScriptCommand::Move:
    case EScriptCommand::Click:
    case EScriptCommand::Down:
    case EScriptCommand::Up:
    case EScriptCommand::RClick:
      if (!wantArgs(2)) return EScriptParse::Error;
      if (!ParseFloat(args[0], out.x) || !ParseFloat(args[1], out.z)) {
        error = "bad position '" + std::string(rest) + "'";
        return EScriptParse::Error;
      }
      return EScriptParse::Command;
    case EScriptCommand::Key:
      if (!wantArgs(1)) return EScriptParse::Error;
      out.number = ParseKeyName(args[0]);
      // 0 can stand for an unknown key because no accepted name or code yields it.
      if (!out.number) {
        error = "unknown key '" + std::string(args[0]) + "'";
        return EScriptParse::Error;
      }
      return EScriptParse::Command;
    case EScriptCommand::Activate:
      if (!wantArgs(1)) return EScriptParse::Error;
      // The text itself is compared, so "01" is refused although its value is 1.
      if (args[0] != "0" && args[0] != "1") {
        error = "activate takes 0 or 1";
        return EScriptParse::Error;
      }
      out.number = args[0] == "1" ? 1 : 0;
      return EScriptParse::Command;
    case EScriptCommand::Text:
    // rest comes from the trimmed line with its comment cut off, so spaces at either end are lost:
    // "text  a  b " yields "a  b". args plays no part here.
    case EScriptCommand::Screenshot: {
      // The text keeps its inner spaces; a file name is taken as it stands.
      std::string_view value = rest;
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
      if (out.command == EScriptCommand::Screenshot) value = Trim(value);
      if (value.empty()) {
        error = "'" + word + "' needs " + (out.command == EScriptCommand::Text ? "a text" : "a file name");
        return EScriptParse::Error;
      }
      out.text = FromUtf8(value);
      return EScriptParse::Command;
    }
    // The commands without arguments end here; anything after the word makes the line bad.
    default:
      if (!wantArgs(0)) return EScriptParse::Error;
      return EScriptParse::Command;
  }
}

void SceneToPixel(float x, float z, int backW, int backH, int& pixelX, int& pixelY) {
  float px = 0, py = 0;
  if (!SceneToScreen(qivmath::Vec3(x, 0.0f, z), px, py)) {
    // Used when SceneToScreen gives no result: the scene is taken as 1280 by 960 with its origin
    // in the centre and z pointing up, while pixel rows count downwards. On 1920 by 1080, x = 0
    // gives 640 / 1280 * 1920 = 960, and z = 480 gives row 0.
    px = (x + kSceneWidth / 2) / kSceneWidth * static_cast<float>(backW);
    py = (kSceneHeight / 2 - z) / kSceneHeight * static_cast<float>(backH);
  }
  // The last pixel is size - 1. The floor of 0 matters for an empty window, since std::clamp
  // requires an upper bound that is not below the lower one.
  const float maxX = static_cast<float>(std::max(backW - 1, 0));
  const float maxY = static_cast<float>(std::max(backH - 1, 0));
  // A NaN would pass through clamp unchanged and has no defined rounding, so non-finite values
  // become 0 first.
  pixelX = static_cast<int>(std::lround(std::clamp(std::isfinite(px) ? px : 0.0f, 0.0f, maxX)));
  pixelY = static_cast<int>(std::lround(std::clamp(std::isfinite(py) ? py : 0.0f, 0.0f, maxY)));
}

// False means nothing was loaded, and the commands from an earlier load remain as they were,
// because LoadText is reached only after the checks. Bad lines alone do not make it fail.
bool CScriptPlayer::Load(const std::string& file) {
  // A folder opens as a stream that reads nothing: only a regular file is a script.
  std::error_code code;
  const std::filesystem::file_type type = std::filesystem::status(file, code).type();
  std::ifstream in;
  if (type == std::filesystem::file_type::regular) in.open(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // An empty regular file passes: copying nothing marks the text stream as failed, not the input,
  // and the result is a script without commands.
  if (!in.is_open() || in.bad()) {
    std::string reason = "not a regular file";
    if (type == std::filesystem::file_type::regular) reason = std::strerror(errno);
    else if (type == std::filesystem::file_type::not_found) reason = "no such file";
    else if (code) reason = code.message();
    QIV_ERROR(L"Script %s cannot be read (%s).", FromUtf8(file), FromUtf8(reason));
    std::fprintf(stderr, "[error] the script %s (QIV_SCRIPT) cannot be read: %s\n", file.c_str(), reason.c_str());
    return false;
  }
  if (text.str().size() > kMaxScriptBytes) {
    QIV_ERROR(L"Script %s is larger than %i bytes.", FromUtf8(file), static_cast<int>(kMaxScriptBytes));
    std::fprintf(stderr, "[error] the script %s (QIV_SCRIPT) is larger than %zu bytes\n", file.c_str(), kMaxScriptBytes);
    return false;
  }
  const int bad = LoadText(text.str());
  QIV_INFO(L"Script %s: %i commands, %i bad lines skipped.", FromUtf8(file), static_cast<int>(mCommands.size()), bad);
  return true;
}

// Replaces the whole script and rewinds playback, including a wait or release still outstanding.
// Returns the number of bad lines.
int CScriptPlayer::LoadText(std::string_view text) {
  mCommands.clear();
  mNext = 0;
  mWaitFrames = 0;
  mFollowUp.clear();
  mEndClosed = false;
  int bad = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // In a last line without a line break end is npos, so substr takes all that is left and the
    // text then becomes empty.
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and bad lines count too, so the number matches what an editor shows.
    ++lineNumber;
    SScriptCommand command;
    std::string error;
    switch (ParseScriptLine(line, command, error)) {
      case EScriptParse::Command:
        command.line = lineNumber;
        mCommands.push_back(std::move(command));
        break;
      case EScriptParse::Blank:
        break;
      case EScriptParse::Error:
        // The first few are said one by one; a file that is no script at all (a binary) would otherwise
        // repeat itself for megabytes on the terminal and in the log.
        if (++bad <= kEchoedBadLines) {
          QIV_WARN(L"Script line %i skipped: %s.", lineNumber, FromUtf8(error));
          // The line is a view without a terminator, so its length goes along as the precision, at
          // most 200 characters.
          std::fprintf(stderr, "[warning] script line %d skipped: %s: %.*s\n", lineNumber, error.c_str(),
                       static_cast<int>(std::min<size_t>(Trim(line).size(), 200)), Trim(line).data());
        }
        break;
    }
  }
  if (bad > kEchoedBadLines) {
    QIV_WARN(L"Script: %i more bad lines skipped, not shown one by one.", bad - kEchoedBadLines);
    std::fprintf(stderr, "[warning] script: %d more bad lines skipped, not shown one by one\n", bad - kEchoedBadLines);
  }
  return bad;
}

// All three must be done: after a final click the script is not finished until its release has
// gone out.
bool CScriptPlayer::IsFinished() const { return mNext >= mCommands.size() && mWaitFrames == 0 && mFollowUp.empty(); }

void CScriptPlayer::CloseAtEnd(std::vector<SDeviceEvent>& out) {
  if (!mCloseAtEnd || mEndClosed || !IsFinished()) return;
  // Set before the test below, so the end is handled once per loaded script, whether or not an
  // event is sent.
  mEndClosed = true;
  // Only the last command is looked at. A script ending in "close" gets no second one, but with
  // "close" followed by "wait 5" another close is sent.
  if (!mCommands.empty() && mCommands.back().command == EScriptCommand::Close) return;
  QIV_INFO(L"The script has ended without close: the window is closed.");
  out.push_back(MakeDeviceEvent(EDeviceEvent::Close));
}

void CScriptPlayer::Step(int backW, int backH, std::vector<SDeviceEvent>& out) {
  // The release takes a frame of its own. A "click" sends move and press in one frame and the
  // release in the next; the following command starts in the third.
  if (!mFollowUp.empty()) {
    out.insert(out.end(), mFollowUp.begin(), mFollowUp.end());
    mFollowUp.clear();
    return;
  }
  if (mWaitFrames > 0) {
    --mWaitFrames;
    return;
  }
  while (mNext < mCommands.size()) {
    const SScriptCommand& command = mCommands[mNext++];
    if (command.command == EScriptCommand::Wait) {
      // "wait 0" takes no frame. Without this test -1 would be stored below, and IsFinished, which
      // compares with 0, would stay false after a final wait.
      if (command.number == 0) continue;
      // With "wait 3" 2 is stored: this frame and the next two send nothing, and the next command
      // starts in the fourth.
      mWaitFrames = command.number - 1;  // this frame is the first one waited
      return;
    }
    Start(command, backW, backH, out);
    return;
  }
  // Reached only in a frame with nothing left to send, so the closing event comes at least one
  // frame after the last command.
  CloseAtEnd(out);
}

void CScriptPlayer::Start(const SScriptCommand& c, int backW, int backH, std::vector<SDeviceEvent>& out) {
  // Builds a mouse event at the command's position, converted with this frame's size.
  auto at = [&](EDeviceEvent kind, int button = 0) {
    SDeviceEvent e;
    e.kind = kind;
    e.button = button;
    SceneToPixel(c.x, c.z, backW, backH, e.x, e.y);
    return e;
  };
  auto plain = [](EDeviceEvent kind, int flag = 0) { return MakeDeviceEvent(kind, flag); };
  switch (c.command) {
    case EScriptCommand::Move: out.push_back(at(EDeviceEvent::MouseMove)); break;
    case EScriptCommand::Click:
    case EScriptCommand::RClick: {
      const int button = c.command == EScriptCommand::Click ? 0 : 1;
      // The pointer is moved first, so it is already in place when the button goes down.
      out.push_back(at(EDeviceEvent::MouseMove));
      out.push_back(at(EDeviceEvent::ButtonDown, button));
      // The release keeps the pixel computed now, even if the window size differs in the next
      // frame.
      mFollowUp.push_back(at(EDeviceEvent::ButtonUp, button));
      break;
    }
    // No release is queued, so the button stays down until an "up" line: a drag is written as
    // down, move, up.
    case EScriptCommand::Down:
      out.push_back(at(EDeviceEvent::MouseMove));
      out.push_back(at(EDeviceEvent::ButtonDown, 0));
      break;
    case EScriptCommand::Up:
      out.push_back(at(EDeviceEvent::MouseMove));
      out.push_back(at(EDeviceEvent::ButtonUp, 0));
      break;
    case EScriptCommand::Key: {
      SDeviceEvent down = plain(EDeviceEvent::KeyDown);
      down.key = c.number;
      out.push_back(down);
      SDeviceEvent up = plain(EDeviceEvent::KeyUp);
      up.key = c.number;
      // As with a click, the key comes up in the next frame, so a reader that looks once per frame
      // can see it held.
      mFollowUp.push_back(up);
      break;
    }
    case EScriptCommand::Text: {
      SDeviceEvent e = plain(EDeviceEvent::Text);
      e.text = c.text;
      // The whole text travels in one event, in a single frame.
      out.push_back(e);
      break;
    }
    case EScriptCommand::AltEnter: out.push_back(plain(EDeviceEvent::AltEnter)); break;
    case EScriptCommand::Activate: out.push_back(plain(EDeviceEvent::Activate, c.number)); break;
    case EScriptCommand::Minimize: out.push_back(plain(EDeviceEvent::Minimize)); break;
    case EScriptCommand::Restore: out.push_back(plain(EDeviceEvent::Restore)); break;
    case EScriptCommand::Close: out.push_back(plain(EDeviceEvent::Close)); break;
    case EScriptCommand::Screenshot:
      // The picture is saved right here and no event is sent, yet the command still uses up its
      // frame. A failure is logged and the script goes on.
      if (IsHeadless()) {
        QIV_WARN(L"Script line %i: the headless device takes no screenshots; skipped.", c.line);
      } else if (!SaveScreenshot(ToUtf8(c.text))) {
        QIV_ERROR(L"Script line %i: the screenshot %s could not be saved.", c.line, c.text);
      }
      break;
    // Step deals with waits itself and does not pass them on.
    case EScriptCommand::Wait: break;
  }
}

}  // namespace qivcore
