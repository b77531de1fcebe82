// Puzzles of the bonus chapter's hall played the way a newcomer plays them: the gears dragged as well as
// clicked, and the code close-ups left by a click on nothing, each followed by the next door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HallScenario.h"
#include "WindowShots.h"

namespace {

// The frame a command appended to the script would run at.
int FrameAfter(const std::string& script) { return shots::ScreenshotFrames(script + "screenshot -\n").back(); }

struct SCentre {
  bool mDrawn = false;
  double x = 0, y = 0;
};
SCentre CentreIn(const SScenarioResult& r, int frame, const std::string& mesh) {
  SCentre c;
  if (frame >= 0 && frame < static_cast<int>(r.mTrace.size())) {
    c.mDrawn = hall::MeshCentre(r.mTrace[static_cast<size_t>(frame)], mesh, c.x, c.y);
  }
  return c;
}

// Back 52: the gears lie on the tray along the bottom (gear k at -420 + 120 k, -190); axle 1 (-59, 204) is for
// gear 1, axle 3 (-81, 82) has room for gears up to 54 only. A gear taken and dragged with the button held is
// dropped where the button comes up: on its axle it stays there, on an axle too small for it it flies back
// to the tray. A gear on the cursor (taken by a click) that the pointer takes over the panel waits above it.
TEST(HallGears, ADraggedGearLandsWhereTheButtonComesUpAndACarriedOneStaysInSight) {
  std::string s = hall::ToScene("Back_52_MG") + hall::Click(0, 0, 10);
  s += hall::Drag(-300, -190, -59 + 300, 204 + 190, 30) + "move 300 300\nwait 10\n";
  const int mounted = FrameAfter(s) - 1;
  s += hall::Drag(-420, -190, -81 + 420, 82 + 190, 40) + "move 300 300\nwait 10\n";
  const int refused = FrameAfter(s) - 1;
  s += "move -180 -190\nwait 2\n" + hall::Click(-180, -190, 4) + "move -180 -200\nwait 5\n";
  const int carried = FrameAfter(s) - 1;
  s += "move -450 -340\nwait 5\n";
  const int overPanel = FrameAfter(s) - 1;
  const SScenarioResult r = hall::Play(s + "wait 2\nclose\n");
  ASSERT_GT(static_cast<int>(r.mTrace.size()), overPanel) << hall::Problems(r);
  const std::vector<hall::SEvent> events = hall::Events(r);

  // Gear 1 stands on its axle's pin, away from the pointer.
  const SCentre gear = CentreIn(r, mounted, "S_ShesternyaVisit_02"), pin = CentreIn(r, mounted, "S_Os_02");
  ASSERT_TRUE(gear.mDrawn && pin.mDrawn);
  EXPECT_NEAR(gear.x, pin.x, 2);
  EXPECT_NEAR(gear.y, pin.y, 2);
  const int seated = hall::FrameOf(events, "sound_start", "52_Vstavlyaem_shesterenku", hall::kInScene);
  EXPECT_GT(seated, hall::kInScene);
  EXPECT_LT(seated, mounted);
  // Gear 0 lies on the tray again, not on the axle nor on the pointer.
  EXPECT_TRUE(CentreIn(r, refused, "S_ShestrnyaLejit_01").mDrawn);
  EXPECT_FALSE(CentreIn(r, refused, "S_ShesternyaVisit_01").mDrawn);
  const int fell = hall::FrameOf(events, "sound_start", "52_Shesterenka_padaet", mounted);
  EXPECT_GT(fell, mounted);
  EXPECT_LT(fell, refused);
  // Gear 2 on the cursor: over the panel it stays where the board last showed it.
  const SCentre before = CentreIn(r, carried, "S_ShesternyaVisit_03"), after = CentreIn(r, overPanel, "S_ShesternyaVisit_03");
  ASSERT_TRUE(before.mDrawn);
  ASSERT_TRUE(after.mDrawn);
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);
}

// The code close-ups open over the hall one after another, each left by a click on nothing below its buttons
// and its note; the pipe notes' door opens after the last. Each closes at once and the hall takes the next
// door's click.
TEST(HallCloseUps, AClickOnNothingClosesEachCodeCloseUpAndTheNextDoorOpens) {
  const char* closeUps[] = {"Back_12_reg_2", "Back_24_reg_1", "Back_40_reg_1", "Back_9_reg_1"};
  std::string s = "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n";
  std::vector<int> open, closed;
  for (const char* c : closeUps) {
    s += hall::Door(c) + "wait 74\n";
    open.push_back(FrameAfter(s) - 1);
    s += hall::Click(0, -150, 60);
    closed.push_back(FrameAfter(s) - 1);
  }
  s += hall::Door("Back_14_MG") + "wait 90\n";
  const int notes = FrameAfter(s) - 1;
  const SScenarioResult r = hall::Play(s + "wait 2\nclose\n");
  ASSERT_GT(static_cast<int>(r.mTrace.size()), notes) << hall::Problems(r);
  for (size_t i = 0; i < open.size(); ++i) {
    SCOPED_TRACE(closeUps[i]);
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(open[i])], "S_Zapiska"));
    EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(closed[i])], "S_Zapiska"));
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(closed[i])], "S_Door_exit"));
  }
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(notes)], "A_Nota_01"));
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(notes)], "S_Door_exit"));
}

}  // namespace
