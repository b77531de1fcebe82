// The pipe notes of back 14 played through its demo back: every note dragged to its right height and the
// lever pulled, a lever pull with the notes wrong (tones, colours, the lever reopening), the skip.
#include <fmt/format.h>

#include <algorithm>

#include "ConcretePlay.h"
#include "Levels/Level_14_MG.h"
#include "SceneFixture.h"

namespace concretetest {
namespace {

class PipeNotes : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    SetStory(L"find", L"B14MGIncomplete", 1);
    mLevel = std::make_unique<CNoted<CLevel_14_MG>>();
    Enter(*mLevel, L"Back_14_MG");
    mLevel->RunAction(L"a_start_minigame_b14mg", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  // Drags a note by dz in steps of 10 units, lets go and waits for its snap.
  void DragNote(int note, float dz) {
    const qivmath::Vec3 p = mLevel->NotePoint(note);
    Hover(p.x, p.z);
    mInput.mPressed = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    const int steps = static_cast<int>(std::ceil(std::fabs(dz) / 10));
    for (int i = 1; i <= steps; ++i) {
      Hover(p.x, p.z + dz * static_cast<float>(i) / static_cast<float>(steps));
      mLevel->Update(1.0f / 30, mCursor.get());
    }
    mInput.mPressed = false;
    mInput.mReleased = true;
    mLevel->Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
    Frames(*mLevel, 18);
    ASSERT_FALSE(mLevel->IsAnyMoving());
  }
  std::vector<int> Heights() const {
    std::vector<int> h;
    for (int k = 0; k < CLevel_14_MG::kNotes; ++k) h.push_back(mLevel->GetHeightIndex(k));
    return h;
  }
  std::unique_ptr<CNoted<CLevel_14_MG>> mLevel;
};

TEST_F(PipeNotes, EveryNoteAtItsRightHeightAtALeverPullSolvesIt) {
  EXPECT_EQ(Heights(), (std::vector<int>{4, 1, 3, 2, 4, 0}));
  // From the start heights to the right ones (58 units a height; a drag may stop a little off, it snaps).
  const float step = CLevel_14_MG::kStep;
  DragNote(0, 4 * step - 10);
  DragNote(1, -2 * step + 12);
  DragNote(2, 2 * step);
  DragNote(3, -2 * step);
  DragNote(4, 3 * step);
  DragNote(5, -2 * step);
  EXPECT_EQ(Heights(), (std::vector<int>{0, 3, 1, 4, 1, 2}));
  EXPECT_EQ(Heard(L"14_Beremsya_za_notu"), 6);
  EXPECT_EQ(Heard(L"14_Otpuskaem_notu"), 2);  // the two drags that stopped off a height snapped
  mLevel->RunAction(L"a_richag_cpp", 0, nullptr, -1);
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->Count(L"a_Back_14_MG_complete"), 1);
  EXPECT_EQ(mLevel->Count(L"a_enable_b14_mg_final_on_back"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Notes_done"));
  EXPECT_EQ(Finished(L"B14_MG"), 1);
  EXPECT_FALSE(mLevel->IsActive());
}

TEST_F(PipeNotes, AWrongPullSoundsTheTonesAndColoursThenTheSkipWaitsForTheSequence) {
  DragNote(0, 5 * CLevel_14_MG::kStep);  // above the top height: the note stays where the drag could take it
  EXPECT_EQ(mLevel->GetHeightIndex(0), 0);
  mLevel->RunAction(L"a_richag_cpp", 0, nullptr, -1);
  mLevel->Update(0, mCursor.get());  // a frame of no time starts the sequence once
  mLevel->Update(0, mCursor.get());
  EXPECT_EQ(mLevel->Count(L"a_start_molotochegi_from_cpp"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // during the sequence: it waits
  EXPECT_EQ(Finished(L"B14_MG"), 1);
  Frames(*mLevel, 20);  // two thirds of a second: note 1 has sounded and lit, note 2 not yet
  EXPECT_EQ(Heard(L"14_Igraet_trubka_1_1"), 1);  // note 1 at the top
  EXPECT_EQ(mLevel->Count(L"a_nota_01_green"), 1);
  EXPECT_EQ(Heard(L"14_Igraet_trubka_2_2"), 0);
  EXPECT_EQ(mLevel->Count(L"a_nota_02_red"), 0);
  Frames(*mLevel, 80);
  EXPECT_EQ(Heard(L"14_Igraet_trubka_1_6"), 1);
  EXPECT_EQ(mLevel->Count(L"a_nota_02_red"), 1);  // height 1 against 3, lit as it sounded
  Frames(*mLevel, 70);  // the three colour shows light every note again
  EXPECT_EQ(mLevel->Count(L"a_nota_01_green"), 4);
  EXPECT_EQ(mLevel->Count(L"a_nota_02_orange"), 0);
  EXPECT_EQ(mLevel->Count(L"a_nota_02_red"), 4);
  EXPECT_EQ(mLevel->Count(L"a_open_richag_from_cpp"), 1);
  Frames(*mLevel, 40);  // the skip's moves, one unit of progress a second
  EXPECT_EQ(mLevel->Count(L"a_richag_for_skip"), 1);
  EXPECT_EQ(Heights(), (std::vector<int>{0, 3, 1, 4, 1, 2}));
  mLevel->RunAction(L"a_richag_cpp", 0, nullptr, -1);  // the script answers with a pull
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->Count(L"a_Back_14_MG_complete"), 1);
  EXPECT_EQ(Finished(L"B14_MG"), 1);
  ASSERT_EQ(mLevel->Start(1), 1);  // a new visit starts from the start heights
  EXPECT_EQ(Heights(), (std::vector<int>{4, 1, 3, 2, 4, 0}));
}

// What a player reads from the board: the lever stands up until a pull lowers it, and goes up again when the
// pipes have played; a pull lights each note green, orange or red by its distance from its height as its pipe
// sounds, drawn over the plain note, and the next pull clears all but the green (locked) ones.
TEST_F(PipeNotes, TheLeverShowsItsPullAndEachNoteLightsInTheColourThePullGaveIt) {
  const char* colours[] = {"Green", "Orange", "Red"};
  auto lit = [&](int note) {  // the colour note (1 to 6) shows, or "" for none
    std::string out;
    for (const char* c : colours) {
      if (mLevel->IsObjectVisible(qivcore::FromUtf8(fmt::format("A_Nota{}_{:02d}", c, note)))) out += c;
    }
    return out;
  };
  auto lever = [&] {
    return std::string(mLevel->IsObjectVisible(L"S_B14Richag") ? "up" : "") +
           (mLevel->IsObjectVisible(L"S_B14Richag_down") ? "down" : "");
  };
  EXPECT_EQ(lever(), "up");
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(lit(n), "") << n;
  DragNote(0, 4 * CLevel_14_MG::kStep);  // note 1 to its height
  DragNote(1, -CLevel_14_MG::kStep);     // note 2 one off its height, the others further
  mLevel->RunAction(L"a_richag_cpp", 0, nullptr, -1);
  Frames(*mLevel, 1);
  EXPECT_EQ(lever(), "down");
  Frames(*mLevel, 20);  // note 1's tone, half a second after the pull, lights it; note 3 is still to sound
  EXPECT_EQ(lit(1), "Green");
  EXPECT_EQ(lit(3), "");
  Frames(*mLevel, 130);  // every tone, then the colour shows (from 4.3 seconds on)
  EXPECT_EQ(lever(), "down");
  EXPECT_EQ(lit(1), "Green");
  EXPECT_EQ(lit(2), "Orange");
  for (int n = 3; n <= 6; ++n) EXPECT_EQ(lit(n), "Red") << n;
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  const auto at = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
  EXPECT_LT(at("A_Nota_03"), at("A_NotaRed_03"));
  EXPECT_LT(at("A_NotaRed_03"), static_cast<long>(drawn.size()));
  Frames(*mLevel, 20);
  EXPECT_EQ(lever(), "up");
  EXPECT_EQ(lit(1), "Green");
  mLevel->RunAction(L"a_richag_cpp", 0, nullptr, -1);
  Frames(*mLevel, 1);
  EXPECT_EQ(lit(1), "Green");
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(lit(n), "") << n;
}

}  // namespace
}  // namespace concretetest
