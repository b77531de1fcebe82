// The scene framework through the bonus chapter's hall in the real program on the headless device: the
// demo adventure scene's close-up region opening from its spot and closed by its close zone, a click on
// nothing, the plain mini-game frame closed by its close and by its skip button with the story going on, back
// 10's board game close-up won over the hall, a refused drop and a fresh start, and the shed's hidden-object
// list: a piece found and its line refilled with the parked entry, the hint with its result and recharge.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "FeedbackTrace.h"
#include "HallFrame.h"
#include "HallScenario.h"
#include "Profiles/UserInfo.h"

namespace {

int LastDrawing(const SScenarioResult& r, const std::string& mesh) {
  for (int f = static_cast<int>(r.mTrace.size()) - 1; f >= 0; --f) {
    if (hall::Drawn(r.mTrace[static_cast<size_t>(f)], mesh)) return f;
  }
  return -1;
}

TEST(HallScenario, TheRegionOpensFromItsSpotClosesByItsCrossAndAClickOnNothingRunsItsAction) {
  // The spot (the region's task is open), the frame's cross once it stands open, a click on nothing.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Demo") + "click 420 -215\nwait 60\nclick 290 240\n"
                                       "wait 150\nclick 500 370\nwait 120\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int opened = hall::FrameOf(events, "sound_start", "I_Otkrytie_okna", hall::kInScene);
  ASSERT_GT(opened, 0) << hall::Problems(r);
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(opened - 1)], "r_fon"));
  const std::string& open = r.mTrace[static_cast<size_t>(opened + 40)];
  EXPECT_TRUE(hall::Drawn(open, "r_fon"));
  EXPECT_TRUE(hall::Drawn(open, "lamp"));  // the level under it
  // One cross closes it, the frame's: the region's own is not drawn beside it, nor the door over it.
  EXPECT_TRUE(hall::Drawn(open, "region_close"));
  EXPECT_FALSE(hall::Drawn(open, "r_close")) << "two crosses over the close-up";
  EXPECT_FALSE(hall::Drawn(open, "door")) << "the door is drawn over the close-up";
  // Closed: the window goes, the level's close action shows the door again.
  const int closed = LastDrawing(r, "r_fon");
  EXPECT_GT(closed, opened + 60);
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(closed + 5)], "door"));
  EXPECT_GE(hall::Count(events, "sound_start", "I_Zakrytie_okna"), 1);
  // The scene's loose plaque, which leads nowhere, is never shown.
  for (int f : {opened - 1, opened + 40, closed + 5}) EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(f)], "sign")) << f;
  // The click on nothing: "mc_empty" puts the lamp out, and the adventure stays (its goal is the door).
  const int lampOut = LastDrawing(r, "lamp");
  EXPECT_GT(lampOut, closed);
  EXPECT_EQ(hall::FrameOf(events, "episod_mode", "back_fade_out", closed), -1);
  EXPECT_TRUE(hall::Drawn(r.mTrace[r.mTrace.size() - 3], "door"));
}

// The adventure's goal: its door is locked until the key of the grass, found, lies in the inventory; clicked
// then, the door opens with the key (which leaves the inventory), and back in the hall its door wears a tick.
TEST(HallScenario, TheAdventuresKeyGoesToTheInventoryAndOpensItsDoorWhichTicksItsHallDoor) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Demo") + "click 150 0\nwait 30\nclick -175 -125\n"
                                       "wait 90\nmove 0 -370\nwait 60\nmove 0 100\nwait 40\nclick 150 0\n"
                                       "wait 250\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 450)) << hall::Problems(r);
  const std::vector<hall::SEvent> events = hall::Events(r);
  bool locked = false, opened = false;
  int strip = -1;
  for (size_t f = hall::kInScene; f < r.mTrace.size(); ++f) {
    const std::string& line = r.mTrace[f];
    locked = locked || line.find("{\"text\":\"The door is locked") != std::string::npos;
    opened = opened || line.find("{\"text\":\"The key turns") != std::string::npos;
    if (strip < 0 && line.find("key_iron.qivm") != std::string::npos) strip = static_cast<int>(f);
  }
  EXPECT_TRUE(locked) << "the door clicked without its key says nothing";
  ASSERT_GT(strip, 0) << "the key found is not in the inventory";
  EXPECT_TRUE(opened) << "the door clicked with the key does not open";
  EXPECT_EQ(hall::Count(events, "sound_start", "Back_Demo_win"), 1);
  const std::string& hall = r.mTrace[r.mTrace.size() - 3];
  ASSERT_TRUE(hall::Drawn(hall, "S_Door_exit")) << "not back in the hall";
  EXPECT_TRUE(hall::Drawn(hall, "S_Done_Back_Demo")) << "the adventure's door has no tick";
  const SUserInfo user = hall::Profile(r);
  EXPECT_EQ(user.mEpisodeState.GetSadanieState(L"done", L"Back_Demo"), 1);
  EXPECT_FALSE(user.HasPredmet(L"key_iron")) << "the key stays in the inventory once used";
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

// The board game of back 10's close-up, opened over the hall: board point j (0..23) in two rows of twelve, the
// first left to right along the top; the window stands 50 units above the screen's centre.
std::string BoardPoint(int j) {
  const int x = j < 12 ? -275 + 50 * j : 275 - 50 * (j - 12);
  return fmt::format("click {} {}\n", x, (j < 12 ? 100 : -100) + 50);
}
// Piece p's start point.
constexpr int kBoardStart[] = {0, 1, 8, 9, 12, 13, 22, 23};

TEST(HallScenario, TheBoardGameIsWonPieceByPieceAndItsWindowClosesAfterTheWin) {
  // Targets taken in an order that frees each one first: piece 0 to 11, 1 to 0, 2 to 3, 5 to 14, 6 to 13,
  // 3 to 22, 7 to 6, 4 to 23.
  std::string moves;
  for (auto [piece, target] : std::vector<std::pair<int, int>>{{0, 11}, {1, 0}, {2, 3}, {5, 14}, {6, 13}, {3, 22},
                                                              {7, 6}, {4, 23}}) {
    moves += BoardPoint(kBoardStart[piece]) + "wait 6\n" + BoardPoint(target) + "wait 10\n";
  }
  const SScenarioResult r = hall::Play(hall::ToScene("Back_10_reg_1") + moves + "wait 250\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int won = hall::FrameOf(events, "sound_start", "Back_10_reg_1_win");
  ASSERT_GT(won, hall::kInScene) << hall::Problems(r);
  EXPECT_EQ(hall::Count(events, "sound_start", "Back_10_reg_1_win"), 1);
  EXPECT_FALSE(hall::Drawn(r.mTrace[hall::kInScene], "S_Board_won"));
  EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(won + 5)], "S_Board_won"));
  // The won board keeps every piece drawn on the home it was carried to.
  hall::ExpectBoardPiecesHome(feedback::FrameOf(r, won + 5), {11, 0, 3, 22, 23, 14, 13, 6});
  // A moment after the win the window closes over the hall.
  const int gone = LastDrawing(r, "A_Svet");
  EXPECT_GT(gone, won + 140);
  EXPECT_GT(LastDrawing(r, "S_Door_exit"), gone);
}

TEST(HallScenario, TheBoardGameRefusesADropOnATakenPointAndStartsAfreshWhenOpenedAgain) {
  // Piece 0 taken up and dropped on point 1, where piece 1 stands: it stays in hand. The window is closed
  // by the Esc menu's way out and play goes on in the hall, where the door opens it again.
  const std::string script = hall::ToScene("Back_10_reg_1") + BoardPoint(0) + "wait 6\n" + BoardPoint(1) +
                             "wait 20\nkey esc\nwait 5\nkey x\nwait 200\nkey p\nwait 150\n" +
                             hall::Door("Back_10_reg_1") + "wait 100\nclose\n";
  const SScenarioResult r = hall::Play(script);
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int left = hall::FrameOf(events, "episod_mode", "esc_menu");
  ASSERT_GT(left, hall::kInScene) << hall::Problems(r);
  EXPECT_FALSE(hall::Drawn(r.mTrace[static_cast<size_t>(left - 1)], "S_Bel_01_left"));  // carried
  EXPECT_EQ(hall::Count(events, "sound_start", "Back_10_reg_1_win"), 0);
  // Opened again: every piece on its start point.
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[hall::kInScene], "S_Bel_01_left", x0, z0));
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[r.mTrace.size() - 5], "S_Bel_01_left", x1, z1)) << hall::Problems(r);
  EXPECT_NEAR(x1, x0, 0.5);
  EXPECT_NEAR(z1, z0, 0.5);
}

// The texts drawn in a frame of the trace.
std::vector<std::string> Texts(const std::string& frame) {
  std::vector<std::string> out;
  const std::string key = "{\"text\":\"";
  for (size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + 1)) {
    const size_t from = at + key.size();
    out.push_back(frame.substr(from, frame.find('"', from) - from));
  }
  return out;
}
bool HasText(const std::string& frame, const std::string& text) {
  const std::vector<std::string> texts = Texts(frame);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The shed's list stands inside its panel with room to spare: no line's letters reach the panel's edge, which
// is the screen's bottom.
TEST(HallScenario, TheShedsListStandsInsideItsPanel) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Shed_Hog") + "wait 30\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 20)) << hall::Problems(r);
  const feedback::SFrame frame = feedback::ParseFrame(r.mTrace[hall::kInScene + 20]);
  const feedback::SItem* list = frame.Find("panel_hog");
  ASSERT_NE(list, nullptr);
  const double margin = list->mRect.Height() * 10 / 84;  // ten units of the list's 84, clear of its rim
  for (const char* name : {"Hammer", "Brush", "Boot", "Chain"}) {  // the top line and the bottom row
    const feedback::SItem* text = frame.Text(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_LE(text->mRect.bottom, list->mRect.bottom - margin) << name << " sits on the list's bottom edge";
    EXPECT_GE(text->mRect.top, list->mRect.top) << name;
  }
}

TEST(HallScenario, AFoundPieceOfTheShedFreesItsLineForTheParkedEntry) {
  // 17 pieces with 16 texts on 15 lines: the feather waits parked. The hammer (piece 1) is clicked.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Shed_Hog") + "click -200 4\nwait 60\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const std::string& before = r.mTrace[hall::kInScene];
  EXPECT_TRUE(HasText(before, "Hammer")) << hall::Problems(r);
  EXPECT_FALSE(HasText(before, "Feather"));
  EXPECT_TRUE(HasText(before, "Objects left: 16"));
  const int found = hall::FrameOf(events, "sound_start", "I_Klik_po_iskomomu_obektu", hall::kInScene);
  ASSERT_GT(found, hall::kInScene);
  EXPECT_EQ(hall::Count(events, "sound_start", "I_Klik_po_iskomomu_obektu"), 1);
  const std::string& after = r.mTrace[static_cast<size_t>(found + 50)];
  EXPECT_FALSE(HasText(after, "Hammer"));
  EXPECT_TRUE(HasText(after, "Feather"));  // on the hammer's line
  EXPECT_TRUE(HasText(after, "Objects left: 15"));
  // The profile keeps it: the hammer found, the feather on line 1.
  const SUserInfo user = hall::Profile(r);
  const auto lists = user.mEpisodeState.mComplexSadanies.find(L"hog");
  ASSERT_NE(lists, user.mEpisodeState.mComplexSadanies.end());
  ASSERT_EQ(lists->second.size(), 1u);
  for (const SKusokInfo& k : lists->second[0].mKuski) {
    if (k.mNumber == 1) {
      EXPECT_EQ(k.mLeft, 0);
    }
    if (k.mNumber == 17) {
      EXPECT_EQ(k.mLeft, 1);
      EXPECT_EQ(k.mReserved, 1);
    }
  }
}

TEST(HallScenario, TheHintButtonShowsAPieceOfTheShedAndRechargesAfterItsResult) {
  // The hidden-object hint is ready a minute into the search; a click shows a piece (result 1), which starts
  // the recharge, so a second click soon after shows nothing.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Shed_Hog") + "wait 3640\nclick 488 -338\nwait 200\n"
                                       "click 488 -338\nwait 60\nclose\n");
  const std::vector<hall::SEvent> events = hall::Events(r);
  const int ready = hall::FrameOf(events, "sound_start", "I_Podskazka_gotova", hall::kInScene);
  ASSERT_GT(ready, hall::kInScene + 3500) << hall::Problems(r);
  const int shown = hall::FrameOf(events, "sound_start", "I_Poyavlenie_podskazki_1", ready);
  ASSERT_GT(shown, ready);
  EXPECT_LT(shown, ready + 80);  // at the first click
  EXPECT_EQ(hall::Count(events, "sound_start", "I_Poyavlenie_podskazki_1"), 1);
  EXPECT_EQ(hall::Count(events, "sound_start", "I_Podskazka_gotova"), 1);
  // The recharge began at the hint: the profile keeps its few seconds.
  const float timer = hall::Profile(r).mHogHintTimer;
  EXPECT_GT(timer, 3.0f);
  EXPECT_LT(timer, 6.0f);
}

}  // namespace
