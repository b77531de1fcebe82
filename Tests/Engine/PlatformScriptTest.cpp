// The scripted player: its line format, key names, the scene-to-pixel fallback and the frame-by-frame play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qivcore/Hooks.h"
#include "qivcore/ScriptPlayer.h"

using namespace qivcore;

// Checks the scripted player layer by layer: tables drive line parsing, key names and
// scene-to-pixel mapping, then CScriptPlayer is stepped frame by frame and the device events it
// hands out are compared. A parsed line becomes a command with a number, a scene position or a
// text, and the player turns the position into pixels of the back buffer size given to Step. The
// scene-to-screen hook outlives a test, so tests that rely on the fallback mapping clear it first
// and the one that installs a hook clears it again.
TEST(PlatformScript, ParsesEveryCommandAndRejectsBadLines) {
  struct SCase {
    const char* line;
    EScriptParse result;
    EScriptCommand command;
    int number;
    float x, z;
    const wchar_t* text;
  };
  // Keywords ignore case, and leading blanks, tabs and a trailing carriage return are tolerated. A
  // # starts a comment only at the beginning of a line or after white space: "Player #2" is cut to
  // "Player", "No#2" stays whole, and "wait 30#settle" fails because the # belongs to the number's
  // word.
  const SCase cases[] = {
      {"", EScriptParse::Blank, {}, 0, 0, 0, L""},
      {"   # a comment", EScriptParse::Blank, {}, 0, 0, 0, L""},
      {"wait 30", EScriptParse::Command, EScriptCommand::Wait, 30, 0, 0, L""},
      {"  WAIT\t5\r", EScriptParse::Command, EScriptCommand::Wait, 5, 0, 0, L""},
      {"move -640 480", EScriptParse::Command, EScriptCommand::Move, 0, -640, 480, L""},
      {"click 12.5 -3", EScriptParse::Command, EScriptCommand::Click, 0, 12.5f, -3, L""},
      {"down 1 2", EScriptParse::Command, EScriptCommand::Down, 0, 1, 2, L""},
      {"up 1 2", EScriptParse::Command, EScriptCommand::Up, 0, 1, 2, L""},
      {"rclick 0 0", EScriptParse::Command, EScriptCommand::RClick, 0, 0, 0, L""},
      {"key esc", EScriptParse::Command, EScriptCommand::Key, 27, 0, 0, L""},
      {"key 0x0D", EScriptParse::Command, EScriptCommand::Key, 13, 0, 0, L""},
      {"key f", EScriptParse::Command, EScriptCommand::Key, 'F', 0, 0, L""},
      {"text Hello  world", EScriptParse::Command, EScriptCommand::Text, 0, 0, 0, L"Hello  world"},
      {"text \xc3\xa9t\xc3\xa9", EScriptParse::Command, EScriptCommand::Text, 0, 0, 0, L"\u00e9t\u00e9"},
      {"altenter", EScriptParse::Command, EScriptCommand::AltEnter, 0, 0, 0, L""},
      {"activate 0", EScriptParse::Command, EScriptCommand::Activate, 0, 0, 0, L""},
      {"activate 1", EScriptParse::Command, EScriptCommand::Activate, 1, 0, 0, L""},
      {"minimize", EScriptParse::Command, EScriptCommand::Minimize, 0, 0, 0, L""},
      {"restore", EScriptParse::Command, EScriptCommand::Restore, 0, 0, 0, L""},
      {"close", EScriptParse::Command, EScriptCommand::Close, 0, 0, 0, L""},
      {"screenshot out/shot 1.png", EScriptParse::Command, EScriptCommand::Screenshot, 0, 0, 0, L"out/shot 1.png"},
      // A comment after a command, and a # inside a word, which is not one.
      {"wait 30 # settle", EScriptParse::Command, EScriptCommand::Wait, 30, 0, 0, L""},
      {"click 10 20\t#the door", EScriptParse::Command, EScriptCommand::Click, 0, 10, 20, L""},
      {"#close", EScriptParse::Blank, {}, 0, 0, 0, L""},
      {"text Player #2", EScriptParse::Command, EScriptCommand::Text, 0, 0, 0, L"Player"},
      {"text No#2", EScriptParse::Command, EScriptCommand::Text, 0, 0, 0, L"No#2"},
      {"screenshot /tmp/a#1.png # the lake", EScriptParse::Command, EScriptCommand::Screenshot, 0, 0, 0, L"/tmp/a#1.png"},
      // Bad lines.
      {"jump 1 2", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait -3", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait 2x", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait 99999999999999999999", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"move 10", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"move 10 20 30", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"click ten 20", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"click nan 20", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"click 1e30 0", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"key", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"key banana", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"key 300", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"activate 2", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"text", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"screenshot   ", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"close now", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait 30 settle", EScriptParse::Error, {}, 0, 0, 0, L""},
      {"wait 30#settle", EScriptParse::Error, {}, 0, 0, 0, L""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.line);
    SScriptCommand command;
    std::string error;
    const EScriptParse result = ParseScriptLine(c.line, command, error);
    // A wrong result ends the whole test here, since the fields compared below mean nothing when
    // the line was classified differently.
    ASSERT_EQ(result, c.result);
    if (result == EScriptParse::Error) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    // A blank line yields no command, so the {} in its table row is a filler and is not compared.
    if (result != EScriptParse::Command) continue;
    EXPECT_EQ(command.command, c.command);
    EXPECT_EQ(command.number, c.number);
    EXPECT_FLOAT_EQ(command.x, c.x);
    EXPECT_FLOAT_EQ(command.z, c.z);
    EXPECT_EQ(command.text, c.text);
  }
}

TEST(PlatformScript, NamesKeysAsTheDesktopCodesThem) {
  // The answer 0 means "no such key". One digit is the character on the key, more digits are a
  // code: "7" gives '7' (55) while "27" gives 27. Function keys count up from 0x70, so F12 is 0x70
  // + 11 = 0x7B, and f13 is refused.
  const std::pair<const char*, int> cases[] = {
      {"esc", 0x1B},  {"ESCAPE", 0x1B}, {"enter", 0x0D}, {"space", 0x20}, {"backspace", 0x08}, {"left", 0x25},
      {"f1", 0x70},   {"F12", 0x7B},    {"f13", 0},      {"a", 'A'},      {"7", '7'},          {"27", 27},
      {"0x41", 0x41}, {"0x", 0},        {"-5", 0},       {"", 0},         {"?", 0},
  };
  for (const auto& [name, vk] : cases) EXPECT_EQ(ParseKeyName(name), vk) << name;
}

TEST(PlatformScript, MapsSceneUnitsOntoTheBackBufferWithoutARenderer) {
  SetSceneToScreenHook(nullptr);
  struct SCase {
    float x, z;
    int w, h;
    int px, py;
  };
  // The fallback spreads a 1280 x 960 scene, centred on 0 with z upwards, over the back buffer.
  // For {320, -240} on 800 x 600: 400 + 320 * 800 / 1280 = 600 and 300 + 240 * 600 / 960 = 450.
  // The far corner would land on 1024, 768 and is pulled back to the last pixel.
  const SCase cases[] = {
      {0, 0, 1280, 960, 640, 480},       // the scene's centre is the screen's centre
      {-640, 480, 1280, 960, 0, 0},      // top left corner
      {320, -240, 800, 600, 600, 450},   // scaled to a smaller back buffer
      {640, -480, 1024, 768, 1023, 767}, // the far corner stays inside
      {5000, 5000, 1024, 768, 1023, 0},  // off screen is clamped
  };
  for (const SCase& c : cases) {
    // No clamped result can be -1, so an output left unwritten shows up as a failure.
    int px = -1, py = -1;
    SceneToPixel(c.x, c.z, c.w, c.h, px, py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.z;
    EXPECT_EQ(py, c.py) << c.x << "," << c.z;
  }
  // With a render system installed its projection decides.
  SetSceneToScreenHook([](const qivmath::Vec3& p, float& x, float& y) {
    x = p.x + 1;
    y = p.z + 2;
    return true;
  });
  // The fallback would give 650, 460 for this point, so 11, 22 can only come from the hook.
  int px = 0, py = 0;
  SceneToPixel(10, 20, 1280, 960, px, py);
  EXPECT_EQ(px, 11);
  EXPECT_EQ(py, 22);
  // Later tests in the same process would otherwise be mapped by this lambda.
  SetSceneToScreenHook(nullptr);
}

TEST(PlatformScript, PlaysOneCommandAFrameWithClicksAndKeysSpanningTwo) {
  SetSceneToScreenHook(nullptr);
  CScriptPlayer player;
  // LoadText returns the number of bad lines, here 1 for "bogus". Neither that line nor the
  // comment takes a frame during play.
  EXPECT_EQ(player.LoadText("# test\nwait 2\nclick 0 0\nbogus\nkey enter\ntext ab\nclose\n"), 1);
  std::vector<std::vector<SDeviceEvent>> frames;
  // The script fills frames 0 to 7: two waited, two for the click, two for the key, one each for
  // text and close. The remaining steps show what happens after the end.
  for (int i = 0; i < 10; ++i) {
    std::vector<SDeviceEvent> events;
    player.Step(1280, 960, events);
    frames.push_back(events);
  }
  auto kinds = [&](int frame) {
    std::vector<EDeviceEvent> k;
    for (const SDeviceEvent& e : frames[frame]) k.push_back(e.kind);
    return k;
  };
  using E = EDeviceEvent;
  EXPECT_TRUE(kinds(0).empty());
  EXPECT_TRUE(kinds(1).empty());
  // The move comes before the press in the same frame, so the pointer is already in place when the
  // button goes down.
  EXPECT_EQ(kinds(2), (std::vector<E>{E::MouseMove, E::ButtonDown}));
  EXPECT_EQ(frames[2][1].x, 640);
  EXPECT_EQ(frames[2][1].y, 480);
  EXPECT_EQ(kinds(3), (std::vector<E>{E::ButtonUp}));
  EXPECT_EQ(kinds(4), (std::vector<E>{E::KeyDown}));
  EXPECT_EQ(frames[4][0].key, 13);
  EXPECT_EQ(kinds(5), (std::vector<E>{E::KeyUp}));
  EXPECT_EQ(kinds(6), (std::vector<E>{E::Text}));
  EXPECT_EQ(frames[6][0].text, L"ab");
  EXPECT_EQ(kinds(7), (std::vector<E>{E::Close}));
  EXPECT_TRUE(player.IsFinished());
  EXPECT_TRUE(kinds(8).empty());  // after the end the program simply goes on
}

TEST(PlatformScript, ClosesTheWindowOnceWhenItRunsOutWithoutClose) {
  struct SCase {
    const char* script;
    // Counted from 0, the frame of the last Close event expected.
    int closeFrame;  // -1: no close from the player's end
  };
  const SCase cases[] = {
      {"wait 3\n", 3},               // the three frames waited, then the close
      {"click 0 0\n", 2},            // the click's release comes first
      {"", 0},                       // nothing to play: closed at once
      {"wait 2\nclose\n", -1},       // the script's own close is the end
      {"close\nwait 2\n", 3},        // a close ignored along the way is not the end
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.script);
    CScriptPlayer player;
    player.SetCloseAtEnd(true);
    (void)player.LoadText(c.script);
    int closes = 0, lastClose = -1;
    // Twelve frames reach well past the latest expected close at frame 3, so a close repeated on
    // later frames would be counted.
    for (int frame = 0; frame < 12; ++frame) {
      std::vector<SDeviceEvent> events;
      player.Step(1280, 960, events);
      for (const SDeviceEvent& e : events)
        if (e.kind == EDeviceEvent::Close) ++closes, lastClose = frame;
    }
    // Here only the number of closes matters; the frame is not compared.
    if (c.closeFrame < 0) {
      EXPECT_EQ(closes, 1);  // only the script's own
      continue;
    }
    EXPECT_EQ(lastClose, c.closeFrame);
    // A script with its own close followed by more commands gives two: "close, wait 2" closes at
    // frame 0, waits through 1 and 2, and the player adds its own at 3.
    EXPECT_EQ(closes, std::string(c.script).find("close") == std::string::npos ? 1 : 2);
  }
}

TEST(PlatformScript, AScriptThatCannotBeReadDoesNotLoad) {
  CScriptPlayer player;
  EXPECT_FALSE(player.Load("/nonexistent/folder/script.txt"));
  EXPECT_FALSE(player.Load("/"));  // a folder reads as nothing
  // With nothing loaded there is nothing left to play, so a failed load leaves the player
  // finished.
  EXPECT_TRUE(player.IsFinished());
}
