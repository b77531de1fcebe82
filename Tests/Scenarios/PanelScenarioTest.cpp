// The game panel through the real program on the headless device: in the demo lake scene the panel is drawn
// over the scene, slides open when the cursor comes down to it and closes again when the cursor leaves; the
// hint button recharges by the difficulty; the strip shows seven items, scrolls and gives an item to the
// cursor and takes it back; in the shed the word list shows its lines and a found name flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PanelScenarioUtil.h"
#include "RoadScript.h"
#include "ScenarioRunner.h"

namespace {


// The top edge (in pixels, downwards) of a mesh drawn in a frame of the trace; -1 when it is not drawn.
double MeshTop(const std::string& frame, const std::string& name) {
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + name + "\"";
  const size_t at = frame.find(key);
  if (at == std::string::npos) return -1;
  const size_t rect = frame.find("\"rect\":[", at);
  if (rect == std::string::npos) return -1;
  const size_t comma = frame.find(',', rect + 8);
  return std::stod(frame.substr(comma + 1));
}

double MeshBottom(const std::string& frame, const std::string& name) {
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + name + "\"";
  const size_t at = frame.find(key);
  if (at == std::string::npos) return -1;
  size_t p = frame.find("\"rect\":[", at) + 8;
  for (int i = 0; i < 3; ++i) p = frame.find(',', p) + 1;
  return std::stod(frame.substr(p));
}

TEST(PanelScenario, ThePanelIsDrawnOverTheSceneAndSlidesWithTheCursor) {
  road::CScript script;
  road::NewGameByKeys(script);
  const size_t lake = static_cast<size_t>(script.Frame());
  script.Move({0, 300}).Wait(40).Move({0, -370}).Wait(40).Move({0, 300}).Wait(40).Close();
  SScenario s;
  s.mTrace = true;
  s.mScript = script.Text();
  s.mTestKeys = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const size_t away = lake + 36, near = lake + 76, awayAgain = lake + 116;
  ASSERT_GT(r.mTrace.size(), awayAgain);
  const double closed = MeshTop(r.mTrace[away], "gp_verh");
  // Open, the panel bobs while the diary's new page is announced: its highest place.
  double open = MeshTop(r.mTrace[near], "gp_verh");
  for (size_t f = near - 15; f <= near; ++f) open = std::min(open, MeshTop(r.mTrace[f], "gp_verh"));
  const double closedAgain = MeshTop(r.mTrace[awayAgain], "gp_verh");
  ASSERT_GT(closed, 0) << r.mTrace[away];
  EXPECT_GT(MeshTop(r.mTrace[away], "boat"), 0);  // the scene under it
  // Open 83 units higher than closed; the bottom strip is 88 units high.
  const double unit = (MeshBottom(r.mTrace[away], "gp_podlojka_niz") - MeshTop(r.mTrace[away], "gp_podlojka_niz")) / 88;
  EXPECT_NEAR(closed - open, 83.0 * unit, 1.0);
  EXPECT_NEAR(closedAgain, closed, 0.5);
  EXPECT_FALSE(r.LogHas("Load game panel.")) << r.mLog;
  EXPECT_FALSE(r.LogHas("Load hint menu.")) << r.mLog;
}

using namespace panelscenario;

TEST(PanelScenario, TheHintButtonRechargesByTheDifficultyAndChimesOnceWhenReady) {
  struct SCase {
    int difficulty;
    double seconds;
  };
  for (const SCase& c : {SCase{0, 60}, SCase{1, 30}, SCase{2, 60}}) {
    SUserInfo u = LakeProfile();
    u.mDifficulty = c.difficulty;
    u.mHintTimer = 0;
    const SScenarioResult r = Resume(u, "wait " + std::to_string(static_cast<int>(c.seconds * 60) + 300) + "\n");
    const std::vector<int> entered = EventFrames(r, "episod_mode", "back_fade_in");
    const std::vector<int> ready = EventFrames(r, "sound_start", "I_Podskazka_gotova");
    ASSERT_EQ(entered.size(), 1u) << c.difficulty;
    ASSERT_EQ(ready.size(), 1u) << c.difficulty;  // once, though the button stays ready
    EXPECT_NEAR((ready[0] - entered[0]) / 60.0, c.seconds, 1.0) << c.difficulty;
    const std::string& before = r.mTrace[static_cast<size_t>(ready[0]) - 60];
    const std::string& after = r.mTrace[static_cast<size_t>(ready[0]) + 60];
    EXPECT_TRUE(Draws(before, "Alpha_hint")) << c.difficulty;  // the recharge art while it fills
    EXPECT_FALSE(Draws(before, "b_hint")) << c.difficulty;
    EXPECT_FALSE(Draws(after, "Alpha_hint")) << c.difficulty;
    EXPECT_TRUE(Draws(after, "b_hint")) << c.difficulty;
  }
}

// The scene point of a pixel of the 1024 x 768 screen.
SPoint FromPixel(double x, double y) { return {x - 512, 384 - y}; }

SPoint MeshCentre(const std::string& frame, const std::string& mesh) {
  const std::vector<double> r = MeshRect(frame, mesh);
  if (r.size() != 4) return {-1000, -1000};
  return FromPixel((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
}

TEST(PanelScenario, TheStripShowsSevenScrollsBackAndOnAndLendsAnItemToTheCursor) {
  const char* const items[] = {"lamp_oil", "key_iron", "map_piece", "candle_stub", "fish_hook", "bottle", "coin", "oar"};
  SUserInfo u = LakeProfile();
  for (const char* item : items) u.mPredmets.push_back({qivcore::FromUtf8(item), 1});
  const SPoint right = Centre("Zelqua_GP.qivm", "b_right"), left = Centre("Zelqua_GP.qivm", "b_left");
  // The strip opens on its last seven items; scroll back to the first, then on again.
  const std::string open = "move 0 -370\nwait 40\n";
  const SScenarioResult r = Resume(u, open + Click(left) + "wait 40\n" + Click(right) + "wait 40\n");
  const size_t shown = 560 + 40, first = shown + 4 + 40, last = first + 4 + 40;
  ASSERT_GT(r.mTrace.size(), last + 2);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Draws(r.mTrace[shown], items[i]), i > 0) << items[i];
    EXPECT_EQ(Draws(r.mTrace[first], items[i]), i < 7) << items[i];
    EXPECT_EQ(Draws(r.mTrace[last], items[i]), i > 0) << items[i];
  }
  // Seven slots side by side, in the order of the profile.
  double previous = -1000;
  for (int i = 0; i < 7; ++i) {
    const SPoint p = MeshCentre(r.mTrace[first], items[i]);
    EXPECT_GT(p.x, previous + 70) << items[i];
    previous = p.x;
  }

  // The first item to the cursor, carried up into the scene, back to its slot with a right click.
  const SPoint slot = MeshCentre(r.mTrace[first], "lamp_oil");
  const SScenarioResult t = Resume(u, open + Click(left) + "wait 40\n" + Click(slot) +
                                          "wait 10\nmove 0 100\nwait 20\nrclick 0 100\nwait 90\n");
  const size_t taken = first + 4 + 10 + 20;
  ASSERT_GT(t.mTrace.size(), taken + 95);
  const SPoint carried = MeshCentre(t.mTrace[taken], "lamp_oil");
  EXPECT_GT(carried.z, 0);  // at the cursor, far above the strip
  EXPECT_NEAR(carried.x, 0, 80);
  EXPECT_EQ(EventFrames(t, "sound_start", "I_Vzyatie_obekta").size(), 1u);
  // Back in its slot (the panel has closed meanwhile: the slot lies 83 units lower).
  const SPoint home = MeshCentre(t.mTrace[taken + 95], "lamp_oil");
  EXPECT_NEAR(home.x, slot.x, 1.0);
  EXPECT_NEAR(home.z, slot.z - 83, 1.0);
}

// The texts drawn in a frame, in order.
std::vector<std::string> Texts(const std::string& frame) {
  std::vector<std::string> out;
  for (size_t at = frame.find("{\"text\":\""); at != std::string::npos; at = frame.find("{\"text\":\"", at + 1)) {
    const size_t start = at + 9, end = frame.find('"', start);
    out.push_back(frame.substr(start, end - start));
  }
  return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(PanelScenario, TheShedsWordListCountsItsLinesAndAFoundNameFliesLetterByLetter) {
  // A game quit while the shed is searched (the lake and the gate played as the road plays them).
  const SScenarioResult first = [] {
    road::CScript script;
    road::NewGameByKeys(script);
    road::Lake(script, 10);
    road::Gate(script);
    script.Close();
    SScenario s;
    s.mTrace = true;
    s.mDataHome = MakeTempFolder("panel_shed");
    s.mScript = script.Text();
    s.mTestKeys = true;
    return RunScenario(s);
  }();
  SUserInfo u = ReadProfile(first);
  ASSERT_EQ(u.mEpisodeState.mBackName, L"Back_Shed_Hog.xml") << first.mLog;
  ASSERT_TRUE(u.mEpisodeState.DeleteSadanie(L"push", L"shed"));
  u.mTutorial = 0;
  const SPoint bolt = Centre(fs::path(QIV_GAME_DIR) / "Data" / "Level" / "Back_Shed_Hog.qivt", "T_HK_shed_02");
  const SScenarioResult r = Resume(u, "move 0 100\nwait 30\n" + Click(bolt) + "wait 90\n");
  const size_t before = 560 + 30, after = before + 4 + 90;
  ASSERT_GT(r.mTrace.size(), after + 2);
  const std::vector<std::string> list = Texts(r.mTrace[before]);
  for (const char* line : {"Hammer", "Bolt (2)", "Saw", "Chain"}) EXPECT_TRUE(Has(list, line)) << line;
  EXPECT_FALSE(Has(list, "Feather"));  // the sixteenth word waits for a free line
  // The panel stays open over a hidden-object scene although the cursor is far from it.
  const double top = MeshRect(r.mTrace[before], "gp_verh").at(1);
  EXPECT_NEAR(top, 384 + 281, 1.0);
  // One bolt found: the line counts one, and the name flies off letter by letter.
  EXPECT_TRUE(Has(Texts(r.mTrace[after]), "Bolt"));
  EXPECT_FALSE(Has(Texts(r.mTrace[after]), "Bolt (2)"));
  int lettersSeen = 0;
  for (size_t f = before + 4; f < after; ++f) {
    const std::vector<std::string> texts = Texts(r.mTrace[f]);
    if (Has(texts, "B") && Has(texts, "t")) ++lettersSeen;
  }
  EXPECT_GT(lettersSeen, 5);
}

}  // namespace
