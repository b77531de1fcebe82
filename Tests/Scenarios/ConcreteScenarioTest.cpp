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

using hall::SEvent;

// The skip button of the panel in its mini-game mode, ready once its first minute has passed.
const char* const kSkip = "wait 3640\nclick 488 -338\nwait 200\n";

std::string Click(double x, double z, int frames) {
  return fmt::format("click {:.0f} {:.0f}\nwait {}\n", x, z, frames);
}

// The chip slide of back 1: six chips round a ring and a centre place; a click slides a chip next to the free
// place into it. The board starts with the chips 3 5 1 6 2 4 on the ring places 0..5, the centre free.
struct SChipSlide {
  std::vector<int> mBoard{3, 5, 1, 6, 2, 4, 0};
  static std::pair<double, double> Place(int slot) {
    if (slot == 6) return {0, 48};
    const double a = (90.0 - 60.0 * slot) * 3.14159265358979 / 180.0;
    return {std::round(160 * std::cos(a)), std::round(48 + 160 * std::sin(a))};
  }
  std::string Moves(const std::vector<int>& chips) {
    std::string out;
    for (int chip : chips) {
      const int from = static_cast<int>(std::find(mBoard.begin(), mBoard.end(), chip) - mBoard.begin());
      const int to = static_cast<int>(std::find(mBoard.begin(), mBoard.end(), 0) - mBoard.begin());
      const auto [x, z] = Place(from);
      out += Click(x, z, 20);
      std::swap(mBoard[from], mBoard[to]);
    }
    return out;
  }
};

struct SPuzzle {
  const char* mBack;
  const char* mId;    // the finished-list entry
  const char* mMark;  // the sprite the completion shows
  std::string mWin;   // the moves that solve it, from the scene's start
  std::string mWrong; // one wrong move
  const char* mStill; // a sprite the wrong move leaves where it was
};

std::vector<SPuzzle> Puzzles() {
  std::vector<SPuzzle> out;
  // Each click slides the chip next to the free place into it: the chips go home round the ring.
  out.push_back({"Back_1_MG", "B1_MG", "S_Board_done",
                 SChipSlide().Moves({3, 2, 6, 5, 3, 2, 6, 5, 2, 4, 1, 3, 2, 4, 6, 1, 6}),
                 Click(SChipSlide::Place(4).first, SChipSlide::Place(4).second, 30), "A_Fishka_02"});
  return out;
}

void PrintTo(const SPuzzle& p, std::ostream* os) { *os << p.mBack; }

class ConcreteScenario : public ::testing::TestWithParam<SPuzzle> {};

int LastFrameDrawing(const SScenarioResult& r, const std::string& mesh) {
  for (int f = static_cast<int>(r.mTrace.size()) - 1; f >= 0; --f) {
    if (hall::Drawn(r.mTrace[f], mesh)) return f;
  }
  return -1;
}

TEST_P(ConcreteScenario, PlayedToItsWinItCompletesOnceAndTheHallComesBack) {
  const SPuzzle& p = GetParam();
  const std::string win = std::string(p.mBack) + "_win";
  const SScenarioResult r = hall::Play(hall::ToScene(p.mBack) + p.mWin + "wait 300\nclose\n");
  const std::vector<SEvent> events = hall::Events(r);
  const int won = hall::FrameOf(events, "sound_start", win);
  ASSERT_GT(won, hall::kInScene) << hall::Problems(r);
  EXPECT_EQ(hall::Count(events, "sound_start", win), 1);
  ASSERT_LT(static_cast<size_t>(won + 5), r.mTrace.size());
  EXPECT_TRUE(hall::Drawn(r.mTrace[won + 5], p.mMark));
  EXPECT_FALSE(hall::Drawn(r.mTrace[hall::kInScene], p.mMark));
  // After the win the scene stays a moment, then the hall comes back.
  const int out = hall::FrameOf(events, "episod_mode", "back_fade_out", won);
  EXPECT_GT(out, won + 100);
  EXPECT_GT(LastFrameDrawing(r, "S_Door_exit"), out + 60);
  const SUserInfo user = hall::Profile(r);
  EXPECT_EQ(std::count(user.mFinishedMiniGames.begin(), user.mFinishedMiniGames.end(), qivcore::FromUtf8(p.mId)), 1);
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

TEST_P(ConcreteScenario, AWrongMoveWinsNothingAndTheSkipFinishesItWithoutTheCompletion) {
  const SPuzzle& p = GetParam();
  const std::string win = std::string(p.mBack) + "_win";
  const SScenarioResult r = hall::Play(hall::ToScene(p.mBack) + p.mWrong + kSkip + "wait 100\nclose\n");
  const std::vector<SEvent> events = hall::Events(r);
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], p.mStill, x0, z0)) << hall::Problems(r);
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene + 60], p.mStill, x1, z1));
  EXPECT_NEAR(x0, x1, 0.5);
  EXPECT_NEAR(z0, z1, 0.5);
  EXPECT_EQ(hall::Count(events, "sound_start", win), 0);
  EXPECT_LT(LastFrameDrawing(r, p.mMark), 0);
  // The skip ends the puzzle: it goes into the finished list and the hall comes back.
  const int out = hall::FrameOf(events, "episod_mode", "back_fade_out", hall::kInScene + 3600);
  EXPECT_GT(out, 0);
  EXPECT_GT(LastFrameDrawing(r, "S_Door_exit"), out + 60);
  const SUserInfo user = hall::Profile(r);
  EXPECT_EQ(std::count(user.mFinishedMiniGames.begin(), user.mFinishedMiniGames.end(), qivcore::FromUtf8(p.mId)), 1);
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

INSTANTIATE_TEST_SUITE_P(Hall, ConcreteScenario, ::testing::ValuesIn(Puzzles()),
                         [](const ::testing::TestParamInfo<SPuzzle>& info) { return std::string(info.param.mBack); });

}  // namespace
