// How the hall's ways read to a player, on the headless device: the exit arrow over its doors, the panel's
// skip refusing, where it is seen, a press before its meter is full, the marks kept through the hall's exit and
// a new start of the chapter, and the hall's hint and diary page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "FeedbackTrace.h"
#include "HallScenario.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "RoadScript.h"
#include "WindowShots.h"
#include "qivcore/Strings.h"

namespace {

const std::string kHall = "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n";
constexpr int kInHall = 524;  // the frame of the first command after the script above (a command a frame)
constexpr const char* kNotReady = "Skip is ready when the meter is full.";

bool DrawsCursor(const std::string& frame) { return frame.find("{\"kind\":\"cursor\"") != std::string::npos; }

TEST(HallWays, ItsDoorsAndExitShowTheExitArrowInPlaceOfTheCursor) {
  const std::string door = hall::Door("Back_22MG11");  // "click X Z"
  const std::string over = "move" + door.substr(door.find(' '));
  const SScenarioResult r = hall::Play(kHall + over + "wait 3\nmove 440 -190\nwait 3\nmove 300 -250\nwait 3\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kInHall + 10)) << hall::Problems(r);
  // The doors stand 72 units apart in a column; the arrow's tip is at the cursor, its middle half its length
  // below: well inside the door's plaque, wherever the door stands.
  double ax = 0, az = 0, bx = 0, bz = 0;
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[kInHall], "S_Door_Back_22MG11", ax, az));
  ASSERT_TRUE(hall::MeshCentre(r.mTrace[kInHall], "S_Door_Back_10_MG", bx, bz));  // the door above it
  const double rowStep = std::abs(az - bz);
  ASSERT_GT(rowStep, 10);
  const struct { int mFrame; const char* mDoor; } overs[] = {{kInHall + 3, "S_Door_Back_22MG11"}, {kInHall + 7, "S_Door_exit"}};
  for (const auto& o : overs) {
    const std::string& frame = r.mTrace[static_cast<size_t>(o.mFrame)];
    double x = 0, z = 0, dx = 0, dz = 0;
    ASSERT_TRUE(hall::MeshCentre(frame, "portal_arrow", x, z)) << "no exit arrow over " << o.mDoor;
    EXPECT_FALSE(DrawsCursor(frame)) << "the cursor is drawn beside the arrow over " << o.mDoor;
    ASSERT_TRUE(hall::MeshCentre(frame, o.mDoor, dx, dz));
    EXPECT_NEAR(x, dx, rowStep * 0.1) << "the arrow stands away from the cursor over " << o.mDoor;
    EXPECT_NEAR(z, dz, rowStep * 0.45) << "the arrow stands away from the cursor over " << o.mDoor;
  }
  // Over the hall's floor, away from every door: the plain cursor and no arrow.
  const std::string& floor = r.mTrace[static_cast<size_t>(kInHall + 11)];
  EXPECT_FALSE(hall::Drawn(floor, "portal_arrow"));
  EXPECT_TRUE(hall::Drawn(floor, "cur_def", "cursor"));
}

// Every scene behind a door shows its way back in its top left corner; a click there brings the hall back
// with the door unmarked (nothing was solved or skipped).
class HallWayBack : public ::testing::TestWithParam<const char*> {};

TEST_P(HallWayBack, ThePlaqueInTheCornerLeadsBackToTheHall) {
  const std::string back = GetParam();
  // The attic's keeper greets a first visit (seven and a half seconds): the way back is taken after him.
  const int settle = back == "Back_Attic" ? 480 : 30;
  const SScenarioResult r = hall::Play(hall::ToScene(back) + "wait " + std::to_string(settle) +
                                       "\nmove -435 352\nwait 3\nclick -435 352\nwait 150\nclose\n");
  const int over = hall::kInScene + settle + 3;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(over + 140)) << hall::Problems(r);
  const std::string& scene = r.mTrace[static_cast<size_t>(over)];
  EXPECT_TRUE(hall::Drawn(scene, "S_To_hall")) << "no way back drawn in " << back;
  EXPECT_FALSE(hall::Drawn(scene, "S_Door_exit")) << "still the hall";
  EXPECT_TRUE(hall::Drawn(scene, "portal_arrow")) << "no exit arrow over the way back";
  const int hallAgain = hall::LastFrameDrawing(r, "S_Door_exit");
  ASSERT_GT(hallAgain, over) << "the hall did not come back from " << back;
  const std::string& after = r.mTrace[static_cast<size_t>(hallAgain)];
  EXPECT_FALSE(hall::Drawn(after, "S_Done_" + back));
  EXPECT_FALSE(hall::Drawn(after, "S_Skipped_" + back));
  EXPECT_EQ(hall::Profile(r).mEpisodeState.mBackName, L"Back_Hall.xml");
}

// A puzzle, the shed's search (left before only through the menus), a tutorial room the story shares and a
// scene whose module wrote its whole part of the bonus episode.
INSTANTIATE_TEST_SUITE_P(Hall, HallWayBack, ::testing::Values("Back_22MG11", "Back_Shed_Hog", "Back_2", "Back_Attic"));

TEST(HallWays, APressOnTheSkipBeforeItsMeterIsFullIsRefusedInTheTipsStrip) {
  const std::string goal = "Drag rings round, dots into sockets";
  const SScenarioResult r = hall::Play(hall::ToScene("Back_22MG11") + "wait 60\nclick 488 -338\nwait 240\nclose\n");
  const int pressed = hall::kInScene + 60;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(pressed + 220)) << hall::Problems(r);
  const std::string& before = r.mTrace[static_cast<size_t>(pressed - 2)];
  EXPECT_NE(before.find(goal), std::string::npos) << "the strip does not show the puzzle's goal";
  EXPECT_EQ(before.find(kNotReady), std::string::npos);
  // The press: the strip says when the skip will be ready, and the button shakes where it stands.
  const std::string& refused = r.mTrace[static_cast<size_t>(pressed + 3)];
  EXPECT_NE(refused.find(kNotReady), std::string::npos) << "the refused skip says nothing";
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  ASSERT_TRUE(hall::MeshCentre(before, "B_skip_dis", x0, z0));
  double moved = 0;
  for (int f = pressed; f < pressed + 30; ++f) {
    if (hall::MeshCentre(r.mTrace[static_cast<size_t>(f)], "B_skip_dis", x1, z1)) moved = std::max(moved, std::abs(x1 - x0));
  }
  EXPECT_GT(moved, 1.0) << "the skip button does not answer the press";
  // Nothing is skipped, and a few seconds later the strip shows the goal again, the button back in place.
  EXPECT_EQ(hall::FrameOf(hall::Events(r), "episod_mode", "back_fade_out", pressed), -1);
  const std::string& later = r.mTrace[static_cast<size_t>(pressed + 220)];
  EXPECT_NE(later.find(goal), std::string::npos);
  EXPECT_EQ(later.find(kNotReady), std::string::npos);
  ASSERT_TRUE(hall::MeshCentre(later, "B_skip_dis", x1, z1));
  EXPECT_NEAR(x1, x0, 0.01);
}

// A click on the panel wherever it is drawn (the Tips or the inventory strip, the gold strip above it, the dark
// ground beside them) is the panel's: a close-up over the hall stays open, a scene behind a door stays. Just
// above the panel the scene has it: a click on nothing there closes the close-up or leads back to the hall.
TEST(HallWays, AClickOnThePanelNeverReachesTheSceneAndOneJustAboveItDoes) {
  const struct {
    const char* mBack;
    const char* mDrawn;  // a mesh of the scene while it is open
  } cases[] = {{"Back_12_reg_2", "S_Zapiska"},  // the panel in its mini-game mode, with the Tips
               {"Back_Kinds", "flip"}};           // in its normal mode, the strip opened by the pointer
  const double panel[][2] = {{0, -340}, {0, -290}, {-380, -330}, {380, -360}};
  for (const auto& c : cases) {
    std::string script = hall::ToScene(c.mBack) + "move 0 -340\nwait 40\n";
    for (const auto& p : panel) script += hall::Click(p[0], p[1], 20);
    const int after = hall::kInScene + 40 + 20 * static_cast<int>(std::size(panel));
    const SScenarioResult r = hall::Play(script + hall::Click(150, -265, 150) + "close\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(after + 140)) << c.mBack << hall::Problems(r);
    EXPECT_TRUE(hall::Drawn(r.mTrace[hall::kInScene], c.mDrawn)) << c.mBack << " was not open";
    EXPECT_TRUE(hall::Drawn(r.mTrace[static_cast<size_t>(after)], c.mDrawn)) << "a click on the panel left " << c.mBack;
    const std::string& last = r.mTrace[static_cast<size_t>(after + 140)];
    EXPECT_FALSE(hall::Drawn(last, c.mDrawn)) << "a click on nothing just above the panel did not leave " << c.mBack;
    EXPECT_TRUE(hall::Drawn(last, "S_Door_exit")) << c.mBack;
  }
}

}  // namespace

namespace {

// A save folder with "Player 1", the current player, who finished the story and has not started the bonus
// chapter yet, or, with a charged hint button, has just chosen it (P starts it with the button ready).
std::string StoryDoneHome(const char* tag, bool hintCharged = false) {
  const std::string home = MakeTempFolder(tag);
  SUserInfo u;
  u.mName = L"Player 1";
  u.ResetProgress();
  u.mStoryDone = 1;
  u.mStoryDoneCount = 2;  // the play menu has told the first completion
  u.mDifficulty = 1;
  if (hintCharged) {
    u.mGamePart = 2;
    u.mStepName = L"Step_004";
    u.mHintTimer = 100;
  }
  CUserList list(qivcore::FromUtf8(home + "/BrenvikEntertainment"));
  EXPECT_TRUE(list.Store(u));
  EXPECT_TRUE(WriteFileText(home + "/BrenvikEntertainment/game.ini", "[Game]\nPlayerName = Player 1\n"));
  return home;
}

// The door of the hall as the script's click ("click X Z\n") gives it.
road::SPoint DoorPoint(const std::string& back) {
  road::SPoint p{};
  EXPECT_EQ(std::sscanf(hall::Door(back).c_str(), "click %f %f", &p.x, &p.z), 2) << back;
  return p;
}

// The code buttons' close-up: its six buttons in their order open it (a win a few seconds long).
void SolveTheCodeButtons(road::CScript& s) {
  s.Click(DoorPoint("Back_12_reg_2")).Wait(74);
  for (int n : {6, 2, 4, 5, 1, 3}) s.Click({-200.0f + 80.0f * static_cast<float>(n - 1), 50}).Wait(20);
  s.Wait(300);
}

}  // namespace

// A player who finished the story solves a puzzle of the hall, leaves by the hall's red exit and, through the
// menus, starts the bonus chapter again: the door still wears its tick, and the chapter is kept on disk.
TEST(HallWays, ASolvedDoorKeepsItsTickThroughTheExitAndANewStartOfTheChapter) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::Menu(s);
  road::PlayMain(s, true);  // Play, then Bonus chapter
  s.Wait(150).Mark("hall");
  SolveTheCodeButtons(s);
  s.Mark("solved").Click(p.mHallExit).Wait(150).Mark("menu");
  road::PlayMain(s, true);
  s.Wait(150).Mark("again").Close();
  const SScenarioResult r = hall::Play(s.Text(), StoryDoneHome("hall_exit"));
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << hall::Problems(r);
  const std::string done = "S_Done_Back_12_reg_2";
  auto frame = [&](const char* mark) { return r.mTrace[static_cast<size_t>(s.MarkOf(mark))]; };
  ASSERT_TRUE(hall::Drawn(frame("hall"), "S_Door_exit")) << "Bonus chapter did not open the hall";
  EXPECT_FALSE(hall::Drawn(frame("hall"), done));
  ASSERT_TRUE(hall::Drawn(frame("solved"), done)) << "the code was not solved";
  EXPECT_FALSE(hall::Drawn(frame("menu"), "S_Door_exit")) << "the exit did not leave the hall";
  ASSERT_TRUE(hall::Drawn(frame("again"), "S_Door_exit")) << "Bonus chapter did not open the hall again";
  EXPECT_TRUE(hall::Drawn(frame("again"), done)) << "the solved door lost its tick";
  EXPECT_FALSE(hall::Drawn(frame("again"), "S_Door_Back_12_reg_2") && hall::Drawn(frame("again"), "S_Skipped_Back_12_reg_2"));
  const SUserInfo user = hall::Profile(r);
  EXPECT_EQ(user.mGamePart, 2);
  EXPECT_EQ(user.mEpisodeState.GetSadanieState(L"done", L"Back_12_reg_2"), 1);
}

// The hall has nothing to find: its hint points at a door whose puzzle is still to solve and says so.
TEST(HallWays, TheHallsHintPointsAtADoorStillToSolveAndSaysSo) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  s.Wait(400).Key("1").Wait(2).Key("p").Wait(150);
  SolveTheCodeButtons(s);
  s.Move(p.mHint).Wait(40).Mark("ready").Click(p.mHint).Wait(150).Mark("pointed").Close();
  const SScenarioResult r = hall::Play(s.Text(), StoryDoneHome("hall_hint", true));
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << hall::Problems(r);
  const std::vector<hall::SEvent> events = hall::Events(r);
  ASSERT_GE(hall::FrameOf(events, "sound_start", "I_Poyavlenie_podskazki_1", s.MarkOf("ready")), 0) << "no hint shown";
  // The stars circle one door, and only a door without a mark: never the solved one.
  const std::string& line = r.mTrace[static_cast<size_t>(s.MarkOf("pointed"))];
  std::set<std::string> circled;
  for (const shots::SDrawn& stars : shots::Draws(line)) {
    if (stars.mKind != "primitive" || stars.mName.find("star.tga") == std::string::npos) continue;
    const double x = (stars.mRect.x0 + stars.mRect.x1) / 2, y = (stars.mRect.y0 + stars.mRect.y1) / 2;
    for (const shots::SDrawn& door : shots::Draws(line)) {
      const shots::SRect& b = door.mRect;
      if (door.mKind == "mesh" && door.mName.rfind("S_Door_", 0) == 0 && b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1) {
        circled.insert(door.mName.substr(7));
      }
    }
  }
  ASSERT_EQ(circled.size(), 1u) << line;
  EXPECT_NE(*circled.begin(), "Back_12_reg_2") << "the hint points at the solved door";
  EXPECT_NE(*circled.begin(), "exit");
  // They circle on that door, not around its neighbours: their box (their orbit, and the stars' own drift)
  // reaches at most half the doors' spacing beyond its sides and one spacing above and below it (an orbit
  // round the door's neighbours reaches a whole spacing along the row).
  for (const shots::SDrawn& stars : shots::Draws(line)) {
    if (stars.mKind != "primitive" || stars.mName.find("star.tga") == std::string::npos) continue;
    for (const shots::SDrawn& door : shots::Draws(line)) {
      if (door.mKind != "mesh" || door.mName != "S_Door_" + *circled.begin()) continue;
      const double across = (door.mRect.x1 - door.mRect.x0) * 120 / 90, down = (door.mRect.y1 - door.mRect.y0) * 72 / 56;
      EXPECT_GE(stars.mRect.x0, door.mRect.x0 - across / 2) << line;
      EXPECT_LE(stars.mRect.x1, door.mRect.x1 + across / 2) << line;
      EXPECT_GE(stars.mRect.y0, door.mRect.y0 - down) << line;
      EXPECT_LE(stars.mRect.y1, door.mRect.y1 + down) << line;
    }
  }
  bool said = false;
  for (int f = s.MarkOf("ready"); f <= s.MarkOf("pointed") && !said; ++f) {
    said = r.mTrace[static_cast<size_t>(f)].find("{\"text\":\"A puzzle waits behind this") != std::string::npos;
  }
  EXPECT_TRUE(said) << "the hint says nothing";
}

// The diary of the bonus chapter opens on the hall's page, its lines on both pages of the spread (none left
// blank).
TEST(HallWays, TheChaptersDiaryHasTheHallsPage) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  s.Wait(400).Key("1").Wait(2).Key("b").Wait(250).Move(p.mDiary).Wait(40).Click(p.mDiary).Wait(90).Mark("diary").Close();
  const SScenarioResult r = hall::Play(s.Text(), StoryDoneHome("hall_diary"));
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.Frame()) << hall::Problems(r);
  const std::string& line = r.mTrace[static_cast<size_t>(s.MarkOf("diary"))];
  const feedback::SFrame frame = feedback::ParseFrame(line);
  const feedback::SItem* book = frame.Find("dn_fon");
  const feedback::SItem* left = frame.Text("Each door of the hall opens");
  const feedback::SItem* right = frame.Text("The hint points at a door");
  ASSERT_NE(book, nullptr) << line;
  ASSERT_NE(left, nullptr) << line;
  ASSERT_NE(right, nullptr) << "the hall's page has no line on its right page: " << line;
  EXPECT_LT(left->mRect.right, book->mRect.CentreX()) << "the first lines stand on the left page";
  EXPECT_GT(right->mRect.left, book->mRect.CentreX()) << "the right page is blank";
  EXPECT_TRUE(right->mRect.Inside(book->mRect)) << "a line of the right page runs off the book";
  EXPECT_EQ(hall::Profile(r).mPages, std::vector<std::wstring>{L"page_hall"});
}
