// What the puzzles and scenes of the hall's third and fourth sets draw, read from the headless trace of one
// walk through their doors: every piece, home, socket and goal the scene's rule reads stands where the rule
// has it, a carried or riding thing is drawn where it acts, and nothing stands on the screen that is no part
// of the scene.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "RoadScript.h"

namespace {

// One item drawn in a frame: its kind, name, texture, alpha and rectangle on the screen (pixels, y down).
struct SDraw {
  std::string mKind, mName, mTexture;
  double mAlpha = 0, mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
  double X() const { return (mX0 + mX1) / 2; }
  double Y() const { return (mY0 + mY1) / 2; }
  bool Holds(double x, double y) const { return x >= mX0 && x <= mX1 && y >= mY0 && y <= mY1; }
};

std::vector<SDraw> Draws(const std::string& frame) {
  std::vector<SDraw> out;
  const nlohmann::json doc = nlohmann::json::parse(frame, nullptr, false);
  if (doc.is_discarded()) return out;
  for (const auto& d : doc.value("draws", nlohmann::json::array())) {
    SDraw s;
    s.mKind = d.value("kind", "");
    s.mName = d.value("name", "");
    s.mTexture = d.value("texture", "");
    s.mAlpha = d.value("alpha", 0.0);
    const std::vector<double> r = d.value("rect", std::vector<double>{});
    if (r.size() == 4) s.mX0 = r[0], s.mY0 = r[1], s.mX1 = r[2], s.mY1 = r[3];
    out.push_back(s);
  }
  return out;
}

// The frame's draws by mesh name (the first draw of each name) and the index of each in the draw order.
struct SFrame {
  std::vector<SDraw> mAll;
  std::map<std::string, size_t> mAt;
  explicit SFrame(const std::string& line) : mAll(Draws(line)) {
    for (size_t i = 0; i < mAll.size(); ++i) {
      if (mAll[i].mKind == "mesh") mAt.emplace(mAll[i].mName, i);
    }
  }
  const SDraw* Mesh(const std::string& name) const {
    const auto it = mAt.find(name);
    return it == mAt.end() ? nullptr : &mAll[it->second];
  }
  // Scene units to the screen: the back "fon" spans the 4:3 picture, x -512 to 512, z -384 to 384.
  double Px(double x) const {
    const SDraw* f = Mesh("fon");
    return f ? f->mX0 + (x + 512) * (f->mX1 - f->mX0) / 1024 : 0;
  }
  double Py(double z) const {
    const SDraw* f = Mesh("fon");
    return f ? f->mY0 + (384 - z) * (f->mY1 - f->mY0) / 768 : 0;
  }
  double Unit() const {
    const SDraw* f = Mesh("fon");
    return f ? (f->mX1 - f->mX0) / 1024 : 1;
  }
};

// The centre (x, z) of a zone of a level's zone file, as the demo's generator placed it.
std::pair<double, double> ZoneAt(const std::string& back, const std::string& zone) {
  static std::map<std::string, nlohmann::json> files;
  nlohmann::json& file = files[back];
  if (file.is_null()) file = nlohmann::json::parse(ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/" + back + ".qivt"), nullptr, false);
  if (file.is_object() && file.contains("nodes")) {
    for (const nlohmann::json& node : file["nodes"]) {
      if (node.value("name", "") == zone && node.contains("translation")) {
        return {node["translation"][0].get<double>(), node["translation"][2].get<double>()};
      }
    }
  }
  ADD_FAILURE() << back << " has no zone " << zone;
  return {0, 0};
}

// A mesh of the frame stands centred on the zone (within a few pixels).
void ExpectOnZone(const SFrame& f, const std::string& back, const std::string& mesh, const std::string& zone) {
  const SDraw* d = f.Mesh(mesh);
  ASSERT_NE(d, nullptr) << mesh << " is not drawn";
  const auto [x, z] = ZoneAt(back, zone);
  EXPECT_NEAR(d->X(), f.Px(x), 3) << mesh << " stands away from " << zone;
  EXPECT_NEAR(d->Y(), f.Py(z), 3) << mesh << " stands away from " << zone;
}

// Mesh `below` is drawn before mesh `above` in the frame.
void ExpectUnder(const SFrame& f, const std::string& below, const std::string& above) {
  const auto b = f.mAt.find(below), a = f.mAt.find(above);
  ASSERT_TRUE(b != f.mAt.end() && a != f.mAt.end()) << below << " or " << above << " is not drawn";
  EXPECT_LT(b->second, a->second) << below << " is drawn over " << above;
}

std::string Texture(const SFrame& f, const std::string& mesh) {
  const SDraw* d = f.Mesh(mesh);
  EXPECT_NE(d, nullptr) << mesh << " is not drawn";
  return d ? d->mTexture : std::string();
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
        {"Back_40_MG25", "", 60},
        {"Back_47_MG", "", 60},
        // Chip 24 (the bottom right) shows the first arrow: a click lights it.
        {"Back_50_MG", "click 240 -210\nwait 60\n", 60},
        {"Back_36_MG", "", 60},
        {"Back_55_MG", "", 60},
        {"Back_38_MG", "", 60},
        {"Back_36_Hog", "", 60},
        {"Back_51", "wait 120\n", 60},
        {"Back_33", "move 450 330\nwait 20\n", 60},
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
    return SFrame(frame >= 0 && static_cast<size_t>(frame) < gRun->mTrace.size() ? gRun->mTrace[static_cast<size_t>(frame)] : "");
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
  const SDraw* strip = f.Mesh("S_Kusok_01");
  ASSERT_NE(strip, nullptr);
  EXPECT_LT(strip->mX0, f.Px(-230));
  EXPECT_GT(strip->mX1, f.Px(230));
  EXPECT_GT(strip->mY0, f.Py(-30));  // below the bottom row's cubes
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
  const SDraw* cell = after.Mesh("S_Pole_09");
  ASSERT_NE(cell, nullptr);
  int onHub = 0;
  for (const SDraw& d : after.mAll) {
    const bool chip = d.mKind == "mesh" && d.mName.rfind("S_Fis_", 0) == 0;
    onHub += chip && std::abs(d.X() - cell->X()) < 2 && std::abs(d.Y() - cell->Y()) < 2;
  }
  EXPECT_EQ(onHub, 1) << "no chip rests on the hub";
}

TEST_F(HallBoards, EveryPartHasItsSocketDrawnWhereItsSocketZoneIs) {
  const SFrame f = At("Back_40_MG25");
  for (int n : {7, 8, 6, 3, 4, 5, 12, 2, 11, 1, 10}) {
    ExpectOnZone(f, "Back_40_MG25", fmt::format("S_Gnezdo_{:02d}", n), fmt::format("TK_F_{:02d}", n));
  }
}

TEST_F(HallBoards, TheRingsTurnOnAClockFaceAndTheirParkingPlacesAreNoButtons) {
  const SFrame f = At("Back_47_MG");
  const SDraw* face = f.Mesh("S_Ciferblat");
  ASSERT_NE(face, nullptr) << "no clock face under the rings";
  EXPECT_NEAR(face->X(), f.Px(-16), 3);
  EXPECT_NEAR(face->Y(), f.Py(64), 3);
  std::set<std::string> hours;
  for (int n = 1; n <= 12; ++n) {
    const std::string token = fmt::format("S_SegBig_{:02d}", n);
    ASSERT_NE(f.Mesh(token), nullptr);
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
  const SDraw* lit = after.Mesh("S_Push_24");
  ASSERT_NE(lit, nullptr);
  EXPECT_GT(lit->mAlpha, 0.9) << "the clicked chip does not light";
  const SDraw* card = after.Mesh("S_NextPlaque");
  ASSERT_NE(card, nullptr);
  for (int k = 1; k <= 4; ++k) {
    const SDraw* marker = after.Mesh(fmt::format("S_StrelkaUp_{:02d}", k));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(card->Holds(marker->X(), marker->Y())) << "marker " << k << " stands off the card";
    EXPECT_NEAR(marker->mAlpha, k == 2 ? 1 : 0, 0.01) << "marker " << k;
  }
}

TEST_F(HallBoards, TheMazesProgramSlotsStandClearOfTheWayBackToTheHall) {
  const SFrame f = At("Back_36_MG");
  const SDraw* plaque = f.Mesh("S_To_hall");
  ASSERT_NE(plaque, nullptr);
  for (int n = 1; n <= 10; ++n) {
    const SDraw* slot = f.Mesh(fmt::format("S_Slot{:02d}", n));
    ASSERT_NE(slot, nullptr);
    const bool overlaps = slot->mX0 < plaque->mX1 && plaque->mX0 < slot->mX1 && slot->mY0 < plaque->mY1 && plaque->mY0 < slot->mY1;
    EXPECT_FALSE(overlaps) << "slot " << n << " lies under the plaque";
  }
  // The goal's ring stands at the corridor's end: the right end of its last leg.
  const SDraw* leg = f.Mesh("S_Koridor_10");
  const SDraw* goal = f.Mesh("S_Finish");
  ASSERT_TRUE(leg && goal);
  EXPECT_NEAR(goal->X(), leg->mX1 - 10 * f.Unit(), 3);
  EXPECT_NEAR(goal->Y(), leg->Y(), 3);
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
  const SDraw* key = f.Mesh("S_Klyuch");
  ASSERT_NE(key, nullptr) << "nothing lies under the items";
  for (auto [x, z] : std::vector<std::pair<double, double>>{{58, 105}, {91, 108}, {139, 114}, {186, 119}, {218, 124}, {250, 133}}) {
    EXPECT_TRUE(key->Holds(f.Px(x), f.Py(z))) << x << " " << z;
  }
  ExpectUnder(f, "S_Klyuch", "S_Predmet48");
}

TEST_F(HallBoards, TheItemsFloatOnAPoolThatHoldsTheirField) {
  const SFrame f = At("Back_36_Hog");
  const SDraw* pool = f.Mesh("S_Bassein");
  ASSERT_NE(pool, nullptr) << "no water under the floating items";
  // The field the items bounce in: x -401 to 396, z -40 to 290.
  EXPECT_LT(pool->mX0, f.Px(-401));
  EXPECT_GT(pool->mX1, f.Px(396));
  EXPECT_LT(pool->mY0, f.Py(290));
  EXPECT_GT(pool->mY1, f.Py(-40));
  ExpectUnder(f, "S_Bassein", "S_Predmet_01");
}

TEST_F(HallBoards, TheGearRidesOnTheFloatingCache) {
  for (int more = 0; more <= 120; more += 30) {
    const SFrame f = At("Back_51", more);
    const SDraw* cache = f.Mesh("S_TainikOtkrit2");
    const SDraw* gear = f.Mesh("S_Shesterenka");
    ASSERT_TRUE(cache && gear);
    EXPECT_TRUE(cache->Holds(gear->X(), gear->Y())) << "the gear stands off the cache, frame " << more;
  }
}

TEST_F(HallBoards, TheWatchingPupilStandsInTheEyeOfItsHead) {
  for (const char* mark : {"Back_33", "Back_33:after"}) {
    const SFrame f = At(mark);
    const SDraw* head = f.Mesh("S_Golova_Up");
    const SDraw* pupil = f.Mesh("S_Zrachok_02");
    ASSERT_TRUE(head && pupil) << mark;
    EXPECT_TRUE(head->Holds(pupil->X(), pupil->Y())) << mark;
    const SDraw* other = f.Mesh("S_Golova_Down");
    const SDraw* still = f.Mesh("S_Zrachok_01");
    ASSERT_TRUE(other && still) << mark;
    EXPECT_TRUE(other->Holds(still->X(), still->Y())) << mark;
  }
}

TEST_F(HallBoards, AFishCrossesThePictureWithinThreeSecondsAndNothingOfAWaitingFlyerStandsOnTheScreen) {
  const int in = Frame("Back_56");
  const int out = Frame("Back_56:after");
  ASSERT_GT(out, in + 500);
  int first = -1, inPicture = 0;
  // A particle texture at a place on the screen: the frame it came there and the last frame it was there.
  std::map<std::string, std::pair<int, int>> standing;
  int longest = 0;
  std::string longestKey;
  for (int frame = in; frame < out && static_cast<size_t>(frame) < Run().mTrace.size(); ++frame) {
    const SFrame f(Run().mTrace[static_cast<size_t>(frame)]);
    const SDraw* fon = f.Mesh("fon");
    ASSERT_NE(fon, nullptr) << frame;
    bool fish = false;
    for (const SDraw& d : f.mAll) {
      if (d.mKind != "primitive" || d.mName.rfind("Data\\Particles\\", 0) != 0) continue;  // the effects' particles
      if (d.mName.find("fish_strip") != std::string::npos && fon->Holds(d.X(), d.Y())) fish = true;
      // What is on the screen (1920 x 1080) and stays at one place for a second stands still there.
      if (d.X() > 0 && d.X() < 1920 && d.Y() > 0 && d.Y() < 1080) {
        const std::string key = fmt::format("{} {:.0f} {:.0f}", d.mName, d.X() / 8, d.Y() / 8);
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
}

}  // namespace
