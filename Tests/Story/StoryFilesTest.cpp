// The story files: the step list, the episode list with its episode files and includes, the cut-scene and
// mini-game lists, the scene factories and the names data may give for files.
#include <gtest/gtest.h>

#include "Levels/BaseRegion.h"
#include "Logic/SceneFactory.h"
#include "Logic/StoryNames.h"
#include "MiniGame/BaseMiniGame.h"
#include "StoryTestUtil.h"

using storytest::CGameFolder;

namespace {

// Runs the story loaders over small XML files that a test writes into its own temporary game
// folder. A test writes its files, calls Install to start the engine over that folder, then loads
// through a CLogic and checks the return value, the loaded data and the log. A log watch is made
// before the load it checks, since it sees only what is logged after it. Members are destroyed in
// reverse order: the engine first, then the story globals are cleared, then the folder goes. The
// last two tests need neither folder nor engine.
class StoryFiles : public ::testing::Test {
 protected:
  void Install() { engine = std::make_unique<scenetest::SEngine>(folder.Root()); }
  CGameFolder folder;
  storytest::SStoryGlobals globals;
  std::unique_ptr<scenetest::SEngine> engine;
};

const char* const kHeader = "<?xml version='1.0' encoding='utf-8'?>\n";

// Four of the six elements become steps: Unknown is no step type, and the second Level has no
// NameStep. Letter case in a tag does not matter, as rolik here and Rolik in Long.xml both load.
TEST_F(StoryFiles, StepsKeepFileOrderTheirKindsAndTheirValues) {
  folder.Write("Data/Logic/Steps.xml", std::string(kHeader) +
               "<Steps><rolik NameStep='S1' Value='Intro'/><Level NameStep='S2' NameState='InitEpisod' Value='E'/>"
               "<Unknown NameStep='X'/><Level Value='no name'/><MAP NameStep='S3'/>"
               "<MiniGame NameStep='S4' Value='MG' Value2='kept' Name='label'/></Steps>");
  Install();
  CLogic logic;
  ASSERT_EQ(logic.LoadSteps(L"Data\\Logic\\Steps.xml"), 1);
  const auto& steps = logic.GetSteps();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].mType, LST_ROLIK);
  EXPECT_EQ(steps[0].mValue, L"Intro");
  EXPECT_EQ(steps[1].mType, LST_LEVEL);
  EXPECT_EQ(steps[1].mNameState, L"InitEpisod");
  EXPECT_EQ(steps[2].mType, LST_MAP);
  EXPECT_EQ(steps[3].mType, LST_MINIGAME);
  EXPECT_EQ(steps[3].mValue2, L"kept");
  EXPECT_EQ(steps[3].mName, L"label");

  // At 51 characters the name is over the limit, which is only logged: the load still returns 1.
  const std::string longName(51, 'n');
  folder.Write("Data/Logic/Long.xml", "<Steps><Rolik NameStep='" + longName + "'/></Steps>");
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadSteps(L"Data\\Logic\\Long.xml"), 1);
  EXPECT_TRUE(log.Has(L"Step name " + qivcore::FromUtf8(longName) + L" is longer than the profile keeps"));
}

// A missing file and a malformed one both return 0 with the same log text. A wrong root returns 1
// with no steps, so that story is stopped only when Start finds the list empty.
TEST_F(StoryFiles, BrokenOrMissingStepFilesFailAndAMisspeltRootIsAnEmptyStory) {
  folder.Write("Data/Logic/Broken.xml", "<Steps><Rolik NameStep='a'></Steps>");
  folder.Write("Data/Logic/Misspelt.xml", "<Stepz><Rolik NameStep='a'/></Stepz>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  EXPECT_EQ(logic.LoadSteps(L"Data\\Logic\\Missing.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\Missing.xml info steps logic."));
  EXPECT_EQ(logic.LoadSteps(L"Data\\Logic\\Broken.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\Broken.xml info steps logic."));
  EXPECT_EQ(logic.LoadSteps(L"Data\\Logic\\Misspelt.xml"), 1);
  EXPECT_TRUE(logic.GetSteps().empty());
  gUser.mName = L"Anna";
  EXPECT_EQ(logic.Start(), 0);
  EXPECT_TRUE(log.Has(L"Empty steps logic."));
}

// Of the four Episode entries only One.xml gives an episode: one names no file, one file has no
// Back and one does not exist. None of these fails the load as a whole.
TEST_F(StoryFiles, EpisodeFilesReadCountersActionsRegionsAndIncludes) {
  folder.Write("Data/Logic/logic.xml", std::string(kHeader) +
               "<Logic><Episodes><Episode XML='One.xml'/><Episode/><Episode XML='NoBacks.xml'/>"
               "<Episode XML='Missing.xml'/></Episodes></Logic>");
  folder.Write("DataLoc/Episodes/One.xml",
               "<Episode Name='One'><End Value='3'/><Level File='Part.xml'/>"
               "<Actions><Action Name='a_init'><Run Type='End'/></Action></Actions>"
               "<Back Name='Back_A.xml'><End Value='-3'/><Beg Value='5'/>"
               "<Actions><Action Name='mc_a'/></Actions>"
               "<Region Name='Reg_1.xml'><End Value='2'/><Actions><Action Name='r'><Run Type='End'/></Action></Actions></Region>"
               "<Region Name=''/><Region Name='Reg_2.xml'/></Back>"
               "<Back Name='Back_B.xml'><End Value='9'/></Back><Back/></Episode>");
  // The included file's End wins, its actions join, and its Back_B is kept over the including file's.
  folder.Write("DataLoc/Episodes/Part.xml",
               "<Part Name='ignored'><End Value='1'/><Actions><Action Name='a_more'><Run Type='End'/></Action></Actions>"
               "<Back Name='Back_B.xml'><End Value='4'/></Back></Part>");
  folder.Write("DataLoc/Episodes/NoBacks.xml", "<Episode Name='Empty'/>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  EXPECT_TRUE(log.Has(L"Load episodes file DataLoc\\Episodes\\Missing.xml"));
  EXPECT_TRUE(log.Has(L"Load episodes from file xml Missing.xml"));
  EXPECT_EQ(logic.mEpisodes.size(), 1u);  // an episode without a back is not registered
  const SEpisodeInfo* one = logic.FindEpisode(L"One");
  ASSERT_NE(one, nullptr);
  const SEpisodeState& s = one->mState;
  EXPECT_EQ(s.mName, L"One");
  EXPECT_EQ(s.mEnd, 1);
  EXPECT_EQ(s.mActions.mActions.count(L"a_init"), 1u);
  EXPECT_EQ(s.mActions.mActions.count(L"a_more"), 1u);
  const SBackCounterInfo& a = s.mBackCounters.at(L"Back_A.xml");
  // Values from the data are brought into range: an End of -3 becomes 0 and a Beg of 5 becomes 1.
  EXPECT_EQ(a.mEnd, 0);
  EXPECT_EQ(a.mBeg, 1);
  EXPECT_EQ(a.mRegionEnd.at(L"Reg_1.xml"), 2);
  EXPECT_EQ(a.mRegionEnd.at(L"Reg_2.xml"), 0);
  // The region with an empty Name is skipped, while Reg_2.xml, which gives no End, is kept with 0.
  EXPECT_EQ(a.mRegionEnd.size(), 2u);
  EXPECT_EQ(s.mActions.mBacks.at(L"Back_A.xml").mRegions.count(L"Reg_1.xml"), 1u);
  EXPECT_EQ(s.mActions.mBacks.at(L"Back_A.xml").mRegions.count(L"Reg_2.xml"), 0u);  // no actions, no table
  EXPECT_EQ(s.mBackCounters.at(L"Back_B.xml").mEnd, 4);
}

// Loop.xml includes Loop2.xml, which names loop.xml, and the cycle is seen although the letter
// case differs. Only that include is dropped: Back_A.xml and Back_C.xml both reach the episode,
// giving two counters.
TEST_F(StoryFiles, IncludeCyclesAndUnsafeNamesAreRefused) {
  folder.Write("Data/Logic/logic.xml",
               "<Logic><Episodes><Episode XML='Loop.xml'/><Episode XML='..\\Up.xml'/></Episodes></Logic>");
  folder.Write("DataLoc/Episodes/Loop.xml",
               "<Episode Name='Loop'><Level File='Loop2.xml'/><Back Name='Back_A.xml'/></Episode>");
  folder.Write("DataLoc/Episodes/Loop2.xml", "<Part><Level File='loop.xml'/><Back Name='Back_C.xml'/></Part>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  EXPECT_TRUE(log.Has(L"Episode file loop.xml includes itself"));
  EXPECT_TRUE(log.Has(L"Refused episode file name ..\\Up.xml"));
  const SEpisodeInfo* loop = logic.FindEpisode(L"Loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->mState.mBackCounters.size(), 2u);
}

TEST_F(StoryFiles, AnIncludeChainIsCappedInDepth) {
  std::string logic = "<Logic><Episodes><Episode XML='E0.xml'/></Episodes></Logic>";
  folder.Write("Data/Logic/logic.xml", logic);
  folder.Write("DataLoc/Episodes/E0.xml", "<Episode Name='Deep'><Level File='E1.xml'/><Back Name='B0'/></Episode>");
  // The files go on to E19.xml, so E8.xml exists and it is depth that stops the chain, not a
  // missing file. E0.xml to E7.xml are read with one Back each, which makes the eight counters.
  for (int i = 1; i < 20; ++i) {
    folder.Write("DataLoc/Episodes/E" + std::to_string(i) + ".xml",
                 "<P><Level File='E" + std::to_string(i + 1) + ".xml'/><Back Name='B" + std::to_string(i) +
                     "'/></P>");
  }
  Install();
  CLogic l;
  scenetest::CLogWatch log;
  ASSERT_EQ(l.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  EXPECT_TRUE(log.Has(L"Episode file E8.xml: includes nested too deep"));
  EXPECT_EQ(l.FindEpisode(L"Deep")->mState.mBackCounters.size(), 8u);
}

// Nine files, each including the next forty times, would read the last one forty to the eighth times: each
// file is read once into an episode, and the log says each repeat once with its count.
TEST_F(StoryFiles, AnIncludeFanOutReadsEachFileOnce) {
  folder.Write("Data/Logic/logic.xml", "<Logic><Episodes><Episode XML='F0.xml'/></Episodes></Logic>");
  for (int i = 0; i < 9; ++i) {
    std::string text = i == 0 ? "<Episode Name='Fan'>" : "<P>";
    for (int k = 0; k < 40 && i < 8; ++k) text += "<Level File='F" + std::to_string(i + 1) + ".xml'/>";
    text += "<Back Name='B" + std::to_string(i) + "'/>";
    text += i == 0 ? "</Episode>" : "</P>";
    folder.Write("DataLoc/Episodes/F" + std::to_string(i) + ".xml", text);
  }
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  const SEpisodeInfo* fan = logic.FindEpisode(L"Fan");
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->mState.mBackCounters.size(), 8u);  // the ninth is one include too deep
  EXPECT_EQ(fan->mFirstBack, L"B0");  // the episode file's own first Back, not an included file's
  // F1.xml names F2.xml forty times: the first is read and 39 are repeats. Count adds the log's
  // repeat notes to the rows, so one row with its note still gives 39.
  EXPECT_EQ(log.Count(L"Episode file F2.xml is included again; it is read once"), 39);
  EXPECT_EQ(log.Count(L"Episode file F8.xml: includes nested too deep"), 40);
  // Unfolded, the 39 repeats of each of seven files and the 40 depth refusals would make 313 rows,
  // far over this bound.
  EXPECT_LT(log.Text().size(), 8000u);
}

// Many files, each read once, still end at the story's budget of includes.
TEST_F(StoryFiles, TheStoryReadsABoundedNumberOfIncludes) {
  folder.Write("Data/Logic/logic.xml",
               "<Logic><Episodes><Episode XML='A.xml'/><Episode XML='B.xml'/></Episodes></Logic>");
  std::string includes;
  // A.xml uses 600 of the 1000 includes, which leaves 400 for B.xml: P0.xml to P399.xml fit and
  // P400.xml is the first refused. B.xml pays again for names that A.xml has already used.
  for (int i = 0; i < 600; ++i) {
    includes += "<Level File='P" + std::to_string(i) + ".xml'/>";
    folder.Write("DataLoc/Episodes/P" + std::to_string(i) + ".xml", "<P/>");
  }
  folder.Write("DataLoc/Episodes/A.xml", "<Episode Name='A'>" + includes + "<Back Name='B'/></Episode>");
  folder.Write("DataLoc/Episodes/B.xml", "<Episode Name='B'>" + includes + "<Back Name='B'/></Episode>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  // A spent budget drops includes, not episodes: B.xml still has its own Back and is registered.
  EXPECT_EQ(logic.mEpisodes.size(), 2u);
  EXPECT_TRUE(log.Has(L"Episode file P400.xml not read: the story's 1000 includes are used up"));
  // Only the first refusal is logged; the 199 includes after it add no rows.
  EXPECT_EQ(log.Count(L"Episode file P401.xml not read: the story's 1000 includes are used up"), 0);
}

// Includes refused (a file read already) take their share of the budget too: a file that names the same two
// files over and over ends at the budget, with the log no longer than it.
TEST_F(StoryFiles, RefusedIncludesUseTheBudgetSoTheLogStaysShort) {
  folder.Write("Data/Logic/logic.xml", "<Logic><Episodes><Episode XML='A.xml'/></Episodes></Logic>");
  std::string includes;
  // Even turns name Q2.xml and odd turns Q1.xml. Turns 0 and 1 read the two files, turns 2 to 999
  // are the 998 repeats, and turn 1000 meets the spent budget with Q2.xml. As the names alternate,
  // no repeat entry equals the one before it, so the log cannot fold them.
  for (int i = 0; i < 5000; ++i) includes += i % 2 ? "<Level File='Q1.xml'/>" : "<Level File='Q2.xml'/>";
  folder.Write("DataLoc/Episodes/Q1.xml", "<P/>");
  folder.Write("DataLoc/Episodes/Q2.xml", "<P/>");
  folder.Write("DataLoc/Episodes/A.xml", "<Episode Name='A'>" + includes + "<Back Name='B'/></Episode>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 1);
  EXPECT_EQ(logic.mEpisodes.size(), 1u);
  EXPECT_EQ(log.Count(L"Episode file Q1.xml is included again; it is read once") +
                log.Count(L"Episode file Q2.xml is included again; it is read once"),
            998);
  EXPECT_TRUE(log.Has(L"Episode file Q2.xml not read: the story's 1000 includes are used up"));
}

// Only A and E remain of six cut-scenes: the second A is a duplicate, B has no File, c.xml has no
// Name and the File of D climbs out of its folder. The load still returns 1.
TEST_F(StoryFiles, CutScenesKeepTheFirstOfANameAndSkipIncompleteEntries) {
  folder.Write("Data/Roliki/Roliki.xml",
               "<Roliki><Rolik Name='A' File='a.xml'/><Rolik Name='A' File='other.xml'/><Rolik Name='B'/>"
               "<Rolik File='c.xml'/><Rolik Name='D' File='..\\d.xml'/><Rolik Name='E' File='e.xml'/></Roliki>");
  folder.Write("Data/MiniGame/MiniGames.xml", "<MiniGame><Game Name='MG_One'/><Game/><game name='MG_Two'/></MiniGame>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.LoadRoliki(), 1);
  ASSERT_EQ(gRoliki.size(), 2u);
  EXPECT_EQ(gRoliki.at(L"A")->GetFile(), L"a.xml");
  EXPECT_EQ(gRoliki.at(L"E")->GetName(), L"E");
  EXPECT_TRUE(log.Has(L"Refused cut-scene file name ..\\d.xml"));
  ASSERT_EQ(logic.LoadMiniGames(), 1);
  ASSERT_EQ(gMiniGames.size(), 2u);
  // The lower-case game element counts and the nameless one does not, so MG_Two is at index 1. The
  // lookup ignores letter case.
  EXPECT_EQ(logic.FindMiniGame(L"mg_two"), gMiniGames[1]);  // frames are named from their element
}

// The level and mini-game lists exist under a wrong root, while the other three files are not
// written at all. Both cases return 0, unlike the step list, where a wrong root loads as empty.
TEST_F(StoryFiles, MissingListsFailWithTheirMessages) {
  folder.Write("Data/Level/Levels.xml", "<Levelz/>");
  folder.Write("Data/MiniGame/MiniGames.xml", "<Games/>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  EXPECT_EQ(logic.LoadLevels(), 0);
  EXPECT_TRUE(log.Has(L"No find teg levels."));
  EXPECT_EQ(logic.LoadRegions(), 0);
  EXPECT_TRUE(log.Has(L"Load form for regions"));
  EXPECT_EQ(logic.LoadMiniGames(), 0);
  EXPECT_TRUE(log.Has(L"No find teg MiniGame."));
  EXPECT_EQ(logic.LoadRoliki(), 0);
  EXPECT_TRUE(log.Has(L"No load file for info roliki."));
  EXPECT_EQ(logic.LoadEpisodes(L"Data\\Logic\\logic.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\logic.xml info sadanies."));
}

// The entry without Xml is skipped, then Back_Missing.xml makes LoadLevels return 0. The level
// loaded before it stays in gLevels, so a result of 0 does not mean an empty list.
TEST_F(StoryFiles, LevelsLoadTheirMainFileAndAFailingOneStopsTheList) {
  folder.Write("Data/Level/Levels.xml",
               "<Levels><Level Xml='Back_1.xml'/><Level/><Level Xml='Back_Missing.xml'/></Levels>");
  // Neither a.qivm nor a.qivt is written, and the level still joins the list.
  folder.Write("Data/Level/Back_1.xml", "<Level FileRender='a.qivm' FileTriangle='a.qivt'/>");
  Install();
  CLogic logic;
  scenetest::CLogWatch log;
  EXPECT_EQ(logic.LoadLevels(), 0);
  EXPECT_TRUE(log.Has(L"Load level Back_Missing.xml"));
  ASSERT_EQ(gLevels.size(), 1u);
  EXPECT_EQ(gLevels[0]->GetName(), L"Back_1.xml");
}

// Both factories must give an object for each of these names, even a region's name passed to
// CreateLevel. The caller owns the result, here through unique_ptr.
TEST(SceneFactory, NamesCompareWholeAndWithoutLetterCase) {
  for (const wchar_t* name : {L"back_47_mg.xml", L"BACK_47_MG.XML", L"Data\\Level\\Back_47_MG.xml", L"other.xml",
                              L"Back_1_reg_1.xml"}) {
    std::unique_ptr<CBaseLevel> level(CreateLevel(name));
    ASSERT_NE(level, nullptr) << name;
    std::unique_ptr<CBaseRegion> region(CreateRegion(name));
    ASSERT_NE(region, nullptr) << name;
  }
}

// The dots in a..b.xml are part of a name, so it passes, while .. as a whole path part is refused
// with either slash. Rooted paths, drive letters, URL prefixes, line breaks and the empty name are
// refused too.
TEST(StoryNames, OnlyRelativeNamesInsideTheGameFoldersPass) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"Back_1.xml", true},       {L"Data\\Roliki\\a.ogv", true}, {L"a..b.xml", true},
      {L"", false},                {L"\\etc\\passwd", false},      {L"/etc/passwd", false},
      {L"..\\up.xml", false},      {L"a/../../b", false},          {L"C:\\x.xml", false},
      {L"http://host/x.ogv", false}, {L"file:x", false},           {L"a\nb", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeDataName(name), safe) << qivcore::ToUtf8(name);
}

}  // namespace
