// The road's hint button: pressed while it charges it says so and shakes; once a scene has nothing left to
// find, at the lake, with the rope and the lantern taken, it shows the way on to the gate (the map, open since
// the lake's first visit, with the gate marked); at the gate it shows the lamp to light and says what the
// lamps ask. And what stays still in the lake while the player looks for the way: nothing but the scenery
// (the falling leaves all fall).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "RoadTrace.h"
#include "WindowShots.h"

namespace {

// A scene point on the headless device's 1920 x 1080 desktop, where the 1024 x 768 scene fills the height.
struct SPixel {
  double x, y;
};
SPixel OnScreen(road::SPoint p) { return {960 + p.x * 1080.0 / 768, 540 - p.z * 1080.0 / 768}; }

// Whether the hint's stars, drawn in that frame, circle the point: their particles' box holds it and is no
// wider than the orbit with its trail.
bool StarsAround(const SScenarioResult& r, int frame, road::SPoint target) {
  const SPixel at = OnScreen(target);
  for (const shots::SDrawn& d : shots::Draws(road::FrameLine(r, frame))) {
    if (d.mKind != "primitive" || d.mName.find("star.tga") == std::string::npos) continue;
    const shots::SRect& b = d.mRect;
    if (b.x0 <= at.x && at.x <= b.x1 && b.y0 <= at.y && at.y <= b.y1 && b.x1 - b.x0 < 420 && b.y1 - b.y0 < 420)
      return true;
  }
  return false;
}

TEST(RoadHintScenario, WithBothFindsTakenTheHintShowsTheWayToTheGateAndTheGatesLamps) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::NewGame(s);
  // The hint pressed while it charges.
  s.Move(p.mHint).Wait(10).Mark("press").Click(p.mHint).Wait(60).Mark("refused").Move({0, 0}).Wait(10);
  // The rope (its close-up closes by itself once it is taken) and the lantern, before the hint has charged.
  s.Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(100).Click(p.mLantern).Wait(30).Mark("found");
  s.Move(p.mHint).Wait(road::kCasualHintCharge).Mark("ready").Click(p.mHint).Wait(150).Mark("way");
  // The map's gate; at the gate the hint is ready again two seconds after showing the way; its stars fly to
  // the lantern in the strip and to the lamp to light.
  s.Click(p.mMapGate).Wait(180).Mark("gate").Move(p.mHint).Wait(150).Click(p.mHint).Wait(300).Mark("lamps");
  s.Close();
  const SScenarioResult r = road::Play(MakeTempFolder("road_hint"), s.Text());
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << "the run ended early";
  const std::vector<road::SEvent> events = road::Events(r);
  auto at = [&](const char* stage) { return s.MarkOf(stage); };

  // A press while it charges: the Tips say that it charges, and its button shakes for a moment.
  bool said = false;
  for (int f = at("press"); f <= at("refused") && !said; ++f) said = road::WroteStarting(r, f, "The hint is still charging");
  EXPECT_TRUE(said) << "a press on the charging hint gives no sign";
  const feedback::SFrame refused = feedback::FrameOf(r, at("refused"));
  const feedback::SItem* still = refused.Find("Alpha_hint");
  ASSERT_NE(still, nullptr) << "the hint's cover is not drawn while it charges";
  double shaken = 0;
  for (int f = at("press"); f < at("press") + 30; ++f) {
    const feedback::SFrame frame = feedback::FrameOf(r, f);
    if (const feedback::SItem* cover = frame.Find("Alpha_hint"))
      shaken = std::max(shaken, std::abs(cover->mRect.left - still->mRect.left));
  }
  EXPECT_GT(shaken, 2) << "the charging hint's button does not shake";

  ASSERT_TRUE(road::Drew(r, at("found"), "F_lantern", "lantern.qivm")) << "the lantern in the strip";
  ASSERT_TRUE(road::Drew(r, at("found"), "rope", "rope.qivm")) << "the rope in the strip";
  // The hint shows the way: the map opens and its stars circle the gate.
  EXPECT_NE(road::First(events, "sound_start", "I_Poyavlenie_podskazki_1", at("ready")), nullptr) << "no hint shown";
  EXPECT_TRUE(road::Drew(r, at("way"), "map_gate")) << "the map with the gate";
  EXPECT_TRUE(StarsAround(r, at("way"), p.mMapGate)) << road::FrameLine(r, at("way"));
  // At the gate the hint points at the first lamp, which the lantern lights, and says what the lamps ask.
  ASSERT_TRUE(road::Drew(r, at("gate"), "fon", "Back_Gate.qivm"));
  said = false;
  for (int f = at("gate"); f <= at("lamps") && !said; ++f)
    said = road::WroteStarting(r, f, "Light the three lamps");
  EXPECT_TRUE(said) << "the gate's hint says nothing";
  EXPECT_TRUE(StarsAround(r, at("lamps"), p.mLamps[0])) << road::FrameLine(r, at("lamps"));

  // While the lake waited, nothing but its scenery stood still: every falling leaf drawn in one frame had
  // moved half a second later.
  for (int f = at("found"); f + 30 < at("ready"); f += 600) {
    for (const shots::SDrawn& a : shots::Draws(road::FrameLine(r, f))) {
      if (a.mName != "leaf_a" && a.mName != "leaf_b") continue;
      for (const shots::SDrawn& b : shots::Draws(road::FrameLine(r, f + 30))) {
        const bool same = b.mName == a.mName && std::abs(b.mRect.x0 - a.mRect.x0) < 0.5 &&
                          std::abs(b.mRect.y0 - a.mRect.y0) < 0.5 && std::abs(b.mRect.x1 - a.mRect.x1) < 0.5;
        EXPECT_FALSE(same) << a.mName << " stands still at " << a.mRect.x0 << "," << a.mRect.y0 << " in frame " << f;
      }
    }
  }
}

}  // namespace
