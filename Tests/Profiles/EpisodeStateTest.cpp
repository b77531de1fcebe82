// The running episode's state: counters, tasks, pieces, paired actions and the merge on resume.
#include <gtest/gtest.h>

#include "Profiles/EpisodeState.h"

namespace {
// Leaves steps and conditions at their defaults, so a test that needs a fuller definition adds
// them itself, as the merge test does with mSteps.
SAction MakeAction(const std::wstring& name, int ref) {
  SAction a;
  a.mName = name;
  a.mRef = ref;
  return a;
}

// Files each action under its own name at the episode level only, with a use counter of 1; actions
// of scenes and regions have to be added by hand.
SEpisodeState WithEpisodeActions(std::initializer_list<const wchar_t*> names) {
  SEpisodeState e;
  for (const wchar_t* n : names) e.mActions.mActions[n] = MakeAction(n, 1);
  return e;
}
}  // namespace

TEST(EpisodeState, CountersOfUnknownScenesAndRegions) {
  SEpisodeState e;
  // A scene with no entry counts as complete and as begun, and so do its regions. Neither these
  // queries nor the decrement may insert an entry, which the empty map below proves.
  EXPECT_TRUE(e.IsBackComplete(L"Back_01"));
  EXPECT_TRUE(e.IsBackBeg(L"Back_01"));
  EXPECT_TRUE(e.IsRegionComplete(L"Back_01", L"R"));
  e.DecBackEnd(L"Back_01");
  EXPECT_TRUE(e.mBackCounters.empty());

  // Indexing the map creates the entry here; from now on the scene is known and its counters
  // decide the answers.
  e.mBackCounters[L"Back_01"].mEnd = 1;
  e.mBackCounters[L"Back_01"].mBeg = 1;
  e.mBackCounters[L"Back_01"].mRegionEnd[L"R"] = 5;
  EXPECT_FALSE(e.IsBackComplete(L"Back_01"));
  e.DecBackEnd(L"Back_01");
  e.DecBackEnd(L"Back_01");
  EXPECT_EQ(e.mBackCounters[L"Back_01"].mEnd, -1);  // no lower bound
  e.ClearBackBeg(L"Back_01");
  EXPECT_FALSE(e.IsBackBeg(L"Back_01"));

  // A region's counter is held at 0 when given -3, unlike the scene's counter, which went below
  // zero above.
  e.SetRegionEnd(L"Back_01", L"R", -3);
  EXPECT_EQ(e.mBackCounters[L"Back_01"].mRegionEnd[L"R"], 0);
  EXPECT_TRUE(e.IsRegionComplete(L"Back_01", L"R"));
  // A region the scene doesn't list is ignored, and clearing a begin counter that was never there
  // adds none. The check uses count(), because indexing would itself insert the key.
  e.SetRegionEnd(L"Back_01", L"Unlisted", 4);
  e.ClearRegionBeg(L"Back_01", L"R");
  EXPECT_EQ(e.mBackCounters[L"Back_01"].mRegionEnd.count(L"Unlisted"), 0u);
  EXPECT_TRUE(e.mBackCounters[L"Back_01"].mRegionBeg.empty());
}

TEST(EpisodeState, SimpleTasks) {
  SEpisodeState e;
  // State 0 stands for "no such task". The setter returns whether the task already existed: the
  // first call creates it and returns false, the second changes it and returns true.
  EXPECT_EQ(e.GetSadanieState(L"find", L"lamp"), 0);
  EXPECT_FALSE(e.SetSadanieState(L"find", L"lamp", 1));
  EXPECT_TRUE(e.SetSadanieState(L"find", L"lamp", 2));
  EXPECT_EQ(e.GetSadanieState(L"find", L"lamp"), 2);
  EXPECT_TRUE(e.mSadanies[L"find"][0].mText.empty());

  // Only "a" qualifies: "b" has the same state but no text, and "c" has a text but state 2. So the
  // last text is "x", although two tasks follow it.
  e.mSadanies[L"g"] = {{L"a", 1, L"x"}, {L"b", 1, L""}, {L"c", 2, L"y"}};
  std::wstring text;
  EXPECT_TRUE(e.GetLastSadanieText(L"g", text));
  EXPECT_EQ(text, L"x");
  EXPECT_FALSE(e.GetLastSadanieText(L"none", text));

  EXPECT_TRUE(e.DeleteSadanie(L"find", L"lamp"));
  EXPECT_FALSE(e.DeleteSadanie(L"find", L"lamp"));
  EXPECT_EQ(e.mSadanies.count(L"find"), 1u);  // the group stays
}

// A script may put a hundred thousand tasks: each is found at once, the list keeps the order they were put in,
// and erasing keeps the first task of a name the one that is found.
TEST(EpisodeState, LongTaskListsKeepOrderAndTheFirstOfAName) {
  SEpisodeState e;
  constexpr int kTasks = 100000;
  for (int i = 0; i < kTasks; ++i) {
    const std::wstring name = L"x" + std::to_wstring(i);
    // The name is new each time, so this deletes nothing, yet it must look through the group. A
    // plain scan would cost about 100000 * 100000 / 2, or 5 billion, comparisons over the loop.
    e.DeleteSadanie(L"find", name);  // as a script's "Open" does
    e.PutSadanie(L"find", SSadanieInfo{name, 1, L""});
  }
  // Changing the state of a listed task happens in place; the size check below would show it if a
  // second task of that name were appended.
  for (int i = 0; i < 10; ++i) e.SetSadanieState(L"find", L"x" + std::to_wstring(i), 3);
  const auto& list = e.mSadanies.at(L"find");
  ASSERT_EQ(list.size(), static_cast<size_t>(kTasks));
  EXPECT_EQ(list[kTasks - 1].mName, L"x99999");
  EXPECT_EQ(e.GetSadanieState(L"find", L"x5"), 3);
  EXPECT_EQ(e.GetSadanieState(L"find", L"x50000"), 1);

  // Erased from the middle: what follows moves up and is still found.
  EXPECT_TRUE(e.DeleteSadanie(L"find", L"x50000"));
  EXPECT_EQ(e.GetSadanieState(L"find", L"x50000"), 0);
  // Before the erase, index 50000 held x50000. Both the list and the lookup by name have to follow
  // the shift, so a remembered position would now be one too high.
  EXPECT_EQ(e.mSadanies.at(L"find")[50000].mName, L"x50001");
  EXPECT_EQ(e.GetSadanieState(L"find", L"x50001"), 1);

  // Two tasks of one name (a file may hold them): the first is found, then, once it is erased, the second.
  e.mSadanies[L"g"] = {{L"a", 1, L""}, {L"b", 2, L""}, {L"a", 3, L""}};
  // This list was assigned directly, without PutSadanie, so lookups have to cope with a group
  // whose contents were replaced behind their back.
  EXPECT_EQ(e.GetSadanieState(L"g", L"a"), 1);
  EXPECT_TRUE(e.DeleteSadanie(L"g", L"a"));
  // After the first erase the list is {b, a}, with the remaining "a" in state 3 at index 1.
  EXPECT_EQ(e.GetSadanieState(L"g", L"a"), 3);
  EXPECT_TRUE(e.DeleteSadanie(L"g", L"a"));  // the last one
  EXPECT_EQ(e.GetSadanieState(L"g", L"a"), 0);
  EXPECT_EQ(e.GetSadanieState(L"g", L"b"), 2);
}

TEST(EpisodeState, ComplexTasksAndPieces) {
  SEpisodeState e;
  // Unlike SetSadanieState, this doesn't create a missing task. The failed calls still leave the
  // group "hog" behind, without a task in it.
  EXPECT_FALSE(e.SetComplexState(L"hog", L"vase", 1));
  SSadanieComplexInfo* task = nullptr;
  EXPECT_FALSE(e.FindComplexSadanie(L"hog", L"vase", task));
  EXPECT_EQ(e.mComplexSadanies.count(L"hog"), 1u);
  EXPECT_FALSE(e.AllKuskiFound(L"hog", L"vase"));

  SSadanieComplexInfo vase{L"vase", 1, 0, {}, {}};
  e.PutComplexSadanie(L"hog", vase);
  EXPECT_TRUE(e.AllKuskiFound(L"hog", L"vase"));  // no pieces at all
  EXPECT_FALSE(e.IsLastKusok(L"hog", L"vase", 1));

  // Two pieces, each with one still to find. Putting the task under the same name again has to
  // make these pieces the current ones, or FoundKusok below would find no piece 2.
  for (int n = 1; n <= 2; ++n) {
    SKusokInfo k;
    k.mNumber = n;
    k.mLeft = 1;
    vase.mKuski.push_back(k);
  }
  e.PutComplexSadanie(L"hog", vase);
  EXPECT_FALSE(e.IsLastKusok(L"hog", L"vase", 1));
  EXPECT_TRUE(e.FoundKusok(L"hog", L"vase", 2));
  EXPECT_FALSE(e.FoundKusok(L"hog", L"vase", 3));
  EXPECT_TRUE(e.IsLastKusok(L"hog", L"vase", 1));
  // Piece 2 is already found, yet the answer is true: what counts is that one piece is left in the
  // task, not which number is asked about.
  EXPECT_TRUE(e.IsLastKusok(L"hog", L"vase", 2));
  EXPECT_EQ(e.GetKuskiLeft(L"hog", L"vase"), 1);

  // A piece's text is cut to 49 characters when it is set, so 60 become 49 before anything is
  // written to a file.
  e.SetKusokText(L"hog", L"vase", 1, std::wstring(60, L'x'));
  std::wstring text;
  ASSERT_TRUE(e.GetKusokText(L"hog", L"vase", 1, text));
  EXPECT_EQ(text, std::wstring(49, L'x'));
  EXPECT_FALSE(e.GetKusokText(L"hog", L"vase", 7, text));
}

TEST(EpisodeState, PairedActionsFollowTheNameRules) {
  const struct {
    const wchar_t* action;
    bool has;
    const wchar_t* other;  // FindPairedAction with the name "key"; null: nothing found
  } cases[] = {
      {L"GPANEL_MC_key_box", true, L"box"},
      {L"gpanel_mc_box_key", true, L"box"},
      {L"gpanel_mc_keys_box", false, nullptr},
      {L"gpanel_mc_box_keyx", false, nullptr},
      {L"gpanel_mc_a_b_c", false, nullptr},
      {L"gpanel_m", false, nullptr},
  };
  // The prefix matches in either letter case, and the key must be a whole part at one end of the
  // rest: "key_box" and "box_key" both give "box", while "keys" and "keyx" don't match.
  for (const auto& c : cases) {
    const SEpisodeState e = WithEpisodeActions({c.action});
    EXPECT_EQ(e.HasPairedAction(L"gpanel_mc", L"key"), c.has) << c.action;
    // A leftover value shows that a failed search empties the output instead of leaving it as it
    // was.
    std::wstring other = L"stale";
    EXPECT_EQ(e.FindPairedAction(L"gpanel_mc", L"key", other), c.other != nullptr) << c.action;
    EXPECT_EQ(other, c.other ? c.other : L"") << c.action;
  }
  // With a null name, having the prefix and parts after it is enough, so the three-part action
  // that "key" didn't match above counts here.
  EXPECT_TRUE(WithEpisodeActions({L"gpanel_mc_a_b_c"}).HasPairedAction(L"gpanel_mc", nullptr));

  // Region actions are searched too, after the episode's and the scene's own.
  SEpisodeState e;
  e.mActions.mBacks[L"Back_01"].mRegions[L"R"][L"gpanel_mc_lamp_key"] = MakeAction(L"gpanel_mc_lamp_key", 1);
  std::wstring other;
  EXPECT_TRUE(e.FindPairedAction(L"gpanel_mc", L"key", other));
  EXPECT_EQ(other, L"lamp");
}

TEST(EpisodeState, MergeSavedTakesCountersButKeepsDefinitions) {
  SEpisodeState start;
  SAction a = MakeAction(L"a", 3);
  a.mSteps.resize(2);
  start.mActions.mActions[L"a"] = a;
  start.mActions.mActions[L"b"] = MakeAction(L"b", 3);
  start.mActions.mBacks[L"Back_01"].mActions[L"c"] = MakeAction(L"c", 3);
  start.mActions.mBacks[L"Back_01"].mRegions[L"R"][L"d"] = MakeAction(L"d", 3);
  start.mBackCounters[L"Back_01"].mEnd = 9;
  start.mReserved2 = 1.0f;

  SEpisodeState saved;
  saved.mName = L"Episode_1";
  saved.mBackName = L"Back_01";
  saved.mEnd = 2;
  saved.mReserved2 = 4.0f;
  // A saved counter of 0 is a real value and must replace the 3; treating it as "not set" would
  // bring a used-up action back.
  saved.mActions.mActions[L"a"] = MakeAction(L"a", 0);
  saved.mActions.mActions[L"only_saved"] = MakeAction(L"only_saved", 5);
  saved.mActions.mBacks[L"Back_01"].mActions[L"c"] = MakeAction(L"c", 1);
  saved.mActions.mBacks[L"Back_01"].mRegions[L"R"][L"d"] = MakeAction(L"d", 2);
  saved.mSadanies[L"find"] = {{L"lamp", 1, L""}};

  start.MergeSaved(saved);
  EXPECT_EQ(start.mName, L"Episode_1");
  EXPECT_EQ(start.mBackName, L"Back_01");
  EXPECT_EQ(start.mEnd, 2);
  EXPECT_EQ(start.mReserved2, 4.0f);
  EXPECT_EQ(start.mActions.mActions[L"a"].mRef, 0);
  EXPECT_EQ(start.mActions.mActions[L"a"].mSteps.size(), 2u);
  EXPECT_EQ(start.mActions.mActions[L"b"].mRef, 3);
  // An action known only to the saved state has no definition here, so it isn't added. Likewise
  // "b", which the saved state lacks, keeps its counter of 3.
  EXPECT_EQ(start.mActions.mActions.count(L"only_saved"), 0u);
  EXPECT_EQ(start.mActions.mBacks[L"Back_01"].mActions[L"c"].mRef, 1);
  EXPECT_EQ(start.mActions.mBacks[L"Back_01"].mRegions[L"R"][L"d"].mRef, 2);
  EXPECT_TRUE(start.mBackCounters.empty());  // replaced by the saved counters
  EXPECT_EQ(start.GetSadanieState(L"find", L"lamp"), 1);

  // Source and target are one object here, so clearing the target's tasks before copying them
  // would lose "lamp".
  start.MergeSaved(start);  // merging a state into itself changes nothing
  EXPECT_EQ(start.GetSadanieState(L"find", L"lamp"), 1);
}

TEST(EpisodeState, ResetKeepsTheNameAndReservedValues) {
  SEpisodeState e = WithEpisodeActions({L"a"});
  e.mName = L"Episode_1";
  e.mBackName = L"Back_01";
  e.mReserved1 = 3;
  e.mEnd = 5;
  // Gives Reset a task to remove besides the action from the helper, so that both containers are
  // seen to be emptied.
  e.SetSadanieState(L"find", L"lamp", 1);
  e.Reset();
  EXPECT_EQ(e.mName, L"Episode_1");
  EXPECT_EQ(e.mReserved1, 3);
  EXPECT_TRUE(e.mBackName.empty());
  EXPECT_EQ(e.mEnd, 0);
  EXPECT_TRUE(e.mActions.mActions.empty());
  EXPECT_TRUE(e.mSadanies.empty());
}
