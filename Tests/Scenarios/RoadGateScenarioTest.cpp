// The road's gate as a player meets it, on the headless device: the lake's signpost leads there as its path
// does; a lamp clicked with nothing in hand says that it wants the lantern's flame; the lantern, carried,
// lights the lamps from the left and a lamp out of turn puts them out; the lock's frame shows its rules and
// its padlock springing open, and its "?" shows the rules again, on the road and behind the hall's door;
// once the gate stands open the lake's Tips speak of the shed, not of the way to the gate, and the map's shed
// leads there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FeedbackTrace.h"
#include "HallFrame.h"
#include "HallScenario.h"
#include "RoadScript.h"
#include "RoadTrace.h"

namespace {

using road::Drew;

// The frame's rules, and its padlock, shut as the frame fades in and open a moment after it has opened. Behind
// the hall's door, where no lamps were lit, its rules speak of the lock alone.
constexpr const char* kRules = "The lamps' light works";
constexpr const char* kHallRules = "The gate's lock, seen";

// The first frame from `from` on whose line holds the text's start; -1 when none.
int FirstWriting(const SScenarioResult& r, const std::string& start, int from, int to) {
  for (int f = from; f <= to && f < static_cast<int>(r.mTrace.size()); ++f)
    if (road::WroteStarting(r, f, start)) return f;
  return -1;
}

// Every line the woman's balloon writes lies on its parchment: each corner of the block of lines drawn in the
// balloon falls on an opaque pixel of its picture. The frames of the run that draw the balloon, each text once.
void ExpectBalloonTextsOnTheParchment(const SScenarioResult& r) {
  hall::SPicture picture;
  std::vector<std::string> seen;
  int checked = 0;
  for (const std::string& line : r.mTrace) {
    if (line.find("\"gp_tips_balloon\"") == std::string::npos) continue;
    const feedback::SFrame frame = feedback::ParseFrame(line);
    const feedback::SItem* balloon = frame.Last("gp_tips_balloon");
    if (!balloon || balloon->mRect.Width() <= 0 || balloon->mRect.Height() <= 0) continue;
    if (picture.mWidth == 0) {  // the model names its picture by file name: it lies among the textures
      const std::string& file = balloon->mTexture;
      ASSERT_TRUE(picture.Load(file.find('/') == std::string::npos ? "Data/Textures/" + file : file)) << file;
    }
    const feedback::SRect& b = balloon->mRect;
    for (const feedback::SItem& text : frame.mTexts) {
      // The balloon's own text stands about its middle (the panel's labels below it only touch its edge).
      const double middle = (text.mRect.CentreY() - b.top) / b.Height();
      if (!text.mRect.Inside(b, 4) || middle < 0.2 || middle > 0.8 || text.mName.empty()) continue;
      if (std::find(seen.begin(), seen.end(), text.mName) != seen.end()) continue;
      seen.push_back(text.mName);
      ++checked;
      const feedback::SRect& t = text.mRect;
      for (const auto& [x, y] : {std::pair{t.left, t.top}, {t.right, t.top}, {t.left, t.bottom}, {t.right, t.bottom}}) {
        const int px = static_cast<int>((x - b.left) / b.Width() * picture.mWidth);
        const int py = static_cast<int>((y - b.top) / b.Height() * picture.mHeight);
        const bool on = px >= 0 && py >= 0 && px < picture.mWidth && py < picture.mHeight && picture.At(px, py)[3] > 200;
        EXPECT_TRUE(on) << "\"" << text.mName << "\" leaves its balloon at " << x << "," << y << " (balloon "
                        << feedback::Describe(b) << ")";
      }
    }
  }
  EXPECT_GT(checked, 0) << "the balloon wrote nothing";
}

TEST(RoadGateScenario, TheLanternLightsTheLampsTheLockIsSeenOpeningAndTheLakeSpeaksOfTheShedAfter) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::NewGame(s);
  // The rope (its close-up closes by itself once it is taken) and the lantern; the signpost leads on.
  s.Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(100).Click(p.mLantern).Wait(30).Mark("found");
  s.Click(p.mSign).Wait(150).Mark("gate");
  // A lamp clicked with nothing in hand; then the lantern from the strip on the first lamp and, out of turn,
  // on the third: they go out again; then in order.
  s.Click(p.mLamps[0]).Wait(30).Mark("bare");
  road::UseFromStrip(s, p.mLamps[0], "lantern_taken", 0, 2);
  s.Wait(20).Mark("one").Click(p.mLamps[2]).Wait(20).Mark("wrong");
  s.Click(p.mLamps[0]).Wait(20).Click(p.mLamps[1]).Wait(20).Click(p.mLamps[2]).Wait(5).Mark("lamps");
  s.Wait(40).Mark("frame_open").Wait(110).Mark("frame_steady").Click(p.mFrameClose).Wait(90).Mark("gate_again");
  road::UseFromStrip(s, p.mHook, "rope_taken");
  s.Wait(road::kGateToShed).Mark("shed");
  // Back to the lake by the map.
  const road::SPoint mapLake = road::ZoneCentre("Data/Models/Zelquax_map.QIVT", "map_lake_T");
  s.Move(p.mMap).Wait(40).Click(p.mMap).Wait(60).Click(mapLake).Wait(180).Mark("lake_again").Wait(200).Close();
  const SScenarioResult r = road::Play(MakeTempFolder("road_gate"), s.Text());
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << "the run ended early";
  auto at = [&](const char* stage) { return s.MarkOf(stage); };

  EXPECT_TRUE(Drew(r, at("gate"), "fon", "Back_Gate.qivm")) << "the signpost does not lead on";
  EXPECT_GT(FirstWriting(r, "Light the three lamps", at("found"), at("bare")), 0) << "the gate says nothing of its lamps";
  EXPECT_GT(FirstWriting(r, "The lamps need a flame", at("gate"), at("bare")), 0) << "a bare click says nothing";
  EXPECT_FALSE(Drew(r, at("bare"), "lamp_1")) << "a lamp lit without the lantern";
  EXPECT_TRUE(Drew(r, at("one"), "lamp_1"));
  EXPECT_FALSE(Drew(r, at("wrong"), "lamp_1")) << "a lamp out of turn puts the lamps out";
  EXPECT_FALSE(Drew(r, at("wrong"), "lamp_3"));
  EXPECT_TRUE(Drew(r, at("wrong"), "F_lantern", "lantern.qivm")) << "the lantern is still to be used";
  for (const char* lamp : {"lamp_1", "lamp_2", "lamp_3"}) EXPECT_TRUE(Drew(r, at("lamps"), lamp)) << lamp;

  // The lock's frame: its rules, its padlock shut as it opens, then open.
  EXPECT_TRUE(Drew(r, at("frame_open"), "mg_padlock_shut")) << "the lock opens already open";
  EXPECT_FALSE(Drew(r, at("frame_open"), "mg_padlock_open"));
  EXPECT_TRUE(Drew(r, at("frame_steady"), "mg_padlock_open")) << "the lock is never seen open";
  EXPECT_FALSE(Drew(r, at("frame_steady"), "mg_padlock_shut"));
  EXPECT_GT(FirstWriting(r, kRules, at("lamps"), at("frame_steady")), 0) << "the frame shows no rules";

  // The lake after the gate: its Tips speak of the shed beyond the open gate, no more of the way to it.
  ASSERT_TRUE(Drew(r, at("lake_again"), "fon", "Back_Lake.qivm"));
  EXPECT_GT(FirstWriting(r, "The gate stands open:", at("shed"), s.Frame()), 0);
  EXPECT_EQ(FirstWriting(r, "The path on the right leads on", at("shed"), s.Frame()), -1);
  ExpectBalloonTextsOnTheParchment(r);
}

// The shed lies beyond the gate: the map shows it as a place to go (drawn full, not faint) once the rope ties
// the gate open, not while the gate is still shut, and from the lake its place then leads to the shed.
TEST(RoadGateScenario, TheMapsShedIsAPlaceOnceTheGateStandsOpenAndThenLeadsThere) {
  const road::SPlaces& p = road::Places();
  const road::SPoint mapShed = road::ZoneCentre("Data/Models/Zelquax_map.QIVT", "map_shed_T");
  const road::SPoint mapLake = road::ZoneCentre("Data/Models/Zelquax_map.QIVT", "map_lake_T");
  road::CScript s;
  road::NewGame(s);
  s.Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(100).Click(p.mLantern).Wait(30).Click(p.mSign).Wait(150);
  road::UseFromStrip(s, p.mLamps[0], "lantern_taken", 0, 2);
  s.Wait(20).Click(p.mLamps[1]).Wait(20).Click(p.mLamps[2]).Wait(150).Click(p.mFrameClose).Wait(90);
  // The lamps lit and the lock open, the gate still shut: the shed on the map, and a click on it (once the
  // diary's button has told its new page: meanwhile the map waits).
  const road::SPoint mapClose = road::ZoneCentre("Data/Models/Zelquax_map.QIVM", "map_b_close");
  s.Wait(300).Move(p.mMap).Wait(40).Click(p.mMap).Wait(60).Mark("map_shut").Click(mapShed).Wait(60).Mark("after_shut");
  s.Click(mapClose).Wait(60).Mark("gate_shut");
  road::UseFromStrip(s, p.mHook, "rope_taken");
  s.Wait(road::kGateToShed).Mark("shed");
  s.Move(p.mMap).Wait(40).Click(p.mMap).Wait(60).Click(mapLake).Wait(180).Mark("lake");
  s.Move(p.mMap).Wait(40).Click(p.mMap).Wait(60).Mark("map_open").Click(mapShed).Wait(180).Mark("shed_again").Close();
  const SScenarioResult r = road::Play(MakeTempFolder("road_map_shed"), s.Text());
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << "the run ended early";
  auto at = [&](const char* stage) { return s.MarkOf(stage); };
  auto alpha = [&](const char* stage, const char* place) {
    const feedback::SFrame frame = feedback::FrameOf(r, at(stage) - 1);
    const feedback::SItem* icon = frame.Find(place);
    return icon ? icon->mAlpha : -1.0;
  };
  EXPECT_GT(alpha("map_shut", "map_gate"), 0.9) << "the map is not open";
  EXPECT_LT(alpha("map_shut", "map_shed"), 0.5) << "the shed is a place to go while the gate is shut";
  EXPECT_TRUE(Drew(r, at("after_shut"), "map_shed")) << "a click on the shed's faint place leads somewhere";
  ASSERT_TRUE(Drew(r, at("gate_shut"), "fon", "Back_Gate.qivm"));
  ASSERT_TRUE(Drew(r, at("shed"), "fon", "Back_Shed_Hog.qivm")) << "the open gate did not lead to the shed";
  ASSERT_TRUE(Drew(r, at("lake"), "fon", "Back_Lake.qivm")) << "the map did not lead to the lake";
  EXPECT_GT(alpha("map_open", "map_shed"), 0.9) << "the shed is no place to go once the gate stands open";
  EXPECT_TRUE(Drew(r, at("shed_again"), "fon", "Back_Shed_Hog.qivm")) << "the map's shed does not lead there";
}

// Behind the hall's door the lock's frame opens shut, with rules and words of its own (the hall has no lamps),
// and stays shut until the player clicks its padlock, which then springs open; once its rules are closed its
// "?" shows them again. The rules' OK is found where the box stands in a first visit.
TEST(RoadGateScenario, BehindTheHallsDoorTheLocksPadlockSpringsAtAClickAndItsHintButtonShowsTheRulesAgain) {
  const std::string in = hall::ToScene("MG_Plain");
  const int entered = hall::kInScene;  // the frame has faded in
  const SScenarioResult first = hall::Play(in + "wait 60\nclose\n");
  double x = 0, y = 0;
  ASSERT_TRUE(hall::MeshCentre(road::FrameLine(first, entered + 40), "hm_button", x, y)) << "no rules box";
  // The rules' OK, from back-buffer pixels of the headless 1920 x 1080 screen to scene units (the scene
  // fills its height).
  const double okX = (x - 960) * 768 / 1080, okZ = (540 - y) * 768 / 1080;
  const road::SPoint hint = road::Places().mFrameHint;
  // The padlock hangs right of the rules box (its picture's middle in scene units).
  const SScenarioResult r = hall::Play(in + "wait 90\n" + hall::Click(okX, okZ, 60) + hall::Click(hint.x, hint.z, 60) +
                                       hall::Click(335, -140, 30) + "close\n");
  EXPECT_TRUE(Drew(r, entered, "mg_padlock_shut")) << "the hall's lock opens already open";
  EXPECT_FALSE(Drew(r, entered, "mg_padlock_open"));
  const int clicked = entered + 90 + 2 + 60 + 2 + 60 + 2;
  for (int f : {entered + 90, clicked - 5}) {
    EXPECT_TRUE(Drew(r, f, "mg_padlock_shut")) << "the hall's lock springs open before it is clicked, at " << f;
    EXPECT_FALSE(Drew(r, f, "mg_padlock_open")) << f;
  }
  EXPECT_TRUE(Drew(r, clicked + 10, "mg_padlock_open")) << "a click on the padlock does not spring it";
  EXPECT_FALSE(Drew(r, clicked + 10, "mg_padlock_shut"));
  const int closed = entered + 90 + 2 + 60, again = closed + 2 + 60;
  EXPECT_TRUE(road::WroteStarting(r, entered + 40, kHallRules)) << "the hall's frame shows no rules of its own";
  EXPECT_TRUE(road::WroteStarting(r, entered + 40, "The padlock springs open")) << "the frame says nothing of its goal";
  for (int f = entered; f < static_cast<int>(r.mTrace.size()); ++f) {
    for (const feedback::SItem& text : feedback::FrameOf(r, f).mTexts) {
      ASSERT_EQ(text.mName.find("amps"), std::string::npos) << "the hall's lock frame speaks of lamps: " << text.mName;
    }
  }
  EXPECT_FALSE(road::WroteStarting(r, closed, kHallRules)) << "the rules' OK closes them";
  EXPECT_TRUE(road::WroteStarting(r, again, kHallRules)) << "the \"?\" shows nothing";
}

}  // namespace
