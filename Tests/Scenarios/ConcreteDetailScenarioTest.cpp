// Details of the concrete puzzles a player sees in the real program, reached through the bonus chapter's
// hall: the jigsaw's pieces in the picture chosen in the gallery, every object of a scene drawn once a
// frame, the candles left half lit starting afresh, back 10's board game with its right click and the
// panel's skip, and its mouth close-up moving its mouth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "HallFrame.h"
#include "HallScenario.h"
#include "Profiles/UserInfo.h"

namespace {

using hall::Click;

// How often a mesh is drawn plainly in a frame of the trace (a highlight or a shadow drawn over it as well
// does not count).
int Times(const std::string& frame, const std::string& mesh) {
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"";
  int n = 0;
  for (size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + 1)) {
    const std::string draw = frame.substr(at, frame.find('}', at) - at);
    n += draw.find("\"style\":") == std::string::npos ? 1 : 0;
  }
  return n;
}

// The stage-0 texture a mesh is drawn with in a frame of the trace; "-" when it is not drawn.
std::string TextureOf(const std::string& frame, const std::string& mesh) {
  const size_t at = frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return "-";
  const size_t key = frame.find("\"texture\":\"", at);
  if (key == std::string::npos) return "-";
  const size_t from = key + 11;
  return frame.substr(from, frame.find('"', from) - from);
}

TEST(ConcreteDetail, TheJigsawsPiecesShowThePictureChosenInTheGallery) {
  const SScenarioResult r = hall::Play(hall::ToScene("MG_Puzzles_100") + "wait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 5));
  const std::string& frame = r.mTrace[hall::kInScene + 5];
  for (int n = 1; n <= 28; ++n) {
    const std::string piece = fmt::format("Puzzle_{:02d}", n);
    EXPECT_EQ(TextureOf(frame, piece), "MG_Puzzles_1.jpg") << piece << hall::Problems(r);
    EXPECT_EQ(Times(frame, piece), 1) << piece;
  }
}

// A scene's objects over a visit: each listed mesh drawn exactly once in every frame from the scene's start.
struct SOnce {
  const char* mBack;
  std::string mPlay;
  std::vector<std::string> mMeshes;
};

TEST(ConcreteDetail, EveryObjectOfTheSceneIsDrawnOnceAFrame) {
  std::string magnet = Click(0, 200, 2);  // the magnet taken and carried over the spring
  for (int i = 1; i <= 30; ++i) magnet += fmt::format("move {} {}\n", -10 * i, 200 - 7 * i);
  const SOnce cases[] = {
      {"Back_4_MG", magnet + "wait 20\n",
       {"A_Pil", "A_Magnit", "S_Prujina", "S_Shesternya", "S_ShesternyaTen", "S_Svistok", "S_SvistokTen", "S_Moneta",
        "S_MonetaTen"}},
      {"Back_Kinds2", "wait 60\n", {"max_box", "max_box_broken"}},
  };
  for (const SOnce& c : cases) {
    const SScenarioResult r = hall::Play(hall::ToScene(c.mBack) + c.mPlay + "close\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 40)) << c.mBack;
    for (size_t f = hall::kInScene; f + 2 < r.mTrace.size(); ++f) {
      for (const std::string& mesh : c.mMeshes) ASSERT_EQ(Times(r.mTrace[f], mesh), 1) << c.mBack << " " << mesh << " " << f;
    }
    if (std::string(c.mBack) == "Back_4_MG") {
      // The spring lay in sight where the scene file puts it, and hangs at the magnet once it stuck.
      double sx = 0, sz = 0, mx = 0, mz = 0;
      ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "S_Prujina", sx, sz));
      ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "A_Magnit", mx, mz));
      EXPECT_GT(std::hypot(sx - mx, sz - mz), 100);
      const std::string& last = r.mTrace[r.mTrace.size() - 3];
      ASSERT_TRUE(hall::MeshCentre(last, "S_Prujina", sx, sz));
      ASSERT_TRUE(hall::MeshCentre(last, "A_Magnit", mx, mz));
      EXPECT_NEAR(sx, mx, 1);
      EXPECT_NEAR(sz, mz, 1);
    }
  }
}

TEST(ConcreteDetail, CandlesLeftHalfLitThroughTheEscMenuStartAfresh) {
  // The Esc menu opens while the candlestick is carried (nothing keeps it shut). Candle 7 is lit first, as
  // the order wants; its flame is held 60 left of and 90 above the cursor.
  const double x = -330 + 60 * 6 + 60, z = std::round(120 + 60 * std::sin(3.14159265358979 * 6 / 11)) - 90;
  const std::string light = fmt::format("move {:.0f} {:.0f}\nwait 2\n", x, z) + Click(x, z, 10);
  const SScenarioResult r = hall::Play(hall::ToScene("Back_23MG16") + Click(300, -220, 4) + light +
                                       "key esc\nwait 5\nkey x\nwait 200\nkey p\nwait 200\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int left = hall::FrameOf(events, "episod_mode", "esc_menu");
  ASSERT_GT(left, hall::kInScene) << hall::Problems(r);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(left - 1)], "A_B23MGOverNiza_07"));  // lit
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(left - 1)], "S_B23PodsvechnikNaKursor"));  // carried
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(left - 1)], "S_B23MGSvechPod"));
  EXPECT_EQ(hall::Count(events, "sound_start", "23_Podpalivaem_svechu"), 1);
  const int again = hall::FrameOf(events, "story_step", "Step_005", left);
  ASSERT_GT(again, left) << "play did not go on";
  const int back = hall::FrameOf(events, "episod_mode", "back", again) + 30;
  ASSERT_LT(static_cast<size_t>(back), r.mTrace.size());
  const std::string& fresh = r.mTrace[static_cast<size_t>(back)];
  for (int k = 1; k <= 12; ++k) EXPECT_FALSE(hall::Drawn(fresh, fmt::format("A_B23MGOverNiza_{:02d}", k))) << k;
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "S_B23MGSvechPod", x0, z0));
  ASSERT_TRUE(hall::MeshCentre(fresh, "S_B23MGSvechPod", x1, z1));  // on its stand again
  EXPECT_NEAR(x1, x0, 0.5);
  EXPECT_NEAR(z1, z0, 0.5);
  EXPECT_FALSE(hall::Drawn(fresh, "S_B23PodsvechnikNaKursor"));
  EXPECT_EQ(hall::Profile(r).mEpisodeState.mBackName, L"Back_23MG16.xml");
}

// Board point j (0..23) of back 10's board game, opened over the hall 50 units above the screen's centre.
std::pair<int, int> BoardPoint(int j) { return {j < 12 ? -275 + 50 * j : 275 - 50 * (j - 12), (j < 12 ? 100 : -100) + 50}; }

TEST(ConcreteDetail, TheBoardGamesRightClickFliesTheCarriedPieceBackToItsPoint) {
  const auto [x0, z0] = BoardPoint(0);
  const auto [x2, z2] = BoardPoint(2);
  // Piece 0 taken up and carried over the free point 2, the right button pressed there, a second's wait.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_reg_1") + Click(x0, z0, 6) +
                                       fmt::format("move {} {}\nwait 4\nrclick {} {}\nwait 90\n", x2, z2, x2, z2) +
                                       Click(x2, z2, 20) + "close\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int flies = hall::FrameOf(events, "sound_start", "I_Popadanie_obekta", hall::kInScene);
  ASSERT_GT(flies, hall::kInScene) << hall::Problems(r);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(flies - 1)], "S_Bel_01"));  // carried
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(flies - 1)], "S_Bel_01_left"));
  // Back on its point after the second's flight: standing there, not carried, so the later click on point 2
  // drops nothing there.
  double xs = 0, zs = 0, xb = 0, zb = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "S_Bel_01_left", xs, zs));
  ASSERT_LT(static_cast<size_t>(flies + 105), r.mTrace.size());
  const std::string& last = r.mTrace[static_cast<size_t>(flies + 105)];
  ASSERT_TRUE(hall::MeshCentre(last, "S_Bel_01_left", xb, zb));
  EXPECT_NEAR(xb, xs, 0.5);
  EXPECT_NEAR(zb, zs, 0.5);
  EXPECT_FALSE(hall::Drawn(last, "S_Bel_01"));
  EXPECT_EQ(hall::Count(events, "sound_start", "10_Berem_nardy"), 1);
  EXPECT_EQ(hall::Count(events, "sound_start", "10_Stavim_nardy"), 0);
}

TEST(ConcreteDetail, ThePanelsSkipSolvesTheBoardGameOnceReadyAndItsWindowCloses) {
  // The panel is in its mini-game mode while the board is open: its skip button shows, ready a minute in; it
  // sends the board its own skip, which sets every piece on its target, and the win follows.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_reg_1") + hall::kSkip + "wait 200\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int skipReady = hall::kInScene + 3600;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(skipReady)) << hall::Problems(r);
  const std::string& waiting = r.mTrace[static_cast<size_t>(hall::kInScene + 60)];
  EXPECT_TRUE(hall::Drawn(waiting, "B_skip_dis") || hall::Drawn(waiting, "Alpha_skip")) << "the skip shows";
  EXPECT_TRUE(hall::Drawn(waiting, "S_Bel_01_left")) << "open and unsolved";
  const int won = hall::FrameOf(events, "sound_start", "Back_10_reg_1_win");
  ASSERT_GT(won, skipReady) << hall::Problems(r);
  EXPECT_EQ(hall::Count(events, "sound_start", "Back_10_reg_1_win"), 1);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(won + 5)], "S_Board_won"));
  // Done: every piece drawn on its first home.
  hall::ExpectBoardPiecesHome(feedback::FrameOf(r, won + 5), {11, 0, 3, 22, 23, 14, 13, 6});
  const int gone = hall::LastFrameDrawing(r, "A_Svet");
  EXPECT_GT(gone, won + 100);
  EXPECT_LT(gone, static_cast<int>(r.mTrace.size()) - 20) << "the window closed a moment after";
  EXPECT_FALSE(hall::Drawn(r.mTrace.back(), "B_skip_def")) << "the hall's panel is back in its own mode";
}

TEST(ConcreteDetail, TheMouthCloseUpOpensAndClosesItsMouthOnItsMouthAction) {
  // The close-up fires its mouth action every 1.5 to 5.5 seconds; each opens the mouth and closes it again.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_1_reg_1") + "wait 700\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 650)) << hall::Problems(r);
  int open = 0, closed = 0, openings = 0;
  bool wasOpen = false;
  for (size_t f = hall::kInScene; f < static_cast<size_t>(hall::kInScene + 650); ++f) {
    const bool isOpen = hall::Drawn(r.mTrace[f], "S_Mouth_03");
    open += isOpen ? 1 : 0;
    // The first frame and the last, where the animation rests, both show it closed.
    closed += hall::Drawn(r.mTrace[f], "S_Mouth_01") || hall::Drawn(r.mTrace[f], "S_Mouth_05") ? 1 : 0;
    openings += isOpen && !wasOpen ? 1 : 0;
    wasOpen = isOpen;
  }
  EXPECT_GE(openings, 2) << "about every three seconds";
  EXPECT_GT(closed, open * 3) << "mostly closed";
}

}  // namespace
