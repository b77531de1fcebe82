// The pieces several puzzles share: the sequence memory, the sticky spin object's choice of stop, and the
// chip slots' rule that a slot a slide is heading for is taken.
#include <gtest/gtest.h>

#include "Levels/Chip.h"
#include "Levels/SequenceMemory.h"
#include "Levels/SpinObj.h"

namespace {

TEST(SequenceMemory, AcceptsOnlyTheSequenceInOrderAndAWrongIdEndsTheAttempt) {
  struct SCase {
    std::vector<int> mTarget, mEntered, mAnswers;
    int mComplete;
  } cases[] = {
      {{1, 2, 3}, {1, 1, 2, 3}, {1, 0, 0, 0}, 0},  // the second 1 is wrong and does not start a new attempt
      {{1, 2, 3}, {1, 2, 3, 1}, {1, 1, 1, 0}, 1},  // nothing more once complete
      {{}, {1, 2}, {0, 0}, 0},
  };
  for (const SCase& c : cases) {
    CMemory memory;
    for (int id : c.mTarget) memory.AddToSequence(id);
    std::vector<int> answers;
    for (int id : c.mEntered) answers.push_back(memory.Enter(id));
    EXPECT_EQ(answers, c.mAnswers);
    EXPECT_EQ(memory.IsComplete(), c.mComplete);
    memory.Reset();
    EXPECT_EQ(memory.IsComplete(), 0);
  }
}

TEST(StickySpinObj, SnapsToTheNearestStopByThePlainDifference) {
  CStickySpinObj spin(nullptr);
  EXPECT_FLOAT_EQ(spin.NearestStop(2.5f), 0.0f);  // no stops: the base angle
  spin.AddStop(-3.0f);
  spin.AddStop(2.0f);
  EXPECT_FLOAT_EQ(spin.NearestStop(3.1f), 2.0f);  // not -3.0, although nearer round the circle
  EXPECT_FLOAT_EQ(spin.NearestStop(-2.6f), -3.0f);
  spin.ClearStops();
  spin.AddStop(4.0f);  // wrapped once into [-pi, pi]
  EXPECT_NEAR(spin.NearestStop(-2.3f), 4.0f - 6.2831853f, 1e-5f);
  CSpinObj::ResetDragFlags();
  EXPECT_EQ(CSpinObj::IsAnyDragging(), 0);
}

TEST(ChipSlot, ASlotASlideHeadsForIsTakenAndASwapNeedsTwoChips) {
  SChipSlot a, b, target;
  SChip first, second;
  int atHome = 1;
  SChip::SetHomeCounter(&atHome);
  a.SetChip(&first);
  b.SetChip(&second);
  a.AddNeighbour(&target);
  b.AddNeighbour(&target);
  ASSERT_EQ(a.GetFreeNeighbour(), &target);
  first.StartMove(&a, &target);
  EXPECT_EQ(atHome, 0);  // it left its home (both at the origin here)
  EXPECT_FALSE(target.IsFree());
  EXPECT_EQ(b.GetFreeNeighbour(), nullptr);  // the second chip cannot follow into the same slot
  for (int i = 0; i < 20 && first.IsMoving(); ++i) first.UpdateMove(1.0f / 30);
  EXPECT_EQ(target.mChip, &first);
  EXPECT_EQ(a.mChip, nullptr);
  EXPECT_EQ(atHome, 1);  // arrived where its home is
  EXPECT_FALSE(a.SwapChips(b));  // a holds no chip now
  EXPECT_TRUE(target.SwapChips(b));
  EXPECT_EQ(target.mChip, &second);
  SChip::ResetHomeCounter();
}

}  // namespace
