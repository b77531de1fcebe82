// The concrete puzzles reached through the bonus chapter's hall as a player reaches them, each played to its
// win with a solution worked out from the puzzle's rules, a wrong move, the skip, and a visit left half
// solved: the completion (its mark drawn, its "_win" sound), the finished-list entry in the profile file and
// the way back to the hall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "HallScenario.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Strings.h"

namespace {

using hall::Click;
using hall::Drag;
using hall::SEvent;
using hall::SPuzzle;

constexpr double kPi = 3.14159265358979;

// A board of places with one free place: a click on a chip next to it slides the chip there. `mBoard` holds
// the chip on each place (`mFree` for the free one); Moves gives the clicks on the listed chips in turn.
struct SFreeBoard {
  std::vector<std::pair<double, double>> mPlaces;
  std::vector<int> mBoard;
  int mFree;
  int mFrames;  // the wait after a click, while the chip slides
  std::string Moves(const std::vector<int>& chips) {
    std::string out;
    for (int chip : chips) {
      const size_t from = static_cast<size_t>(std::find(mBoard.begin(), mBoard.end(), chip) - mBoard.begin());
      const size_t to = static_cast<size_t>(std::find(mBoard.begin(), mBoard.end(), mFree) - mBoard.begin());
      out += Click(mPlaces[from].first, mPlaces[from].second, mFrames);
      std::swap(mBoard[from], mBoard[to]);
    }
    return out;
  }
};

// Back 1: six chips round a ring and the centre place; the chips 3 5 1 6 2 4 stand on the ring places 0..5.
SFreeBoard ChipSlide() {
  SFreeBoard b{{}, {3, 5, 1, 6, 2, 4, 0}, 0, 20};
  for (int k = 0; k < 6; ++k) {
    const double a = (90.0 - 60.0 * k) * kPi / 180.0;
    b.mPlaces.emplace_back(std::round(160 * std::cos(a)), std::round(48 + 160 * std::sin(a)));
  }
  b.mPlaces.emplace_back(0, 48);
  return b;
}

// Back 10: sixteen coloured chips on a four by four graph and a seventeenth node off its right side, free.
SFreeBoard NodeGraph() {
  SFreeBoard b{{}, {1, 0, 15, 11, 14, 13, 3, 7, 9, 8, 12, 6, 10, 5, 4, 2, -1}, -1, 16};
  for (int n = 0; n < 16; ++n) b.mPlaces.emplace_back(-177 + 120 * (n % 4), 176 - 120 * (n / 4));
  b.mPlaces.emplace_back(311, 58);
  return b;
}

// Back 11: a disc grabbed at that radius from the centre (0, 49) and turned round it by `turn`.
std::string TurnDisc(double radius, double turn) {
  const double start = 0.8;
  auto at = [&](double a) { return std::pair{radius * std::cos(a), 49 + radius * std::sin(a)}; };
  auto [x, z] = at(start);
  std::string out = fmt::format("move {:.1f} {:.1f}\nwait 1\ndown {:.1f} {:.1f}\n", x, z, x, z);
  const int steps = static_cast<int>(std::ceil(std::fabs(turn) / 0.1));
  for (int i = 1; i <= steps; ++i) {
    std::tie(x, z) = at(start + turn * i / steps);
    out += fmt::format("move {:.1f} {:.1f}\n", x, z);
  }
  return out + fmt::format("up {:.1f} {:.1f}\nwait 40\n", x, z);
}

// Back 10's shelf: book i of seven (i = 0..6) stands at x = -330 + 110 i.
std::string DragBook(int book, double dz) { return Drag(-330 + 110 * book, 57, 0, dz, 64); }

// The jigsaw's piece n (1..28) has its home in a grid of seven by four 100-unit cells from (-350, 200).
std::pair<double, double> JigsawHome(int piece) {
  return {-300 + 100 * ((piece - 1) % 7), 150 - 100 * ((piece - 1) / 7)};
}
// Two pieces that stand on each other's homes swapped: a click on each.
std::string SwapPieces(int a, int b) {
  const auto [xa, za] = JigsawHome(b);  // piece a stands on b's home
  const auto [xb, zb] = JigsawHome(a);
  return Click(xa, za, 4) + Click(xb, zb, 50);
}

// Back 23's candles k = 1..12 along an arc; the carried candlestick's flame is held 60 left of and 90 above
// the cursor, so the cursor goes that far right of and below the candle.
std::pair<double, double> Flame(int candle) {
  const int k = candle - 1;
  return {std::round(-330 + 60 * k) + 60, std::round(120 + 60 * std::sin(kPi * k / 11)) - 90};
}
std::string LightCandle(int candle) {
  const auto [x, z] = Flame(candle);
  return fmt::format("move {:.0f} {:.0f}\nwait 2\n", x, z) + Click(x, z, 4);
}

// Back 4's magnet, held after a click, follows the cursor moved in steps of at most 10 units.
std::string MoveMagnet(double x0, double z0, double x1, double z1) {
  std::string out;
  const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, z1 - z0) / 10));
  for (int i = 1; i <= steps; ++i) {
    out += fmt::format("move {:.0f} {:.0f}\n", x0 + (x1 - x0) * i / steps, z0 + (z1 - z0) * i / steps);
  }
  return out;
}

// Back 25: eighteen plates on a closed ring of 15 spots and an open line of 9, sharing one spot (ring spot 0
// is line spot 4). Dragging a plate of a track towards a neighbouring spot shifts every plate of the track one
// spot on; a shift hands the shared spot's plate to the shifted track.
struct SPlates {
  static constexpr int kRing = 0, kLine = 1;
  std::vector<std::pair<double, double>> mRingPlaces{{27, -61},   {-25, -126}, {-97, -164}, {-184, -168}, {-261, -139},
                                                     {-321, -79}, {-351, -1},  {-345, 83},  {-307, 157},  {-242, 209},
                                                     {-161, 231}, {-79, 218},  {-8, 171},   {36, 102},    {49, 18}};
  std::vector<std::pair<double, double>> mLinePlaces{{357, -64},  {280, -64},  {204, -64},  {129, -64}, {18, -64},
                                                     {-51, -23},  {-121, 11},  {-191, 43},  {-256, 77}};
  std::vector<int> mRing{-1, 8, 9, 10, 11, 12, 13, 7, 6, 4, 3, 0, 1, 2, -1};
  std::vector<int> mLine{-1, -1, -1, -1, 16, 5, 15, 14, 17};
  std::string Shift(int track, bool back) {
    const bool ring = track == kRing;
    std::vector<int>& plates = ring ? mRing : mLine;
    const auto& places = ring ? mRingPlaces : mLinePlaces;
    const int count = static_cast<int>(plates.size()), junction = ring ? 0 : 4;
    (ring ? mRing[0] : mLine[4]) = ring ? mLine[4] : mRing[0];  // the shared spot's plate
    int spot = -1;
    for (int i = 0; i < count && spot < 0; ++i) {
      if (i != junction && plates[static_cast<size_t>(i)] >= 0) spot = i;
    }
    const int before = ring ? (spot + count - 1) % count : spot - 1, after = ring ? (spot + 1) % count : spot + 1;
    const auto here = places[static_cast<size_t>(spot)];
    std::pair<double, double> d = before >= 0 ? std::pair{places[static_cast<size_t>(before)].first - here.first,
                                                          places[static_cast<size_t>(before)].second - here.second}
                                              : std::pair{here.first - places[static_cast<size_t>(after)].first,
                                                          here.second - places[static_cast<size_t>(after)].second};
    if (!back) d = {-d.first, -d.second};
    const double length = std::hypot(d.first, d.second);
    std::vector<int> moved(plates.size(), -1);
    for (int i = 0; i < count; ++i) {
      const int to = ring ? ((back ? i - 1 : i + 1) + count) % count : (back ? i - 1 : i + 1);
      if (plates[static_cast<size_t>(i)] >= 0 && to >= 0 && to < count) moved[static_cast<size_t>(to)] = plates[static_cast<size_t>(i)];
    }
    plates = moved;
    (ring ? mLine[4] : mRing[0]) = plates[static_cast<size_t>(junction)];
    return Drag(here.first, here.second, 30 * d.first / length, 30 * d.second / length, 40);
  }
};

std::vector<SPuzzle> Puzzles() {
  std::vector<SPuzzle> out;
  // Each click slides the chip next to the free place into it: the chips go home round the ring.
  out.push_back({"Back_1_MG", "B1_MG", "S_Board_done", ChipSlide().Moves({3, 2, 6, 5, 3, 2, 6, 5, 2, 4, 1, 3, 2, 4, 6, 1, 6}),
                 ChipSlide().Moves({2}), "A_Fishka_02", ChipSlide().Moves({3}), "A_Fishka_03"});  // chip 2 has no free place next to it
  // Every colour into its column, worked out on the graph with its one free node.
  out.push_back({"Back_10_MG", "B10_MG", "S_Graph_done",
                 NodeGraph().Moves({7, 3, 12, 4, 5, 10, 9, 8, 4, 5, 10, 9, 8, 4, 13, 14, 1, 0, 14, 12, 15, 14, 12, 1,
                                    0, 12, 1, 13, 5, 6, 3, 15, 6, 10, 2, 3, 15, 7}),
                 NodeGraph().Moves({0}), "S_Blue_01", NodeGraph().Moves({7}), "S_Yelow_02"});  // chip 0 (the first blue) is far from the free node
  // The books 5 and 12 up (17), 1, 7 and 11 down (19); a drag of 8 units is too short to move a book.
  out.push_back({"Back_10_MG2", "B10_MG2", "S_Shelf_done",
                 DragBook(2, 30) + DragBook(6, 30) + DragBook(0, -30) + DragBook(3, -30) + DragBook(5, -30),
                 DragBook(1, 8), "S_Book4", DragBook(2, 30), "S_Book5"});
  // Each disc turned from its start to its solution: blue -0.4 pi to -1.9 pi, green -1.3 pi to -0.7 pi, red
  // -1.8 pi to -1.2 pi; a turn by a third snaps to another tenth.
  out.push_back({"Back_11_MG", "B11_MG", "S_Discs_done",
                 TurnDisc(30, -1.5 * kPi) + TurnDisc(80, 0.6 * kPi) + TurnDisc(170, 0.6 * kPi),
                 TurnDisc(170, 0.33 * kPi), "S_KrygBlue", {}, nullptr});  // a turned disc keeps its centre: nothing to watch
  // The candlestick taken from its stand, the candles lit in their order; a wrong candle brings the wind.
  out.push_back({"Back_23MG16", "B23_MG16", "S_Candles_done", [] {
                   std::string s = Click(300, -220, 4);
                   for (int c : {7, 8, 9, 1, 2, 3, 10, 11, 12, 4, 5, 6}) s += LightCandle(c);
                   return s;
                 }(),
                 Click(300, -220, 4) + LightCandle(1), "S_EffectSvechka_01", {}, nullptr});  // its half-lit visit: ConcreteDetailScenarioTest
  // The magnet grabbed and carried along the top to the coin and down onto it; the spring only sticks.
  out.push_back({"Back_4_MG", "", "S_Coin_found",
                 Click(0, 200, 2) + MoveMagnet(0, 200, 300, 200) + MoveMagnet(300, 200, 300, -60) + "wait 30\n",
                 Click(0, 200, 2) + MoveMagnet(0, 200, -300, 200) + MoveMagnet(-300, 200, -300, -20) + "wait 30\n",
                 nullptr, Click(0, 200, 2) + MoveMagnet(0, 200, 100, 200), "A_Magnit"});
  // Back 14: each note dragged from its start height to its right one (58 units a height, note k at x = -250 +
  // 100 k, height 0 at z = 150; a drag may stop a little off, it snaps), then the lever (a click on nothing).
  out.push_back({"Back_14_MG", "B14_MG", "S_Notes_done", [] {
                   const int start[] = {4, 1, 3, 2, 4, 0}, right[] = {0, 3, 1, 4, 1, 2};
                   std::string s;
                   for (int k = 0; k < 6; ++k) {
                     s += Drag(-250 + 100 * k, 150 - 58 * start[k], 0, 58.0 * (start[k] - right[k]) + (k == 0 ? -10 : 0), 40);
                   }
                   return s + Click(500, 370, 10);
                 }(),
                 Drag(-250, 150 - 58 * 4, 0, 5 * 58, 40) + Click(500, 370, 400), "A_Nota_02", Drag(-250, 150 - 58 * 4, 0, 58, 40), "A_Nota_01"});
  // Line back four times, ring back, line forward four times, ring forward, line back, ring back, line back
  // three times: the four key plates 17, 16, 15, 14 in order on the line's first spots.
  out.push_back({"Back_25_MG13", "B25_MG13", "S_Zasov_open", [] {
                   SPlates p;
                   std::string s;
                   for (const auto& [track, back] : std::vector<std::pair<int, bool>>{
                            {SPlates::kLine, true},  {SPlates::kLine, true},  {SPlates::kLine, true},
                            {SPlates::kLine, true},  {SPlates::kRing, true},  {SPlates::kLine, false},
                            {SPlates::kLine, false}, {SPlates::kLine, false}, {SPlates::kLine, false},
                            {SPlates::kRing, false}, {SPlates::kLine, true},  {SPlates::kRing, true},
                            {SPlates::kLine, true},  {SPlates::kLine, true},  {SPlates::kLine, true}}) {
                     s += p.Shift(track, back);
                   }
                   return s;
                 }(),
                 Click(357, -64, 30), "S_Tarelka_17", SPlates().Shift(SPlates::kLine, true), "S_Tarelka_18"});
  // Every start pair swapped back.
  out.push_back({"MG_Puzzles_100", "", "S_Jigsaw_done", [] {
                   std::string s;
                   for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {2, 6}, {3, 23}, {7, 12}, {8, 14},
                                                                      {9, 13}, {10, 11}, {15, 21}, {16, 25}, {18, 24},
                                                                      {20, 5}, {17, 28}, {19, 26}, {22, 27}}) {
                     s += SwapPieces(a, b);
                   }
                   return s;
                 }(),
                 Click(JigsawHome(4).first, JigsawHome(4).second, 4) + Click(JigsawHome(2).first, JigsawHome(2).second, 50),
                 "Puzzle_03", SwapPieces(1, 4), "Puzzle_01"});
  return out;
}

class ConcreteScenario : public ::testing::TestWithParam<SPuzzle> {};

TEST_P(ConcreteScenario, PlayedToItsWinItCompletesOnceAndTheHallComesBack) {
  hall::ExpectWonOnceAndBackInTheHall(GetParam());
}

TEST_P(ConcreteScenario, AWrongMoveWinsNothingAndTheSkipFinishesIt) { hall::ExpectWrongMoveThenSkip(GetParam()); }

TEST_P(ConcreteScenario, LeftHalfSolvedThroughTheEscMenuItStartsAfreshWhenPlayGoesOn) {
  const SPuzzle& p = GetParam();
  if (!p.mMoved) GTEST_SKIP() << "no sprite shows the move";
  const SScenarioResult r =
      hall::Play(hall::ToScene(p.mBack) + p.mMove + "key esc\nwait 5\nkey x\nwait 200\nkey p\nwait 200\nclose\n");
  const std::vector<SEvent> events = hall::Events(r);
  const int left = hall::FrameOf(events, "episod_mode", "esc_menu");
  ASSERT_GT(left, hall::kInScene);
  const int again = hall::FrameOf(events, "story_step", "Step_005", left);
  ASSERT_GT(again, left) << "play did not go on";
  const int back = hall::FrameOf(events, "episod_mode", "back", again) + 30;
  ASSERT_LT(static_cast<size_t>(back), r.mTrace.size());
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0, x2 = 0, z2 = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], p.mMoved, x0, z0));
  const bool shownMoved = hall::MeshCentre(r.mTrace[left - 1], p.mMoved, x1, z1);
  EXPECT_TRUE(!shownMoved || std::hypot(x1 - x0, z1 - z0) > 5) << "the move moved nothing";
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[back], p.mMoved, x2, z2)) << hall::Problems(r);
  EXPECT_NEAR(x2, x0, 0.5);
  EXPECT_NEAR(z2, z0, 0.5);
  EXPECT_EQ(hall::Profile(r).mEpisodeState.mBackName, qivcore::FromUtf8(std::string(p.mBack) + ".xml"));
}

INSTANTIATE_TEST_SUITE_P(Hall, ConcreteScenario, ::testing::ValuesIn(Puzzles()),
                         [](const ::testing::TestParamInfo<SPuzzle>& info) { return std::string(info.param.mBack); });

}  // namespace
