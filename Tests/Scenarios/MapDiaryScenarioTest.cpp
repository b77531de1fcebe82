// The travel map and the diary through the real program on the headless device. The player "Player 1" comes
// back to the demo lake with the lantern found (so the lake waits for nothing), the map enabled, three
// locations known and three diary pages; the keys 1 and P resume the game (see StoryScenarioTest). Every
// place clicked is read from the demo game's models.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Profiles/UserList.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kModels = fs::path(QIV_GAME_DIR) / "Data" / "Models";
// Loading ends before frame 400; the resumed lake is on screen and its fade done by frame 560.
const char* const kResume = "wait 400\nkey 1\nwait 2\nkey p\nwait 160\n";

struct SPoint {
  double x = 0, z = 0;
};

// The centre of a model (node) of a demo model file in scene units: its placement plus its mesh's bounds.
SPoint Centre(const std::string& file, const std::string& node) {
  std::ifstream in(kModels / file);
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

std::string Click(const SPoint& p) {
  return "move " + std::to_string(p.x) + " " + std::to_string(p.z) + "\nwait 2\nclick " + std::to_string(p.x) +
         " " + std::to_string(p.z) + "\n";
}

// The panel is open while the cursor rests on it; then its map or diary button can be clicked.
std::string PanelClick(const std::string& model) {
  const SPoint p = Centre("Zelqua_GP.qivm", model);
  return "move " + std::to_string(p.x) + " -370\nwait 40\n" + Click(p);
}

// The returning player's profile, written into the run's save folder.
void WriteProfile(const std::string& home, int page) {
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
  u.mPage = page;
  CUserList list(qivcore::FromUtf8(home + "/BrenvikEntertainment"));
  ASSERT_TRUE(list.Store(u));
}

SUserInfo ReadProfile(const SScenarioResult& r) {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  SUserInfo user;
  EXPECT_GE(list.Find(L"Player 1", user), 0);
  return user;
}

SScenarioResult Resume(int page, const std::string& script) {
  SScenario s;
  s.mDataHome = MakeTempFolder("map_diary");
  // A 4:3 screen: the panel's sides stay where its models put them.
  s.mEnv["QIV_DESKTOP"] = "1024x768";
  WriteProfile(s.mDataHome, page);
  s.mScript = std::string(kResume) + script + "close\n";
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

// The frames in which an event of that type and name happened.
std::vector<int> EventFrames(const SScenarioResult& r, const std::string& type, const std::string& name) {
  std::vector<int> out;
  const std::string key = "{\"type\":\"" + type + "\",\"name\":\"" + name + "\"";
  for (size_t i = 0; i < r.mTrace.size(); ++i) {
    if (r.mTrace[i].find(key) != std::string::npos) out.push_back(static_cast<int>(i));
  }
  return out;
}

bool Draws(const std::string& frame, const std::string& mesh) {
  return frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"") != std::string::npos;
}

// A text drawn in the frame that begins with `start`.
bool Shows(const std::string& frame, const std::string& start) {
  return frame.find("{\"text\":\"" + start) != std::string::npos;
}

TEST(MapScenario, TheMapOpensFromThePanelAndTravelsToTheGateAfterItsFade) {
  const SScenarioResult r = Resume(1, PanelClick("b_map") + "wait 60\n" +
                                       Click(Centre("Zelquax_map.QIVT", "map_gate_T")) + "wait 120\n");
  const std::vector<int> open = EventFrames(r, "episod_mode", "map_open");
  const std::vector<int> shown = EventFrames(r, "episod_mode", "map");
  const std::vector<int> closing = EventFrames(r, "episod_mode", "map_close");
  ASSERT_EQ(open.size(), 1u) << r.mLog;
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(closing.size(), 1u);
  // A quarter of a second to open; then the locations are drawn, the lake with the feet of the player.
  EXPECT_NEAR(shown[0] - open[0], 15, 2);
  const std::string& map = r.mTrace[static_cast<size_t>(shown[0]) + 5];
  for (const char* mesh : {"S_Back", "map_lake", "map_gate", "map_shed", "map_lake_nogiBack"}) {
    EXPECT_TRUE(Draws(map, mesh)) << mesh;
  }
  EXPECT_FALSE(Draws(map, "map_night"));  // the bonus chapter's location
  EXPECT_FALSE(Draws(map, "boat"));       // the paused lake is not drawn under the open map
  EXPECT_EQ(EventFrames(r, "sound_start", "I_Perehod_na_kartu").size(), 1u);
  EXPECT_EQ(EventFrames(r, "sound_start", "I_Perehod_na_bek").size(), 1u);
  // The travel action runs once the half-second closing fade has ended: the lake fades out, the gate in.
  const std::vector<int> fadeOut = EventFrames(r, "episod_mode", "back_fade_out");
  ASSERT_FALSE(fadeOut.empty());
  EXPECT_NEAR(fadeOut.back() - closing[0], 30, 3);
  EXPECT_EQ(ReadProfile(r).mEpisodeState.mBackName, L"Back_Gate.xml");
  EXPECT_EQ(ReadProfile(r).mMapLevel, L"Back_Gate");
  EXPECT_EQ(ReadProfile(r).mMapOpened, 1);
}

// The right edge (pixels) of a drawn text that begins with `start`; -1 when it is not drawn.
double TextRight(const std::string& frame, const std::string& start) {
  const size_t at = frame.find("{\"text\":\"" + start);
  if (at == std::string::npos) return -1;
  size_t p = frame.find("\"rect\":[", at) + 8;
  for (int i = 0; i < 2; ++i) p = frame.find(',', p) + 1;
  return std::stod(frame.substr(p));
}

TEST(MapScenario, NamesTheLocationUnderTheCursorAndAClickOnTheCurrentOneOnlyCloses) {
  const SPoint shed = Centre("Zelquax_map.QIVT", "map_shed_T");
  const SScenarioResult r =
      Resume(1, PanelClick("b_map") + "wait 40\nmove " + std::to_string(shed.x) + " " + std::to_string(shed.z) +
                 "\nwait 30\n" + Click(Centre("Zelquax_map.QIVT", "map_lake_T")) + "wait 60\n");
  const std::vector<int> shown = EventFrames(r, "episod_mode", "map");
  ASSERT_EQ(shown.size(), 1u) << r.mLog;
  // The shed lies near the right edge: its name plate is moved to end 12 units inside the screen (on the
  // 1024-pixel screen one unit is a pixel).
  double right = -1;
  for (size_t i = static_cast<size_t>(shown[0]); i < r.mTrace.size() && right < 0; ++i) {
    right = TextRight(r.mTrace[i], "The old shed by the lake");
  }
  EXPECT_GT(right, 980);
  EXPECT_LE(right, 1013);
  EXPECT_EQ(EventFrames(r, "episod_mode", "map_close").size(), 1u);
  EXPECT_TRUE(EventFrames(r, "sound_start", "I_Perehod_na_bek").empty());
  EXPECT_TRUE(EventFrames(r, "episod_mode", "back_fade_out").empty());
  EXPECT_EQ(ReadProfile(r).mEpisodeState.mBackName, L"Back_Lake.xml");
}

TEST(DiaryScenario, OpensOnTheSavedSpreadTurnsBackAndKeepsThePage) {
  // Saved on spread 7 of three: the diary opens on the last one, turning back shows spread 2.
  const SPoint left = Centre("Zelquax_dnevnik.QIVM", "dn_left");
  const SScenarioResult r = Resume(7, PanelClick("b_dnevnik") + "wait 80\n" + Click(left) + "wait 20\n" +
                                       Click(Centre("Zelquax_dnevnik.QIVM", "dn_close")) + "wait 90\n");
  const std::vector<int> open = EventFrames(r, "episod_mode", "dnevnik_open");
  const std::vector<int> shown = EventFrames(r, "episod_mode", "dnevnik");
  const std::vector<int> closing = EventFrames(r, "episod_mode", "dnevnik_close");
  ASSERT_EQ(open.size(), 1u) << r.mLog;
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_NEAR(shown[0] - open[0], 60, 2);  // one second to open
  const std::string& last = r.mTrace[static_cast<size_t>(shown[0]) + 2];
  EXPECT_TRUE(Shows(last, "Something of mine")) << last;
  EXPECT_TRUE(Shows(last, "5\""));
  EXPECT_TRUE(Draws(last, "dn_right_dis"));  // the last spread: nothing further
  const std::string& turned = r.mTrace[static_cast<size_t>(closing[0]) - 2];
  EXPECT_TRUE(Shows(turned, "Three lamps guard")) << turned;
  EXPECT_FALSE(Shows(turned, "Something of mine"));
  // Closing takes a second; the scene then goes on.
  const std::vector<int> back = EventFrames(r, "episod_mode", "back");
  ASSERT_FALSE(back.empty());
  EXPECT_NEAR(back.back() - closing[0], 61, 3);
  EXPECT_EQ(EventFrames(r, "sound_start", "I_Zakrytie_dnevnika").size(), 1u);
  EXPECT_EQ(ReadProfile(r).mPage, 2);
}

}  // namespace
