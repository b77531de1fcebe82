// The episode: binding its backs, the start script, scene switches with their fades and saves, the end of
// the chapter, its own steps, the task lists, items, the hidden-object list and the cut-scene requests.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "Levels/BaseRegion.h"
#include "Logic/ActionLoader.h"
#include "MiniGame/BaseMiniGame.h"
#include "StoryTestUtil.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

using storytest::CTestLevel;

namespace {

class CPanelLog : public CGamePanel {
 public:
  std::vector<std::wstring> mCalls;
  void SetEpisod(CBaseEpisod* episod) override {
    CGamePanel::SetEpisod(episod);
    mCalls.push_back(episod ? L"episod" : L"episod null");
  }
  void AddPredmet(const std::wstring& name, const std::wstring&, qivgame::CBaseGeometryObject*, int) override {
    mCalls.push_back(L"add " + name);
  }
  bool OnHogObjectFound(const std::wstring& task, int piece, qivgame::CBaseGeometryObject*) override {
    mCalls.push_back(L"found " + task + L" " + std::to_wstring(piece));
    return task == mHogTask;
  }
  void SetHogList(const std::wstring& task) override { mCalls.push_back(L"list " + task); }
  CBaseEpisod* Episod() const { return mEpisod; }
  std::wstring mHogTask = L"shed";
};

class Episode : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    gGamePanel = &panel;
    MakeLogic();  // the levels bind only with the story logic there
  }
  void TearDown() override {
    episod.reset();
    gLevels.clear();  // the levels are the test's, not the logic's
    gLogic = nullptr;
    logic.reset();
  }
  CLogic& MakeLogic() {
    if (!logic) logic = std::make_unique<CLogic>();
    gLogic = logic.get();
    return *logic;
  }
  // Reads an episode file's text into the profile's episode state, as the logic does for a new chapter.
  void SetEpisode(const std::string& xml) {
    TiXmlDocument doc;
    ASSERT_TRUE(qivxml::ParseDocument(doc, xml));
    const TiXmlElement* root = doc.RootElement();
    SEpisodeState& s = gUser.mEpisodeState;
    s.Reset();
    s.mName = L"E";
    s.mEnd = qivxml::AttributeInt(root, L"End", 1);
    LoadSadanieActions(root, s.mActions.mActions, L"e.xml", true);
    for (const TiXmlElement* b = qivxml::FirstChild(root, L"Back"); b; b = qivxml::NextSibling(b, L"Back")) {
      const std::wstring name = qivxml::AttributeText(b, L"Name");
      SBackCounterInfo counters;
      counters.mEnd = qivxml::AttributeInt(b, L"End", 0);
      s.mBackCounters.emplace(name, counters);
      LoadSadanieActions(b, s.mActions.mBacks[name].mActions, L"e.xml", true);
    }
  }
  void Bind(std::initializer_list<CTestLevel*> levels) {
    for (CTestLevel* l : levels) gLevels.push_back(l);
  }
  // Frames of the game: update, then render (which applies the requests).
  int Frames(int count, float dt = 0.05f) {
    int r = 0;
    for (int i = 0; i < count; ++i) {
      r = episod->Update(dt, nullptr);
      episod->Render();
    }
    return r;
  }
  storytest::SStoryGlobals globals;
  CPanelLog panel;
  CTestLevel lake{L"Back_Lake.xml"}, gate{L"Back_Gate.xml"}, gateLower{L"back_gate.XML"};
  std::unique_ptr<CBaseEpisod> episod = std::make_unique<CBaseEpisod>();
  std::unique_ptr<CLogic> logic;
};

const char* const kTwoBacks =
    "<E End='1'><Actions>"
    "<Action Name='a_init'><Open Type='Sadanie_simple' par1='find' par2='lamp'/></Action>"
    "<Action Name='a_episod_start'><Open Type='Level' par1='back_lake.xml'/></Action>"
    "<Action Name='go_gate'><Open Type='Level' par1='Back_Gate.xml' par2='hog'/></Action>"
    "<Action Name='go_nowhere'><Open Type='Level' par1='Back_None.xml'/></Action>"
    "<Action Name='done'><Run Type='End' par1='episode'/></Action>"
    "<Action Name='end_episod'><Add Type='Predmet' par1='rope'/></Action>"
    "</Actions><Back Name='Back_Lake.xml'/><Back Name='Back_Gate.xml'/></E>";

TEST_F(Episode, InitBindsEveryLevelOfABackNameAndRunsItsInitScript) {
  SetEpisode(kTwoBacks);
  Bind({&lake, &gate, &gateLower});
  // Both spellings of the gate are bound; the second finds no counters under its own name and fails.
  scenetest::CLogWatch log;
  EXPECT_EQ(episod->Init(), 0);
  EXPECT_TRUE(log.Has(L"No find info sadanies back back_gate.XML"));
  EXPECT_TRUE(episod->GetBacks().empty());
  gLevels.pop_back();
  ASSERT_EQ(episod->Init(), 1);
  EXPECT_EQ(episod->GetBacks().size(), 2u);
  EXPECT_EQ(gate.Episod(), episod.get());
  EXPECT_TRUE(episod->IsSadanieOpen(L"find", L"lamp"));
  EXPECT_EQ(panel.Episod(), episod.get());
  episod.reset();
  EXPECT_EQ(panel.Episod(), nullptr);  // a deleted episode is no longer the panel's
}

TEST_F(Episode, AChapterCompleteAtInitDoesNotStart) {
  SetEpisode("<E End='0'><Actions><Action Name='a_init'><Run Type='End'/></Action></Actions>"
             "<Back Name='Back_Lake.xml'/></E>");
  Bind({&lake});
  EXPECT_EQ(episod->Init(), 0);
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 0);  // "a_init" did not run
}

TEST_F(Episode, StartEntersTheFirstBackWithAHalfSecondFade) {
  SetEpisode(kTwoBacks);
  Bind({&lake, &gate});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
  EXPECT_EQ(episod->GetBack(), &lake);
  EXPECT_EQ(lake.mLoads, 1);
  Frames(9);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
  Frames(2);
  EXPECT_EQ(episod->GetMode(), EM_BACK);
  EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Lake.xml");

  SetEpisode("<E><Back Name='Back_Lake.xml'/></E>");
  CBaseEpisod idle;
  ASSERT_EQ(idle.Init(), 1);
  EXPECT_EQ(idle.Start(), 0);  // nothing requested
}

TEST_F(Episode, OpeningAnotherBackFadesOutSavesUnloadsAndFadesIn) {
  SetEpisode(kTwoBacks);
  Bind({&lake, &gate});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->RunAction(L"go_gate");
  EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Gate.xml");  // saved as the new back at once
  EXPECT_EQ(gUser.mEpisodeState.mBackIsHog, 1);
  Frames(1);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_OUT);
  Frames(10);
  EXPECT_EQ(lake.mUnloads, 1);
  EXPECT_EQ(episod->GetBack(), &gate);
  EXPECT_EQ(gate.mLoads, 1);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
  Frames(11);
  EXPECT_EQ(episod->GetMode(), EM_BACK);

  scenetest::CLogWatch log;
  episod->RunAction(L"go_nowhere");
  EXPECT_TRUE(log.Has(L"Open level: no back Back_None.xml in episod E"));
  Frames(2);
  EXPECT_EQ(episod->GetMode(), EM_BACK);  // an unknown back changes nothing
  EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Gate.xml");
}

// A switch to a scene the episode lacks takes back, whole, the switch that the same request asked for before
// it: the scene shown stays, and a resume or the end of a cut-scene or mini-game still finds it.
TEST_F(Episode, ASwitchToAMissingSceneTakesBackTheSwitchBeforeItWhole) {
  SetEpisode("<E End='1'><Actions>"
             "<Action Name='a_episod_start'><Open Type='Level' par1='Back_Gate.xml' par2='hog'/></Action>"
             "<Action Name='lake_then_nowhere'><Open Type='Level' par1='Back_Lake.xml'/>"
             "<Open Type='Level' par1='Back_None.xml'/></Action>"
             "<Action Name='go_lake'><Open Type='Level' par1='Back_Lake.xml'/></Action>"
             "<Action Name='go_nowhere'><Open Type='Level' par1='Back_None.xml'/></Action>"
             "</Actions><Back Name='Back_Lake.xml'/><Back Name='Back_Gate.xml'/></E>");
  Bind({&lake, &gate});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  ASSERT_EQ(episod->GetMode(), EM_BACK);
  ASSERT_EQ(episod->GetBack(), &gate);

  const int returnMode = episod->GetReturnMode();
  episod->RunAction(L"lake_then_nowhere");
  EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Gate.xml");
  EXPECT_EQ(gUser.mEpisodeState.mBackIsHog, 1);  // the gate was entered as a hidden-object scene
  EXPECT_EQ(episod->GetNextBack(), &gate);
  EXPECT_EQ(episod->GetPendingMode(), EM_BACK);
  EXPECT_EQ(episod->GetReturnMode(), returnMode);
  Frames(12);
  EXPECT_EQ(episod->GetMode(), EM_BACK);
  EXPECT_EQ(gate.mUnloads, 0);
  EXPECT_EQ(lake.mLoads, 0);

  // Once the switch has begun (the gate is fading out) it goes on: a missing scene named then changes nothing.
  episod->RunAction(L"go_lake");
  Frames(1);
  ASSERT_EQ(episod->GetMode(), EM_BACK_FADE_OUT);
  episod->RunAction(L"go_nowhere");
  EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Lake.xml");
  EXPECT_EQ(gUser.mEpisodeState.mBackIsHog, 0);
  Frames(10);
  EXPECT_EQ(episod->GetBack(), &lake);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
}

// A mini-game that the test ends, won, at its next update.
class CWonMiniGame : public CBaseMiniGame {
 public:
  explicit CWonMiniGame(const std::wstring& name) { SetName(name); }
  qivgame::HRESULT Load(qivgame::DWORD) override { return 1; }
  qivgame::HRESULT Update(float, qivgame::CMouseCursor*) override { return 0; }
  qivgame::HRESULT Render() override { return 1; }
  int StartGame() override { return 0; }
  bool IsFinished() const override { return mFinished; }
  bool IsWin() const override { return true; }
  bool mFinished = false;
};

// The win action of a mini-game may name a missing scene, alone or after a scene that it then takes back: the
// way back to the scene the game was played from, which the episode asked for itself, still holds.
TEST_F(Episode, AMissingSceneInAMiniGamesWinActionKeepsTheWayBackToTheScene) {
  for (const char* win : {"<Open Type='Level' par1='Back_None.xml'/>",
                          "<Open Type='Level' par1='Back_Gate.xml' par2='hog'/>"
                          "<Open Type='Level' par1='Back_None.xml'/>"}) {
    SCOPED_TRACE(win);
    SetEpisode(std::string("<E End='1'><Actions>"
                           "<Action Name='a_episod_start'><Open Type='Level' par1='Back_Lake.xml'/></Action>"
                           "<Action Name='play'><Run Type='MiniGame' par1='mg_lock'/></Action>"
                           "<Action Name='del_mini_MG_Lock'>") +
               win + "</Action></Actions><Back Name='Back_Lake.xml'/><Back Name='Back_Gate.xml'/></E>");
    Bind({&lake, &gate});
    CWonMiniGame game(L"MG_Lock");
    gMiniGames = {&game};
    episod = std::make_unique<CBaseEpisod>();
    ASSERT_EQ(episod->Init(), 1);
    ASSERT_EQ(episod->Start(), 1);
    Frames(12);
    episod->RunAction(L"play");
    Frames(12);
    ASSERT_EQ(episod->GetMode(), EM_MINIGAME);
    game.mFinished = true;
    Frames(1);
    EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
    Frames(12);
    EXPECT_EQ(episod->GetMode(), EM_BACK);
    EXPECT_EQ(episod->GetBack(), &lake);
    EXPECT_EQ(lake.mLoads, 2);
    EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Lake.xml");
    EXPECT_EQ(gUser.mEpisodeState.mBackIsHog, 0);
    episod.reset();
    gMiniGames.clear();
    gLevels.clear();
    lake.mLoads = 0;
  }
}

TEST_F(Episode, TheChapterEndsWhenItsCountersAreDoneAndTheBackIsFree) {
  SetEpisode(kTwoBacks);
  Bind({&lake, &gate});
  MakeLogic().mPushPredmets[L"rope"].mCount = 2;  // the item "end_episod" hands out
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  lake.mUpdateResult = 1;
  lake.HoldWait(100.0f);  // a mode of the back runs
  episod->RunAction(L"done");
  EXPECT_EQ(gUser.mEpisodeState.mEnd, 0);
  EXPECT_EQ(Frames(3), 0);
  EXPECT_EQ(episod->GetMode(), EM_BACK);
  lake.mUpdateResult = 0;
  Frames(1);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_OUT);
  EXPECT_TRUE(gUser.HasPredmet(L"rope"));
  Frames(10);
  EXPECT_EQ(episod->GetMode(), EM_NONE);
  EXPECT_EQ(episod->Update(0.05f, nullptr), 1);
}

// A close-up that counts the times it is told to refresh its part of the panel.
class CPanelRegion : public CBaseRegion {
 public:
  explicit CPanelRegion(const std::wstring& name) : CBaseRegion(nullptr) { SetName(name); }
  void ResetRegionPanel() override { ++mPanelResets; }
  int mPanelResets = 0;
};

// The open close-up refreshes its part of the panel when the story's tasks change, in the next frame that
// plays the scene; with no close-up open the level has nothing to refresh.
TEST_F(Episode, ATaskChangeRefreshesTheOpenRegionsPanelInTheNextFrame) {
  SetEpisode("<E End='1'><Actions>"
             "<Action Name='a_episod_start'><Open Type='Level' par1='Back_Lake.xml'/></Action></Actions>"
             "<Back Name='Back_Lake.xml'><Actions><Action Name='look'><Run Type='Region' par1='R.xml'/></Action>"
             "</Actions></Back></E>");
  gUser.mEpisodeState.mBackCounters[L"Back_Lake.xml"].mRegionEnd[L"R.xml"] = 1;
  CPanelRegion region(L"R.xml");
  gRegions = {&region};
  Bind({&lake});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->AddSimpleObject(L"find", L"lamp", L"", L"", 0);  // no close-up open yet
  Frames(1);
  ASSERT_EQ(lake.RunAction(L"look"), 1);
  Frames(1);
  ASSERT_EQ(lake.GetOpenRegion(), &region);
  const int atOpen = region.mPanelResets;  // the close-up's own start refreshes it
  Frames(2);
  EXPECT_EQ(region.mPanelResets, atOpen);  // nothing changed
  episod->AddSimpleObject(L"find", L"net", L"", L"", 0);
  EXPECT_EQ(region.mPanelResets, atOpen);
  Frames(1);
  EXPECT_EQ(region.mPanelResets, atOpen + 1);
  Frames(1);
  EXPECT_EQ(region.mPanelResets, atOpen + 1);  // once per change
  episod.reset();  // the episode's end reaches the open close-up, which is this test's own
  gRegions.clear();
}

TEST_F(Episode, TaskListsChangeInTheProfile) {
  SetEpisode(kTwoBacks);
  Bind({&lake});
  SFindPredmetInfo& net = MakeLogic().mFindPredmets[L"net"];
  for (int i = 0; i < 3; ++i) net.mKuski.push_back(std::make_unique<qivcore::CMesh>());
  ASSERT_EQ(episod->Init(), 1);

  episod->DeleteSimpleObject(L"find", L"lamp");
  EXPECT_TRUE(episod->IsSadanieDeleted(L"find", L"lamp"));
  EXPECT_FALSE(episod->IsSadanieVisible(L"find", L"lamp"));
  episod->AddSimpleObject(L"find", L"lamp", L"k_new", L"", 0);
  EXPECT_TRUE(episod->IsSadanieOpen(L"find", L"lamp"));

  scenetest::CLogWatch log;
  episod->AddComplexObject(L"find", L"net", L"", L"", 0);
  EXPECT_TRUE(episod->IsComplexKuskiLeft(L"find", L"net", 3));
  episod->AddComplexObject(L"find", L"missing", L"", L"", 0);
  EXPECT_TRUE(log.Has(L"No find complex predmet missing"));
  // A task added again whose item has left the catalogue loses its old entry, found pieces and all.
  EXPECT_TRUE(episod->TakePredmet(L"find", L"net", 1, nullptr));
  SFindPredmetInfo kept = std::move(logic->mFindPredmets[L"net"]);
  logic->mFindPredmets.erase(L"net");
  episod->AddComplexObject(L"find", L"net", L"", L"", 0);
  EXPECT_FALSE(episod->IsComplexVisible(L"find", L"net"));
  SSadanieComplexInfo* gone = nullptr;
  EXPECT_FALSE(gUser.mEpisodeState.FindComplexSadanie(L"find", L"net", gone));
  logic->mFindPredmets[L"net"] = std::move(kept);
  episod->AddComplexObject(L"find", L"net", L"", L"", 0);  // back in the catalogue: open afresh
  EXPECT_TRUE(episod->IsComplexKuskiLeft(L"find", L"net", 3));
  for (int piece : {1, 2, 3, 3}) EXPECT_TRUE(episod->TakePredmet(L"find", L"net", piece, nullptr));
  EXPECT_TRUE(episod->IsComplexDeleted(L"find", L"net"));
  EXPECT_FALSE(episod->IsComplexKuskiLeft(L"find", L"net", 0));  // a finished task has no pieces "left"

  // A "hog" piece counts only when the panel's current list takes it.
  SSadanieComplexInfo shed;
  shed.mName = L"shed";
  shed.mState = 1;
  SKusokInfo piece;
  piece.mNumber = 1;
  piece.mLeft = 1;
  shed.mKuski = {piece};
  gUser.mEpisodeState.PutComplexSadanie(L"hog", shed);
  panel.mHogTask = L"other";
  EXPECT_FALSE(episod->TakePredmet(L"hog", L"shed", 1, nullptr));
  EXPECT_EQ(gUser.mEpisodeState.GetKuskiLeft(L"hog", L"shed"), 1);
  panel.mHogTask = L"shed";
  EXPECT_TRUE(episod->TakePredmet(L"hog", L"shed", 1, nullptr));
  EXPECT_TRUE(episod->IsComplexDeleted(L"hog", L"shed"));
  EXPECT_EQ(panel.mCalls.back(), L"list shed");
}

// A level holding one complex task object with one piece, played: its record is shown and in play.
class CTaskLevel : public CTestLevel {
 public:
  CTaskLevel(const std::wstring& name, const std::wstring& group, const std::wstring& object) : CTestLevel(name) {
    AddModel(L"piece_1");
    SInfoComplexObject o;
    o.mName = object;
    o.mPieces = {{1, 0, -1}};
    mComplexGroups[group].push_back(o);
  }
  void Play(const std::wstring& group) {
    mComplexGroups[group][0].mRunPieces = mComplexGroups[group][0].mPieces;
    mObjects[0].mVisible = mObjects[0].mTriangleVisible = mObjects[0].mState = 1;
  }
  const SBackObject& Piece() const { return mObjects[0]; }
  size_t InPlay(const std::wstring& group) const { return mComplexGroups.at(group)[0].mRunPieces.size(); }
};

// "Open" of a complex task: a group that has no pieces of its own ("find", "push", "hog" have) keeps no
// entry in the list, and every back takes that object's pieces out of play; a task of the three that cannot
// get its pieces loses the entry it had.
TEST_F(Episode, OpeningAComplexTaskOutsideThePieceGroupsDropsItEverywhere) {
  SetEpisode(kTwoBacks);
  CTaskLevel level(L"Back_Lake.xml", L"lock", L"box");
  Bind({&level});
  ASSERT_EQ(episod->Init(), 1);
  episod->DeleteComplexObject(L"lock", L"box");
  ASSERT_TRUE(episod->IsComplexDeleted(L"lock", L"box"));
  level.Play(L"lock");
  episod->AddComplexObject(L"lock", L"box", L"k_box", L"", 0);
  EXPECT_FALSE(episod->IsComplexDeleted(L"lock", L"box"));
  EXPECT_FALSE(episod->IsComplexVisible(L"lock", L"box"));
  SSadanieComplexInfo* entry = nullptr;
  EXPECT_FALSE(gUser.mEpisodeState.FindComplexSadanie(L"lock", L"box", entry));
  EXPECT_EQ(level.InPlay(L"lock"), 0u);
  EXPECT_EQ(level.Piece().mState, 0);
  EXPECT_EQ(level.Piece().mVisible, 0);
  EXPECT_EQ(level.Piece().mTriangleVisible, 0);

  // A "push" or "hog" task no back holds a piece of: the log line, and the entry it had is gone.
  for (const wchar_t* group : {L"push", L"hog"}) {
    SCOPED_TRACE(qivcore::ToUtf8(group));
    SSadanieComplexInfo cart;
    cart.mName = L"cart";
    cart.mState = 1;
    SKusokInfo wheel;
    wheel.mNumber = 2;
    wheel.mLeft = 0;
    cart.mKuski = {wheel};
    gUser.mEpisodeState.PutComplexSadanie(group, cart);
    scenetest::CLogWatch log;
    episod->AddComplexObject(group, L"cart", L"", L"", 0);
    EXPECT_TRUE(log.Has(L"AddComplexObject. No find kuski sadanie " + std::wstring(group) + L" cart"));
    EXPECT_FALSE(gUser.mEpisodeState.FindComplexSadanie(group, L"cart", entry));
    EXPECT_FALSE(episod->IsComplexVisible(group, L"cart"));
  }
  episod.reset();
}

TEST_F(Episode, ItemsGoIntoTheInventoryWithTheirCatalogueCount) {
  SetEpisode(kTwoBacks);
  Bind({&lake});
  CLogic& logic = MakeLogic();
  logic.mPushPredmets[L"oar"].mCount = 2;
  logic.mReplacePredmets[L"long"] = {L"oar"};
  ASSERT_EQ(episod->Init(), 1);
  episod->OpenPredmetMenu(L"oar", L"from_scene");
  EXPECT_EQ(gUser.mPredmets.size(), 1u);
  EXPECT_EQ(gUser.mPredmets[0].mCount, 2);
  EXPECT_EQ(panel.mCalls.back(), L"add oar");
  episod->OpenPredmetMenu(L"unknown", L"predmet_menu");  // not in the catalogue, no back shown: nothing
  EXPECT_EQ(gUser.mPredmets.size(), 1u);
  EXPECT_TRUE(episod->IsReplacePredmet(L"oar"));
  EXPECT_FALSE(episod->IsReplacePredmet(L"long"));
}

TEST_F(Episode, ACutSceneAskedForDuringTheBacksUpdateStartsAfterTheFrame) {
  SetEpisode(kTwoBacks);
  Bind({&lake});
  gRoliki[L"Letter"] = new CBaseRolik(nullptr, L"Letter", L"missing.xml");  // the logic's to delete
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->PlayRolik(L"Letter", 0, 0);
  EXPECT_EQ(episod->GetMode(), EM_BACK);  // the back is not unloaded under its own update
  EXPECT_EQ(lake.mUnloads, 0);
  episod->Render();
  EXPECT_EQ(episod->GetMode(), EM_ROLIK);
  EXPECT_EQ(lake.mUnloads, 1);
  // Its file is missing: it ends at its first update and the back comes back.
  Frames(1);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);
  EXPECT_TRUE(gUser.mRolikName.empty());
  episod->PlayRolik(L"Nothing", 0, 0);
  EXPECT_EQ(episod->GetPendingMode(), EM_BACK_FADE_IN);
}

TEST_F(Episode, ACutSceneWithTheLeaveFlagPlaysAfterTheFadeAndOneFromEndEpisodEndsTheChapter) {
  SetEpisode("<E End='1'><Actions>"
             "<Action Name='a_episod_start'><Open Type='Level' par1='Back_Lake.xml'/></Action>"
             "<Action Name='done'><Run Type='End'/></Action>"
             "<Action Name='end_episod'><Run Type='Rolik' par1='Outro'/></Action>"
             "</Actions><Back Name='Back_Lake.xml'/></E>");
  Bind({&lake});
  gRoliki[L"Outro"] = new CBaseRolik(nullptr, L"Outro", L"missing.xml");
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->PlayRolik(L"Outro", 1, 0);
  EXPECT_EQ(episod->GetMode(), EM_LEAVE_FOR_ROLIK);
  Frames(9);
  EXPECT_EQ(episod->GetMode(), EM_LEAVE_FOR_ROLIK);  // the back darkens for half a second
  Frames(2);
  EXPECT_EQ(episod->GetMode(), EM_BACK_FADE_IN);  // the cut-scene (no file) has played and ended
  Frames(12);
  episod->RunAction(L"done");
  Frames(1);
  EXPECT_EQ(episod->GetMode(), EM_ROLIK);
  Frames(1);
  EXPECT_EQ(episod->GetMode(), EM_NONE);  // played once, then the chapter is over
  EXPECT_EQ(episod->Update(0.05f, nullptr), 1);
}

TEST_F(Episode, EscMenuAndGuideRequestsReturnToTheMode) {
  SetEpisode(kTwoBacks);
  Bind({&lake});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->OpenEscMenu();
  episod->Render();
  EXPECT_EQ(episod->Update(0.05f, nullptr), 2);
  episod->Render();
  EXPECT_EQ(episod->GetMode(), EM_BACK);
  episod->OpenGuide();
  episod->Render();
  EXPECT_EQ(episod->Update(0.05f, nullptr), 3);
}

TEST_F(Episode, SoundRecordsAndAmbientTracksKeepTheirLists) {
  episod->PlaySoundRecord(L"wind");
  episod->PlaySoundRecord(L"wind");
  EXPECT_EQ(episod->GetSoundRecords().size(), 1u);
  episod->IsGlobalAmbient(L"lake");
  episod->IsGlobalAmbient(L"lake");
  EXPECT_EQ(episod->GetGlobalAmbients().size(), 2u);
  episod->StartGlobalAmbient(L"lake");
  EXPECT_EQ(gUser.mAmbientIndex, 1);  // the last of a doubled name stays current
  EXPECT_FLOAT_EQ(gUser.mAmbientRestart, 150.0f);
  episod->SetGlobalAmbientVolume(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(gUser.mAmbientVolume, 0.5f);
  episod->StopGlobalAmbient(1.0f, true);
  EXPECT_EQ(gUser.mAmbientIndex, -1);
}

TEST_F(Episode, TheGlobalTrackBlendsFromTheVolumeReached) {
  episod->IsGlobalAmbient(L"lake");
  episod->StartGlobalAmbient(L"lake");
  episod->SetGlobalAmbientVolume(0.5f, 2.0f);
  episod->UpdateGlobalAmbient(1.0f);
  EXPECT_FLOAT_EQ(episod->GetGlobalAmbientBlend(), 0.75f);
  episod->SetGlobalAmbientVolume(0.0f, 1.0f);  // from 0.75, where the first blend had come
  episod->UpdateGlobalAmbient(0.5f);
  EXPECT_FLOAT_EQ(episod->GetGlobalAmbientBlend(), 0.375f);
  episod->SetGlobalAmbientVolume(0.8f, 0.0f);
  episod->UpdateGlobalAmbient(0.01f);
  EXPECT_FLOAT_EQ(episod->GetGlobalAmbientBlend(), 0.8f);
}

TEST_F(Episode, ASoundRecordFollowsTheBacksValue) {
  SetEpisode(kTwoBacks);
  Bind({&lake});
  ASSERT_EQ(episod->Init(), 1);
  ASSERT_EQ(episod->Start(), 1);
  Frames(12);
  episod->PlaySoundRecord(L"wind");
  lake.SetNamedFloat(L"wind", 1.0f);
  Frames(10);  // half a second
  EXPECT_NEAR(episod->GetSoundRecords()[0].mVolume, 0.5f, 0.01f);
  Frames(11);
  EXPECT_FLOAT_EQ(episod->GetSoundRecords()[0].mVolume, 1.0f);
  lake.SetNamedFloat(L"wind", 1.005f);  // too small a change to start a blend
  Frames(1);
  EXPECT_FLOAT_EQ(episod->GetSoundRecords()[0].mBlend, 1.0f);
  lake.RemoveNamedFloat(L"wind");
  Frames(1);  // no sound plays here, so the fade down starts from silence
  EXPECT_FLOAT_EQ(episod->GetSoundRecords()[0].mVolume, 0.0f);
  EXPECT_FLOAT_EQ(episod->GetSoundRecords()[0].mTo, 0.0f);
}

// ---- the hidden-object list ----

class HogList : public ::testing::Test {
 protected:
  void SetUp() override {
    gLogic = &logic;
    gHogListSize = 15;
  }
  void TearDown() override {
    gLogic = nullptr;
    gHogListSize = 15;
  }
  // A "hog" task of `texts` pieces, each with a display text of its own unless listed in `same`.
  void MakeTask(int pieces, const std::vector<int>& numbers = {}) {
    SSadanieComplexInfo task;
    task.mName = L"shed";
    task.mState = 1;
    std::vector<int> list = numbers;
    if (list.empty()) {
      for (int i = 1; i <= pieces; ++i) list.push_back(i);
    }
    for (int n : list) {
      SKusokInfo k;
      k.mNumber = n;
      k.mLeft = 1;
      task.mKuski.push_back(k);
      wchar_t key[32];
      swprintf(key, 32, L"HK_shed_%02d", n);
      logic.mHogPredmets[key].mText = L"item " + std::to_wstring(n);
    }
    gUser.mEpisodeState.PutComplexSadanie(L"hog", task);
  }
  SKusokInfo& Piece(int n) {
    SSadanieComplexInfo* task = nullptr;
    EXPECT_TRUE(gUser.mEpisodeState.FindComplexSadanie(L"hog", L"shed", task));
    for (SKusokInfo& k : task->mKuski) {
      if (k.mNumber == n) return k;
    }
    return task->mKuski[0];
  }
  std::vector<SHogListEntry> Build() {
    std::vector<SHogListEntry> list;
    episod.BuildHogList(list, L"shed");
    return list;
  }
  storytest::SStoryGlobals globals;
  CLogic logic;
  CBaseEpisod episod;
};

TEST_F(HogList, MoreTextsThanLinesParkTheRestUntilALineIsFree) {
  MakeTask(20);
  std::vector<SHogListEntry> list = Build();
  ASSERT_EQ(list.size(), 20u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(list[i].mSlot, i + 1);
  for (int i = 15; i < 20; ++i) {
    EXPECT_EQ(list[i].mSlot, 0);
    EXPECT_EQ(Piece(i + 1).mLeft, 0) << i;
  }
  EXPECT_EQ(Piece(3).mReserved, 3);
  Piece(3).mLeft = 0;  // line 3 found
  list = Build();
  EXPECT_EQ(list[15].mSlot, 3);
  EXPECT_FLOAT_EQ(list[15].mAppear, -1.0f);
  EXPECT_EQ(Piece(16).mLeft, 1);
  EXPECT_EQ(Piece(16).mReserved, 3);
  EXPECT_EQ(list[16].mSlot, 0);
  // The lines are kept in the pieces, so a rebuild (a resumed game) gives the same lines.
  list = Build();
  EXPECT_EQ(list[15].mSlot, 3);
  EXPECT_FLOAT_EQ(list[15].mAppear, 1.0f);
}

TEST_F(HogList, AStoredLineOutsideTheListOrHeldTwiceIsGivenUp) {
  MakeTask(4);
  Build();
  Piece(2).mReserved = 9;  // a damaged profile
  Piece(4).mReserved = 1;
  gHogListSize = 4;
  std::vector<SHogListEntry> list = Build();
  std::vector<int> slots;
  for (const SHogListEntry& e : list) slots.push_back(e.mSlot);
  // Pieces 2 and 4 lost their lines and wait; the free lines 2 and 4 go to them in turn.
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Piece(2).mReserved, 2);
  EXPECT_EQ(Piece(4).mReserved, 4);
}

TEST_F(HogList, SharedTextsMakeOneEntryAndAGapEndsTheList) {
  MakeTask(0, {1, 2, 4});
  logic.mHogPredmets[L"HK_shed_02"].mText = L"item 1";
  std::vector<SHogListEntry> list = Build();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].mActivePieces, (std::vector<int>{1, 2}));
}

// A close-up whose records are given by name.
class CTestRegion : public CBaseRegion {
 public:
  explicit CTestRegion(const std::wstring& name) : CBaseRegion(nullptr) { SetName(name); }
  void AddModel(const std::wstring& name) {
    SBackObject r;
    r.mNameModel = name;
    mModelIndex.emplace(name, static_cast<int>(mObjects.size()));
    mObjects.push_back(r);
  }
};

// An episode playing the back it is given.
class CPlayingEpisod : public CBaseEpisod {
 public:
  void Play(CBaseBack* back) { mBack = back; }
};

TEST_F(HogList, APieceWaitingForALineKeepsStillWhereverItLivesTheCloseUpsIncluded) {
  CTestLevel level(L"L.xml");
  CTestRegion region(L"R.xml");
  region.AddModel(L"HK_shed_16");
  level.AddModel(L"HK_shed_03");
  gRegions = {&region};
  gUser.mEpisodeState.mBackCounters[L"L.xml"].mRegionEnd[L"R.xml"] = 0;
  EXPECT_EQ(level.Init(&episod, nullptr), 1);
  CPlayingEpisod playing;
  playing.Play(&level);
  MakeTask(16);
  std::vector<SHogListEntry> first, second;
  playing.BuildHogList(first, L"shed");
  EXPECT_FALSE(region.IsObjectUpdate(L"HK_shed_16"));  // parked: stopped in the close-up
  EXPECT_TRUE(level.IsObjectUpdate(L"HK_shed_03"));
  Piece(3).mLeft = 0;  // line 3 found
  playing.BuildHogList(second, L"shed");
  EXPECT_TRUE(region.IsObjectUpdate(L"HK_shed_16"));  // it takes the line and moves again
  gRegions.clear();
}

TEST_F(HogList, FourLinesInTheSecondPanelMode) {
  MakeTask(6);
  gHogListSize = 4;
  std::vector<SHogListEntry> list = Build();
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const SHogListEntry& e) { return e.mSlot > 0; }), 4);
  EXPECT_EQ(Piece(5).mLeft, 0);
}

}  // namespace
