// The travel map and the diary through the real program on the headless device: the returning player of
// PanelScenarioUtil.h on the demo lake opens them from the panel. Every place clicked is read from the demo
// game's models.
#include "PanelScenarioUtil.h"

namespace {

using namespace panelscenario;

SUserInfo OnSpread(int page) {
  SUserInfo u = LakeProfile();
  u.mPage = page;
  return u;
}

TEST(MapScenario, TheMapOpensFromThePanelAndTravelsToTheGateAfterItsFade) {
  const SScenarioResult r = Resume(LakeProfile(), PanelClick("b_map") + "wait 60\n" +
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

TEST(MapScenario, EveryPlaceAndTheGhostsCounterLieInsideTheParchment) {
  const SScenarioResult r = Resume(LakeProfile(), PanelClick("b_map") + "wait 60\n");
  const std::vector<int> shown = EventFrames(r, "episod_mode", "map");
  ASSERT_EQ(shown.size(), 1u) << r.mLog;
  const std::string& map = r.mTrace[static_cast<size_t>(shown[0]) + 5];
  const std::vector<double> parchment = MeshRect(map, "S_Back");
  ASSERT_EQ(parchment.size(), 4u);
  for (const char* mesh : {"map_lake", "map_gate", "map_shed", "Counter"}) {
    const std::vector<double> box = MeshRect(map, mesh);
    ASSERT_EQ(box.size(), 4u) << mesh;
    EXPECT_GE(box[0], parchment[0]) << mesh;
    EXPECT_GE(box[1], parchment[1]) << mesh;
    EXPECT_LE(box[2], parchment[2]) << mesh;
    EXPECT_LE(box[3], parchment[3]) << mesh;
  }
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
      Resume(LakeProfile(), PanelClick("b_map") + "wait 40\nmove " + std::to_string(shed.x) + " " + std::to_string(shed.z) +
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
  const SScenarioResult r = Resume(OnSpread(7), PanelClick("b_dnevnik") + "wait 80\n" + Click(left) + "wait 20\n" +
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
  // The open diary holds the panel closed though the cursor still rests on its diary button.
  ASSERT_EQ(MeshRect(last, "gp_verh").size(), 4u);
  EXPECT_NEAR(MeshRect(last, "gp_verh")[1], 384 + 281 + 83, 1.0);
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

TEST(DiaryScenario, TheMapButtonInTheOpenDiaryClosesItAndOpensTheMap) {
  const SPoint map = Centre("Zelqua_GP.qivm", "b_map");
  const SScenarioResult r = Resume(LakeProfile(), PanelClick("b_dnevnik") + "wait 80\n" + Click(map) + "wait 120\n");
  const std::vector<int> closing = EventFrames(r, "episod_mode", "dnevnik_close");
  const std::vector<int> open = EventFrames(r, "episod_mode", "map_open");
  ASSERT_EQ(closing.size(), 1u) << r.mLog;
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NEAR(open[0] - closing[0], 61, 3);  // the diary's second of fading out first
  EXPECT_EQ(EventFrames(r, "episod_mode", "map").size(), 1u);
  EXPECT_EQ(EventFrames(r, "episod_mode", "back").size(), 1u);  // the scene does not come back in between
}

// The picture a mesh drawn in the frame was drawn with: the trace names it only when it was there; "-" when
// the mesh is not drawn.
std::string TextureOf(const std::string& frame, const std::string& mesh) {
  const size_t at = frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return "-";
  const size_t key = frame.find("\"texture\":\"", at);
  if (key == std::string::npos || key > frame.find('}', at)) return "";
  const size_t from = key + 11;
  return frame.substr(from, frame.find('"', from) - from);
}

TEST(MapDiaryScenario, BothShowTheirPicturesAgainWhenOpenedASecondTime) {
  // Each lets its pictures go at the end of its closing fade; the next opening draws them again. The diary
  // is first kept open past the five seconds after which its glints show (at once on a later opening).
  const SPoint lake = Centre("Zelquax_map.QIVT", "map_lake_T");
  const SPoint close = Centre("Zelquax_dnevnik.QIVM", "dn_close");
  const std::string map = PanelClick("b_map") + "wait 40\n" + Click(lake) + "wait 60\n";
  const std::string diary = PanelClick("b_dnevnik") + "wait 330\n" + Click(close) + "wait 90\n";
  const std::string diaryAgain = PanelClick("b_dnevnik") + "wait 80\n" + Click(close) + "wait 90\n";
  const SScenarioResult r = Resume(LakeProfile(), map + map + diary + diaryAgain);
  const std::vector<int> mapShown = EventFrames(r, "episod_mode", "map");
  const std::vector<int> diaryShown = EventFrames(r, "episod_mode", "dnevnik");
  ASSERT_EQ(mapShown.size(), 2u) << r.mLog;
  ASSERT_EQ(diaryShown.size(), 2u) << r.mLog;
  for (int shown : mapShown) {
    const std::string& frame = r.mTrace[static_cast<size_t>(shown) + 5];
    EXPECT_EQ(TextureOf(frame, "S_Back"), "map_parchment.png") << "map shown at frame " << shown;
    for (const std::string place : {"lake", "gate", "shed"})  // each place's mark with its name
      EXPECT_EQ(TextureOf(frame, "map_" + place), "map_place_" + place + ".png") << place << " at frame " << shown;
  }
  const std::vector<int> closed = EventFrames(r, "episod_mode", "dnevnik_close");
  ASSERT_EQ(closed.size(), 2u);
  for (int frame : {closed[0] - 2, diaryShown[1] + 2}) {
    EXPECT_EQ(TextureOf(r.mTrace[static_cast<size_t>(frame)], "dn_blick01"), "dnevnik_glint.png") << "frame " << frame;
  }
}

}  // namespace
