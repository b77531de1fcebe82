// Script steps carried out on a scene: the three addressing forms (the mask steps' too), the profile's diary
// and map lists, the panel, named floats, the top layer, typed lookups and sounds under a flush.
#include <gtest/gtest.h>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "Logic/BaseEpisod.h"
#include "SceneTestBack.h"
#include "SceneEngine.h"

using scenetest::CTestBack;

namespace {

// A panel that does nothing but note its calls: each override appends one word and its main
// argument to mCalls. A comparison with the whole vector therefore checks which calls came, how
// often and in what order.
class CPanelLog : public CGamePanel {
 public:
  std::vector<std::wstring> mCalls;
  void DropCursorPredmet(int how) override { mCalls.push_back(L"drop " + std::to_wstring(how)); }
  void TakePredmet(const std::wstring& name, qivgame::CBaseGeometryObject*) override {
    mCalls.push_back(L"take " + name);
  }
  void SetCursor(const std::wstring& shape, qivgame::CBaseGeometryObject*, qivgame::CBaseGeometryObject*) override {
    mCalls.push_back(L"cursor " + shape);
  }
  // The second argument is left out of the log, so a test can't tell calls apart by it.
  void SetBackType(const std::wstring& type, const std::wstring&) override { mCalls.push_back(L"type " + type); }
  void StartDnevnikAnim(int sound) override { mCalls.push_back(L"diary " + std::to_wstring(sound)); }
  void RemovePredmet(const std::wstring& name) override { mCalls.push_back(L"remove " + name); }
};

// An episode of two scenes. Both have "door" as record 0, so a step that lands in the wrong scene
// shows up; "lamp" is record 1 of `back` alone.
class BackSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    // The profile is global: without a fresh one, flags saved by one test would be seen by the
    // next.
    gUser = SUserInfo();
    gGamePanel = &panel;
    other.AddRecord(L"door");
    back.AddRecord(L"door", L"T_door");
    back.AddRecord(L"lamp");
    episod.mBacks = {&back, &other};
    // Only `back` is given the episode, and it is through the episode that a step finds a scene by
    // name.
    back.Init(&episod, nullptr);
  }
  // The global would otherwise keep pointing at this fixture's panel after the fixture is
  // destroyed.
  void TearDown() override { gGamePanel = nullptr; }
  // Makes the steps the scene's action "go" and runs it at once. `call` is AC_RUN for normal play
  // or AC_FLUSH for a flush.
  void Run(const std::string& steps, int call = AC_RUN) {
    back.SetActions("<Actions><Action Name='go'>" + steps + "</Action></Actions>");
    back.RunAction(L"go", call);
  }
  CPanelLog panel;
  CTestBack back;
  CTestBack other{L"Back_2"};
  // Declared after the scenes and so destroyed before them: its mBacks never points at scenes
  // already gone.
  CBaseEpisod episod;
};

TEST_F(BackSteps, VisibilityStepsAddressThisSceneOrAnotherSceneOfTheEpisode) {
  Run("<Visible Type='Obj' par1='door' par_i1='0' par3='back_2'/>");  // scene names found in any case
  EXPECT_EQ(other.GetObjects()[0].mVisible, 0);
  EXPECT_EQ(back.GetObjects()[0].mVisible, 1);
  // Starts at 1, so the 0 expected below can only come from the profile.
  int v = 1;
  EXPECT_TRUE(gUser.GetBackVisible(L"Back_2", L"door", L"", v));  // saved there, not here
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(gUser.HasBackSaveInfo(L"test"));
  // Obj finds a record by its own name, ObjTri by its zone's name; "door" and "T_door" are the
  // same record 0.
  Run("<Visible Type='Obj' par1='door' par_i1='0'/><Visible Type='ObjTri' par1='T_door' par_i1='1'/>"
      "<Update Type='Obj' par1='lamp' par_i1='0'/>");
  EXPECT_EQ(back.GetObjects()[0].mVisible, 0);
  EXPECT_EQ(back.GetObjects()[0].mTriangleVisible, 1);
  EXPECT_FALSE(back.IsObjectUpdate(L"lamp"));
  EXPECT_TRUE(gUser.GetBackUpdate(L"test", L"lamp", L"", v));
  EXPECT_EQ(v, 0);

  // Never given an episode, so there is nowhere to look up par3. The step must not fall back on
  // the scene's own "door", which stays at 1.
  CTestBack alone;
  alone.AddRecord(L"door");
  alone.SetActions("<Actions><Action Name='go'><Visible Type='Obj' par1='door' par_i1='0' par3='Back_2'/>"
                   "</Action></Actions>");
  alone.RunAction(L"go");  // without an episode nothing happens
  EXPECT_EQ(other.GetObjects()[0].mVisible, 0);
  EXPECT_EQ(alone.GetObjects()[0].mVisible, 1);
}

TEST_F(BackSteps, MaskStepsAddressThisSceneOrAnotherSceneOfTheEpisode) {
  for (CTestBack* b : {&back, &other}) {
    b->AddRecord(L"S_key1", L"T_key1");
    b->AddRecord(L"S_key2", L"T_key2");
  }
  // The flags of both keys in order: of their zones, or of the objects themselves.
  const auto state = [](CTestBack& b, bool zones) {
    std::vector<int> v;
    for (const wchar_t* name : {L"S_key1", L"S_key2"}) {
      const SBackObject& r = b.GetObjects()[static_cast<size_t>(b.GetObjectIndex(name))];
      v.push_back(zones ? r.mTriangleVisible : r.mVisible);
    }
    return v;
  };
  // Visibility names the other scene in par3 (its appear effect stands in par2); the zones name it in par2.
  Run("<VisibleMask Type='Obj' par1='S_key' par_i1='0' par3='Back_2' par_i3='1' par_i4='2'/>"
      "<VisibleMask Type='ObjTri' par1='T_key' par_i1='1' par2='Back_2' par_i2='1' par_i3='2'/>");
  // The mask is completed with each number of the range: 1 to 2 gives S_key1 and S_key2. The range
  // stands in par_i3 and par_i4 for objects, but in par_i2 and par_i3 for zones.
  EXPECT_EQ(state(other, false), (std::vector<int>{0, 0}));
  EXPECT_EQ(state(other, true), (std::vector<int>{1, 1}));
  EXPECT_EQ(state(back, false), (std::vector<int>{1, 1}));
  EXPECT_EQ(state(back, true), (std::vector<int>{0, 0}));
  Run("<VisibleMask Type='Obj' par1='S_key' par_i1='0' par_i3='2' par_i4='2'/>"
      "<VisibleMask Type='ObjTri' par1='T_key' par_i1='1' par_i2='0' par_i3='1'/>");
  // The range 2 to 2 hides S_key2 alone.
  EXPECT_EQ(state(back, false), (std::vector<int>{1, 0}));
  // The range 0 to 1 reaches T_key1; there is no T_key0, and that number is passed over.
  EXPECT_EQ(state(back, true), (std::vector<int>{1, 0}));
}

TEST_F(BackSteps, DiaryPagesAndMapLevelsAreKeptInTheProfile) {
  Run("<Open Type='Page' par1='p1'/><Open Type='Page' par1='p1'/><Open Type='Page' par1='p2' par_i1='1'/>"
      "<Open Type='MapLevel' par1='m1'/><Open Type='MapLevel' par1='m1'/><Open Type='MapLevel' par1='m2'/>"
      "<Delete Type='MapLevel' par1='m1'/>");
  // The repeated p1 adds no second page.
  EXPECT_EQ(gUser.mPages, (std::vector<std::wstring>{L"p1", L"p2"}));
  EXPECT_EQ(gUser.mPage, 2);
  // Two calls for three steps, as the repeated page doesn't animate the diary. The argument is the
  // reverse of par_i1: p1 without it gives 1, p2 with 1 gives 0.
  EXPECT_EQ(panel.mCalls, (std::vector<std::wstring>{L"diary 1", L"diary 0"}));
  EXPECT_EQ(gUser.mMapLevels, std::vector<std::wstring>{L"m2"});
  // Here "clear" is a command that empties the list, not the name of a page.
  Run("<Open Type='Page' par1='clear'/>");
  EXPECT_TRUE(gUser.mPages.empty());
  EXPECT_EQ(gUser.mPage, 2);  // the count stays
}

TEST_F(BackSteps, CursorAndPanelStepsReachThePanel) {
  Run("<Cursor Type='Predmet' par1='CLEAR' par_i1='1'/><Cursor Type='Predmet' par1='other'/>"
      "<Cursor Type='SetType' par1='glaz'/><Cursor Type='SetPredmet' par1='rope'/>"
      "<Cursor Type='SetPredmet' par_i1='2'/><Visible Type='GamePanel' par1='hog'/><Delete Type='Predmet' par1='x'/>");
  // Six calls from seven steps: Predmet with "other" makes none. SetPredmet takes the named item,
  // or without a name drops the held one, passing par_i1 on.
  EXPECT_EQ(panel.mCalls, (std::vector<std::wstring>{L"drop 1", L"cursor glaz", L"take rope", L"drop 2", L"type hog",
                                                     L"remove x"}));
  gUser.mSkipTimer = 5;
  Run("<Stop Type='MiniGame'/>");
  EXPECT_FLOAT_EQ(gUser.mSkipTimer, 0);
  gNextGameState = GS_GAME;
  Run("<Start Type='BackMainMenu'/>");
  EXPECT_EQ(gNextGameState, GS_MAIN_MENU);
}

TEST_F(BackSteps, NamedFloatsSetHereOrInTheNamedScene) {
  Run("<Run Type='GlobalAmbientSound' par1='wind' par_f1='0.3'/>"
      "<Run Type='GlobalAmbientSound' par1='wind' par_f1='0.4' par2='Back_2'/>");
  // The same name holds a separate value in each scene.
  EXPECT_FLOAT_EQ(back.GetNamedFloat(L"wind"), 0.3f);
  EXPECT_FLOAT_EQ(other.GetNamedFloat(L"wind"), 0.4f);
  Run("<Stop Type='GlobalAmbientSound' par1='wind'/>");
  // A stopped name reads as -1, and only in the scene that ran the step.
  EXPECT_FLOAT_EQ(back.GetNamedFloat(L"wind"), -1);
  EXPECT_FLOAT_EQ(other.GetNamedFloat(L"wind"), 0.4f);
}

TEST_F(BackSteps, TopRenderMovesToTheTopWhateverTheValueAndARestoreReadsTheValue) {
  Run("<TopRender Type='Obj' par1='door' par_i1='0'/>");
  EXPECT_EQ(back.GetObjects()[0].mLayer, 2);
  // Puts the layer back by hand, so that what follows shows the restore's work alone.
  back.mObjects[0].mLayer = 0;
  back.RestoreObjects();
  EXPECT_EQ(back.GetObjects()[0].mLayer, 0);  // a stored 0 leaves the layer
  Run("<TopRender Type='Obj' par1='door' par_i1='1'/>");
  back.mObjects[0].mLayer = 0;
  back.RestoreObjects();
  EXPECT_EQ(back.GetObjects()[0].mLayer, 2);
}

TEST_F(BackSteps, TypedStepsOnAnObjectOfAnotherKindLogTheCast) {
  // Gives "lamp" a static model, the wrong kind for the Morf and ParticleEffect steps below;
  // "door" stays without an object.
  back.AttachModel(1);
  scenetest::CLogWatch log;
  Run("<Stop Type='Morf' par1='lamp'/><Run Type='ParticleEffect' par1='lamp'/><Run Type='FrameAnim' par1='nothing'/>");
  // One line for each of the two steps on "lamp"; the third names no record and adds nothing to
  // this count.
  EXPECT_EQ(log.Count(L"Invalid dynamic cast.!!! BackName = test ObjectName = lamp"), 2);
  EXPECT_EQ(back.GetMorfEffectOn(), 0);
  Run("<Add Type='TruncateAlpha' par1='door' par2='lamp'/>");  // a static model is the right kind here
  // The count runs on from the start of the watch, so an unchanged 2 means no new failure.
  EXPECT_EQ(log.Count(L"Invalid dynamic cast.!!! BackName = test ObjectName = lamp"), 2);
  EXPECT_NE(back.GetStaticObject(L"lamp"), nullptr);
  EXPECT_EQ(back.GetStaticObject(L"door"), nullptr);  // a record without an object
  // The message says that the model "door" is not a CStaticObject3D or was not found, and that
  // GetPointObject is the method for animated objects.
  EXPECT_EQ(log.Count(L"Модель door не является CStaticObject3D или не найдена. Для получения указателя на "
                      L"анимационный объект используйте метод GetPointObject."),
            1);
}

TEST_F(BackSteps, SoundStepsAreSkippedInAFlushWhileOtherStepsRun) {
  Run("<Run Type='Sound' par1='bell' par_i1='50'/><Visible Type='Obj' par1='door' par_i1='0'/>", AC_FLUSH);
  EXPECT_TRUE(back.mSounds.empty());
  EXPECT_EQ(back.GetObjects()[0].mVisible, 0);
  // The same sound step in a normal run does play, so it was the flush that silenced it above.
  Run("<Run Type='Sound' par1='bell' par_i1='50'/>");
  EXPECT_EQ(back.mSounds, std::vector<std::wstring>{L"bell"});
}

TEST_F(BackSteps, CountersOfTheSceneAndOfOtherScenes) {
  SBackCounterInfo counters;
  counters.mEnd = 2;
  counters.mBeg = 1;
  counters.mRegionEnd[L"r1"] = 3;
  gUser.mEpisodeState.mBackCounters[L"test"] = counters;
  gUser.mEpisodeState.mBackCounters[L"Back_2"] = counters;
  Run("<Run Type='End'/><Run Type='End' par2='r1'/><Run Type='End' par1='Back_2'/><Run Type='Beg'/>");
  const auto& c = gUser.mEpisodeState.mBackCounters;
  // Each step takes one off a single counter: End without names lowers this scene's mEnd from 2 to
  // 1, and the step with par2 lowers only r1, from 3 to 2.
  EXPECT_EQ(c.at(L"test").mEnd, 1);
  EXPECT_EQ(c.at(L"test").mRegionEnd.at(L"r1"), 2);
  // Named in par1, the other scene goes from 2 to 1 in its own copy of the counters.
  EXPECT_EQ(c.at(L"Back_2").mEnd, 1);
  EXPECT_EQ(c.at(L"test").mBeg, 0);
}

}  // namespace
