// The profile record: defaults, reset, inventory, copies and the lookups other parts of the game use.
#include <gtest/gtest.h>

#include "ProfileSamples.h"

TEST(UserInfo, StartsWithTheDocumentedDefaults) {
  const SUserInfo u;
  EXPECT_EQ(u.mSoundVolume, 1.0f);
  EXPECT_EQ(u.mEffectVolume, 1.0f);
  EXPECT_EQ(u.mMusikVolume, 1.0f);
  EXPECT_EQ(u.mTutorial, 1);
  EXPECT_EQ(u.mMapShowActions, 1);
  EXPECT_EQ(u.mMapShowMorfs, 1);
  // -1 rather than 0 is the starting value here and for mAmbientRestart below; ResetProgress has
  // to bring both back to it.
  EXPECT_EQ(u.mAmbientIndex, -1);
  EXPECT_EQ(u.mAmbientVolume, 1.0f);
  EXPECT_EQ(u.mAmbientRestart, -1.0f);
  EXPECT_FALSE(u.mExtrasPlay);
  EXPECT_TRUE(u.mName.empty());
  EXPECT_EQ(u.mDifficulty, 0);
  EXPECT_EQ(u.mGhostsMax, 0);
}

// Starts from a profile with non-default values, so a field that was not reset, or was reset by
// mistake, differs from what is expected.
TEST(UserInfo, ResetProgressKeepsSettingsAndUnlocks) {
  SUserInfo u = profile_test::MakeFullProfile();
  // MakeFullProfile leaves this one empty, so it is set here to show that the reset keeps it.
  u.mExtrasBackName = L"Back_03";
  u.ResetProgress();
  // Progress is gone...
  EXPECT_TRUE(u.mStepName.empty());
  EXPECT_TRUE(u.mEpisodeName.empty());
  EXPECT_TRUE(u.mBackSaveInfos.empty());
  EXPECT_TRUE(u.mPredmets.empty());
  EXPECT_TRUE(u.mValues.empty());
  EXPECT_TRUE(u.mPages.empty());
  EXPECT_TRUE(u.mMapLevels.empty());
  EXPECT_TRUE(u.mRolikName.empty());
  EXPECT_TRUE(u.mEpisodeState.mBackCounters.empty());
  EXPECT_EQ(u.mEpisodeState.mName, L"Episode_2");  // the episode state keeps its own name
  EXPECT_EQ(u.mGhosts, 0);
  EXPECT_EQ(u.mGamePart, 0);
  EXPECT_EQ(u.mAmbientIndex, -1);
  EXPECT_EQ(u.mAmbientVolume, 1.0f);
  EXPECT_EQ(u.mAmbientRestart, -1.0f);
  EXPECT_EQ(u.mHintTimer, 0.0f);
  // ...the player's settings and what the extras unlock stay.
  EXPECT_EQ(u.mName, L"Anna");
  // The current count mGhosts went from 12 to 0 above, while its maximum survives.
  EXPECT_EQ(u.mGhostsMax, 30);
  EXPECT_EQ(u.mDifficulty, 2);
  EXPECT_EQ(u.mFinishedMiniGames.size(), 2u);
  EXPECT_EQ(u.mSeenRoliki.size(), 2u);
  EXPECT_EQ(u.mSoundVolume, 0.25f);
  EXPECT_EQ(u.mStoryDoneCount, 3);
  EXPECT_EQ(u.mMapShowActions, 0);
  EXPECT_EQ(u.mExtrasBackName, L"Back_03");
}

TEST(UserInfo, InventoryMatchesExactNames) {
  SUserInfo u;
  u.mPredmets = {{L"key", 1}, {L"key", 2}, {L"rope", 3}, {L"key", 4}};
  EXPECT_TRUE(u.HasPredmet(L"key"));
  EXPECT_FALSE(u.HasPredmet(L"KEY"));
  // Just the first entry of that name changes: the counts 1, 2, 4 of "key" become 9, 2, 4.
  EXPECT_EQ(u.SetPredmet(L"key", 9), 1);
  EXPECT_EQ(u.mPredmets[0].mCount, 9);
  EXPECT_EQ(u.mPredmets[1].mCount, 2);
  // Deleting removes all three "key" entries yet returns 1, so the result says whether something
  // was removed, not how many.
  EXPECT_EQ(u.DeletePredmet(L"key"), 1);
  ASSERT_EQ(u.mPredmets.size(), 1u);
  EXPECT_EQ(u.mPredmets[0].mName, L"rope");
  EXPECT_EQ(u.DeletePredmet(L"key"), 0);
  // An unknown name is appended, and a count of 0 still makes an entry.
  u.SetPredmet(L"lamp", 0);
  EXPECT_EQ(u.mPredmets.back().mName, L"lamp");
}

TEST(UserInfo, CopiesNeverCarryTheExtrasReplayFlag) {
  SUserInfo listed = profile_test::MakeFullProfile();
  listed.mExtrasPlay = true;
  // Copy construction starts the flag at false, whereas assignment, tested below, leaves the
  // target's own flag alone. Code that adds a field to SUserInfo must keep both behaviours.
  const SUserInfo copied(listed);
  EXPECT_FALSE(copied.mExtrasPlay);
  // Equal bytes although the flags differ: the flag is not written to the file.
  EXPECT_EQ(profile_test::ToBytes(copied), profile_test::ToBytes(listed));

  SUserInfo current;
  current.mExtrasPlay = true;
  // The source's flag is false here, so a plain memberwise assignment would clear the target's.
  current = SUserInfo();
  EXPECT_TRUE(current.mExtrasPlay);
  current = listed;
  EXPECT_TRUE(current.mExtrasPlay);
  EXPECT_EQ(current.mName, L"Anna");
  const SUserInfo& same = current;
  // Assigns the object to itself through the reference; the name must survive.
  current = same;
  EXPECT_EQ(current.mName, L"Anna");
}

TEST(UserInfo, SeenCutScenesAndFinishedMiniGamesCompareExactly) {
  const SUserInfo u = profile_test::MakeFullProfile();
  EXPECT_TRUE(u.IsRolikSeen(L"intro.ogv"));
  EXPECT_FALSE(u.IsRolikSeen(L"Intro.ogv"));
  EXPECT_TRUE(u.IsMiniGameFinished(L"B47_MG"));
  EXPECT_FALSE(u.IsMiniGameFinished(L"b47_mg"));
  // The beginning of a stored name is not a match; the whole name has to be equal.
  EXPECT_FALSE(u.IsMiniGameFinished(L"B47"));
}
