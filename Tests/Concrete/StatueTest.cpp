// The statue of back 55 played through its demo back: the moves that bring every piece home, the drop rules
// (top pieces only, the next free place, never the own stack), the skip's flight home, the missing piece's
// fade and a statue already complete.
#include "SceneFixture.h"
#include "Levels/Level_55_MG.h"

namespace concretetest {
namespace {

class Statue : public SceneFixture<CLevel_55_MG> {
 protected:
  void ClickPlace(int place) {
    const qivmath::Vec3 p = Level().PlacePoint(place);
    Click(Level(), p.x, p.z);
    Frames(Level(), 1);
  }
  int Top(int stack) const {
    for (int i = 0; i < 3; ++i) {
      if (mScene->PieceOn(3 * stack + i) >= 0) return 3 * stack + i;
    }
    return -1;
  }
  // The top piece of one stack onto the next free place of another, and the frames of its flight.
  void Move(int from, int to) {
    ClickPlace(Top(from));
    ClickPlace(3 * to + Level().DropPosition(to));
    for (int i = 0; i < 30 && Level().IsFlying(); ++i) Frames(Level(), 1);
    Frames(Level(), 1);
  }
};

TEST_F(Statue, EveryPieceBroughtHomeCompletesTheStatueOnce) {
  SetStory(L"find", L"B55MG_ActiveNow", 1);
  Enter(Level(), L"Back_55_MG");
  const std::vector<int> start = {8, 6, 4, -1, 7, 0, 3, 1, 5, -1, -1, 2};
  for (int p = 0; p < CLevel_55_MG::kPlaces; ++p) EXPECT_EQ(Level().PieceOn(p), start[static_cast<size_t>(p)]) << p;
  // Worked out on the stacks (0 to 2 the columns, 3 the post): the shortest sequence of top-piece moves.
  const std::pair<int, int> moves[] = {{0, 1}, {2, 0}, {3, 2}, {0, 3}, {0, 3}, {0, 3}, {2, 0}, {2, 0}, {2, 0},
                                       {1, 2}, {1, 2}, {0, 2}, {1, 0}, {2, 1}, {3, 1}, {3, 2}, {3, 1}};
  for (auto [from, to] : moves) Move(from, to);
  for (int p = 0; p < CLevel_55_MG::kPieces; ++p) EXPECT_EQ(Level().PieceOn(p), p);
  EXPECT_EQ(Heard(L"55_Chast_statui"), 17);
  EXPECT_EQ(Level().Count(L"a_Back_55_MG_complete"), 1);
  EXPECT_EQ(Heard(L"Back_55_MG_win"), 1);
  EXPECT_EQ(Finished(L"B55_MG"), 1);
  EXPECT_TRUE(Level().IsSolved());
  EXPECT_TRUE(Level().IsObjectVisible(L"S_Statue_done"));
  EXPECT_FALSE(Has(Drawn(*mEngine.core, Level()), "S_KusokKol1_01"));  // the statue stands: no pieces drawn
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  Frames(Level(), 20);
  EXPECT_EQ(Level().Count(L"a_Back_55_MG_complete"), 1);
}

TEST_F(Statue, OnlyTopPiecesMoveAndOnlyToTheNextFreePlaceOfAnotherStack) {
  SetStory(L"find", L"B55MG_ActiveNow", 1);
  Enter(Level(), L"Back_55_MG");
  ClickPlace(1);  // the middle of stack 0 cannot be taken
  ClickPlace(3);  // stack 1's free top place is no drop target without a selected piece
  EXPECT_EQ(Heard(L"55_Chast_statui"), 0);
  ClickPlace(4);  // stack 1's top piece
  ClickPlace(3);  // its own stack: refused
  EXPECT_FALSE(Level().IsFlying());
  EXPECT_EQ(Level().DropPosition(2), -1);  // stack 2 is full: nowhere to drop
  ClickPlace(6);
  EXPECT_FALSE(Level().IsFlying());
  ClickPlace(0);  // another stack's top piece: selected instead
  ClickPlace(0);  // released over it again: deselected
  ClickPlace(3);
  EXPECT_FALSE(Level().IsFlying());
  ClickPlace(0);
  ClickPlace(9);  // the post's next free place is 10, just above its piece, not its top
  EXPECT_FALSE(Level().IsFlying());
  ClickPlace(10);
  EXPECT_TRUE(Level().IsFlying());
  for (int i = 0; i < 30 && Level().IsFlying(); ++i) Frames(Level(), 1);
  EXPECT_EQ(Level().PieceOn(10), 8);
  EXPECT_EQ(Level().PieceOn(0), -1);
  Frames(Level(), 1);
  EXPECT_EQ(Level().DropPosition(0), 0);
  EXPECT_EQ(Level().Count(L"a_Back_55_MG_complete"), 0);
}

TEST_F(Statue, TheSkipOfAWaitingSceneFliesEveryPieceHomeAndCompletesOnce) {
  Enter(Level(), L"Back_55_MG");
  EXPECT_FALSE(Level().IsActive());
  EXPECT_EQ(Level().MissingPieceAlpha(), 0);
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B55_MG"), 1);
  for (int i = 0; i < 30 && Level().IsFlying(); ++i) Frames(Level(), 1);
  for (int p = 0; p < CLevel_55_MG::kPieces; ++p) {
    EXPECT_EQ(Level().PieceOn(p), p);
    EXPECT_NEAR(Level().PiecePoint(p).x, Level().PlacePoint(p).x, 1e-3f);
    EXPECT_NEAR(Level().PiecePoint(p).z, Level().PlacePoint(p).z, 1e-3f);
  }
  EXPECT_EQ(Level().Count(L"a_Back_55_MG_complete"), 1);
  EXPECT_TRUE(Level().IsSolved());
  // A new visit starts unsolved again and a start action fades the missing piece in.
  ASSERT_EQ(Level().Start(1), 1);
  EXPECT_FALSE(Level().IsSolved());
  EXPECT_EQ(Level().PieceOn(5), 0);
  Level().RunAction(L"a_start_mg_b55mg", 0, nullptr, -1);
  Frames(Level(), 6, 0.05f);  // 0.15 a frame: 0.9, then 1.05 but for the stop at 1
  EXPECT_NEAR(Level().MissingPieceAlpha(), 0.9f, 1e-4f);
  Frames(Level(), 1, 0.05f);
  EXPECT_EQ(Level().MissingPieceAlpha(), 1.0f);
}

TEST_F(Statue, AStatueTheStoryCompletedIsNeitherArrangedNorDrawn) {
  SetStory(L"find", L"B55MG_ActiveNow", 3);
  Enter(Level(), L"Back_55_MG");
  EXPECT_TRUE(Level().IsSolved());
  EXPECT_EQ(Level().PieceOn(5), -1);
  EXPECT_FALSE(Has(Drawn(*mEngine.core, Level()), "S_KusokKol1_01"));
}

}  // namespace
}  // namespace concretetest
