// The gallery's jigsaw played through its demo back: the start pairs swapped back, a wrong swap, a locked
// piece that cannot be picked, the skip sending every piece home, the final effect once; the chosen
// picture on every piece, one a start, freed with the scene, and a choice outside 1..4.
#include <memory>

#include "ConcretePlay.h"
#include "Levels/Level_Puzzles_100.h"
#include "SceneFixture.h"
#include "qivcore/Log.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

// The jigsaw with the gallery's choice in the test's hand.
class CChosenJigsaw : public CNoted<CLevel_Puzzles_100> {
 public:
  int mItem = 1;

 protected:
  int GalleryItem() const override { return mItem; }
};

class Jigsaw : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mLevel = std::make_unique<CChosenJigsaw>();
    Enter(*mLevel, L"MG_Puzzles_100");
    mLevel->RunAction(L"a_start_minigame_b15mg3", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void ClickPiece(int piece) {
    const qivmath::Vec3 p = mLevel->PiecePoint(piece);
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 1);  // picked on the release
  }
  void SwapPieces(int a, int b) {
    ClickPiece(a);
    ClickPiece(b);
    Frames(*mLevel, 25);
    ASSERT_FALSE(mLevel->IsMoving());
  }
  // The picture piece n (1..28) is drawn with.
  qivcore::CTexture PieceTexture(int n) const {
    const qivgame::CStaticObject3D* piece = mLevel->GetStaticObject(fmt::format(L"Puzzle_{:02d}", n));
    return piece && piece->GetMesh() ? piece->GetMesh()->GetTexture(0) : qivcore::CTexture{};
  }
  std::unique_ptr<CChosenJigsaw> mLevel;
};

// The start pairs by piece number.
constexpr int kPairs[][2] = {{1, 4},   {2, 6},   {3, 23},  {7, 12},  {8, 14},  {9, 13},  {10, 11},
                             {15, 21}, {16, 25}, {18, 24}, {20, 5},  {17, 28}, {19, 26}, {22, 27}};

TEST_F(Jigsaw, SwappingEveryStartPairBackLocksAllPiecesAndFiresTheFinalEffectOnce) {
  EXPECT_EQ(mLevel->PiecePoint(0), mLevel->HomePoint(3));
  for (const auto& pair : kPairs) {
    SwapPieces(pair[0] - 1, pair[1] - 1);
    EXPECT_FALSE(mLevel->IsFree(pair[0] - 1));  // each other's places: both lock
    EXPECT_FALSE(mLevel->IsFree(pair[1] - 1));
  }
  EXPECT_EQ(mLevel->GetPlaced(), CLevel_Puzzles_100::kPieces);
  Frames(*mLevel, 2);
  EXPECT_EQ(mLevel->Count(L"a_final_effect_b15mg3"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Jigsaw_done"));
  // The whole picture stays on show, each piece drawn once.
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  for (int n = 1; n <= CLevel_Puzzles_100::kPieces; ++n) {
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), fmt::format("Puzzle_{:02d}", n)), 1) << n;
  }
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // solved: nothing more
  Frames(*mLevel, 30);
  EXPECT_EQ(mLevel->Count(L"a_final_effect_b15mg3"), 1);
}

TEST_F(Jigsaw, AWrongSwapLeavesBothFreeALockedPieceIsNotPickedAndTheSkipSendsAllHome) {
  SwapPieces(0, 1);  // pieces 1 and 2 onto each other's places, neither their own
  EXPECT_TRUE(mLevel->IsFree(0));
  EXPECT_TRUE(mLevel->IsFree(1));
  SwapPieces(2, 22);  // pieces 3 and 23: back home, locked
  ClickPiece(2);
  EXPECT_EQ(mLevel->GetSelected(), -1);
  ClickPiece(0);
  ClickPiece(0);  // the picked piece again: the pick drops
  EXPECT_EQ(mLevel->GetSelected(), -1);
  ASSERT_EQ(mLevel->Start(1), 1);  // entered again: the start layout
  EXPECT_EQ(mLevel->PiecePoint(2), mLevel->HomePoint(22));
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 25);
  for (int i = 0; i < CLevel_Puzzles_100::kPieces; ++i) EXPECT_EQ(mLevel->PiecePoint(i), mLevel->HomePoint(i)) << i;
  Frames(*mLevel, 2);
  EXPECT_EQ(mLevel->Count(L"a_final_effect_b15mg3"), 1);
}

TEST_F(Jigsaw, EveryPieceShowsTheChosenPictureLoadedOnceAStartAndFreedWithTheScene) {
  std::weak_ptr<qivcore::STextureData> first = mLevel->GetPicture().GetData();
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(mLevel->GetPicture().GetName(), L"MG_Puzzles_1.jpg");
  for (int n = 1; n <= CLevel_Puzzles_100::kPieces; ++n) EXPECT_EQ(PieceTexture(n).GetData(), first.lock()) << n;
  // The next start with another choice: the new picture on every piece, the old one gone.
  mLevel->mItem = 4;
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_TRUE(first.expired());
  std::weak_ptr<qivcore::STextureData> second = mLevel->GetPicture().GetData();
  ASSERT_FALSE(second.expired());
  EXPECT_EQ(PieceTexture(28).GetName(), L"MG_Puzzles_4.jpg");
  EXPECT_EQ(PieceTexture(28).GetData(), second.lock());
  ASSERT_EQ(mLevel->UnLoad(3), 1);
  EXPECT_TRUE(second.expired());
  EXPECT_FALSE(mLevel->GetPicture().IsLoaded());
  EXPECT_FALSE(PieceTexture(28).IsLoaded());
}

TEST_F(Jigsaw, AChoiceOutsideOneToFourIsLoggedAndThePiecesGoWithoutAPicture) {
  for (const int item : {0, 5, -1}) {
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    mLevel->mItem = item;
    ASSERT_EQ(mLevel->Start(1), 1) << item;
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1) << item;
    EXPECT_FALSE(mLevel->GetPicture().IsLoaded()) << item;
    for (int n = 1; n <= CLevel_Puzzles_100::kPieces; ++n) EXPECT_FALSE(PieceTexture(n).IsLoaded()) << item << " " << n;
    // Still a puzzle: a start pair swapped back locks.
    mLevel->RunAction(L"a_start_minigame_b15mg3", 0, nullptr, -1);
    SwapPieces(0, 3);
    EXPECT_EQ(mLevel->GetPlaced(), 2) << item;
  }
}

}  // namespace
}  // namespace concretetest
