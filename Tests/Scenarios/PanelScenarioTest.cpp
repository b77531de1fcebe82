// The game panel through the real program on the headless device: in the demo lake scene the panel is drawn
// over the scene, slides open when the cursor comes down to it and closes again when the cursor leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioRunner.h"

namespace {

// Loading ends before frame 400; a digit chooses "Player 1", P plays; the lake is on screen by frame 750.
const char* const kToTheLake = "wait 400\nkey 1\nwait 2\nkey p\nwait 345\n";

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
  SScenario s;
  s.mScript = std::string(kToTheLake) + "move 0 300\nwait 40\nmove 0 -370\nwait 40\nmove 0 300\nwait 40\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GT(r.mTrace.size(), 865u);
  const size_t away = 785, near = 825, awayAgain = 865;
  const double closed = MeshTop(r.mTrace[away], "gp_verh");
  const double open = MeshTop(r.mTrace[near], "gp_verh");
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

}  // namespace
