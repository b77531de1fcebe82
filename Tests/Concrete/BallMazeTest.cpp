// The programmed ball maze of back 36 played through its demo back: the program that runs the corridor, a
// first move into the wall (straight back to the start), a last move into the wall (rolled back, the nine
// moves kept), buttons that enter nothing while a failure shows, the skip, a back without its path.
#include "SceneFixture.h"
#include "Levels/Level_36_MG.h"

namespace concretetest {
namespace {

class BallMaze : public SceneFixture<CLevel_36_MG> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    SetStory(L"find", L"B36_MG_in_work", 1);  // the story started the game: the very first click counts
    Enter(Level(), L"Back_36_MG");
  }
  // A press and a release over the button (1 up, 2 right, 3 down, 4 left).
  void Press(int button) {
    const qivmath::Vec3 p = Level().ButtonPoint(button);
    Click(Level(), p.x, p.z);
    Frames(Level(), 1);
  }
  void Program(std::initializer_list<int> buttons) {
    for (int b : buttons) Press(b);
  }
  void RunUntil(bool (*done)(const CLevel_36_MG&), int frames = 900) {
    for (int i = 0; i < frames && !done(Level()); ++i) Frames(Level(), 1);
  }
};

// Worked out on the corridor (from its start: up, right, up, right, down, right, up, right, down, right).
const std::initializer_list<int> kSolution = {1, 2, 1, 2, 3, 2, 1, 2, 3, 2};

bool Won(const CLevel_36_MG& l) { return l.Mode() == 2; }
bool Entering(const CLevel_36_MG& l) { return l.QueueState() == 0 && l.RollState() == 0; }

TEST_F(BallMaze, TheProgramAlongTheCorridorRunsTheBallToItsEndAndWinsOnce) {
  ASSERT_EQ(Level().PointCount(), 11);
  const qivmath::Vec3 start = Level().CorridorPoint(0);
  EXPECT_FLOAT_EQ(start.x, -300);  // the path file's last point is the corridor's first
  EXPECT_FLOAT_EQ(start.z, -200);
  EXPECT_FLOAT_EQ(Level().BallPoint().x, start.x);
  Program(kSolution);
  EXPECT_EQ(Heard(L"36_Berem_levuyu_strelku"), 10);
  EXPECT_EQ(Heard(L"36_Otpuskaem_levuyu_strelku"), 10);
  EXPECT_EQ(Level().QueueState(), 1);
  // The first leg is measured from the points (100 long): ten frames of 200 per second (the first ran with
  // the tenth move's release) leave the ball on it, 67 from its start.
  Frames(Level(), 9);
  EXPECT_EQ(Level().LegStart(), 0);
  EXPECT_NEAR(Level().BallPoint().z, -200 + 10 * 200.0f / 30, 1e-2f);
  RunUntil(Won);
  ASSERT_EQ(Level().Mode(), 2);
  EXPECT_FLOAT_EQ(Level().BallPoint().x, 200);
  EXPECT_EQ(Heard(L"36_Sharik_kosnulsya_stenki"), 0);
  EXPECT_EQ(Heard(L"36_Mini-igra_proidena"), 1);
  EXPECT_EQ(Level().Count(L"B36_MG_complite"), 1);
  EXPECT_EQ(Heard(L"Back_36_MG_win"), 1);
  EXPECT_TRUE(Level().IsObjectVisible(L"S_Maze_done"));
  EXPECT_EQ(Finished(L"B36_MG"), 1);
  Frames(Level(), 5);
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  Frames(Level(), 5);
  EXPECT_EQ(Level().Count(L"B36_MG_complite"), 1);
  EXPECT_EQ(Level().Count(L"B36_MG_skip_pause"), 0);
}

TEST_F(BallMaze, AFirstMoveIntoTheWallPutsTheBallBackAndTheButtonsWaitForTheBlinking) {
  Program({3, 2, 1, 2, 3, 2, 1, 2, 3, 2});
  for (int i = 0; i < 10 && Level().QueueState() != 2; ++i) Frames(Level(), 1);
  ASSERT_EQ(Level().QueueState(), 2);
  EXPECT_EQ(Level().StepState(0), 5);
  EXPECT_FLOAT_EQ(Level().BallPoint().z, -200);  // back on the start without a roll
  EXPECT_EQ(Level().Progress(), 0);
  Press(1);  // lights and sounds, but enters nothing
  EXPECT_EQ(Heard(L"36_Berem_levuyu_strelku"), 11);
  EXPECT_EQ(Level().QueueIndex(), 0);
  EXPECT_EQ(Level().QueueState(), 2);
  RunUntil(Entering, 200);
  ASSERT_EQ(Level().QueueState(), 0);
  EXPECT_EQ(Level().StepState(5), 0);  // the failed program is cleared
  Program(kSolution);
  RunUntil(Won);
  EXPECT_EQ(Level().Mode(), 2);
  EXPECT_EQ(Level().Count(L"B36_MG_complite"), 1);
}

TEST_F(BallMaze, ALastMoveIntoTheWallRollsBackAndAsksForOneMoveOnly) {
  Program({1, 2, 1, 2, 3, 2, 1, 2, 3, 4});
  RunUntil([](const CLevel_36_MG& l) { return l.QueueState() == 2; });
  ASSERT_EQ(Level().QueueState(), 2);
  EXPECT_EQ(Level().QueueIndex(), 9);
  for (int i = 0; i < 10 && Level().RollState() != 1; ++i) Frames(Level(), 1);
  EXPECT_EQ(Heard(L"36_Sharik_kosnulsya_stenki"), 1);
  RunUntil(Entering, 300);
  ASSERT_EQ(Level().QueueState(), 0);
  EXPECT_EQ(Level().QueueIndex(), 9);
  for (int s = 0; s < 9; ++s) EXPECT_EQ(Level().StepState(s), 1) << s;  // the nine moves stay
  EXPECT_FLOAT_EQ(Level().BallPoint().x, -300);  // rolled back to the checkpoint
  EXPECT_FLOAT_EQ(Level().BallPoint().z, -200);
  EXPECT_EQ(Level().LegStart(), 0);
  Press(2);
  EXPECT_EQ(Level().QueueState(), 1);
  RunUntil(Won);
  EXPECT_EQ(Level().Mode(), 2);
}

TEST_F(BallMaze, TheSkipRollsTheBallToTheEndAndAVisitStartsAfresh) {
  Program({1, 2, 1});
  ASSERT_EQ(Level().Start(1), 1);
  EXPECT_EQ(Level().QueueIndex(), 0);
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B36_MG"), 1);
  EXPECT_EQ(Level().Count(L"B36_MG_skip_pause"), 1);
  RunUntil(Won, 120);
  EXPECT_EQ(Level().Mode(), 2);
  EXPECT_FLOAT_EQ(Level().BallPoint().x, 200);
  EXPECT_EQ(Level().Count(L"B36_MG_complite"), 1);
}

TEST_F(BallMaze, AReloadFreesTheOldPathAndReadsTheNewOne) {
  ASSERT_EQ(Level().Load(0), 1);
  ASSERT_EQ(Level().Load(0), 1);
  EXPECT_EQ(Level().PointCount(), 11);
  Level().UnLoad(0);
  ASSERT_EQ(Level().Load(0), 1);
  EXPECT_EQ(Level().PointCount(), 11);
}

TEST_F(ConcretePlay, WithoutItsPathTheMazeStaysStillAndNoMoveCompletes) {
  SetStory(L"find", L"B36_MG_in_work", 1);
  struct SNoPath : CLevel_36_MG {
    qivgame::HRESULT Load(qivgame::DWORD flags) override { return CBaseLevel::Load(flags); }
  } level;
  Enter(level, L"Back_36_MG");
  EXPECT_EQ(level.PointCount(), 0);
  const qivmath::Vec3 ball = level.BallPoint();
  for (int b : {1, 2, 1, 2, 3, 2, 1, 2, 3, 2}) {
    const qivmath::Vec3 p = level.ButtonPoint(b);
    Click(level, p.x, p.z);
    Frames(level, 1);
  }
  Frames(level, 60);
  EXPECT_EQ(level.Mode(), 1);
  EXPECT_EQ(level.LegStart(), 0);
  EXPECT_FLOAT_EQ(level.BallPoint().x, ball.x);
}

}  // namespace
}  // namespace concretetest
