// The colour mosaic of back 30 played through its demo back: every part laid in its colour, an overwritten
// cell giving its piece back, the held colour sent back and dropped, the restart button and the skip.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LevelAndRegionPlay.h"
#include "SceneFixture.h"
#include "qivgame/StaticObject3D.h"
#include "Levels/Level_30_MG20.h"

namespace concretetest {
namespace {

// The cells by part: zone prefix, count, colour (0 red, 1 orange, 2 yellow, 3 blue, 4 violet).
struct SPartRow {
  const wchar_t* mZone;
  int mFirst, mCount, mColour;
};
constexpr SPartRow kParts[] = {{L"T_Ogon_1_", 0, 11, 4}, {L"T_Ogon_2_", 11, 8, 3}, {L"T_Telo_1_", 19, 17, 0},
                               {L"T_Telo_2_", 36, 18, 2}, {L"T_Puzo_1_", 54, 3, 1}};

class Mosaic : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_30_MG20>(L"Back_30_MG20");
    Step(*mLevel);
  }
  void Take(int colour) { ClickZone(*mLevel, fmt::format(L"T_{}_OnCursor", CLevel_30_MG20::ColourWord(colour))); }
  void Place(const SPartRow& part, int k) { ClickZone(*mLevel, fmt::format(L"{}{:02d}", part.mZone, k + 1)); }
  std::unique_ptr<CNoted<CLevel_30_MG20>> mLevel;
};

TEST_F(Mosaic, EveryPartLaidInItsColourLightsItAndSolvesThePicture) {
  ASSERT_TRUE(mLevel->IsActive());
  for (const SPartRow& part : kParts) {
    Take(part.mColour);
    ASSERT_EQ(mLevel->Held(), part.mColour);
    for (int k = 0; k < part.mCount; ++k) Place(part, k);
    EXPECT_EQ(mLevel->Held(), -1);  // the pile ran out
    EXPECT_TRUE(mLevel->IsLit(part.mColour)) << part.mColour;
    EXPECT_EQ(mLevel->Fill(part.mColour), 0.0f);
  }
  EXPECT_EQ(mLevel->Count(L"a_Back_30_MG20_complete"), 1);
  EXPECT_EQ(Finished(L"B30_MG20"), 1);
  EXPECT_TRUE(Playing(L"Back_30_MG20_win"));
  EXPECT_EQ(Heard(L"30_Berem_mozaiku"), 5);
  EXPECT_EQ(Heard(L"30_Vstavlyaem_mozaiku"), CLevel_30_MG20::kCells);
  EXPECT_FALSE(mLevel->IsActive());
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_30_MG20_complete"), 1);
  EXPECT_EQ(Finished(L"B30_MG20"), 1);
}

TEST_F(Mosaic, AnOverwriteGivesThePieceBackAndStopsItsLightTheHeldColourGoesBackAndRestartClearsAll) {
  // Orange laid on the belly lights it; red over one belly cell gives the orange piece back and darkens it.
  Take(1);
  for (int k = 0; k < 3; ++k) Place(kParts[4], k);
  ASSERT_TRUE(mLevel->IsLit(1));
  Take(0);
  Place(kParts[4], 0);
  EXPECT_EQ(mLevel->Shown(54), 0);
  EXPECT_EQ(mLevel->PiecesLeft(1), 1);
  EXPECT_NEAR(mLevel->Fill(1), 4.0f / 3, 1e-5f);
  EXPECT_FALSE(mLevel->IsLit(1));
  EXPECT_EQ(mLevel->PiecesLeft(0), 16);
  // The same colour on the same cell: its piece back, one taken again.
  Place(kParts[4], 0);
  EXPECT_EQ(mLevel->PiecesLeft(0), 16);
  RightClick(*mLevel);  // the held red flies back to its pile in a third of a second
  EXPECT_TRUE(mLevel->IsReturning());
  Step(*mLevel, 11);
  EXPECT_EQ(mLevel->Held(), -1);
  Take(3);
  Take(3);  // a press on its own pile drops it at once; the press that took it dropped nothing
  EXPECT_EQ(mLevel->Held(), -1);
  ClickZone(*mLevel, L"TM_B30MG20ButtonRestart");
  Step(*mLevel);
  EXPECT_EQ(Heard(L"12_Utaplivaem_knopku"), 1);
  EXPECT_EQ(Heard(L"12_Knopki_vozvraschayutsya"), 1);
  for (int cell = 0; cell < CLevel_30_MG20::kCells; ++cell) EXPECT_EQ(mLevel->Shown(cell), -1) << cell;
  EXPECT_EQ(mLevel->PiecesLeft(1), 3);
  EXPECT_EQ(mLevel->Fill(0), 4.0f);
  // The skip with a colour in hand lays the picture and leaves the cursor empty.
  Take(2);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mLevel->Held(), -1);
  EXPECT_TRUE(mLevel->IsSolved());
  EXPECT_EQ(Finished(L"B30_MG20"), 1);
  Step(*mLevel, 3);
  EXPECT_EQ(mLevel->Count(L"a_Back_30_MG20_complete"), 0);  // the story's skip completes it, not the scene
}

TEST_F(Mosaic, TheRestartDarkensALitPartAndAPauseSendsTheHeldColourBack) {
  Take(1);
  for (int k = 0; k < 3; ++k) Place(kParts[4], k);
  ASSERT_TRUE(mLevel->IsLit(1));
  ClickZone(*mLevel, L"TM_B30MG20ButtonRestart");
  Step(*mLevel);
  EXPECT_FALSE(mLevel->IsLit(1));
  Take(4);
  mLevel->RunAction(L"a_pause_update_mg_b30mg20", 0, nullptr, -1);
  Step(*mLevel, 11);
  EXPECT_EQ(mLevel->Held(), -1);
  Take(4);
  EXPECT_EQ(mLevel->Held(), -1);
  mLevel->RunAction(L"a_resume_update_mg_b30mg20", 0, nullptr, -1);
  Take(4);
  EXPECT_EQ(mLevel->Held(), 4);
}

// The picture of the snake lies under the cells: every cell, empty or laid, stands inside its outline, and
// the outline is drawn before any piece.
TEST_F(Mosaic, TheSnakesOutlineLiesUnderEveryCellAndIsDrawnBeforeThePieces) {
  const qivgame::CStaticObject3D* outline = mLevel->GetStaticObject(L"S_Zmeya_Kontur");
  ASSERT_TRUE(outline && outline->GetMesh());
  const qivmath::Vec3 at = outline->GetPosition3D();
  const qivmath::AABBox box = outline->GetMesh()->GetBox();
  std::vector<qivmath::Vec3> cells;
  for (const SPartRow& part : kParts) {
    for (int k = 0; k < part.mCount; ++k) {
      const qivmath::Vec3 c = Seen(*mLevel, fmt::format(L"{}{:02d}", part.mZone, k + 1));
      EXPECT_GT(c.x - 22, at.x + box.min.x - 0.5f) << k;
      EXPECT_LT(c.x + 22, at.x + box.max.x + 0.5f) << k;
      EXPECT_GT(c.z - 22, at.z + box.min.z - 0.5f) << k;
      EXPECT_LT(c.z + 22, at.z + box.max.z + 0.5f) << k;
      for (const qivmath::Vec3& other : cells) {  // no cell covers another
        EXPECT_GE(std::max(std::abs(c.x - other.x), std::abs(c.z - other.z)), 44.0f) << k;
      }
      cells.push_back(c);
    }
  }
  Take(4);
  Place(kParts[0], 0);
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  const auto first = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
  ASSERT_LT(first("S_Zmeya_Kontur"), static_cast<std::ptrdiff_t>(drawn.size()));
  EXPECT_LT(first("S_Zmeya_Kontur"), first("S_Ogon_1_Violet_01"));
}

}  // namespace
}  // namespace concretetest
