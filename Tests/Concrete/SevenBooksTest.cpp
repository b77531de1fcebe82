// The seven books of back 10 played through its demo back: the sums of the top and the bottom, a short drag,
// a click back to the middle, the skip during a move, and the solved shelf of a later visit.
#include "ConcretePlay.h"
#include "Levels/Level_10_MG2.h"

namespace concretetest {
namespace {

class SevenBooks : public ConcretePlay {
 protected:
  void Open(int completed = 0) {
    SetStory(L"find", L"B10MG2IsActiveNow", 1);
    SetStory(L"find", L"B10MG2IsCompletedNow", completed);
    mLevel = std::make_unique<CNoted<CLevel_10_MG2>>();
    Enter(*mLevel, L"Back_10_MG2");
    Frames(*mLevel, 1);
  }
  // Drags a book by dz (10 units or less moves nothing), then waits out its move.
  void DragBook(int book, float dz) {
    const qivmath::Vec3 p = mLevel->BookPoint(book);
    Drag(*mLevel, p.x, p.z, 0, dz);
    Frames(*mLevel, 32);
  }
  void ClickBook(int book) {
    const qivmath::Vec3 p = mLevel->BookPoint(book);
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 32);
  }
  std::unique_ptr<CNoted<CLevel_10_MG2>> mLevel;
};

TEST_F(SevenBooks, SeventeenAtTheTopAndNineteenAtTheBottomWin) {
  Open();
  ASSERT_TRUE(mLevel->IsActive());
  EXPECT_EQ(mLevel->GetSum(1), 49);
  DragBook(1, 8);  // too short
  EXPECT_EQ(mLevel->GetSlot(1), 1);
  DragBook(1, 30);  // book 4 up: a wrong move, clicked back down to the middle
  EXPECT_EQ(mLevel->GetSlot(1), 0);
  ClickBook(1);
  EXPECT_EQ(mLevel->GetSlot(1), 1);
  // 5 + 12 = 17 up, 1 + 7 + 11 = 19 down.
  for (int book : {2, 6}) DragBook(book, 30);
  for (int book : {0, 3, 5}) DragBook(book, -30);
  EXPECT_EQ(mLevel->GetSum(0), 17);
  EXPECT_EQ(mLevel->GetSum(2), 19);
  EXPECT_EQ(Heard(L"10_Kniga_peremeschaetsya"), 7);
  EXPECT_EQ(mLevel->Count(L"a_Back_10_MG2_complete"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Shelf_done"));
  EXPECT_EQ(Finished(L"B10_MG2"), 1);
  EXPECT_FALSE(mLevel->IsActive());
}

TEST_F(SevenBooks, TheSkipDuringAMoveSendsEveryBookToItsPlaceAndALaterVisitShowsTheSolvedShelf) {
  Open();
  DragBook(1, 30);  // book 4 is at the top
  const qivmath::Vec3 p = mLevel->BookPoint(1);
  Click(*mLevel, p.x, p.z);  // on its way back down when the skip comes
  Frames(*mLevel, 5);
  ASSERT_TRUE(mLevel->IsMoving());
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B10_MG2"), 1);
  Frames(*mLevel, 70);
  const int solution[] = {2, 1, 0, 2, 1, 2, 0};
  for (int book = 0; book < CLevel_10_MG2::kBooks; ++book) EXPECT_EQ(mLevel->GetSlot(book), solution[book]);
  EXPECT_EQ(mLevel->Count(L"a_Back_10_MG2_complete"), 1);
  EXPECT_EQ(Finished(L"B10_MG2"), 1);

  Open(1);  // the story now says it is solved
  EXPECT_EQ(mLevel->GetSum(0), 17);
  EXPECT_EQ(mLevel->GetSum(2), 19);
  EXPECT_EQ(mLevel->GetSlot(0), 2);
}

TEST_F(SevenBooks, AVisitAfterAHalfSolvedOneStartsWithEveryBookInTheMiddle) {
  Open();
  DragBook(2, 30);
  ASSERT_EQ(mLevel->GetSlot(2), 0);
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_EQ(mLevel->GetSlot(2), 1);
  EXPECT_EQ(mLevel->GetSum(1), 49);
}

}  // namespace
}  // namespace concretetest
