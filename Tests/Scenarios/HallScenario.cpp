// The bonus chapter's hall for the scenario tests: the way in, the doors, the trace and profile readings.
#include "HallScenario.h"

#include <fmt/format.h>

#include <regex>

#include "Profiles/UserList.h"
#include "qivcore/Strings.h"

namespace hall {
namespace {

std::string JsonText(const std::string& line, size_t at) {
  std::string out;
  for (size_t i = at; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out += line[i];
  }
  return out;
}

// The door names in the order of the hall's records (the first record is its background).
std::vector<std::string> DoorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const std::string text = ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/Back_Hall.xml");
    const std::regex door("NameModel=\"S_Door_([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), door); it != std::sregex_iterator(); ++it) {
      out.push_back((*it)[1]);
    }
    return out;
  }();
  return names;
}

}  // namespace

std::vector<SEvent> Events(const SScenarioResult& r) {
  std::vector<SEvent> out;
  for (const std::string& line : r.mTrace) {
    SEvent base;
    base.mFrame = std::stoi(line.substr(line.find("\"frame\":") + 8));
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

int FrameOf(const std::vector<SEvent>& events, const std::string& type, const std::string& name, int from) {
  for (const SEvent& e : events) {
    if (e.mFrame >= from && e.mType == type && (name.empty() || e.mName == name)) return e.mFrame;
  }
  return -1;
}

int Count(const std::vector<SEvent>& events, const std::string& type, const std::string& name) {
  int n = 0;
  for (const SEvent& e : events) n += e.mType == type && e.mName == name ? 1 : 0;
  return n;
}

std::vector<std::string> Meshes(const std::string& frame) {
  std::vector<std::string> out;
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"";
  for (size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + 1)) {
    out.push_back(JsonText(frame, at + key.size()));
  }
  return out;
}

bool Drawn(const std::string& frame, const std::string& mesh) {
  return frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"") != std::string::npos;
}

bool MeshCentre(const std::string& frame, const std::string& mesh, double& x, double& y) {
  const size_t at = frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return false;
  const size_t rect = frame.find("\"rect\":[", at);
  if (rect == std::string::npos) return false;
  double v[4] = {};
  if (std::sscanf(frame.c_str() + rect + 8, "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  x = (v[0] + v[2]) / 2;
  y = (v[1] + v[3]) / 2;
  return true;
}

std::string Door(const std::string& back) {
  // The doors stand in rows of eight from the top left (tools/demo/bonus_hall.py places them so); the exit
  // is the last record, in the bottom right corner.
  const std::vector<std::string> names = DoorNames();
  if (back == "exit") return "click 440 -190\n";
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == back) return fmt::format("click {} {}\n", -420 + 120 * static_cast<int>(i % 8), 310 - 72 * static_cast<int>(i / 8));
  }
  ADD_FAILURE() << "the hall has no door to " << back;
  return "";
}

std::string ToScene(const std::string& back) {
  return "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n" + Door(back) + "wait 74\n";
}

SScenarioResult Play(const std::string& script, const std::string& home) {
  SScenario s;
  s.mScript = script;
  s.mDataHome = home;
  // A few seconds on a plain build; the skip's minute of play takes long under the sanitizers.
  s.mTimeoutSeconds = 280;
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

SUserInfo Profile(const SScenarioResult& r) {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  SUserInfo user;
  EXPECT_GE(list.Find(L"Player 1", user), 0);
  return user;
}

std::string Problems(const SScenarioResult& r) {
  std::string out;
  const std::string& log = r.mLog;
  for (const char* kind : {"<tr class=\"error\">", "<tr class=\"warning\">"}) {
    for (size_t at = log.find(kind); at != std::string::npos; at = log.find(kind, at + 1)) {
      out += log.substr(at, log.find("</tr>", at) - at) + "\n";
    }
  }
  return out;
}

}  // namespace hall
