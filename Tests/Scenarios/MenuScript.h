// What the menu scenarios share: a script laid out on absolute frames, the game states and trace lines of a
// run, save folders with fixture players, and the frames of loading, the start screen, the intro and the
// forms' animations.
#pragma once
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RoadScript.h"
#include "ScenarioRunner.h"

// The fuzz corpus, whose profile files the fixtures start from.
inline const std::string kCorpus = (std::filesystem::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();

inline constexpr int kFade = 60;  // the start screen fades for one second

// A script of commands placed on absolute frames.
class CTimeline {
public:
  void At(int frame, const std::string& command) { mCommands.emplace_back(frame, command); }
  // The commands of a road script placed from `frame` on; the frame at which it ends.
  int From(int frame, const road::CScript& script) {
    std::istringstream lines(script.Text());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("wait ", 0) == 0) frame += std::stoi(line.substr(5));
      else At(frame++, line);
    }
    return frame;
  }
  std::string Script(int endFrame) const {
    std::string out;
    int now = 0;
    for (const auto& [frame, command] : mCommands) {
      if (frame > now) out += "wait " + std::to_string(frame - now) + "\n";
      now = std::max(now, frame) + 1;
      out += command + "\n";
    }
    if (endFrame > now) out += "wait " + std::to_string(endFrame - now) + "\n";
    return out + "close\n";
  }

private:
  std::vector<std::pair<int, std::string>> mCommands;
};

// The game states entered, with their frames (the trace's "game_state" events).
inline std::vector<std::pair<int, int>> States(const SScenarioResult& r) {
  std::vector<std::pair<int, int>> out;
  const std::string key = "\"game_state\",\"name\":\"";
  for (size_t frame = 0; frame < r.mTrace.size(); ++frame) {
    const std::string& line = r.mTrace[frame];
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1))
      out.emplace_back(static_cast<int>(frame), std::stoi(line.substr(at + key.size())));
  }
  return out;
}

inline int FirstFrameOfState(const SScenarioResult& r, int state, int from = 0) {
  for (const auto& [frame, s] : States(r))
    if (s == state && frame >= from) return frame;
  return -1;
}

inline int FirstFrameWith(const SScenarioResult& r, const std::string& needle, int from = 0) {
  for (size_t frame = static_cast<size_t>(std::max(from, 0)); frame < r.mTrace.size(); ++frame)
    if (r.mTrace[frame].find(needle) != std::string::npos) return static_cast<int>(frame);
  return -1;
}

inline std::string Users(const SScenario& s) { return s.mDataHome + "/BrenvikEntertainment/Users"; }
inline std::string GameIni(const SScenarioResult& r) { return ReadFileText(r.mSaveFolder + "/game.ini"); }

// A new player's profile file of the corpus with another name (the name field: 260 UTF-16 units after the
// version).
inline std::string ProfileNamed(const std::string& name) {
  std::string data = ReadFileText(kCorpus + "/profile/empty.dat");
  for (size_t i = 0; i < 520; ++i) data[4 + i] = 0;
  for (size_t i = 0; i < name.size(); ++i) data[4 + 2 * i] = name[i];
  return data;
}

inline SScenario WithPlayers(const std::vector<std::string>& names, const std::string& current) {
  SScenario s;
  s.mDataHome = MakeTempFolder("menus");
  std::filesystem::create_directories(Users(s));
  for (const std::string& name : names) WriteFileText(Users(s) + "/" + name + ".dat", ProfileNamed(name));
  if (!current.empty()) WriteFileText(s.mDataHome + "/BrenvikEntertainment/game.ini", "[Game]\nPlayerName = " + current + "\n");
  return s;
}

// The frame at which loading hands over to the main menu's start screen, for this save folder's contents.
inline int LoadedFrame(const SScenario& base) {
  SScenario probe = base;
  probe.mHeadless = true;
  probe.mWrapper.clear();
  probe.mDataHome = MakeTempFolder("menus-probe");
  std::filesystem::copy(base.mDataHome, probe.mDataHome, std::filesystem::copy_options::recursive);
  probe.mScript = "wait 900\nclose\n";
  probe.mTrace = true;
  const SScenarioResult r = RunScenario(probe);
  return FirstFrameOfState(r, 16);
}

// The last "volumes" event of the trace up to a frame ("sound=S music=M effect=E" in hundredths).
inline std::string VolumesAt(const SScenarioResult& r, int upTo) {
  std::string last;
  const std::string key = "\"volumes\",\"name\":\"\",\"detail\":\"";
  for (int frame = 0; frame <= upTo && frame < static_cast<int>(r.mTrace.size()); ++frame) {
    const std::string& line = r.mTrace[frame];
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1))
      last = line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size());
  }
  return last;
}

// The menu with a player, past its intro: the frame from which its buttons take clicks.
inline int SkipIntro(CTimeline& t, int loaded) {
  t.At(loaded + 40, "click 0 0");
  t.At(loaded + 40 + kFade + 10, "click 0 0");
  return loaded + 40 + kFade + 10 + 60;
}

// The frame from which the menu of a save folder with a player takes clicks, its intro skipped; -1 when
// loading did not end.
inline int MenuOpen(const SScenario& s, CTimeline& t) {
  const int loaded = LoadedFrame(s);
  return loaded > 0 ? SkipIntro(t, loaded) : -1;
}

// The intro and its start screen: frames after the click that starts it.
inline constexpr int kMenuReady = kFade + 666 + 10;        // the scene runs from L - 3 = 11.1 s
inline constexpr int kPanelIn = kFade + 966 + 20;          // the panel has slid in at L + 2 = 16.1 s
inline constexpr int kFormOpen = 45;                       // a form opens in about 0.63 s
inline constexpr int kFormClosed = 35;                     // and closes in about 0.45 s
