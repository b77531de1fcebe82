// What a player sees of the hall's puzzles drawn where their rules read it, headless from a new player in the
// bonus chapter: the board game's light and dark numbered pieces and its close on a click outside the board,
// the candlestick's flame that is the point that lights, each pipe note lit as its tone sounds, each of the
// seven books showing its own number, the sliding plates' refused shift and key spots' ticks, and the mouth
// close-up's skip.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "HallFrame.h"
#include "HallScenario.h"
#include "WindowShots.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using hall::Click;

// The mean brightness (0 to 255) of the opaque pixels of a texture of the game; -1 when it cannot be read.
double Brightness(const std::string& texture) {
  hall::SPicture p;
  if (!p.Load(texture)) return -1;
  double sum = 0;
  int count = 0;
  for (int y = 0; y < p.mHeight; ++y) {
    for (int x = 0; x < p.mWidth; ++x) {
      const unsigned char* c = p.At(x, y);
      if (c[3] < 128) continue;
      sum += 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
      ++count;
    }
  }
  return count ? sum / count : -1;
}

// The frame a command appended to the script would run at.
int FrameAfter(const std::string& script) { return shots::ScreenshotFrames(script + "screenshot -\n").back(); }

// Back 10's board game: the pieces with the points they start on (an even point shows a piece's "_left"
// look, an odd one its "_right" look), light ("Bel") and dark ("Cern").
const std::vector<std::pair<std::string, int>> kPieces = {{"Bel_01", 0},  {"Cern_01", 1}, {"Cern_02", 8}, {"Bel_02", 9},
                                                          {"Cern_03", 12}, {"Bel_03", 13}, {"Bel_04", 22}, {"Cern_04", 23}};
// Board point j (0..23) in the close-up, which opens 50 units above the screen's centre.
std::pair<int, int> BoardPoint(int j) { return {j < 12 ? -275 + 50 * j : 275 - 50 * (j - 12), (j < 12 ? 100 : -100) + 50}; }

TEST(HallDrawn, TheBoardGamesPiecesAreLightAndDarkEachWithItsOwnLookAndCarriedAsTheyStood) {
  const auto [x0, z0] = BoardPoint(0);
  const std::string script = hall::ToScene("Back_10_reg_1") + Click(x0, z0, 6) + "move -100 150\nwait 10\n";
  const int held = FrameAfter(script) - 1;
  const SScenarioResult r = hall::Play(script + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(held)) << hall::Problems(r);
  const SFrame board = feedback::FrameOf(r, hall::kInScene);
  std::set<std::string> looks;
  double lightMin = 255, darkMax = 0;  // the dullest light piece, the brightest dark one
  for (const auto& [name, start] : kPieces) {
    SCOPED_TRACE(name);
    const std::string texture = hall::TextureOf(board, "S_" + name + (start % 2 ? "_right" : "_left"));
    ASSERT_FALSE(texture.empty()) << "not drawn on its point";
    looks.insert(texture);
    const double brightness = Brightness(texture);
    ASSERT_GE(brightness, 0) << texture;
    if (name.rfind("Bel", 0) == 0) {
      lightMin = std::min(lightMin, brightness);
    } else {
      darkMax = std::max(darkMax, brightness);
    }
  }
  EXPECT_GT(lightMin, darkMax + 60) << "the light pieces are not drawn lighter than the dark ones";
  EXPECT_EQ(looks.size(), kPieces.size()) << "two pieces look alike: each shows its number";
  // Taken up, the first piece is drawn as it stood.
  const SFrame carried = feedback::FrameOf(r, held);
  EXPECT_FALSE(carried.Find("S_Bel_01_left"));
  EXPECT_EQ(hall::TextureOf(carried, "S_Bel_01"), hall::TextureOf(board, "S_Bel_01_left"));
}

TEST(HallDrawn, AClickOnTheBoardBetweenItsPointsKeepsItOpenAndAClickOutsideItClosesIt) {
  // A click on the bar across the board's middle, then one above the window, over the hall.
  std::string script = hall::ToScene("Back_10_reg_1") + Click(0, 50, 60);
  const int between = FrameAfter(script) - 1;
  script += Click(0, 300, 90);
  const int outside = FrameAfter(script) - 1;
  const SScenarioResult r = hall::Play(script + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(outside)) << hall::Problems(r);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(between)], "A_Svet")) << "closed by a click on its board";
  const std::string& last = r.mTrace[static_cast<size_t>(outside)];
  EXPECT_FALSE(hall::Drawn(last, "A_Svet")) << "still open after a click outside it";
  EXPECT_TRUE(hall::Drawn(last, "S_Door_exit"));
  EXPECT_FALSE(hall::Drawn(last, "B_skip_def") || hall::Drawn(last, "B_skip_dis")) << "the hall's panel keeps the skip";
  EXPECT_EQ(hall::Count(hall::Events(r), "sound_start", "Back_10_reg_1_win"), 0);
}

// Back 23's candle 7, the first of the order: where its wick burns (scene units).
constexpr double kWick7X = -330 + 60 * 6;
const double kWick7Z = std::round(120 + 60 * std::sin(3.14159265358979 * 6 / 11));

// Where in a rectangle a point lies, as fractions of its width and height from its top left corner.
std::pair<double, double> Within(const feedback::SRect& rect, double x, double y) {
  return {(x - rect.left) / rect.Width(), (y - rect.top) / rect.Height()};
}

TEST(HallDrawn, TheCarriedCandlestickKeepsItsFlameWhereItStoodAndLightsTheWickItsFlameIsHeldTo) {
  // The candlestick taken from its stand and its drawn flame brought onto candle 7's wick: the scene holds
  // the flame 60 left of and 90 above the pointer.
  const double x = kWick7X + 60, z = kWick7Z - 90;
  std::string script = hall::ToScene("Back_23MG16") + Click(300, -220, 4) + fmt::format("move {:.0f} {:.0f}\nwait 4\n", x, z);
  const int held = FrameAfter(script) - 1;
  script += Click(x, z, 20);
  const SScenarioResult r = hall::Play(script + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(held + 15)) << hall::Problems(r);
  // On its stand: the flame at a place of the candlestick's picture.
  const SFrame standing = feedback::FrameOf(r, hall::kInScene);
  const SItem* stand = standing.Find("S_B23MGSvechPod");
  ASSERT_NE(stand, nullptr);
  const SItem* flame = standing.Find("A_B23MGOverNiza_13");
  ASSERT_NE(flame, nullptr);
  const auto onStand = Within(stand->mRect, flame->mRect.CentreX(), flame->mRect.CentreY());
  EXPECT_TRUE(onStand.first > 0 && onStand.first < 1 && onStand.second > 0 && onStand.second < 1) << "a flame off its candlestick";
  // Carried: the flame at the same place of the carried picture.
  const SFrame carried = feedback::FrameOf(r, held);
  const SItem* hand = carried.Find("S_B23PodsvechnikNaKursor");
  ASSERT_NE(hand, nullptr);
  const SItem* carriedFlame = carried.Find("O_OgonSvechi_01");
  ASSERT_NE(carriedFlame, nullptr);
  const double cx = carriedFlame->mRect.CentreX(), cy = carriedFlame->mRect.CentreY();
  const auto inHand = Within(hand->mRect, cx, cy);
  EXPECT_NEAR(inHand.first, onStand.first, 0.04) << "the carried flame burns away from the candlestick's wick";
  EXPECT_NEAR(inHand.second, onStand.second, 0.04) << "the carried flame burns away from the candlestick's wick";
  // The click with that flame on the wick lights candle 7, whose flame burns where the carried one was.
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int lit = hall::FrameOf(events, "sound_start", "23_Podpalivaem_svechu", held);
  ASSERT_GT(lit, held);
  EXPECT_EQ(hall::Count(events, "sound_start", "23_Podpalivaem_svechu"), 1);
  double lx = 0, ly = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[static_cast<size_t>(lit + 2)], "A_B23MGOverNiza_07", lx, ly));
  EXPECT_NEAR(lx, cx, 4);
  EXPECT_NEAR(ly, cy, 4);
}

TEST(HallDrawn, EachPipeNoteLightsAsItsToneSounds) {
  // The lever pulled by a click on nothing; the pipes sound one after another, half a second apart.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_14_MG") + Click(500, 370, 240) + "close\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  auto lit = [&](int frame, int note) {
    for (const char* colour : {"Red", "Orange", "Green"}) {
      if (hall::Drawn(r.mTrace[static_cast<size_t>(frame)], fmt::format("A_Nota{}_{:02d}", colour, note))) return true;
    }
    return false;
  };
  int previous = hall::kInScene;
  for (int note = 1; note <= 6; ++note) {
    SCOPED_TRACE(note);
    int sounded = -1;
    for (const hall::SEvent& e : events) {
      if (e.mFrame >= previous && e.mType == "sound_start" && e.mName.rfind("14_Igraet_trubka_", 0) == 0 &&
          e.mName.size() > 2 && e.mName.substr(e.mName.size() - 2) == fmt::format("_{}", note)) {
        sounded = e.mFrame;
        break;
      }
    }
    ASSERT_GT(sounded, previous) << hall::Problems(r);
    ASSERT_LT(static_cast<size_t>(sounded + 2), r.mTrace.size());
    EXPECT_FALSE(lit(sounded - 2, note)) << "lit before its tone";
    EXPECT_TRUE(lit(sounded + 2, note)) << "not lit as its tone sounds";
    if (note < 6) {
      EXPECT_FALSE(lit(sounded + 2, note + 1)) << "the next note lit before its tone";
    }
    previous = sounded;
  }
}

TEST(HallDrawn, EachOfTheSevenBooksShowsItsOwnNumberAndTheShelfItsSums) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_MG2") + "wait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 5)) << hall::Problems(r);
  const std::string& shelf = r.mTrace[hall::kInScene];
  const SFrame books = feedback::ParseFrame(shelf);
  std::set<std::string> looks;
  for (int n : {1, 4, 5, 7, 9, 11, 12}) {
    const std::string texture = hall::TextureOf(books, fmt::format("S_Book{}", n));
    EXPECT_FALSE(texture.empty()) << n;
    looks.insert(texture);
  }
  EXPECT_EQ(looks.size(), 7u) << "two books look alike: each shows its number";
  EXPECT_TRUE(hall::Drawn(shelf, "S_B10Sum_0")) << "the top's sum";
  EXPECT_TRUE(hall::Drawn(shelf, "S_B10Sum_2")) << "the bottom's sum";
  // The glows of the finished shelf wait for the win.
  for (const std::string& mesh : hall::Meshes(shelf)) EXPECT_NE(mesh.rfind("S_ZasvetFinal", 0), 0u) << mesh;
}

TEST(HallDrawn, ASlidingPlateThatStopsTheLineShakesAndAKeySpotShowsItsTickOnlyWithItsKeyPlate) {
  // A drag of the line towards its far end, where plate 18 stands: refused. Then four drags back, which bring
  // the key plates 15 and 16 onto their spots (the line's fourth and third) and plates 6 and 17 onto the
  // others.
  std::string script = hall::ToScene("Back_25_MG13") + hall::Drag(-121, 11, -27, 12, 40);
  for (int i = 0; i < 4; ++i) script += hall::Drag(-51, -23, 26, -15, 30);
  const SScenarioResult r = hall::Play(script + "wait 30\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int refused = hall::FrameOf(events, "sound_start", "25_Fishki_upirayutsya", hall::kInScene);
  ASSERT_GT(refused, hall::kInScene) << "the refused drag made no sound of its own " << hall::Problems(r);
  EXPECT_GT(hall::FrameOf(events, "sound_start", "25_Fishki_sdvigayutsya", hall::kInScene), refused)
      << "the refused drag sounded as a shift";
  double x0 = 0, z0 = 0, widest = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "S_Tarelka_18", x0, z0));
  for (int f = refused; f < refused + 25; ++f) {
    double x = 0, z = 0;
    if (hall::MeshCentre(r.mTrace[static_cast<size_t>(f)], "S_Tarelka_18", x, z)) widest = std::max(widest, std::fabs(x - x0));
  }
  EXPECT_GT(widest, 3) << "the plate that stops the line does not shake";
  // No tag before a key plate is home; after the drags the ticks of the two spots that hold theirs.
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(hall::Drawn(r.mTrace[hall::kInScene], fmt::format("S_Kod_{:02d}", n))) << n;
  const std::string& last = r.mTrace[r.mTrace.size() - 5];
  EXPECT_TRUE(hall::Drawn(last, "S_Kod_01")) << "plate 15 is home";
  EXPECT_TRUE(hall::Drawn(last, "S_Kod_02")) << "plate 16 is home";
  EXPECT_FALSE(hall::Drawn(last, "S_Kod_03")) << "plate 6 stands where 17 belongs";
  EXPECT_FALSE(hall::Drawn(last, "S_Kod_04")) << "plate 17 stands where 18 belongs";
}

TEST(HallDrawn, TheMouthsSkipClosesItOverTheHallAndItsDoorShowsItSkipped) {
  // The mouth has no puzzle: the panel shows its Tips and its skip, which once ready closes the close-up.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_1_reg_1") + hall::kSkip + "wait 60\nclose\n");
  const int skipReady = hall::kInScene + 3600;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(skipReady)) << hall::Problems(r);
  auto mouth = [](const std::string& frame) {  // one of the mouth's frames, closed to open
    for (int f = 1; f <= 5; ++f) {
      if (hall::Drawn(frame, fmt::format("S_Mouth_{:02d}", f))) return true;
    }
    return false;
  };
  EXPECT_TRUE(mouth(r.mTrace[static_cast<size_t>(skipReady)])) << "closed before the skip";
  const int hallFrame = hall::LastFrameDrawing(r, "S_Door_exit");
  ASSERT_GT(hallFrame, skipReady);
  const std::string& hall = r.mTrace[static_cast<size_t>(hallFrame)];
  EXPECT_FALSE(mouth(hall)) << "still open after the skip";
  EXPECT_TRUE(hall::Drawn(hall, "S_Skipped_Back_10_1_reg_1"));
  EXPECT_FALSE(hall::Drawn(hall, "B_skip_def") || hall::Drawn(hall, "B_skip_dis")) << "the hall's panel keeps the skip";
}

}  // namespace
