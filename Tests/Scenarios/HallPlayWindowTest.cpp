// What a newcomer reads from four of the hall's puzzles in the real window under a virtual X display: a gear
// dragged onto its axle standing there, a locked ring's padlock in its home socket, the pipe notes' lever and
// the notes' colours after a pull, and each column of the colour graph in the colour of the chips it wants.
// Each screenshot is judged by its pixels where the trace says the piece was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "WindowShots.h"

namespace {

// The mesh of that name drawn in the picture of the frame (the trace line before it, or its own).
std::optional<shots::SDrawn> Find(const SScenarioResult& r, int frame, const std::string& name) {
  for (int f : {frame - 1, frame, frame + 1}) {
    if (f < 0 || f >= static_cast<int>(r.mTrace.size())) continue;
    for (const shots::SDrawn& d : shots::Draws(r.mTrace[static_cast<size_t>(f)])) {
      if (d.mKind == "mesh" && d.mName == name) return d;
    }
  }
  return std::nullopt;
}

double Centre(double a, double b) { return (a + b) / 2; }

// The mean colour of the rectangle's pixels.
std::array<double, 3> Mean(const SScreenshot& shot, const shots::SRect& rect) {
  std::array<double, 3> sum{};
  int n = 0;
  for (int y = static_cast<int>(rect.y0) + 1; y < static_cast<int>(rect.y1) - 1; ++y) {
    for (int x = static_cast<int>(rect.x0) + 1; x < static_cast<int>(rect.x1) - 1; ++x) {
      const unsigned char* p = shot.Pixel(x, y);
      for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += p[c];
      ++n;
    }
  }
  for (double& v : sum) v /= std::max(1, n);
  return sum;
}

double Distance(const unsigned char* a, const unsigned char* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(HallPuzzlesRealWindow, APlayerSeesTheGoalAndStateOfGearsRingsPipeNotesAndColourGraph) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build draws the software window too slowly; the headless runs cover it";
#endif
  const std::string folder = shots::ShotFolder("hall_play");
  std::string s = "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n";
  const std::string toHall = "wait 1\nkey esc\nwait 5\nkey x\nwait 130\nkey b\nwait 95\n";
  // Gear 1 dragged from the tray onto axle 1, the pointer moved away.
  s += hall::Door("Back_52_MG") + "wait 74\n" + hall::Click(0, 0, 10) + hall::Drag(-300, -190, 241, 394, 30);
  s += "move 300 300\nwait 10\nscreenshot " + folder + "/gears.png\n" + toHall;
  // Ring 01 (the outermost, which may lock first) grabbed right of the centre (2, 70) and turned home, two
  // radians clockwise.
  s += hall::Door("Back_22MG11") + "wait 74\nmove 272 70\nwait 1\ndown 272 70\n";
  for (int k = 1; k <= 40; ++k) {
    const double a = -2.0 * k / 40;
    s += "move " + std::to_string(std::lround(2 + 270 * std::cos(a))) + " " + std::to_string(std::lround(70 + 270 * std::sin(a))) + "\n";
  }
  s += "up " + std::to_string(std::lround(2 + 270 * std::cos(-2.0))) + " " + std::to_string(std::lround(70 + 270 * std::sin(-2.0)));
  s += "\nwait 40\nscreenshot " + folder + "/rings.png\n" + toHall;
  // The pipe notes before a pull, and five seconds after a click on the board pulled the lever.
  s += hall::Door("Back_14_MG") + "wait 74\nscreenshot " + folder + "/notes.png\n" + hall::Click(0, -200, 300);
  s += "screenshot " + folder + "/notes_pulled.png\n" + toHall;
  s += hall::Door("Back_10_MG") + "wait 74\nscreenshot " + folder + "/graph.png\nwait 2\nclose\n";

  const std::vector<int> frames = shots::ScreenshotFrames(s);
  ASSERT_EQ(frames.size(), 5u);
  SScenario run = shots::WindowRun(s);
  run.mTestKeys = true;
  const SScenarioResult r = RunScenario(run);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  SScreenshot gears, rings, notes, pulled, graph;
  ASSERT_TRUE(gears.Load(folder + "/gears.png") && rings.Load(folder + "/rings.png") && notes.Load(folder + "/notes.png") &&
              pulled.Load(folder + "/notes_pulled.png") && graph.Load(folder + "/graph.png"));

  {
    SCOPED_TRACE("the gears");
    shots::ExpectScenePainted("Back_52_MG", folder + "/gears.png", r, frames[0]);
    const std::optional<shots::SDrawn> gear = Find(r, frames[0], "S_ShesternyaVisit_02");
    const std::optional<shots::SDrawn> pin = Find(r, frames[0], "S_Os_02");
    ASSERT_TRUE(gear && pin);
    EXPECT_NEAR(Centre(gear->mRect.x0, gear->mRect.x1), Centre(pin->mRect.x0, pin->mRect.x1), 2);
    EXPECT_NEAR(Centre(gear->mRect.y0, gear->mRect.y1), Centre(pin->mRect.y0, pin->mRect.y1), 2);
    EXPECT_GT(shots::Standout(gears, gear->mRect), 0.15);
  }
  {
    SCOPED_TRACE("the five rings");
    shots::ExpectScenePainted("Back_22MG11", folder + "/rings.png", r, frames[1]);
    const std::optional<shots::SDrawn> padlock = Find(r, frames[1], "S_B22MG11Zamok_01");
    ASSERT_TRUE(padlock) << "ring 01 shows no padlock once locked";
    EXPECT_FALSE(Find(r, frames[1], "S_B22MG11Zamok_02"));
    EXPECT_GT(shots::Standout(rings, padlock->mRect), 0.15);
  }
  {
    SCOPED_TRACE("the pipe notes");
    shots::ExpectScenePainted("Back_14_MG", folder + "/notes.png", r, frames[2]);
    const std::optional<shots::SDrawn> lever = Find(r, frames[2], "S_B14Richag");
    ASSERT_TRUE(lever) << "no lever to pull";
    EXPECT_GT(shots::Standout(notes, lever->mRect), 0.15);
    ASSERT_TRUE(Find(r, frames[3], "S_B14Richag_down")) << "the lever does not show its pull";
    // From their start heights all six notes are two or more heights off: each lights red.
    for (int n = 1; n <= 6; ++n) {
      const std::string name = "A_NotaRed_0" + std::to_string(n);
      const std::optional<shots::SDrawn> red = Find(r, frames[3], name);
      ASSERT_TRUE(red) << name;
      const std::array<double, 3> c = Mean(pulled, red->mRect);
      EXPECT_GT(c[0], c[1] + 40) << name;
      EXPECT_GT(c[0], c[2] + 40) << name;
    }
  }
  {
    SCOPED_TRACE("the colour graph");
    shots::ExpectScenePainted("Back_10_MG", folder + "/graph.png", r, frames[4]);
    // The chips' colours as drawn: a point inside each chip, clear of its number.
    const char* colours[] = {"red", "Blue", "Green", "Yelow"};
    std::vector<const unsigned char*> chip;
    for (const char* c : colours) {
      const std::optional<shots::SDrawn> d = Find(r, frames[4], std::string("S_") + c + "_01");
      ASSERT_TRUE(d) << c;
      chip.push_back(graph.Pixel(static_cast<int>(d->mRect.x0 + (d->mRect.x1 - d->mRect.x0) * 0.16),
                                 static_cast<int>(Centre(d->mRect.y0, d->mRect.y1))));
    }
    // Above each column, its band's empty chip: its rim is nearest the colour of that column's chips.
    for (int column = 0; column < 4; ++column) {
      SCOPED_TRACE(colours[column]);
      const std::optional<shots::SDrawn> band = Find(r, frames[4], "S_B10Column_0" + std::to_string(column + 1));
      ASSERT_TRUE(band) << "the column shows no colour";
      const double w = band->mRect.x1 - band->mRect.x0;
      const unsigned char* rim = graph.Pixel(static_cast<int>(Centre(band->mRect.x0, band->mRect.x1) - w * 0.2),
                                             static_cast<int>(std::min(band->mRect.y0, band->mRect.y1) + w * 0.29));
      int nearest = 0;
      for (int c = 1; c < 4; ++c) {
        if (Distance(rim, chip[static_cast<size_t>(c)]) < Distance(rim, chip[static_cast<size_t>(nearest)])) nearest = c;
      }
      EXPECT_EQ(nearest, column) << "rim " << Colour(rim) << " of the band drawn at " << band->mRect.x0 << "," << band->mRect.y0 << " to "
                                 << band->mRect.x1 << "," << band->mRect.y1;
    }
  }
}

}  // namespace
