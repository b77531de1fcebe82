// What the panel, map and diary scenarios share: a returning player's profile written into the run's save
// folder (the demo lake, the lantern found so the lake waits for nothing, the map enabled, three places and
// three diary pages; each test changes what it needs), places read from the demo game's models, and reading
// the trace. The keys 1 and P resume the game (see StoryScenarioTest); the screen is 4:3 with one pixel a
// unit, so the panel's sides stay where its models put them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Profiles/UserList.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace panelscenario {

namespace fs = std::filesystem;

inline const fs::path kModels = fs::path(QIV_GAME_DIR) / "Data" / "Models";
// Loading ends before frame 400; the resumed scene is on screen and its fade done by frame 560.
inline const char* const kResume = "wait 400\nkey 1\nwait 2\nkey p\nwait 160\n";

struct SPoint {
  double x = 0, z = 0;
};

// The centre of a model (node) of a demo model file in scene units: its placement plus its mesh's bounds.
inline SPoint Centre(const fs::path& file, const std::string& node) {
  std::ifstream in(file.is_absolute() ? file : kModels / file);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  for (const auto& n : doc.value("nodes", nlohmann::json::array())) {
    if (n.value("name", "") != node) continue;
    const auto t = n.value("translation", std::vector<double>{0, 0, 0});
    const auto& acc = doc["accessors"][doc["meshes"][n["mesh"].get<int>()]["primitives"][0]["attributes"]["POSITION"]
                                           .get<int>()];
    return {t[0] + (acc["min"][0].get<double>() + acc["max"][0].get<double>()) / 2,
            t[2] + (acc["min"][2].get<double>() + acc["max"][2].get<double>()) / 2};
  }
  ADD_FAILURE() << node << " not in " << file;
  return {};
}

inline std::string At(const SPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.z); }

inline std::string Click(const SPoint& p) { return "move " + At(p) + "\nwait 2\nclick " + At(p) + "\n"; }

// The panel opens while the cursor rests on its bottom strip; then a button of it can be clicked.
inline std::string PanelClick(const std::string& model) {
  const SPoint p = Centre("Zelqua_GP.qivm", model);
  return "move " + std::to_string(p.x) + " -370\nwait 40\n" + Click(p);
}

// The returning player on the demo lake.
inline SUserInfo LakeProfile() {
  SUserInfo u;
  u.mName = L"Player 1";
  u.ResetProgress();
  u.mGamePart = 1;
  u.mTutorial = 0;
  u.mStepName = L"Step_003";
  u.mEpisodeName = L"Chapter1";
  SEpisodeState& e = u.mEpisodeState;
  e.mName = L"Chapter1";
  e.mBackName = L"Back_Lake.xml";
  e.mEnd = 2;
  for (const wchar_t* back : {L"Back_Lake.xml", L"Back_Gate.xml", L"Back_Shed_Hog.xml"}) e.mBackCounters[back] = {};
  e.mBackCounters[L"Back_Lake.xml"].mRegionEnd[L"Back_Lake_reg_1.xml"] = 0;
  for (const wchar_t* task : {L"started", L"gate", L"shed"}) e.PutSadanie(L"push", SSadanieInfo{task, 1, L""});
  u.mMapEnabled = 1;
  u.mMapLevels = {L"Back_Lake", L"Back_Gate", L"Back_Shed_Hog"};
  u.mMapLevel = L"Back_Lake";
  u.mPages = {L"page_lake", L"page_gate", L"page_shed"};
  u.mPage = 1;
  return u;
}

inline SUserInfo ReadProfile(const SScenarioResult& r, const wchar_t* name = L"Player 1") {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  SUserInfo user;
  EXPECT_GE(list.Find(name, user), 0) << qivcore::ToUtf8(name);
  return user;
}

// Resumes the profile's game and plays the script after it; the run's result.
inline SScenarioResult Resume(const SUserInfo& profile, const std::string& script) {
  SScenario s;
  s.mDataHome = MakeTempFolder("panel_resume");
  s.mTestKeys = true;
  s.mTrace = true;  // the panel's, map's and diary's scenarios read what was drawn
  s.mEnv["QIV_DESKTOP"] = "1024x768";
  {
    CUserList list(qivcore::FromUtf8(s.mDataHome + "/BrenvikEntertainment"));
    EXPECT_TRUE(list.Store(profile));
  }
  s.mScript = std::string(kResume) + script + "close\n";
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

// The frames in which an event of that type and name happened.
inline std::vector<int> EventFrames(const SScenarioResult& r, const std::string& type, const std::string& name) {
  std::vector<int> out;
  const std::string key = "{\"type\":\"" + type + "\",\"name\":\"" + name + "\"";
  for (size_t i = 0; i < r.mTrace.size(); ++i) {
    if (r.mTrace[i].find(key) != std::string::npos) out.push_back(static_cast<int>(i));
  }
  return out;
}

inline bool Draws(const std::string& frame, const std::string& mesh) {
  return frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"") != std::string::npos;
}

// The rectangle (pixels: left, top, right, bottom) of a mesh drawn in the frame; empty when not drawn.
inline std::vector<double> MeshRect(const std::string& frame, const std::string& mesh) {
  const size_t at = frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return {};
  size_t p = frame.find("\"rect\":[", at) + 8;
  std::vector<double> out;
  for (int i = 0; i < 4; ++i) {
    out.push_back(std::stod(frame.substr(p)));
    p = frame.find(',', p) + 1;
  }
  return out;
}

// A text drawn in the frame that begins with `start`.
inline bool Shows(const std::string& frame, const std::string& start) {
  return frame.find("{\"text\":\"" + start) != std::string::npos;
}

}  // namespace panelscenario
