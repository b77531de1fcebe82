// The episode's interpreter: its own table, the broadcast to its backs, the table-only form, the hook and
// the recursion guard.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "SceneTestBack.h"
#include "Logic/ActionLoader.h"
#include "StoryTestUtil.h"
#include "qivxml/Xml.h"

using scenetest::CTestBack;

namespace {

// The steps act on the profile's episode state in gUser, so the tests watch mEnd there: each "Run"
// "End" step that runs takes one from it.
class EpisodeActions : public ::testing::Test {
 protected:
  // The null entry stands between the two backs, so a broadcast reaches Back_B only by stepping
  // over it.
  void SetUp() override {
    scenetest::LogFile();
    episod.SetName(L"E");
    episod.mBacks = {&a, nullptr, &b};
  }
  // The actions land in gUser, not in the episode object. A failed parse leaves only this helper,
  // and the test goes on without a table.
  void SetActions(const std::string& xml) {
    TiXmlDocument doc;
    ASSERT_TRUE(qivxml::ParseDocument(doc, "<E>" + xml + "</E>"));
    LoadSadanieActions(doc.RootElement(), gUser.mEpisodeState.mActions.mActions, L"e.xml", true);
  }
  // Declared first, so the globals are built before the backs and the episode and destroyed after
  // them.
  storytest::SStoryGlobals globals;
  CTestBack a{L"Back_A"}, b{L"Back_B"};
  CBaseEpisod episod;
};

TEST_F(EpisodeActions, EveryBackHearsTheCallFirstAndAZeroEndsIt) {
  a.SetActions("<Actions><Action Name='go'><Visible Type='Obj' par1='x'/></Action></Actions>");
  b.SetActions("<Actions><Action Name='go' Ret='0'><Visible Type='Obj' par1='y'/></Action></Actions>");
  SetActions("<Actions><Action Name='go'><Run Type='End'/></Action></Actions>");
  gUser.mEpisodeState.mEnd = 5;
  // Back_A has already run its step by then, as the next check shows.
  EXPECT_EQ(episod.RunAction(L"go"), 0);  // Back_B answers 0: the episode's own steps do not run
  EXPECT_EQ(a.RanNames(), std::vector<std::wstring>{L"x"});
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 5);
  EXPECT_EQ(episod.RunActionE(L"go"), 1);  // the table only
  // Back_B is not asked here, so its 0 cannot stop the step: 5 becomes 4.
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 4);
  EXPECT_TRUE(episod.HasAction(L"go"));
  EXPECT_FALSE(episod.HasAction(L"nothing"));
}

TEST_F(EpisodeActions, ACountingActionAnswersOneAndTheHookTurnsTheMapOn) {
  // The first call meets the count of 3 and lowers mEnd from 5 to 4; the second meets another
  // count and leaves it.
  SetActions("<Actions><Action Name='count' Ref='3'><if><RefQual par_i1='3'/><Actions><Run Type='End'/>"
             "</Actions></if></Action></Actions>");
  gUser.mEpisodeState.mEnd = 5;
  EXPECT_EQ(episod.RunAction(L"count"), 1);
  EXPECT_EQ(episod.RunAction(L"count"), 1);
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 4);  // only while the counter was 3
  EXPECT_EQ(episod.RunAction(L"a_openmap"), 1);
  EXPECT_EQ(gUser.mMapEnabled, 0);  // the hook's name is exact
  EXPECT_EQ(episod.RunAction(L"a_OpenMap"), 1);
  EXPECT_EQ(gUser.mMapEnabled, 1);
}

TEST_F(EpisodeActions, AnActionThatRunsItselfIsRefusedWithItsMessage) {
  SetActions("<Actions><Action Name='loop'><Run Type='Action' par1='loop'/></Action></Actions>");
  scenetest::CLogWatch log;
  // Only the nested call is refused: the outer one still answers 1, and the single log line shows
  // that the nesting stopped at once.
  EXPECT_EQ(episod.RunAction(L"loop"), 1);
  EXPECT_EQ(log.Count(L"Recursive action. EpisodName = E ActionName = loop"), 1);
}

TEST_F(EpisodeActions, ObjectConditionsNameASceneOfTheEpisode) {
  a.AddRecord(L"door");
  // The scene is written "back_a" but named "Back_A": the lookup ignores case.
  SetActions("<Actions><Action Name='seen'><if Ret='1'><Visible Type='Obj' par1='door' par2='back_a'/>"
             "<Actions><Run Type='End'/></Actions></if></Action>"
             "<Action Name='unnamed'><if Ret='1'><NoVisible Type='Obj' par1='door'/>"
             "<Actions><Run Type='End'/></Actions></if></Action></Actions>");
  gUser.mEpisodeState.mEnd = 5;
  episod.RunActionE(L"seen");
  episod.RunActionE(L"unnamed");  // no scene named: the plain form is false, its "No" form true
  // Both conditions must hold: "seen" takes 5 to 4, "unnamed" 4 to 3.
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 3);
}

}  // namespace
