// What the puzzles and scenes of the hall's third and fourth sets draw, read from the headless trace of one
// walk through their doors: every piece, home, socket and goal the scene's rule reads stands where the rule
// has it, a carried or riding thing is drawn where it acts, and nothing stands on the screen that is no part
// of the scene.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HallFrame.h"
#include "HallScenario.h"
#include "RoadScript.h"

namespace {

using feedback::SFrame;
using feedback::SItem;

// A mesh of the frame stands centred on the zone (within a few pixels).
void ExpectOnZone(const SFrame& f, const std::string& back, const std::string& mesh, const std::string& zone) {
  const SItem* d = f.Find(mesh);
  ASSERT_NE(d, nullptr) << mesh << " is not drawn";
  const hall::SView v = hall::ViewOf(f);
  const auto [x, z] = hall::ZoneCentre(back, zone);
  EXPECT_NEAR(d->mRect.CentreX(), v.X(x), 3) << mesh << " stands away from " << zone;
  EXPECT_NEAR(d->mRect.CentreY(), v.Y(z), 3) << mesh << " stands away from " << zone;
}

// Mesh `below` is drawn before mesh `above` in the frame.
void ExpectUnder(const SFrame& f, const std::string& below, const std::string& above) {
  const SItem *b = f.Find(below), *a = f.Find(above);
  ASSERT_TRUE(b && a) << below << " or " << above << " is not drawn";
  EXPECT_LT(b->mOrder, a->mOrder) << below << " is drawn over " << above;
}

std::string Texture(const SFrame& f, const std::string& mesh) {
  EXPECT_NE(f.Find(mesh), nullptr) << mesh << " is not drawn";
  return hall::TextureOf(f, mesh);
}

// The walk: each door from the hall, a moment in the scene (with the moves `then` of some), the marks
// "<back>" a moment in and "<back>:after" after the moves, and back to the hall by the Esc menu's main menu.
struct SVisit {
  std::string mBack, mThen;
  int mStay;
};

class HallBoards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::vector<SVisit> visits = {
        {"Back_39_MG24", "", 60},
        // A chip next to its arm's gate, then the hub: it slides there through the gate.
        {"Back_38_MG22", "click -136 70\nwait 4\nclick 0 70\nwait 60\n", 60},
        // Part 3, the one free at the start, carried from its place over its socket.
        {"Back_40_MG25", "click -150 180\nwait 4\nmove 380 170\nwait 6\nmove 400 190\nwait 10\n", 60},
        {"Back_47_MG", "", 60},
        // Chip 24 (the bottom right) shows the first arrow: a click lights it.
        {"Back_50_MG", "click 240 -210\nwait 60\n", 60},
        {"Back_36_MG", "", 60},
        {"Back_55_MG", "", 60},
        {"Back_38_MG", "", 60},
        // The lowest left items shoved down and right, towards the pool's rim.
        {"Back_36_Hog", "down -350 0\nwait 3\nmove -300 -20\nwait 3\nmove -250 -40\nwait 3\nmove -200 -60\nwait 3\n"
                        "up -200 -60\nwait 90\n", 60},
        {"Back_51", "wait 120\n", 60},
        {"Back_33", "move 450 330\nwait 20\n", 60},
        {"Back_52_MG", "", 30},
        {"Back_56", "wait 600\n", 10},
    };
    road::CScript s;
    s.Wait(road::kLoaded).Key("1").Wait(2).Key("b").Wait(120);
    for (size_t i = 0; i < visits.size(); ++i) {
      const SVisit& v = visits[i];
      const std::string door = hall::Door(v.mBack);
      s.Command(door.substr(0, door.size() - 1), 2).Wait(74).Mark(v.mBack).Wait(v.mStay);
      for (size_t at = 0, next; at < v.mThen.size(); at = next + 1) {
        next = v.mThen.find('\n', at);
        const std::string line = v.mThen.substr(at, next - at);
        if (line.rfind("wait ", 0) == 0) s.Wait(std::stoi(line.substr(5)));
        else s.Command(line, line.rfind("click", 0) == 0 ? 2 : 1);
      }
      s.Mark(v.mBack + ":after");
      if (i + 1 < visits.size()) s.Wait(1).Key("esc").Wait(5).Key("x").Wait(130).Key("b").Wait(95);
    }
    s.Wait(2).Close();
    gScript = new road::CScript(s);
    gRun = new SScenarioResult(hall::Play(s.Text()));
  }
  static void TearDownTestSuite() {
    delete gRun;
    delete gScript;
    gRun = nullptr;
    gScript = nullptr;
  }
  static SFrame At(const std::string& mark, int more = 0) {
    const int frame = gScript->MarkOf(mark) + more;
    EXPECT_GE(frame, 0) << mark;
    EXPECT_LT(static_cast<size_t>(frame), gRun->mTrace.size()) << mark << hall::Problems(*gRun);
    return feedback::FrameOf(*gRun, frame);
  }
  static int Frame(const std::string& mark) { return gScript->MarkOf(mark); }
  static const SScenarioResult& Run() { return *gRun; }

 private:
  static road::CScript* gScript;
  static SScenarioResult* gRun;
};
road::CScript* HallBoards::gScript = nullptr;
SScenarioResult* HallBoards::gRun = nullptr;

TEST_F(HallBoards, TheCubesShowTheirThreeColoursAndTheStripUnderTheGridTheColourOfEachColumn) {
  const SFrame f = At("Back_39_MG24");
  const hall::SView v = hall::ViewOf(f);
  // Cube n has the colour (n - 1) mod 3: cubes of one colour look alike, the three colours apart.
  std::map<int, std::set<std::string>> byColour;
  for (int n = 1; n <= 18; ++n) byColour[(n - 1) % 3].insert(Texture(f, fmt::format("S_Kubik_{:02d}", n)));
  std::set<std::string> all;
  for (const auto& [colour, textures] : byColour) {
    EXPECT_EQ(textures.size(), 1u) << "cubes of colour " << colour << " look different";
    all.insert(textures.begin(), textures.end());
  }
  EXPECT_EQ(all.size(), 3u) << "the cubes are not drawn in three colours";
  // The strip that shows each column's colour runs under all six columns of the grid.
  const SItem* strip = f.Find("S_Kusok_01");
  ASSERT_NE(strip, nullptr);
  EXPECT_LT(strip->mRect.left, v.X(-230));
  EXPECT_GT(strip->mRect.right, v.X(230));
  EXPECT_GT(strip->mRect.top, v.Y(-30));  // below the bottom row's cubes
}

TEST_F(HallBoards, TheChipBoardDrawsEveryCellWithTheHubAndEachArmsColourAndAChipRestsOnTheHub) {
  const SFrame f = At("Back_38_MG22");
  for (int n = 1; n <= 17; ++n) {
    ExpectOnZone(f, "Back_38_MG22", fmt::format("S_Pole_{:02d}", n), fmt::format("T_Pole_{:02d}", n));
  }
  // The cells of an arm by zone, gate first (as the board's cells run), and the hub.
  const int arms[4][4] = {{7, 5, 3, 1}, {8, 6, 4, 2}, {11, 13, 15, 17}, {10, 12, 14, 16}};
  const std::string hub = Texture(f, "S_Pole_09");
  std::set<std::string> homes;
  for (const auto& arm : arms) {
    const std::string gate = Texture(f, fmt::format("S_Pole_{:02d}", arm[0]));
    const std::string home = Texture(f, fmt::format("S_Pole_{:02d}", arm[1]));
    for (int k = 2; k < 4; ++k) EXPECT_EQ(Texture(f, fmt::format("S_Pole_{:02d}", arm[k])), home) << "an arm's homes differ";
    EXPECT_NE(home, gate);
    EXPECT_NE(hub, gate);
    homes.insert(home);
  }
  EXPECT_EQ(homes.size(), 4u) << "two arms show one colour";
  // The chip next to the left arm's gate, moved to the hub, rests on the drawn hub.
  const SFrame after = At("Back_38_MG22:after");
  const SItem* cell = after.Find("S_Pole_09");
  ASSERT_NE(cell, nullptr);
  int onHub = 0;
  for (const SItem& d : after.mDraws) {
    const bool chip = d.mKind == "mesh" && d.mName.rfind("S_Fis_", 0) == 0;
    onHub += chip && std::abs(d.mRect.CentreX() - cell->mRect.CentreX()) < 2 &&
             std::abs(d.mRect.CentreY() - cell->mRect.CentreY()) < 2;
  }
  EXPECT_EQ(onHub, 1) << "no chip rests on the hub";
}

TEST_F(HallBoards, EveryPartHasItsSocketDrawnWhereItsSocketZoneIs) {
  const SFrame f = At("Back_40_MG25");
  for (int n : {7, 8, 6, 3, 4, 5, 12, 2, 11, 1, 10}) {
    ExpectOnZone(f, "Back_40_MG25", fmt::format("S_Gnezdo_{:02d}", n), fmt::format("TK_F_{:02d}", n));
  }
}

TEST_F(HallBoards, ACarriedPartRidesInItsGoldRingOverItsSocket) {
  const SFrame f = At("Back_40_MG25:after");
  const hall::SView v = hall::ViewOf(f);
  // The carried part rides over its socket in its gold ring; its empty place shows no ring.
  const SItem* part = f.Last("K_B_03");
  const SItem* ring = f.Last("K_Sel_03");
  ASSERT_TRUE(part && ring) << "the carried part or its ring is not drawn";
  EXPECT_NEAR(part->mRect.CentreX(), v.X(400), 6);
  EXPECT_NEAR(part->mRect.CentreY(), v.Y(190), 6);
  EXPECT_NEAR(ring->mRect.CentreX(), part->mRect.CentreX(), 2) << "the ring stays behind on the empty place";
  EXPECT_NEAR(ring->mRect.CentreY(), part->mRect.CentreY(), 2) << "the ring stays behind on the empty place";
  EXPECT_LT(ring->mOrder, part->mOrder);
  const SItem* place = f.Find("K_Sel_03");
  EXPECT_EQ(place, ring) << "a ring is drawn on the carried part's empty place too";
}

TEST_F(HallBoards, TheGearsWallShowsNoStrayDot) {
  // The fluff record the scene draws among its gears has no fluff in the demo: nothing of it is seen.
  const SFrame f = At("Back_52_MG:after");
  ASSERT_NE(f.Find("S_meblya"), nullptr) << "the gears scene is not drawn";
  for (const SItem& d : f.mDraws) {
    if (d.mName == "A_PuhLetaet_01") {
      EXPECT_LE(d.mAlpha, 0.0) << "a dot is drawn on the gears' wall";
    }
  }
}

TEST_F(HallBoards, TheRingsTurnOnAClockFaceAndTheirParkingPlacesAreNoButtons) {
  const SFrame f = At("Back_47_MG");
  const hall::SView v = hall::ViewOf(f);
  const SItem* face = f.Find("S_Ciferblat");
  ASSERT_NE(face, nullptr) << "no clock face under the rings";
  EXPECT_NEAR(face->mRect.CentreX(), v.X(-16), 3);
  EXPECT_NEAR(face->mRect.CentreY(), v.Y(64), 3);
  std::set<std::string> hours;
  for (int n = 1; n <= 12; ++n) {
    const std::string token = fmt::format("S_SegBig_{:02d}", n);
    ASSERT_NE(f.Find(token), nullptr);
    ExpectUnder(f, "S_Ciferblat", token);
    hours.insert(Texture(f, token));
  }
  EXPECT_EQ(hours.size(), 12u) << "two outer segments look alike";
  // A parking place is a bay of the groove, not a round piece that looks like a button.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(Texture(f, fmt::format("S_Stoyanka_{}", n)).find("piece_"), std::string::npos) << "parking place " << n;
  }
}

TEST_F(HallBoards, TheChainsChipsShowTheirArrowsAndAClickOnTheFirstOneLightsItAndTheNextArrow) {
  const SFrame f = At("Back_50_MG");
  const int codes[24] = {2, 3, 2, 1, 0, 1, 0, 3, 2, 3, 2, 3, 1, 0, 1, 0, 1, 2, 3, 0, 3, 2, 1, 0};
  std::map<int, std::set<std::string>> byCode;
  for (int n = 1; n <= 24; ++n) byCode[codes[n - 1]].insert(Texture(f, fmt::format("S_Fishka_{:02d}", n)));
  std::set<std::string> all;
  for (const auto& [code, textures] : byCode) {
    EXPECT_EQ(textures.size(), 1u) << "chips of arrow " << code << " look different";
    all.insert(textures.begin(), textures.end());
  }
  EXPECT_EQ(all.size(), 4u) << "the chips do not show four arrows";
  // Chip 24 carries the first arrow: clicked, it lights, and the card shows the arrow wanted next.
  const SFrame after = At("Back_50_MG:after");
  const SItem* lit = after.Find("S_Push_24");
  ASSERT_NE(lit, nullptr);
  EXPECT_GT(lit->mAlpha, 0.9) << "the clicked chip does not light";
  const SItem* card = after.Find("S_NextPlaque");
  ASSERT_NE(card, nullptr);
  for (int k = 1; k <= 4; ++k) {
    const SItem* marker = after.Find(fmt::format("S_StrelkaUp_{:02d}", k));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(card->mRect.Contains(marker->mRect.CentreX(), marker->mRect.CentreY()))
        << "marker " << k << " stands off the card";
    EXPECT_NEAR(marker->mAlpha, k == 2 ? 1 : 0, 0.01) << "marker " << k;
  }
}

TEST_F(HallBoards, TheMazesProgramSlotsStandClearOfTheWayBackToTheHall) {
  const SFrame f = At("Back_36_MG");
  const hall::SView v = hall::ViewOf(f);
  const SItem* plaque = f.Find("S_To_hall");
  ASSERT_NE(plaque, nullptr);
  for (int n = 1; n <= 10; ++n) {
    const SItem* slot = f.Find(fmt::format("S_Slot{:02d}", n));
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->mRect.Overlaps(plaque->mRect, 0)) << "slot " << n << " lies under the plaque";
  }
  // The goal's ring stands at the corridor's end: the right end of its last leg.
  const SItem* leg = f.Find("S_Koridor_10");
  const SItem* goal = f.Find("S_Finish");
  ASSERT_TRUE(leg && goal);
  EXPECT_NEAR(goal->mRect.CentreX(), leg->mRect.right - 10 * v.Scale(), 3);
  EXPECT_NEAR(goal->mRect.CentreY(), leg->mRect.CentreY(), 3);
}

TEST_F(HallBoards, EachStatueHomeShowsThePieceThatBelongsOnIt) {
  const SFrame f = At("Back_55_MG");
  const std::string post = Texture(f, "S_Mesto4_3");
  std::set<std::string> homes;
  for (int c = 1; c <= 3; ++c) {
    for (int n = 1; n <= 3; ++n) {
      const std::string home = Texture(f, fmt::format("S_Mesto{}_{}", c, n));
      EXPECT_NE(home, post) << "column " << c << " place " << n << " looks like the post's";
      homes.insert(home);
    }
  }
  EXPECT_EQ(homes.size(), 9u) << "two homes look alike";
}

TEST_F(HallBoards, TheRakingSlateHidesAKeyAlongThePointsTheSceneTests) {
  const SFrame f = At("Back_38_MG");
  const hall::SView v = hall::ViewOf(f);
  const SItem* key = f.Find("S_Klyuch");
  ASSERT_NE(key, nullptr) << "nothing lies under the items";
  for (auto [x, z] : std::vector<std::pair<double, double>>{{58, 105}, {91, 108}, {139, 114}, {186, 119}, {218, 124}, {250, 133}}) {
    EXPECT_TRUE(key->mRect.Contains(v.X(x), v.Y(z))) << x << " " << z;
  }
  ExpectUnder(f, "S_Klyuch", "S_Predmet48");
}

TEST_F(HallBoards, TheItemsFloatOnAPoolThatHoldsTheirField) {
  const SFrame f = At("Back_36_Hog");
  const hall::SView v = hall::ViewOf(f);
  const SItem* pool = f.Find("S_Bassein");
  ASSERT_NE(pool, nullptr) << "no water under the floating items";
  // The field the items bounce in: x -401 to 396, z -40 to 290.
  EXPECT_LT(pool->mRect.left, v.X(-401));
  EXPECT_GT(pool->mRect.right, v.X(396));
  EXPECT_LT(pool->mRect.top, v.Y(290));
  EXPECT_GT(pool->mRect.bottom, v.Y(-40));
  ExpectUnder(f, "S_Bassein", "S_Predmet_01");
  // Shoved towards the rim, the items bounce off the water's edge: none floats over the rim.
  const SFrame after = At("Back_36_Hog:after");
  const SItem* water = after.Find("S_Bassein");
  ASSERT_NE(water, nullptr);
  for (int n = 1; n <= 62; ++n) {
    const SItem* item = after.Find(fmt::format("S_Predmet_{:02d}", n));
    ASSERT_NE(item, nullptr) << n;
    EXPECT_TRUE(item->mRect.Inside(water->mRect, 2)) << "item " << n << " floats over the pool's rim";
  }
}

TEST_F(HallBoards, TheGearRidesOnTheFloatingCache) {
  for (int more = 0; more <= 120; more += 30) {
    const SFrame f = At("Back_51", more);
    const SItem* cache = f.Find("S_TainikOtkrit2");
    const SItem* gear = f.Find("S_Shesterenka");
    ASSERT_TRUE(cache && gear);
    EXPECT_TRUE(cache->mRect.Contains(gear->mRect.CentreX(), gear->mRect.CentreY()))
        << "the gear stands off the cache, frame " << more;
  }
}

TEST_F(HallBoards, TheWatchingPupilStandsInTheEyeOfItsHead) {
  for (const char* mark : {"Back_33", "Back_33:after"}) {
    const SFrame f = At(mark);
    const SItem* head = f.Find("S_Golova_Up");
    const SItem* pupil = f.Find("S_Zrachok_02");
    ASSERT_TRUE(head && pupil) << mark;
    EXPECT_TRUE(head->mRect.Contains(pupil->mRect.CentreX(), pupil->mRect.CentreY())) << mark;
    const SItem* other = f.Find("S_Golova_Down");
    const SItem* still = f.Find("S_Zrachok_01");
    ASSERT_TRUE(other && still) << mark;
    EXPECT_TRUE(other->mRect.Contains(still->mRect.CentreX(), still->mRect.CentreY())) << mark;
  }
}

TEST_F(HallBoards, AFishCrossesThePictureWithinThreeSecondsAndNothingOfAWaitingFlyerStandsOnTheScreen) {
  const int in = Frame("Back_56");
  const int out = Frame("Back_56:after");
  ASSERT_GT(out, in + 500);
  int first = -1, inPicture = 0;
  // A particle texture at a place on the screen: the frame it came there and the last frame it was there.
  std::map<std::string, std::pair<int, int>> standing;
  int longest = 0, outside = 0;
  std::string longestKey, firstOutside;
  for (int frame = in; frame < out && static_cast<size_t>(frame) < Run().mTrace.size(); ++frame) {
    const SFrame f = feedback::ParseFrame(Run().mTrace[static_cast<size_t>(frame)]);
    const SItem* fon = f.Find("fon");
    ASSERT_NE(fon, nullptr) << frame;
    bool fish = false;
    for (const SItem& d : f.mDraws) {
      if (d.mKind != "primitive" || d.mName.rfind("Data\\Particles\\", 0) != 0) continue;  // the effects' particles
      const double x = d.mRect.CentreX(), y = d.mRect.CentreY();
      if (d.mName.find("fish_strip") != std::string::npos && fon->mRect.Contains(x, y)) fish = true;
      // Nothing of a flyer, its fish, glow or trail, is drawn on the window's frame round the picture.
      if (d.mAlpha > 0 && !d.mRect.Inside(fon->mRect, 2) && outside++ == 0)
        firstOutside = fmt::format("{} at {:.0f} {:.0f} ({:.0f} {:.0f} {:.0f} {:.0f} in {:.0f} {:.0f} {:.0f} {:.0f}), frame {} of {}", d.mName, x, y, d.mRect.left, d.mRect.top, d.mRect.right, d.mRect.bottom, fon->mRect.left, fon->mRect.top, fon->mRect.right, fon->mRect.bottom, frame, out);
      // What is on the screen (1920 x 1080) and stays at one place for a second stands still there.
      if (x > 0 && x < 1920 && y > 0 && y < 1080) {
        const std::string key = fmt::format("{} {:.0f} {:.0f}", d.mName, x / 8, y / 8);
        auto [it, fresh] = standing.emplace(key, std::make_pair(frame, frame));
        if (!fresh && it->second.second + 1 < frame) it->second.first = frame;  // it came back later
        it->second.second = frame;
        if (frame - it->second.first > longest) longest = frame - it->second.first, longestKey = key;
      }
    }
    if (fish && first < 0) first = frame;
    inPicture += fish ? 1 : 0;
  }
  ASSERT_GE(first, 0) << "no fish in the picture";
  EXPECT_LT(first - in, 180) << "no fish in the first three seconds";
  EXPECT_GT(inPicture, 240) << "the fish crosses too fast to be seen";
  EXPECT_LT(longest, 60) << longestKey << " stands still on the screen for " << longest << " frames";
  EXPECT_EQ(outside, 0) << "drawn outside the picture: " << firstOutside;
}

}  // namespace
