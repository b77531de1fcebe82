// The scene framework through the bonus chapter's hall in the real program on the headless device: the
// demo adventure scene's close-up region opening from its spot and closed by its close button, a click on
// nothing, the plain mini-game frame closed by its close and by its skip button with the story going on.
#include <gtest/gtest.h>

#include "HallScenario.h"

namespace {

int LastDrawing(const SScenarioResult& r, const std::string& mesh) {
  for (int f = static_cast<int>(r.mTrace.size()) - 1; f >= 0; --f) {
    if (hall::Drawn(r.mTrace[static_cast<size_t>(f)], mesh)) return f;
  }
  return -1;
}

TEST(HallScenario, TheRegionOpensFromItsSpotClosesByItsButtonAndAClickOnNothingRunsItsAction) {
  // The spot (the region's task is open), the region's close button once it stands open, a click on nothing.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Demo") + "click 420 -215\nwait 60\nclick 220 -160\n"
                                       "wait 150\nclick 500 370\nwait 120\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int opened = hall::FrameOf(events, "sound_start", "I_Otkrytie_okna", hall::kInScene);
  ASSERT_GT(opened, 0) << hall::Problems(r);
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(opened - 1)], "r_fon"));
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(opened + 40)], "r_fon"));
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(opened + 40)], "lamp"));  // the level under it
  // Closed: the window goes, the level's close action hides the sign.
  const int closed = LastDrawing(r, "r_fon");
  EXPECT_GT(closed, opened + 60);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(opened + 40)], "sign"));
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(closed + 5)], "sign"));
  EXPECT_GE(hall::Count(events, "sound_start", "I_Zakrytie_okna"), 1);
  // The click on nothing: "mc_empty" puts the lamp out, then the hall comes back.
  const int lampOut = LastDrawing(r, "lamp");
  EXPECT_GT(lampOut, closed);
  EXPECT_GT(hall::FrameOf(events, "episod_mode", "back_fade_out", closed), lampOut - 1);
  EXPECT_GT(LastDrawing(r, "S_Door_exit"), lampOut + 30);
}

TEST(HallScenario, ThePlainMiniGameFrameEndsByItsCloseOrSkipButtonAndTheHallComesBack) {
  const struct {
    const char* mButton;
    const char* mClick;
  } cases[] = {{"close", "click 325 -360\n"}, {"skip", "click 385 -360\n"}};
  for (const auto& c : cases) {
    const SScenarioResult r = hall::Play(hall::ToScene("MG_Plain") + "wait 30\n" + c.mClick + "wait 120\nclose\n");
    const std::vector<hall::SEvent> events = hall::Events(r);
    const int frame = hall::FrameOf(events, "episod_mode", "minigame");
    ASSERT_GT(frame, 0) << c.mButton << hall::Problems(r);
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(frame + 20)], "mg_close")) << c.mButton;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(frame + 20)], "mg_skip")) << c.mButton;
    EXPECT_GT(hall::FrameOf(events, "episod_mode", "back", frame), frame) << c.mButton;
    EXPECT_GT(LastDrawing(r, "S_Door_exit"), frame + 60) << c.mButton;
    EXPECT_LT(LastDrawing(r, "mg_close"), LastDrawing(r, "S_Door_exit")) << c.mButton;
  }
}

}  // namespace
