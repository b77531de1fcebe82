// Every door of the bonus chapter's hall in the real window under a virtual X display: a player walks through
// each door, a screenshot is taken once the scene has faded in, and the Esc menu, the main menu and B lead back
// to the hall for the next door. Each screenshot is judged by its pixels (shots::ExpectScenePainted). The doors
// are shared out among a few runs that go side by side; the first also judges the hall itself, the last wins a
// close-up and judges the tick its door then wears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "HallScenario.h"
#include "RoadScript.h"
#include "WindowShots.h"

namespace {

constexpr int kShards = 4;

// The hall's doors in the order of its scene file (the exit left out).
std::vector<std::string> Doors() {
  std::vector<std::string> out;
  const std::string text = ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/Back_Hall.xml");
  const std::regex door("NameModel=\"S_Door_([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), door); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] != "exit") out.push_back((*it)[1]);
  }
  return out;
}

// The tutorial's room asks a new player for the mode, and its question holds the Esc menu off: it is the
// shard's last door, and the mode is chosen before the screenshot.
constexpr const char* kTutorial = "Back_1";

std::vector<std::string> ShardDoors(int shard) {
  std::vector<std::string> out;
  bool tutorial = false;
  const std::vector<std::string> doors = Doors();
  for (size_t i = static_cast<size_t>(shard); i < doors.size(); i += kShards) {
    if (doors[i] == kTutorial) tutorial = true;
    else out.push_back(doors[i]);
  }
  if (tutorial) out.push_back(kTutorial);
  return out;
}

// The door of the plain mini-game frame, which is no scene.
constexpr const char* kMiniGameFrame = "MG_Plain";

// The close-up whose code the last run enters: its buttons in a row, pressed in the code's order.
constexpr const char* kWonCloseUp = "Back_12_reg_2";
constexpr int kWonCode[] = {6, 2, 4, 5, 1, 3};

struct SShotAt {
  std::string mScene, mFile;
  int mFrame = 0;
};

class HallRealWindow : public ::testing::TestWithParam<int> {};

TEST_P(HallRealWindow, EveryDoorLeadsToAScenePaintedForThePlayer) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build draws the software window too slowly; the headless hall covers it";
#endif
  const int shard = GetParam();
  const std::string folder = shots::ShotFolder("hall_" + std::to_string(shard));
  const road::SPlaces& places = road::Places();
  std::vector<SShotAt> shots;
  road::CScript s;
  auto shoot = [&](const std::string& scene, const std::string& name) {
    shots.push_back({scene, folder + "/" + name + ".png", 0});
    s.Command("screenshot " + shots.back().mFile);
  };
  auto toHall = [&] { s.Key("1").Wait(2).Key("b").Wait(120); };  // the doors answer from here on
  s.Wait(road::kLoaded);
  toHall();
  if (shard == 0) shoot("Back_Hall", "Back_Hall");
  const std::vector<std::string> doors = ShardDoors(shard);
  for (size_t i = 0; i < doors.size(); ++i) {
    const std::string& door = doors[i];
    s.Command(hall::Door(door).substr(0, hall::Door(door).size() - 1));
    if (door == kTutorial) s.Wait(120).Click(places.mCasual).Wait(60);
    else if (door == kMiniGameFrame) s.Wait(150);  // the hall fades out, then the frame's cover
    else s.Wait(70);
    shoot(door, door);
    if (i + 1 < doors.size() || shard == kShards - 1) {
      // Back to the main menu through the Esc menu, and B opens the hall again.
      s.Wait(1).Key("esc").Wait(5).Key("x").Wait(130).Key("b").Wait(95);
    }
  }
  if (shard == kShards - 1) {
    s.Command(hall::Door(kWonCloseUp).substr(0, hall::Door(kWonCloseUp).size() - 1)).Wait(74);
    for (int n : kWonCode) s.Click({static_cast<float>(-200 + 80 * (n - 1)), 50}).Wait(20);
    s.Wait(300);
    shoot("Back_Hall", "Back_Hall_done");
  }
  s.Wait(2).Close();

  const std::vector<int> frames = shots::ScreenshotFrames(s.Text());
  ASSERT_EQ(frames.size(), shots.size());
  for (size_t i = 0; i < shots.size(); ++i) shots[i].mFrame = frames[i];
  SScenario run = shots::WindowRun(s.Text());
  run.mTestKeys = true;
  const SScenarioResult r = RunScenario(run);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  for (const SShotAt& shot : shots) {
    if (shot.mScene == kMiniGameFrame) {  // no scene: the frame's lock and its buttons
      SCOPED_TRACE(shot.mScene);
      EXPECT_GT(shots::ExpectPainted("MGButtons.qivm", {"mg_lock", "mg_close", "mg_skip", "mg_hint"}, shot.mFile, r, shot.mFrame), 0);
    } else {
      shots::ExpectScenePainted(shot.mScene, shot.mFile, r, shot.mFrame);
    }
  }
  if (shard == kShards - 1) {
    // The won close-up's door wears its tick, and it shows.
    const std::string mark = std::string("S_Done_") + kWonCloseUp;
    EXPECT_GT(shots::ExpectPainted("Data\\Level\\Back_Hall.qivm", {mark}, shots.back().mFile, r, shots.back().mFrame), 0)
        << "the hall shows no tick on the door to " << kWonCloseUp;
  }
}

INSTANTIATE_TEST_SUITE_P(Hall, HallRealWindow, ::testing::Range(0, kShards));

}  // namespace
