// Reading a scenario run the way the road's checks need it: the trace's events in order, what one frame drew
// (meshes by name and model file, texts), and the profiles of the run's save folder as the game reads them.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Profiles/UserList.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace road {

// One event of the trace.
struct SEvent {
  int mFrame = 0;
  double mTime = 0;
  std::string mType, mName;
};

// A JSON string of a trace line from `at` (just after its opening quote), unescaped.
inline std::string JsonText(const std::string& line, size_t at) {
  std::string out;
  for (size_t i = at; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      out += line[i] == 'n' ? '\n' : line[i];
      continue;
    }
    out += line[i];
  }
  return out;
}

inline std::vector<SEvent> Events(const SScenarioResult& r) {
  std::vector<SEvent> out;
  for (const std::string& line : r.mTrace) {
    SEvent base;
    base.mFrame = std::stoi(line.substr(line.find("\"frame\":") + 8));
    base.mTime = std::stod(line.substr(line.find("\"time\":") + 7));
    for (size_t at = line.find("{\"type\":\""); at != std::string::npos; at = line.find("{\"type\":\"", at + 1)) {
      SEvent e = base;
      e.mType = JsonText(line, at + 9);
      const size_t name = line.find("\"name\":\"", at);
      if (name != std::string::npos) e.mName = JsonText(line, name + 8);
      out.push_back(e);
    }
  }
  return out;
}

inline std::vector<std::string> Names(const std::vector<SEvent>& events, const std::string& type) {
  std::vector<std::string> out;
  for (const SEvent& e : events)
    if (e.mType == type) out.push_back(e.mName);
  return out;
}

// The first event of that type (and name, when given) at or after a frame; null when there is none.
inline const SEvent* First(const std::vector<SEvent>& events, const std::string& type, const std::string& name = {},
                           int from = 0) {
  for (const SEvent& e : events)
    if (e.mFrame >= from && e.mType == type && (name.empty() || e.mName == name)) return &e;
  return nullptr;
}

inline const std::string& FrameLine(const SScenarioResult& r, int frame) {
  static const std::string kNone;
  return frame >= 0 && frame < static_cast<int>(r.mTrace.size()) ? r.mTrace[frame] : kNone;
}

// Whether a frame drew the mesh `name` (of a model file containing `file`, when given).
inline bool Drew(const SScenarioResult& r, int frame, const std::string& name, const std::string& file = {}) {
  const std::string& line = FrameLine(r, frame);
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + name + "\",\"file\":\"";
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1))
    if (file.empty() || JsonText(line, at + key.size()).find(file) != std::string::npos) return true;
  return false;
}

// Whether a frame drew an item of that kind ("particles", "form", ...) and name.
inline bool DrewKind(const SScenarioResult& r, int frame, const std::string& kind, const std::string& name) {
  return FrameLine(r, frame).find("{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\"") != std::string::npos;
}

inline bool Wrote(const SScenarioResult& r, int frame, const std::string& text) {
  return FrameLine(r, frame).find("{\"text\":\"" + text + "\"") != std::string::npos;
}

// Whether a frame drew a text that begins with `start` (a long text is wrapped onto lines).
inline bool WroteStarting(const SScenarioResult& r, int frame, const std::string& start) {
  return FrameLine(r, frame).find("{\"text\":\"" + start) != std::string::npos;
}

// A profile of the run's save folder read as the game reads it; false when the list does not hold it.
inline bool ReadProfile(const SScenarioResult& r, const std::wstring& name, SUserInfo& user) {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  return list.Find(name.c_str(), user) >= 0;
}

inline SUserInfo Profile(const SScenarioResult& r, const std::wstring& name) {
  SUserInfo user;
  EXPECT_TRUE(ReadProfile(r, name, user)) << qivcore::ToUtf8(name);
  return user;
}

// Runs the scenario and keeps every version of a player's profile file that the run wrote, in order, each
// read as the game reads it.
inline SScenarioResult RunKeepingProfiles(const SScenario& s, const std::string& player,
                                          std::vector<SUserInfo>& versions) {
  SScenarioResult r;
  const int pid = StartScenario(s, r);
  if (pid <= 0) return r;
  std::vector<std::string> files;
  std::atomic<bool> done{false};
  std::thread watch([&] {
    const std::string path = r.mSaveFolder + "/Users/" + player + ".dat";
    while (!done) {
      const std::string bytes = ReadFileText(path);
      if (!bytes.empty() && (files.empty() || files.back() != bytes)) files.push_back(bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  WaitScenario(pid, s, r);
  done = true;
  watch.join();
  for (const std::string& bytes : files) {
    const std::string folder = MakeTempFolder("profile_version");
    std::filesystem::create_directories(folder + "/Users");
    WriteFileText(folder + "/Users/" + player + ".dat", bytes);
    CUserList list(qivcore::FromUtf8(folder));
    list.Load();
    SUserInfo user;
    if (list.Find(qivcore::FromUtf8(player).c_str(), user) >= 0) versions.push_back(user);
  }
  return r;
}

// A headless run of a script with a data home (and a game folder, when given), with its trace, which must end
// by itself.
inline SScenarioResult Play(const std::string& home, const std::string& script, const std::string& workDir = {}) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = home;
  s.mScript = script;
  s.mWorkDir = workDir;
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  return r;
}

}  // namespace road
