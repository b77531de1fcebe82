// More of the concrete scenes reached through the bonus chapter's hall as a player reaches them. Each puzzle
// played to its win with a solution worked out from its rules (its completion mark, its "_win" sound, its
// finished-list entry in the profile file, the hall again), and a wrong move followed by the skip; the code
// close-ups opened over the hall one after another and each won; the scenes without a puzzle visited one
// after another, with what they draw and move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <initializer_list>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "HallFrame.h"
#include "HallScenario.h"
#include "Profiles/UserInfo.h"

namespace {

using hall::Click;
using hall::SPuzzle;
using hall::ZoneCentre;

constexpr double kPi = 3.14159265358979;
using SPoint = std::pair<double, double>;

std::string ClickAt(const SPoint& p, int frames) { return Click(p.first, p.second, frames); }

// Back 5: the ropes 01, 03, 04, 06 and 08 hang left to right 100 apart; each is pulled by a click on it.
std::string PullRope(int rope) { return Click(-200 + 100 * rope, 100, 40); }

// Back 32: fourteen levers in two rows of seven, each clicked at its upper position while it stands there.
std::string PullLever(int lever) { return Click(-330 + 110 * (lever % 7), 70 - 220 * (lever / 7), 50); }

// Back 29: the five tanks' taps stand below them (where the scene's zones put them).
std::string Tap(int tank) { return ClickAt(ZoneCentre("Back_29_MG18", fmt::format("TM_B29MG18Kran{}", tank + 1)), 70); }

// Back 27's bones: their homes in two rows of five; `mOn` holds the home each bone stands on. A click
// on one bone and then on another exchanges them.
struct SBones {
  std::array<int, 10> mOn{5, 2, 9, 6, 0, 4, 3, 8, 7, 1};  // the home each bone stands on
  static SPoint Home(int k) { return {-280 + 140 * (k % 5), 120 - 200 * (k / 5)}; }
  std::string Swap(int a, int b) {
    const std::string out = ClickAt(Home(mOn[static_cast<size_t>(a)]), 4) + ClickAt(Home(mOn[static_cast<size_t>(b)]), 150);
    std::swap(mOn[static_cast<size_t>(a)], mOn[static_cast<size_t>(b)]);
    return out;
  }
};

// Back 9: four snakes of nine chips, snake s in corner 3 - s at the start, chip c on place kStart[c] of its
// three by three square; a click on two chips of a snake exchanges them. The buttons between the corners
// exchange whole snakes.
struct SSnakes {
  static constexpr std::array<SPoint, 4> kCorners{{{-127, 207}, {131, 207}, {-127, -50}, {131, -50}}};
  static constexpr std::array<SPoint, 4> kButtons{{{131, 78}, {2, -50}, {-127, 78}, {2, 207}}};
  std::array<std::array<int, 9>, 4> mPlace;
  SSnakes() { mPlace.fill({5, 8, 7, 4, 3, 0, 2, 6, 1}); }
  SPoint Chip(int snake, int chip) const {
    const SPoint corner = kCorners[static_cast<size_t>(3 - snake)];
    const int place = mPlace[static_cast<size_t>(snake)][static_cast<size_t>(chip)];
    return {corner.first + 70 * (place % 3 - 1), corner.second + 70 * (1 - place / 3)};
  }
  std::string Swap(int snake, int a, int b) {
    const std::string out = ClickAt(Chip(snake, a), 4) + ClickAt(Chip(snake, b), 50);
    auto& places = mPlace[static_cast<size_t>(snake)];
    std::swap(places[static_cast<size_t>(a)], places[static_cast<size_t>(b)]);
    return out;
  }
  static std::string Press(int button) { return ClickAt(kButtons[static_cast<size_t>(button - 1)], 50); }
};

// Back 38: seventeen cells on a cross round the hub (0, 70), 68 apart: four arms (left, up, right, down) of
// four cells each, the cell next to the hub first, and the hub last.
SPoint Cell(int c) {
  if (c == 16) return {0, 70};
  const int arm = c / 4, k = c % 4 + 1;
  const int dx[] = {-1, 0, 1, 0}, dz[] = {0, 1, 0, -1};
  return {68.0 * dx[arm] * k, 70 + 68.0 * dz[arm] * k};
}
std::string MoveChip(int from, int to) { return ClickAt(Cell(from), 4) + ClickAt(Cell(to), 30); }

// Back 39: ten buttons at the corners where four cubes of its three rows of six meet; the first five along the
// top row's corners, the others along the second row's.
std::string PressCubes(int button) {
  const int corner = button < 5 ? button : button + 1;
  return Click(-200 + 80 * (corner % 6) + 40, 160 - 80 * (corner / 6) - 40, 40);
}

// Back 44: sixteen discs round the centre at radius 200, disc n at (n - 1) sixteenths of a turn.
std::string ClickDisc(int n, int frames) {
  const double a = 2 * kPi * (n - 1) / 16;
  return Click(200 * std::cos(a), 200 * std::sin(a), frames);
}

// Back 50: 24 chips on a five by five board without its centre, numbered by rows from the top left.
std::string ClickChainChip(int n) {
  int row = (n - 1) / 5 + 1, column = (n - 1) % 5 + 1;
  if (n > 10) {  // the third row has no centre
    const int k = n - 11;
    row = k < 4 ? 3 : (k - 4) / 5 + 4;
    column = k < 4 ? (k < 2 ? k + 1 : k + 2) : (k - 4) % 5 + 1;
  }
  return Click(-240 + 120 * (column - 1), 230 - 110 * (row - 1), 4);
}

// The cursor moved there first, so that what the hand carries hangs there, then a click.
std::string HoverClick(const SPoint& p, int frames) {
  return fmt::format("move {:.0f} {:.0f}\nwait 2\n", p.first, p.second) + ClickAt(p, frames);
}

// Back 40: eleven parts in four columns on the left, each with its socket in four columns on the right; a
// click takes a part, a click on its socket seats it.
std::string SeatPart(int k) {
  return HoverClick({-420 + 90 * (k % 4), 180 - 110 * (k / 4)}, 4) + HoverClick({100 + 100 * (k % 4), 190 - 110 * (k / 4)}, 30);
}

// Back 52: eight gears on the table along the bottom, eight axles above (where the scene's zones put them);
// a click takes a gear, a click on an axle mounts it.
std::string MountGear(int gear, int axle) {
  return HoverClick({-420 + 120 * gear, -190}, 4) + HoverClick(ZoneCentre("Back_52_MG", fmt::format("T_Os_{:02d}", axle + 1)), 30);
}

// Back 55: three columns and the post of three places each (index 0 the top), pieces resting at the bottom
// of each stack. A click on a stack's top piece takes it, a click on another stack's next free place drops
// it there.
struct SStatue {
  std::array<int, 12> mOn{8, 6, 4, -1, 7, 0, 3, 1, 5, -1, -1, 2};  // the piece on each place, -1 none
  static SPoint Place(int p) {
    const double xs[] = {-250, 0, 250, 430};
    return {xs[p / 3], 100 - 100 * (p % 3)};
  }
  std::string Move(int from, int to) {
    int top = 3 * from, drop = 3 * to + 2;
    while (mOn[static_cast<size_t>(top)] < 0) ++top;
    while (mOn[static_cast<size_t>(drop)] >= 0) --drop;
    std::swap(mOn[static_cast<size_t>(top)], mOn[static_cast<size_t>(drop)]);
    return ClickAt(Place(top), 4) + ClickAt(Place(drop), 50);
  }
};

// Back 36's maze: the four buttons (1 up, 2 right, 3 down, 4 left) enter a program of ten moves, which the
// ball then runs.
std::string Program(std::initializer_list<int> buttons) {
  const SPoint at[] = {{380, 120}, {440, 60}, {380, 0}, {320, 60}};
  std::string s;
  for (int b : buttons) s += ClickAt(at[b - 1], 6);
  return s;
}

// Back 36's pool: twelve chips peek out of the gaps between its columns of floating items.
SPoint PoolChip(int i) {
  const int gaps[][2] = {{0, 0}, {1, 2}, {2, 4}, {3, 1}, {4, 3}, {5, 5}, {6, 0}, {7, 2}, {8, 4}, {9, 1}, {0, 3}, {5, 1}};
  return {-315 + 70 * gaps[i][0], 250 - 50 * gaps[i][1]};
}

// Back 38's raking spot: 48 items in six rows of eight from (46, 45), 30 apart and 26 wide; the spot is
// uncovered once no item lies on any of its six points. Each item on a point is flicked down off it.
std::string RakeTheSpot() {
  const SPoint points[] = {{58, 105}, {91, 108}, {139, 114}, {186, 119}, {218, 124}, {250, 133}};
  std::string s;
  for (int k = 0; k < 48; ++k) {
    const SPoint at{46 + 30 * (k % 8), 45 + 30 * (k / 8)};
    for (const SPoint& p : points) {
      if (std::fabs(p.first - at.first) <= 13 && std::fabs(p.second - at.second) <= 13) {
        s += hall::Drag(at.first, at.second, 0, -10, 20);
        break;
      }
    }
  }
  return s + "wait 120\n";
}

// A drag round (cx, cz) at that radius from one angle to another, in steps below 0.08, then `frames` of wait.
std::string ArcDrag(double cx, double cz, double radius, double from, double to, int frames) {
  auto at = [&](double a) { return SPoint{cx + radius * std::cos(a), cz + radius * std::sin(a)}; };
  SPoint p = at(from);
  std::string out = fmt::format("move {:.1f} {:.1f}\nwait 1\ndown {:.1f} {:.1f}\n", p.first, p.second, p.first, p.second);
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / 0.08)));
  for (int i = 1; i <= steps; ++i) {
    p = at(from + (to - from) * i / steps);
    out += fmt::format("move {:.1f} {:.1f}\n", p.first, p.second);
  }
  return out + fmt::format("up {:.1f} {:.1f}\nwait {}\n", p.first, p.second, frames);
}

// Back 30's mosaic: 57 cells making the picture of a snake (where the scene's zones put them), by part: the
// two fire parts (11 and 8 cells), the two body parts (17 and 18) and the belly (3); the five colour piles
// below, 150 apart.
std::string TakeColour(int colour) { return Click(-300 + 150 * colour, -235, 6); }
std::string LayCell(int i) {
  const std::pair<const char*, int> parts[] = {{"T_Ogon_1_", 11}, {"T_Ogon_2_", 8}, {"T_Telo_1_", 17}, {"T_Telo_2_", 18}, {"T_Puzo_1_", 3}};
  for (const auto& [zone, count] : parts) {
    if (i < count) return ClickAt(ZoneCentre("Back_30_MG20", fmt::format("{}{:02d}", zone, i + 1)), 4);
    i -= count;
  }
  ADD_FAILURE() << "the mosaic has no cell " << i;
  return "";
}

// Back 3: twelve places on a ring of 150 about (16, 88), place p at the angle pi - p pi / 6; a straight and a
// curved snake lie across it, at the angles -pi/6 and 0 at the start. A snake is grabbed 100 out from the
// centre, the straight one along its body on the side away from the curved one, the curved one by the middle
// of its body (a little more than half a step clockwise of its angle), and turned; a snake at the angle
// -m pi / 6 has its first end on place 9 + m, and a click on the chip there carries both end chips along it.
struct SSnakeRing {
  static constexpr double kStep = kPi / 6;
  static constexpr double kCurvedMiddle = -0.534;  // the curved snake's middle from its angle 0 (straight right)
  std::array<double, 2> mAngle{-kPi / 6, 0};
  double Grab(int snake) const {
    const double curved = mAngle[1] + kCurvedMiddle;
    if (snake == 1) return curved;
    const double mine = mAngle[0] + kPi / 2;
    return std::fabs(std::remainder(mine - curved, 2 * kPi)) < kPi / 2 ? mine + kPi : mine;
  }
  // Turned by `steps` sixths of pi (and a little more, to show a release past a stop snaps back to it).
  std::string Turn(int snake, int steps, double more = 0) {
    const double from = Grab(snake);
    mAngle[static_cast<size_t>(snake)] += steps * kStep;
    return ArcDrag(16, 88, 100, from, from + steps * kStep + more, 40);
  }
  std::string Carry(int snake) const {
    const int m = static_cast<int>(std::lround(-mAngle[static_cast<size_t>(snake)] / kStep));
    const int place = ((9 + m) % 12 + 12) % 12;
    const double a = kPi - place * kStep;
    return Click(16 + 150 * std::cos(a), 88 + 150 * std::sin(a), 50);
  }
};

// Back 47: two rings of twelve segments about (-16, 64), radius 234 and 164, each turned by a drag along it
// in twelfths; a click on a ring's end on the line through the centre pushes its segment out to a parking
// place beyond it, a click on a parking place brings the segment there back in. Place n of a ring stands n
// twelfths round at the start; a ring turned by `at` twelfths has place n at slot n + at, slot 6 its left
// end and slot 0 its right one. A ring is grabbed on a segment off the line (a parked one leaves a gap).
struct SSegmentRings {
  static constexpr double kOuterLeft = -250, kInnerLeft = -180, kNearLeft = -325, kFarLeft = -395;
  static constexpr double kInnerRight = 148, kFarRight = 363;
  std::array<int, 2> mAt{0, 0};                  // outer, inner
  std::array<std::array<bool, 12>, 2> mGap{};    // by place
  static int Slot(int n) { return (n % 12 + 12) % 12; }
  std::string TurnTo(int ring, int to) {
    int& at = mAt[static_cast<size_t>(ring)];
    const int by = ((to - at) % 12 + 18) % 12 - 6;
    if (by == 0) return {};
    int grab = 3;
    for (int slot : {3, 9, 2, 4, 8, 10, 1, 5, 7, 11}) {
      if (!mGap[static_cast<size_t>(ring)][static_cast<size_t>(Slot(slot - at))]) {
        grab = slot;
        break;
      }
    }
    at = to;
    const double from = grab * kPi / 6;
    return ArcDrag(-16, 64, ring == 0 ? 234 : 164, from, from + by * kPi / 6, 24);
  }
  // The place at a ring's end (slot 6 on the left, 0 on the right) left empty or filled again.
  void Mark(int ring, int slot, bool gap) {
    mGap[static_cast<size_t>(ring)][static_cast<size_t>(Slot(slot - mAt[static_cast<size_t>(ring)]))] = gap;
  }
  static std::string Slide(double x) { return Click(x, 64, 12); }
};

std::vector<SPuzzle> Puzzles() {
  std::vector<SPuzzle> out;
  // The ropes by sprite in the order 03, 04, 01, 08, 06; a first pull of 01 is wrong and all return.
  out.push_back({"Back_5", "", "S_Ropes_done", PullRope(1) + PullRope(2) + PullRope(0) + PullRope(4) + PullRope(3),
                 PullRope(0) + "wait 60\n", nullptr, {}, nullptr});
  // Every jet is turned by an odd number of the levers 2, 5, 7, 8, 10, 12 and 13; lever 1 alone leaves jets
  // open.
  out.push_back({"Back_32_MG21", "B32_MG21", "S_Jets_done", [] {
                   std::string s;
                   for (int lever : {1, 4, 6, 7, 9, 11, 12}) s += PullLever(lever);
                   return s;
                 }(),
                 PullLever(0), nullptr, {}, nullptr});
  // A tap adds 5 to its tank against the others: seven taps, tank k needs (target - start + 7) / 5 of them.
  out.push_back({"Back_29_MG18", "B29_MG18", "S_Tanks_done",
                 Tap(1) + Tap(1) + Tap(1) + Tap(3) + Tap(3) + Tap(2) + Tap(4), Tap(0), nullptr, {}, nullptr});
  // The left dial three steps round, the right one six; the spear keeps no finished-list entry.
  out.push_back({"Back_16", "", "S_Spear_done", [] {
                   std::string s;
                   for (int i = 0; i < 3; ++i) s += Click(-300, -150, 10);
                   for (int i = 0; i < 6; ++i) s += Click(300, -150, 10);
                   return s;
                 }(),
                 Click(-300, -150, 10), nullptr, {}, nullptr});
  // The shuffle's cycles (1 6 5), (2 3 10), (4 7) and (8 9) by number take six exchanges; 1 and 2 exchanged
  // fix neither.
  out.push_back({"Back_27_MG17", "B27_MG17", "S_Bones_done", [] {
                   SBones b;
                   std::string s;
                   for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 4}, {4, 5}, {1, 9}, {9, 2}, {3, 6}, {7, 8}}) {
                     s += b.Swap(x, y);
                   }
                   return s;
                 }(),
                 SBones().Swap(0, 1), nullptr, {}, nullptr});
  // Each snake's chips home by five exchanges, then the snakes into their own corners by the buttons 1, 3,
  // 4 and 2; button 1 alone puts no snake home.
  out.push_back({"Back_9_MG", "B9_MG", "S_Snakes9_done", [] {
                   SSnakes b;
                   std::string s;
                   for (int snake = 0; snake < 4; ++snake) {
                     for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {1, 8}, {2, 6}, {3, 4}, {6, 7}}) {
                       s += b.Swap(snake, x, y);
                     }
                   }
                   for (int button : {1, 3, 4, 2}) s += SSnakes::Press(button);
                   return s;
                 }(),
                 SSnakes::Press(1), nullptr, {}, nullptr});
  // Every colour into its arm, each chip moved to a free cell it can reach; a chip moved back and forth
  // sorts nothing.
  out.push_back({"Back_38_MG22", "B38_MG22", "S_Back_38_MG22_done", [] {
                   std::string s;
                   for (auto [from, to] : std::vector<std::pair<int, int>>{
                            {9, 12}, {10, 4}, {1, 10}, {2, 9}, {3, 8}, {12, 3}, {13, 2}, {14, 1}, {15, 0}, {4, 15}, {5, 14},
                            {6, 13}, {7, 12}, {8, 7},  {9, 6}, {0, 9},  {1, 8},  {2, 5},  {8, 2},  {12, 8}, {13, 1}, {8, 13}}) {
                     s += MoveChip(from, to);
                   }
                   return s;
                 }(),
                 MoveChip(9, 12) + MoveChip(12, 9), nullptr, {}, nullptr});
  // The start's seven turns undone in reverse; a block turned once more is still scrambled.
  out.push_back({"Back_39_MG24", "B39_MG24", "S_Back_39_MG24_done", [] {
                   std::string s;
                   for (int button : {0, 1, 4, 7, 3, 8, 5}) s += PressCubes(button);
                   return s;
                 }(),
                 PressCubes(2), nullptr, {}, nullptr});
  // The start's sixteen swaps undone in reverse; a disc clicked twice sinks again.
  out.push_back({"Back_44MG4", "B44_MG4", "S_Back_44MG4_done", [] {
                   const int scramble[][2] = {{1, 10}, {2, 16}, {3, 12}, {4, 8},  {5, 11},  {6, 14}, {7, 2},   {8, 12},
                                              {9, 15}, {10, 6}, {11, 1}, {12, 4}, {13, 7}, {14, 3}, {15, 10}, {16, 13}};
                   std::string s;
                   for (int i = 15; i >= 0; --i) s += ClickDisc(scramble[i][0], 4) + ClickDisc(scramble[i][1], 120);
                   return s;
                 }(),
                 ClickDisc(5, 20) + ClickDisc(5, 20), nullptr, {}, nullptr});
  // From the one code-0 chip whose chain reaches every chip, neighbour by neighbour with the codes 0, 1, 2, 3
  // in turn; chip 2 first has the wrong code.
  out.push_back({"Back_50_MG", "B50_MG", "S_Chain_done", [] {
                   std::string s;
                   for (int n : {24, 23, 22, 21, 20, 15, 11, 12, 16, 17, 18, 19, 14, 13, 9, 10, 5, 4, 3, 8, 7, 6, 1, 2}) {
                     s += ClickChainChip(n);
                   }
                   return s;
                 }(),
                 ClickChainChip(2), nullptr, {}, nullptr});
  // Part 4 is free; seating it frees 5 to 9, 6 frees 2, 2 frees 1 and 3, 8 frees 10 and 9 frees 11; part 1
  // is locked at first and falls back from its socket.
  out.push_back({"Back_40_MG25", "", "S_Back_40_MG25_done", [] {
                   std::string s;
                   for (int k : {3, 4, 5, 6, 7, 8, 1, 0, 2, 9, 10}) s += SeatPart(k);
                   return s;
                 }(),
                 SeatPart(0), nullptr, {}, nullptr});
  // Gear 6 stands on axle 1 already; each other gear to the axle of its own size in an order in which each
  // room still takes it. The first click only ends the start; a gear too big for its axle flies back.
  out.push_back({"Back_52_MG", "B52_MG", "S_Gears_done", [] {
                   std::string s = Click(0, 0, 10);
                   for (auto [gear, axle] : std::vector<std::pair<int, int>>{{1, 1}, {2, 6}, {3, 2}, {4, 4}, {0, 5}, {6, 7}, {7, 3}}) {
                     s += MountGear(gear, axle);
                   }
                   return s;
                 }(),
                 Click(0, 0, 10) + MountGear(5, 3), nullptr, {}, nullptr});
  // The shortest sequence of top-piece moves that brings every piece home; one move alone leaves it broken.
  out.push_back({"Back_55_MG", "B55_MG", "S_Statue_done", [] {
                   SStatue st;
                   std::string s;
                   for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {2, 0}, {3, 2}, {0, 3}, {0, 3}, {0, 3},
                                                                          {2, 0}, {2, 0}, {2, 0}, {1, 2}, {1, 2}, {0, 2},
                                                                          {1, 0}, {2, 1}, {3, 1}, {3, 2}, {3, 1}}) {
                     s += st.Move(from, to);
                   }
                   return s;
                 }(),
                 SStatue().Move(0, 1), nullptr, {}, nullptr});
  // The corridor from its start: up, right, up, right, down, right, up, right, down, right; a program that
  // starts down runs into the wall at once.
  out.push_back({"Back_36_MG", "B36_MG", "S_Maze_done", Program({1, 2, 1, 2, 3, 2, 1, 2, 3, 2}) + "wait 500\n",
                 Program({3, 2, 1, 2, 3, 2, 1, 2, 3, 2}) + "wait 300\n", nullptr, {}, nullptr});
  // Every chip in the gaps clicked flies to the corner; a click on an item only shoves it.
  out.push_back({"Back_36_Hog", "B36_HOG", "S_Back_36_Hog_done", [] {
                   std::string s;
                   for (int i = 0; i < 12; ++i) s += ClickAt(PoolChip(i), 6);
                   return s + "wait 60\n";
                 }(),
                 Click(-350, 250, 30), nullptr, {}, nullptr});
  // The items on the spot's points flicked down off it; a flick of an item far from the spot uncovers
  // nothing.
  out.push_back({"Back_38_MG", "", "S_Back_38_MG_done", RakeTheSpot(), hall::Drag(46, 195, 0, -10, 60), nullptr, {}, nullptr});
  // Each part laid in its colour (the fires violet and blue, the bodies red and yellow, the belly orange),
  // a pile's pieces exactly enough for its part; red on a belly cell lights nothing.
  out.push_back({"Back_30_MG20", "B30_MG20", "S_Mosaic_done", [] {
                   const int parts[][3] = {{0, 11, 4}, {11, 8, 3}, {19, 17, 0}, {36, 18, 2}, {54, 3, 1}};  // first, count, colour
                   std::string s;
                   for (const auto& part : parts) {
                     s += TakeColour(part[2]);
                     for (int k = 0; k < part[1]; ++k) s += LayCell(part[0] + k);
                   }
                   return s;
                 }(),
                 TakeColour(0) + LayCell(54), nullptr, {}, nullptr});
  // Back 22: the five rings about (2, 70) start 2.0, 2.5, 1.5, 1.9 and 0.8 from home; the outer one may lock
  // first, then each beside a locked one. A middle ring turned home first stays loose.
  out.push_back({"Back_22MG11", "B22_MG11", "S_Rings_done", [] {
                   const double grab[] = {270, 210, 150, 90, 30}, start[] = {2.0, 2.5, 1.5, 1.9, 0.8};
                   std::string s;
                   for (int ring = 0; ring < 5; ++ring) s += ArcDrag(2, 70, grab[ring], 0, -start[ring] + 0.03, 40);
                   return s;
                 }(),
                 ArcDrag(2, 70, 150, 0, -1.5, 40), nullptr, {}, nullptr});
  // Back 1's clock about (0, 40): the angel hand (out to 130) turned a third of pi past the heart's base, the
  // heart hand (out to 70) a third short; the angel hand alone wins nothing.
  out.push_back({"Back_1_1", "", "S_Clock_done",
                 ArcDrag(0, 40, 110, 0, 5 * kPi / 6, 40) + ArcDrag(0, 40, 50, 0, kPi / 6, 40),
                 ArcDrag(0, 40, 110, 0, 5 * kPi / 6, 40), nullptr, {}, nullptr});
  // Back 27's slats start 8 steps of 33 left of home, 3 and 6 right; each dragged back (a release near a grid
  // point snaps to it). The first slat alone solves nothing.
  out.push_back({"Back_27_MG14", "", "S_Slats_done",
                 hall::Drag(95 - 264, 100, 250, 0, 30) + hall::Drag(-70 + 99, 0, -99, 0, 30) + hall::Drag(-37 + 198, -100, -190, 0, 30),
                 hall::Drag(95 - 264, 100, 250, 0, 30), nullptr, {}, nullptr});
  // The shuffle undone by the end-place rule: pairs six apart for the straight snake, four for the curved
  // one, and the pair of places 6 and 8 through place 12 (the snakes stepping aside in turn). A turn alone
  // carries nothing.
  out.push_back({"Back_3_MG3", "B3_MG3", "S_Snakes_done", [] {
                   SSnakeRing g;
                   std::string s = g.Carry(0);
                   s += g.Turn(0, -2), s += g.Carry(0), s += g.Turn(0, -2), s += g.Carry(0);
                   s += g.Turn(1, -4), s += g.Carry(1), s += g.Turn(1, -2, -0.06), s += g.Carry(1);
                   s += g.Turn(1, 5), s += g.Turn(0, -3), s += g.Carry(0), s += g.Turn(0, 3);
                   s += g.Turn(1, -1), s += g.Carry(1), s += g.Turn(1, 1), s += g.Turn(0, -3), s += g.Carry(0);
                   return s;
                 }(),
                 SSnakeRing().Turn(0, -2), nullptr, {}, nullptr});
  // The start exchanges the outer places 3-6, 0-9, 1-7, 2-5, 4-10 and the inner places 3-4, 0-8: each pair
  // changes places by parking both segments and bringing each in at the other's place. A turn alone solves
  // nothing.
  out.push_back({"Back_47_MG", "B47_MG", "S_Back_47_MG_done", [] {
                   SSegmentRings g;
                   using R = SSegmentRings;
                   std::string s;
                   for (auto [a, b] : std::vector<std::pair<int, int>>{{3, 6}, {0, 9}, {1, 7}, {2, 5}, {4, 10}}) {
                     s += g.TurnTo(0, 6 - a) + R::Slide(R::kOuterLeft), g.Mark(0, 6, true);  // out to the far place
                     s += g.TurnTo(0, 6 - b) + R::Slide(R::kOuterLeft), g.Mark(0, 6, true);  // out to the near place
                     s += g.TurnTo(0, 6 - a) + R::Slide(R::kNearLeft), g.Mark(0, 6, false);  // b's segment in a's place
                     s += g.TurnTo(0, 6 - b) + R::Slide(R::kFarLeft), g.Mark(0, 6, false);   // a's segment in b's place
                   }
                   s += g.TurnTo(0, 0);
                   for (auto [a, b] : std::vector<std::pair<int, int>>{{3, 4}, {0, 8}}) {
                     // Inner and outer out together on the left, then on the right; back in crosswise.
                     s += g.TurnTo(1, 6 - a) + R::Slide(R::kInnerLeft), g.Mark(1, 6, true), g.Mark(0, 6, true);
                     s += g.TurnTo(1, -b) + R::Slide(R::kInnerRight), g.Mark(1, 0, true), g.Mark(0, 0, true);
                     s += g.TurnTo(1, 6 - b) + R::Slide(R::kFarLeft), g.Mark(1, 6, false), g.Mark(0, 6, false);
                     s += g.TurnTo(1, -a) + R::Slide(R::kFarRight), g.Mark(1, 0, false), g.Mark(0, 0, false);
                   }
                   return s + g.TurnTo(1, 0);
                 }(),
                 SSegmentRings().TurnTo(0, 3), nullptr, {}, nullptr});
  return out;
}

class HallPuzzle : public ::testing::TestWithParam<SPuzzle> {};

TEST_P(HallPuzzle, PlayedToItsWinItCompletesOnceAndTheHallComesBack) { hall::ExpectWonOnceAndBackInTheHall(GetParam()); }

TEST_P(HallPuzzle, AWrongMoveWinsNothingAndTheSkipFinishesIt) { hall::ExpectWrongMoveThenSkip(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Hall, HallPuzzle, ::testing::ValuesIn(Puzzles()),
                         [](const ::testing::TestParamInfo<SPuzzle>& info) { return std::string(info.param.mBack); });

// The close-ups open over the hall, their window 50 units above the screen's centre: the code buttons of back
// 12 (six in a row), the bricks of back 24 (two rows of four), the buttons of back 9 (six in a row) and the
// symbols of back 40 (five in a row). The presses in each close-up's order, numbered as in the buttons' names.
struct SCloseUp {
  const char* mRegion;
  const char* mMark;
  std::vector<int> mCode;
  std::vector<int> mWrong;  // presses that win nothing
  SPoint (*mButton)(int number);
};
void PrintTo(const SCloseUp& c, std::ostream* os) { *os << c.mRegion; }

std::vector<SCloseUp> CloseUps() {
  // A wrong second button, a brick not in the wall's code, the right buttons in a wrong order, a symbol out
  // of turn.
  return {{"Back_12_reg_2", "S_Code_done", {6, 2, 4, 5, 1, 3}, {6, 1}, [](int n) { return SPoint{-200 + 80 * (n - 1), 50}; }},
          {"Back_24_reg_1", "S_Code_done", {8, 4, 7, 5}, {1},
           [](int n) { return SPoint{-180 + 120 * ((n - 1) % 4), 110 - 120 * ((n - 1) / 4)}; }},
          {"Back_9_reg_1", "S_Code_done", {2, 5, 4}, {5, 2, 4}, [](int n) { return SPoint{-200 + 80 * (n - 1), 50}; }},
          {"Back_40_reg_1", "S_R1_done", {1, 4, 5, 2, 3}, {2}, [](int n) { return SPoint{-200 + 100 * (n - 1), 50}; }}};
}

TEST(HallCloseUps, EachCodeEnteredInItsOrderWinsOnceAndTheWindowClosesOverTheHall) {
  // One visit after another: a door, the code, the window closing a moment after the win.
  std::string script = "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n";
  for (const SCloseUp& c : CloseUps()) {
    script += hall::Door(c.mRegion) + "wait 74\n";
    for (int n : c.mCode) script += ClickAt(c.mButton(n), 20);
    script += "wait 300\n";
  }
  const SScenarioResult r = hall::Play(script + "close\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  int from = hall::kInScene;
  for (const SCloseUp& c : CloseUps()) {
    const std::string win = std::string(c.mRegion) + "_win";
    const int won = hall::FrameOf(events, "sound_start", win, from);
    ASSERT_GT(won, from) << c.mRegion << hall::Problems(r);
    EXPECT_EQ(hall::Count(events, "sound_start", win), 1) << c.mRegion;
    ASSERT_LT(static_cast<size_t>(won + 120), r.mTrace.size());
    EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(from)], c.mMark)) << c.mRegion;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(won + 5)], c.mMark)) << c.mRegion;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(won + 120)], c.mMark)) << c.mRegion;  // a moment to see it
    // Closed: the hall alone again before the next door.
    int gone = won;
    while (gone < static_cast<int>(r.mTrace.size()) && hall::Drawn(r.mTrace[static_cast<size_t>(gone)], c.mMark)) ++gone;
    EXPECT_LT(gone, won + 300) << c.mRegion;
    ASSERT_LT(static_cast<size_t>(gone + 5), r.mTrace.size());
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(gone + 5)], "S_Door_exit")) << c.mRegion;
    // Its door in the hall wears its tick from then on.
    const std::string done = std::string("S_Done_") + c.mRegion;
    EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(from)], done)) << c.mRegion;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(gone + 5)], done)) << c.mRegion;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(hall::LastFrameDrawing(r, "S_Door_exit"))], done)) << c.mRegion;
    from = gone;
  }
  const SUserInfo user = hall::Profile(r);
  EXPECT_TRUE(user.mFinishedMiniGames.empty());  // the close-ups keep no finished-list entry
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

class HallCloseUp : public ::testing::TestWithParam<SCloseUp> {};

TEST_P(HallCloseUp, AWrongEntryWinsNothingAndThePanelsSkipSolvesItAndClosesTheWindow) {
  const SCloseUp& c = GetParam();
  std::string script = hall::ToScene(c.mRegion);
  for (int n : c.mWrong) script += ClickAt(c.mButton(n), 20);
  const SScenarioResult r = hall::Play(script + hall::kSkip + "wait 300\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const std::string win = std::string(c.mRegion) + "_win";
  const int skipReady = hall::kInScene + 3600;
  ASSERT_LT(static_cast<size_t>(skipReady), r.mTrace.size()) << hall::Problems(r);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(skipReady)], "S_Door_exit"));  // over the hall, still open
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(skipReady)], c.mMark));
  const int won = hall::FrameOf(events, "sound_start", win);
  ASSERT_GT(won, skipReady) << hall::Problems(r);
  EXPECT_EQ(hall::Count(events, "sound_start", win), 1);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(won + 5)], c.mMark));
  const int gone = hall::LastFrameDrawing(r, c.mMark);
  EXPECT_GT(gone, won + 100);
  EXPECT_LT(gone, static_cast<int>(r.mTrace.size()) - 20);  // the window closed a moment after
  // Its door shows it skipped, not solved.
  const std::string& hall = r.mTrace[static_cast<size_t>(hall::LastFrameDrawing(r, "S_Door_exit"))];
  EXPECT_TRUE(hall::Drawn(hall, std::string("S_Skipped_") + c.mRegion));
  EXPECT_FALSE(hall::Drawn(hall, std::string("S_Done_") + c.mRegion));
  const SUserInfo user = hall::Profile(r);
  EXPECT_TRUE(user.mFinishedMiniGames.empty());
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

INSTANTIATE_TEST_SUITE_P(Hall, HallCloseUp, ::testing::ValuesIn(CloseUps()),
                         [](const ::testing::TestParamInfo<SCloseUp>& info) { return std::string(info.param.mRegion); });

// The first frame from `from` on whose line holds the text; -1 when none.
int FirstFrameShowing(const SScenarioResult& r, const std::string& text, int from) {
  for (int f = from; f < static_cast<int>(r.mTrace.size()); ++f) {
    if (r.mTrace[static_cast<size_t>(f)].find(text) != std::string::npos) return f;
  }
  return -1;
}

// The largest spread of the centre of the item of that kind and name over the frames [from, to), in x plus z;
// 0 when never drawn.
double Spread(const SScenarioResult& r, const std::string& name, int from, int to, const std::string& kind = "mesh") {
  double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
  for (int f = from; f < to && f < static_cast<int>(r.mTrace.size()); ++f) {
    double x = 0, z = 0;
    if (!hall::MeshCentre(r.mTrace[static_cast<size_t>(f)], name, x, z, kind)) continue;
    x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
  }
  return x1 < x0 ? 0 : (x1 - x0) + (z1 - z0);
}

// The styles of the draws of one mesh in a frame's line, in their order ("" for a plain draw).
std::vector<std::string> DrawStyles(const std::string& frame, const std::string& mesh) {
  std::vector<std::string> out;
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"";
  for (size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + 1)) {
    const std::string item = frame.substr(at, frame.find('}', at) - at);
    const size_t style = item.find("\"style\":\"");
    out.push_back(style == std::string::npos ? "" : item.substr(style + 9, item.find('"', style + 9) - style - 9));
  }
  return out;
}

// The jigsaw's pieces 1 and 4 swapped back onto their places lock: each is drawn in full, last of its draws,
// with its rim laid behind it; nothing dark is laid over a placed piece. A loose piece is one plain draw.
TEST(HallJigsaw, APlacedPieceIsDrawnInFullWithItsRimBehindIt) {
  const SScenarioResult r = hall::Play(hall::ToScene("MG_Puzzles_100") + Click(-300, 150, 6) + Click(0, 150, 120) + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 130)) << hall::Problems(r);
  const std::string& frame = r.mTrace[hall::kInScene + 120];
  for (const char* placed : {"Puzzle_01", "Puzzle_04"}) {
    SCOPED_TRACE(placed);
    const std::vector<std::string> styles = DrawStyles(frame, placed);
    ASSERT_GE(styles.size(), 2u);
    EXPECT_EQ(styles.back(), "");
    for (size_t i = 0; i + 1 < styles.size(); ++i) EXPECT_EQ(styles[i], "shadow");
  }
  EXPECT_EQ(DrawStyles(frame, "Puzzle_02"), std::vector<std::string>{""});
}

TEST(HallScenes, TheScenesWithoutAPuzzleDrawAndMoveTheirOwnAndAClickOnNothingLeadsBackToTheHall) {
  // Each scene a few seconds through its door, then a click on nothing; on back 33 the cursor goes to the top
  // right and the bottom left corners first.
  const struct {
    const char* mBack;
    const char* mShown;  // what the trace holds in the frames that draw the scene
    const char* mMoves;
  } visits[] = {{"Back_37", "\"name\":\"S_Mebeliskra\"", "wait 120\n"},
                {"Back_10MG3", "\"name\":\"S_Stol\"", "wait 120\n"},
                {"Back_51", "\"name\":\"S_TainikOtkrit2\"", "wait 240\n"},
                {"Back_33", "\"name\":\"S_Zrachok_02\"", "move 400 300\nwait 30\nmove -400 -300\nwait 30\n"},
                {"Back_56", "Back_56.qivm", "wait 300\n"}};
  std::string script = "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n";
  for (const auto& v : visits) script += hall::Door(v.mBack) + "wait 74\n" + v.mMoves + "click 300 250\nwait 240\n";
  const SScenarioResult r = hall::Play(script + "close\n");
  int from = hall::kInScene - 80;
  for (const auto& v : visits) {
    const int in = FirstFrameShowing(r, v.mShown, from);
    ASSERT_GT(in, 0) << v.mBack << hall::Problems(r);
    int out = in;
    while (out < static_cast<int>(r.mTrace.size()) && r.mTrace[static_cast<size_t>(out)].find(v.mShown) != std::string::npos) {
      ++out;
    }
    EXPECT_GT(out, in + 100) << v.mBack;
    ASSERT_LT(static_cast<size_t>(out + 100), r.mTrace.size()) << v.mBack;
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(out + 100)], "S_Door_exit")) << v.mBack;  // the hall again
    const std::string name = v.mBack;
    if (name == "Back_37") {
      EXPECT_LT(Spread(r, "S_Mebeliskra", in, out), 0.5);
    }
    if (name == "Back_10MG3") {  // its placeholder record is never drawn
      for (int f = in; f < out; ++f) ASSERT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(f)], "Model_Name")) << f;
    }
    if (name == "Back_51") {  // the cache and the stone float, the back's own picture is never drawn
      EXPECT_GT(Spread(r, "S_TainikOtkrit2", in, out), 3);
      EXPECT_GT(Spread(r, "A_Kamen_27", in, out), 3);
      for (int f = in; f < out; ++f) ASSERT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(f)], "S_Back")) << f;
    }
    if (name == "Back_33") {  // the pupil follows the cursor a little, the other keeps still
      EXPECT_GT(Spread(r, "S_Zrachok_02", in, out), 3);
      EXPECT_LT(Spread(r, "S_Zrachok_01", in, out), 0.5);
    }
    if (name == "Back_56") {  // the flyers cross the scene; the anchor's placeholder is never drawn
      EXPECT_GT(Spread(r, "Data\\\\Particles\\\\Textures\\\\fish_strip.tga", in, out, "primitive"), 20);
      for (int f = in; f < out; ++f) {
        ASSERT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(f)], "A_EffectLetuchayaFishka")) << f;
      }
    }
    from = out;
  }
  const SUserInfo user = hall::Profile(r);
  EXPECT_TRUE(user.mFinishedMiniGames.empty());
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

}  // namespace
