// The tutorial's rooms and the shed behind the doors of the bonus chapter's hall, played on the headless device
// as a player plays them: each room's goal reached (the handle turned in its lock, the woman's bow taken
// through the door and tied in its place, the car put in its frame, the shed's whole list found) wins its
// door's tick, and the hall comes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FeedbackTrace.h"
#include "HallScenario.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "RoadScript.h"
#include "qivcore/Strings.h"

namespace {

// "Player 1" has finished the story (the mode is chosen, so the tutorial's room asks nothing).
std::string StoryDoneHome() {
  const std::string home = MakeTempFolder("hall_rooms");
  SUserInfo u;
  u.mName = L"Player 1";
  u.ResetProgress();
  u.mStoryDone = 1;
  u.mStoryDoneCount = 2;
  u.mDifficulty = 1;
  CUserList list(qivcore::FromUtf8(home + "/BrenvikEntertainment"));
  EXPECT_TRUE(list.Store(u));
  return home;
}

std::string ClickAt(road::SPoint p, int frames) {
  return "move " + std::to_string(p.x) + " " + std::to_string(p.z) + "\nwait 2\nclick " + std::to_string(p.x) + " " +
         std::to_string(p.z) + "\nwait " + std::to_string(frames) + "\n";
}

// The first item of the inventory strip to the cursor (the strip slides open under the cursor first).
std::string TakeFromStrip() { return "move -236 -341\nwait 40\n" + ClickAt(road::kFirstSlot, 10); }

std::string TieTheBow() { return TakeFromStrip() + ClickAt(road::Places().mBowPlace, 300); }

struct SRoom {
  const char* mDoor;
  std::string mPlay;                 // from the room's first frame on
  std::vector<const char*> mTicked;  // the doors the hall shows solved afterwards
};
void PrintTo(const SRoom& r, std::ostream* os) { *os << r.mDoor; }

class HallRoom : public ::testing::TestWithParam<SRoom> {};

TEST_P(HallRoom, ItsGoalWinsItsDoorsTickAndTheHallComesBack) {
  const SRoom& room = GetParam();
  const SScenarioResult r = hall::Play("wait 400\nkey 1\nwait 2\nkey b\nwait 150\n" + hall::Door(room.mDoor) +
                                           "wait 120\n" + room.mPlay + "wait 200\nclose\n",
                                       StoryDoneHome());
  const int last = hall::LastFrameDrawing(r, "S_Door_exit");
  ASSERT_GT(last, 700) << "the hall did not come back" << hall::Problems(r);
  EXPECT_GE(last, static_cast<int>(r.mTrace.size()) - 4) << "the run did not end in the hall";  // then the close
  const std::string& hall = r.mTrace[static_cast<size_t>(last)];
  for (const char* door : room.mTicked) {
    EXPECT_TRUE(hall::Drawn(hall, std::string("S_Done_") + door)) << door << " is not ticked";
  }
  EXPECT_EQ(hall::Count(hall::Events(r), "sound_start", std::string(room.mDoor) + "_win"), 1);
}

std::vector<SRoom> Rooms() {
  const road::SPlaces& p = road::Places();
  std::string shed;
  for (int n = 1; n <= road::kShedPieces; ++n) shed += ClickAt(road::ShedPiece(n), 40);
  return {
      // The handle found, its close-up opened from the sparkles, the handle from the strip into the lock.
      {"Back_1", ClickAt(p.mHandle, 60) + ClickAt(p.mSpot, 90) + TakeFromStrip() + ClickAt(p.mLock, 400), {"Back_1"}},
      // The woman hands over her bow; through the door, the bow room, where it is tied.
      {"Back_2", ClickAt(p.mWoman, 120) + ClickAt(p.mDoor, 150) + TieTheBow(), {"Back_2", "Back_4_Hog"}},
      // The magnet of the list found, then the car carried into its frame.
      {"Back_2_Hog", ClickAt(p.mMagnet, 90) + ClickAt(p.mCar, 20) + ClickAt(p.mCarPlace, 300), {"Back_2_Hog"}},
      // Entered from the hall, the bow room hands over the bow itself.
      {"Back_4_Hog", TieTheBow(), {"Back_4_Hog"}},
      {"Back_Shed_Hog", shed + "wait 200\n", {"Back_Shed_Hog"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Hall, HallRoom, ::testing::ValuesIn(Rooms()),
                         [](const ::testing::TestParamInfo<SRoom>& info) { return std::string(info.param.mDoor); });

// The magnet search's car, carried, is drawn on the pointer, the point whose click puts it in its frame: away
// from its place and over the frame, which that click fills; it stands where it is found before.
TEST(HallRooms, TheCarriedCarIsDrawnOnThePointerThatPutsItInItsFrame) {
  const road::SPlaces& p = road::Places();
  road::SPoint door{};
  ASSERT_EQ(std::sscanf(hall::Door("Back_2_Hog").c_str(), "click %f %f", &door.x, &door.z), 2);
  const road::SPoint away{-200, 100};
  road::CScript s;
  s.Wait(400).Key("1").Wait(2).Key("b").Wait(150).Click(door).Wait(120);
  s.Click(p.mMagnet).Wait(90).Mark("found").Click(p.mCar).Wait(20).Move(away).Wait(10).Mark("away");
  s.Move(p.mCarPlace).Wait(10).Mark("over").Click(p.mCarPlace).Wait(30).Mark("placed").Close();
  const SScenarioResult r = hall::Play(s.Text(), StoryDoneHome());
  ASSERT_GE(static_cast<int>(r.mTrace.size()), s.MarkOf("placed")) << hall::Problems(r);
  // The last car drawn (the carried one is drawn over the scene), in pixels, against the pointer's pixel.
  auto car = [&](const char* mark, feedback::SRect& rect, road::SPoint at, double& x, double& y) {
    const feedback::SFrame f = feedback::FrameOf(r, s.MarkOf(mark) - 1);
    const feedback::SItem* back = f.Find("fon");
    const feedback::SItem* found = nullptr;
    for (const feedback::SItem& i : f.mDraws)
      if (i.mName == "H2Car" && i.mFile.find("Back_2_Hog") != std::string::npos) found = &i;
    if (!back || !found) return false;
    const double unit = back->mRect.Width() / 1024;
    rect = found->mRect;
    x = back->mRect.left + (at.x + 512) * unit;
    y = back->mRect.top + (384 - at.z) * unit;
    return true;
  };
  feedback::SRect rect;
  double x = 0, y = 0;
  ASSERT_TRUE(car("found", rect, {20, -30}, x, y)) << "no car to find once the magnet is found";
  EXPECT_NEAR(rect.CentreX(), x, 3) << "the car does not stand in its place";
  EXPECT_NEAR(rect.CentreY(), y, 3);
  for (const auto& [mark, at] : {std::pair{"away", away}, std::pair{"over", p.mCarPlace}}) {
    ASSERT_TRUE(car(mark, rect, at, x, y)) << "no car carried, " << mark;
    EXPECT_NEAR(rect.CentreX(), x, 3) << "the car is drawn beside the pointer, " << mark;
    EXPECT_NEAR(rect.CentreY(), y, 3) << "the car is drawn beside the pointer, " << mark;
  }
  // That click put it in its frame.
  EXPECT_NE(feedback::FrameOf(r, s.MarkOf("placed") - 1).Find("H2CarPlace"), nullptr) << "the car is not in its frame";
}

}  // namespace
