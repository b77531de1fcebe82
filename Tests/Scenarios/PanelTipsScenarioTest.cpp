// The panel after a close-up with a puzzle: the close-up turns the panel to its puzzle's Tips strip, and the
// scene under it gets its own panel back when the close-up's cross closes it (no step of the close-up's own
// runs then). The bonus hall's door to the code buttons' close-up shows it; the trace says what the panel drew.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "HallScenario.h"
#include "RoadScript.h"

namespace {

// The texts a frame of the trace draws, seen (alpha above 0.3).
std::set<std::string> Texts(const std::string& frame) {
  std::set<std::string> out;
  const nlohmann::json doc = nlohmann::json::parse(frame, nullptr, false);
  if (doc.is_discarded()) return out;
  for (const auto& t : doc.value("texts", nlohmann::json::array()))
    if (t.value("alpha", 0.0) > 0.3) out.insert(t.value("text", ""));
  return out;
}

TEST(PanelScenario, ACloseUpsCrossGivesTheSceneItsOwnPanelBack) {
  const std::string goal = "Press the three buttons in the note's order.";
  const std::string door = hall::Door("Back_9_reg_1");
  road::CScript s;
  // The hall, the panel slid closed under a still cursor; the close-up; its cross; the hall again.
  s.Wait(road::kLoaded).Key("1").Wait(2).Key("b").Wait(120).Move({0, -200}).Wait(60).Mark("hall");
  s.Command(door.substr(0, door.size() - 1), 2).Wait(120).Mark("close-up");
  s.Click(road::SPlaces::Lifted(road::Places().mRegionClose)).Wait(100).Move({0, -200}).Wait(60).Mark("after").Wait(2).Close();
  const SScenarioResult r = hall::Play(s.Text());
  ASSERT_LT(s.MarkOf("after"), static_cast<int>(r.mTrace.size())) << hall::Problems(r);
  auto at = [&](const char* mark) { return Texts(r.mTrace[static_cast<size_t>(s.MarkOf(mark))]); };

  const std::set<std::string> inHall = at("hall");
  const std::set<std::string> closeUp = at("close-up");
  const std::set<std::string> after = at("after");
  ASSERT_TRUE(closeUp.count(goal)) << "the close-up's Tips strip does not say its goal";
  ASSERT_FALSE(inHall.count(goal));
  EXPECT_FALSE(after.count(goal)) << "the close-up's goal is still on the panel after its cross";
  EXPECT_EQ(after.count("Tips"), inHall.count("Tips")) << "the panel is not the hall's again";
  EXPECT_EQ(after, inHall) << "the hall's panel after the close-up differs from the one before it";
}

}  // namespace
