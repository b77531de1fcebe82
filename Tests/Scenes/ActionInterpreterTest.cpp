// The scene interpreter: which branch runs, how each condition answers, use counters, the call types, the
// recursion guard, delayed steps and their flush.
#include <gtest/gtest.h>

#include <functional>

#include "Interface/GamePanel.h"
#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/BaseEpisod.h"
#include "SceneTestBack.h"
#include "SceneEngine.h"
#include "qivcore/Rand.h"

using scenetest::CTestBack;

namespace {

// The mark goes into par1, which is how the tests recognise the step afterwards in mRan and
// RanNames. The extra text is pasted in as raw attributes: Step("late", "time='2'") gives a step
// that waits two seconds.
std::string Step(const std::string& mark, const std::string& extra = "") {
  return "<Close Type='Obj' par1='" + mark + "' " + extra + "/>";
}

// Gives each test a fresh start. gUser is global, so tasks and items left by one test would
// otherwise answer the conditions of the next, and the random seed is fixed because a delay with a
// time2 is drawn at random.
class ActionInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    gUser = SUserInfo();
    qivcore::SRand(7);
  }
};

// Branch i holds when object "oi" is visible, so the visible object picks the branch. The name a
// step runs under is the action's name plus "_if" and the branch number, but the number stops at
// 15: branch 17 runs its own step s17 under b_if15. With no object visible the default step runs
// under the plain name b.
TEST_F(ActionInterpreter, RunsTheFirstBranchThatHoldsUnderItsBranchName) {
  std::string xml = "<Actions><Action Name='b'>";
  for (int i = 1; i <= 17; ++i) {
    xml += "<if><Visible Type='Obj' par1='o" + std::to_string(i) + "'/><Actions>" + Step("s" + std::to_string(i)) +
           "</Actions></if>";
  }
  // The default step stands directly in the action, beside the branches, and runs when no branch
  // is taken.
  xml += Step("default") + "</Action></Actions>";
  struct SCase {
    int visible;
    const wchar_t* step;
    const wchar_t* under;
  } cases[] = {{1, L"s1", L"b_if1"}, {2, L"s2", L"b_if2"}, {15, L"s15", L"b_if15"}, {17, L"s17", L"b_if15"},
               {0, L"default", L"b"}};
  for (const SCase& c : cases) {
    CTestBack back;
    back.SetActions(xml);
    for (int i = 1; i <= 17; ++i) {
      const int r = back.AddRecord(L"o" + std::to_wstring(i));
      // Exactly one object is visible, or none for case 0, so a single step can be expected in
      // mRan.
      back.mObjects[r].mVisible = i == c.visible ? 1 : 0;
    }
    back.RunAction(L"b");
    ASSERT_EQ(back.mRan.size(), 1u) << c.visible;
    EXPECT_EQ(back.mRan[0].mPar1, c.step);
    EXPECT_EQ(back.mRan[0].mUnder, c.under);
  }
}

// A taken branch decides the result by its own Ret: without one it gives 0, and Ret='2' comes back
// from RunAction as 1. When the default steps run, the action's Ret counts instead, and a missing
// one gives 1 as long as the hook agrees. RefQual 1 holds here because an action without a Ref
// starts with a count of 1.
TEST_F(ActionInterpreter, ResultsComeFromTheTakenBranchOrTheActionAndTheHook) {
  CTestBack back;
  back.SetActions(
      "<Actions><Action Name='noRet'><if><RefQual par_i1='1'/><Actions>" + Step("x") + "</Actions></if></Action>"
      "<Action Name='ret2'><if Ret='2'><RefQual par_i1='1'/></if>" + Step("notRun") + "</Action>"
      "<Action Name='stop' Ret='0'>" + Step("d") + "</Action><Action Name='go'>" + Step("d") + "</Action></Actions>");
  EXPECT_EQ(back.RunAction(L"noRet"), 0);
  EXPECT_EQ(back.RunAction(L"ret2"), 1);
  EXPECT_EQ(back.RunAction(L"stop"), 0);  // default steps ran, the action's Ret stops the chain
  EXPECT_EQ(back.RunAction(L"go"), 1);
  back.mHookResult = 0;
  EXPECT_EQ(back.RunAction(L"go"), 0);  // the hook's 0 wins
  // The hook still answers 0 from the lines above. With its usual answer an unknown action gives
  // 1, as the query in CallTypesQueryProbeAndFlushDoWhatTheySay shows.
  EXPECT_EQ(back.RunAction(L"unknown"), 0);
  EXPECT_EQ(back.mHooks.back().mPar1, L"unknown");
  // The names come from noRet, stop and the two runs of go. The branch of ret2 has no steps, yet
  // taking it is enough to keep the default step notRun from running. The hook's 0 changes the
  // result of the second go but not its steps.
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"x", L"d", L"d", L"d"}));
}

// A panel whose cursor holds one item.
class CCursorPanel : public CGamePanel {
 public:
  std::wstring mItem;
  bool IsCursorEmpty() const override { return mItem.empty(); }
  bool IsCursorPredmet(const std::wstring& name) const override { return name == mItem; }
};

// Each row is put as the condition of a branch with Ret='1' inside an action with Ret='0', so
// RunAction gives 1 exactly when the condition holds. The rows are judged without a panel; the
// cursor is tried again with one at the end.
TEST_F(ActionInterpreter, EachConditionAnswersAsItsTableSays) {
  struct SCase {
    const char* condition;
    std::function<void(CTestBack&, CBaseEpisod&)> setup;
    bool holds;
  };
  // The object is looked up by name when the setup runs, so its record must already have been
  // added to the scene.
  auto visible = [](const wchar_t* name, int v) {
    return [=](CTestBack& b, CBaseEpisod&) { b.mObjects[b.GetObjectIndex(name)].mVisible = v; };
  };
  // Puts a task into gUser in the given state. In the rows below Open holds at state 1 and not at
  // 2, Visible holds at 1 or 2 and not at 3, and Delete holds at 3. The complex task has two
  // pieces with a single one left to find, so CountRestKus holds for 1 and fails for 2.
  auto task = [](int state, bool complex) {
    return [=](CTestBack&, CBaseEpisod&) {
      if (complex) {
        SSadanieComplexInfo info;
        info.mName = L"vase";
        info.mState = state;
        info.mKuski.resize(2);
        info.mKuski[0].mLeft = 1;
        gUser.mEpisodeState.PutComplexSadanie(L"hog", info);
      } else {
        gUser.mEpisodeState.SetSadanieState(L"find", L"key", state);
      }
    };
  };
  // Leaves the scene as AddRecord made it: the object is visible and updated, but its triangle is
  // not visible. The rows for Update, ObjTri and the door of scene "other" rest on these defaults.
  auto none = [](CTestBack&, CBaseEpisod&) {};
  // A missing object or scene makes Visible false and NoVisible true. A condition the interpreter
  // has no answer for, such as Wobble or Visible with BeginAction, holds, so a misspelt condition
  // name lets its branch be taken instead of blocking it.
  const SCase cases[] = {
      {"<Visible Type='Obj' par1='door'/>", visible(L"door", 1), true},
      {"<Visible Type='Obj' par1='door'/>", visible(L"door", 0), false},
      {"<NoVisible Type='Obj' par1='door'/>", visible(L"door", 0), true},
      {"<Visible Type='Obj' par1='T_door'/>", visible(L"door", 1), true},  // model, then click zone
      {"<Visible Type='Obj' par1='missing'/>", none, false},
      {"<NoVisible Type='Obj' par1='missing'/>", none, true},
      {"<Visible Type='ObjTri' par1='T_door'/>",
       [](CTestBack& b, CBaseEpisod&) { b.mObjects[0].mTriangleVisible = 1; }, true},
      {"<Visible Type='ObjTri' par1='T_door'/>", none, false},
      {"<Update Type='Obj' par1='door'/>", none, true},
      {"<NoUpdate Type='Obj' par1='door'/>", [](CTestBack& b, CBaseEpisod&) { b.mObjects[0].mUpdate = 0; }, true},
      {"<Visible Type='Obj' par1='door' par2='other'/>", none, true},  // the episode's scene "other"
      {"<Visible Type='Obj' par1='door' par2='nowhere'/>", none, false},
      {"<NoVisible Type='Obj' par1='door' par2='nowhere'/>", none, true},
      {"<Visible Type='Sadanie_simple' par1='find' par2='key'/>", task(2, false), true},
      {"<Visible Type='Sadanie_simple' par1='find' par2='key'/>", task(3, false), false},
      {"<Open Type='Sadanie_simple' par1='find' par2='key'/>", task(1, false), true},
      {"<NoOpen Type='Sadanie_simple' par1='find' par2='key'/>", task(2, false), true},
      {"<Delete Type='Sadanie_simple' par1='find' par2='key'/>", task(3, false), true},
      {"<NoDelete Type='Sadanie_simple' par1='find' par2='key'/>", task(3, false), false},
      {"<Visible Type='Sadanie_complex' par1='hog' par2='vase'/>", task(1, true), true},
      {"<Open Type='Sadanie_complex' par1='hog' par2='vase'/>", task(2, true), false},
      {"<CountRestKus Type='Sadanie_complex' par1='hog' par2='vase' par_i1='1'/>", task(1, true), true},
      {"<CountRestKus Type='Sadanie_complex' par1='hog' par2='vase' par_i1='2'/>", task(1, true), false},
      {"<Exist Type='Predmet' par1='rope'/>", [](CTestBack&, CBaseEpisod&) { gUser.SetPredmet(L"rope", 0); }, true},
      {"<Exist Type='Predmet' par1='rope'/>", none, false},
      {"<NoExist Type='Predmet' par1='rope'/>", none, true},
      {"<Cursor Type='Predmet' par1='Empty'/>", none, true},  // no panel: holds
      {"<Cursor Type='Predmet' par1='rope'/>", none, true},
      {"<RefQual par_i1='1'/>", none, true},
      {"<RefNoQual par_i1='1'/>", none, false},
      {"<Visible Type='BeginAction' par1='x'/>", none, true},
      {"<Wobble Type='Obj' par1='x'/>", none, true},
  };
  for (const SCase& c : cases) {
    // Without this reset the task states and the rope of earlier rows would still be there, and
    // the row that expects no rope would fail.
    gUser = SUserInfo();
    CTestBack back;
    CTestBack other(L"other");
    other.AddRecord(L"door");
    CBaseEpisod episod;
    episod.mBacks = {&back, &other};
    // Init ties the scene to the episode, through which par2 finds the scene "other" and the task
    // conditions get their answers.
    back.Init(&episod, nullptr);
    back.AddRecord(L"door", L"T_door");
    back.SetActions(std::string("<Actions><Action Name='c' Ret='0'><if Ret='1'>") + c.condition +
                    "</if></Action></Actions>");
    c.setup(back, episod);
    EXPECT_EQ(back.RunAction(L"c") == 1, c.holds) << c.condition;
  }
  // Without an episode the task and foreign-scene conditions are false, their "No" forms true.
  for (auto [condition, holds] : {std::pair{"<Visible Type='Sadanie_simple' par1='find' par2='key'/>", false},
                                  std::pair{"<NoOpen Type='Sadanie_simple' par1='find' par2='key'/>", true},
                                  std::pair{"<Visible Type='Obj' par1='door' par2='other'/>", false}}) {
    // This scene gets no Init call, so it has no episode to ask.
    CTestBack back;
    back.AddRecord(L"door");
    back.SetActions(std::string("<Actions><Action Name='c' Ret='0'><if Ret='1'>") + condition +
                    "</if></Action></Actions>");
    EXPECT_EQ(back.RunAction(L"c") == 1, holds) << condition;
  }
  // With a panel the cursor condition asks it.
  CCursorPanel panel;
  panel.mItem = L"rope";
  // The global now points at a local object, so it has to go back to null before the test ends.
  // The checks in between are EXPECT, which do not leave the test early on a failure.
  gGamePanel = &panel;
  CTestBack back;
  back.SetActions("<Actions><Action Name='e' Ret='0'><if Ret='1'><Cursor Type='Predmet' par1='empty'/></if></Action>"
                  "<Action Name='r' Ret='0'><if Ret='1'><Cursor Type='Predmet' par1='rope'/></if></Action></Actions>");
  EXPECT_EQ(back.RunAction(L"e"), 0);
  EXPECT_EQ(back.RunAction(L"r"), 1);
  gGamePanel = nullptr;
}

// The count goes 3, 2, 1 and stays at 1. RefQual compares with the count before the run, so the
// first run meets 3, the second meets 2, and the third and fourth meet 1, which no branch asks
// for, and fall to the default step. The two hook calls belong to those last two runs, where
// nothing is left to count down.
TEST_F(ActionInterpreter, UseCountersPickBranchesByCountThenFallBackToConditions) {
  CTestBack back;
  back.SetActions("<Actions><Action Name='r' Ref='3'><if><RefQual par_i1='3'/><Actions>" + Step("first") +
                  "</Actions></if><if><RefQual par_i1='2'/><Actions>" + Step("second") + "</Actions></if>" +
                  Step("default") + "</Action></Actions>");
  EXPECT_EQ(back.RunAction(L"r", AC_QUERY), 0);
  EXPECT_EQ(back.Action(L"r")->mRef, 3);  // a query never counts
  back.RunAction(L"r");
  back.RunAction(L"r");
  EXPECT_EQ(back.Action(L"r")->mRef, 1);
  back.RunAction(L"r");
  back.RunAction(L"r");
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"first", L"second", L"default", L"default"}));
  EXPECT_EQ(back.mRan[1].mUnder, L"r_if2");
  EXPECT_EQ(back.Action(L"r")->mRef, 1);
  EXPECT_EQ(back.mHooks.size(), 2u);  // counting runs never call the hook
}

// A query with a sample step answers whether the steps that would run now include one like it,
// whatever the Ret: b has Ret='1' and still gives 0 for d1. Without a sample the query gives the
// action's result. Neither kind of query runs or queues a step.
TEST_F(ActionInterpreter, CallTypesQueryProbeAndFlushDoWhatTheySay) {
  CTestBack back;
  back.SetActions("<Actions><Action Name='a'>" + Step("d1") + "<Run Type='Sound' par1='snd'/>" +
                  Step("late", "time='2'") + "</Action>"
                  "<Action Name='b'><if Ret='1'><RefQual par_i1='1'/><Actions>" + Step("in") + "</Actions></if>"
                  "</Action></Actions>");
  SActionStep probe;
  probe.mName = AN_CLOSE;
  probe.mType = AT_OBJ;
  probe.mPar1 = L"d1";
  // The mask limits the comparison to these three fields, so the sample's other fields need no
  // values.
  const int mask = SM_NAME | SM_TYPE | SM_PAR1;
  EXPECT_EQ(back.RunAction(L"a", AC_QUERY, &probe, mask), 1);
  EXPECT_EQ(back.RunAction(L"b", AC_QUERY, &probe, mask), 0);
  probe.mPar1 = L"in";
  EXPECT_EQ(back.RunAction(L"b", AC_QUERY, &probe, mask), 1);
  EXPECT_EQ(back.RunAction(L"unknown", AC_QUERY, &probe, mask), 0);
  EXPECT_EQ(back.RunAction(L"unknown", AC_QUERY), 1);  // the hook answers
  EXPECT_TRUE(back.mRan.empty());
  EXPECT_TRUE(back.mDelayedSteps.empty());

  // The queries above may already have reached the hook, so the probes are measured against the
  // count so far.
  const size_t hooks = back.mHooks.size();
  EXPECT_EQ(back.RunAction(L"unknown", AC_PROBE), 1);
  EXPECT_EQ(back.RunAction(L"a", AC_PROBE), 1);
  EXPECT_EQ(back.mHooks.size(), hooks);  // a probe calls no hook
  EXPECT_TRUE(back.mRan.empty());

  back.RunAction(L"a", AC_FLUSH);
  EXPECT_TRUE(back.mSounds.empty());       // sounds are skipped in a flush
  EXPECT_EQ(back.mDelayedSteps.size(), 1u);  // a delay still queues under a flush
  // The queued "late" is taken out by hand, so that the next check sees only what the second flush
  // does.
  back.mDelayedSteps.clear();
  back.RunAction(L"a", AC_FLUSH_AGAIN);
  EXPECT_TRUE(back.mDelayedSteps.empty());  // ...but not under a second flush
  // The first flush gives d1 and snd, the second d1, snd and late. A skipped sound still counts as
  // a step that ran; it just does not reach mSounds.
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"d1", L"snd", L"d1", L"snd", L"late"}));
  // A normal run of the same action does play the sound, so the silence above came from the call
  // type.
  back.RunAction(L"a");
  EXPECT_EQ(back.mSounds, std::vector<std::wstring>{L"snd"});
}

// The guard goes by the name a run is under, so a branch is refused as rb_if1 and not as rb. Only
// the inner call is refused: the outer run goes on to its next step, which is why inBranch runs
// once and both actions still return 1.
TEST_F(ActionInterpreter, RefusesRecursionWithTheMessageUnlessFlushing) {
  CTestBack back;
  back.SetActions("<Actions><Action Name='r'><Run Type='ActionE' par1='r'/></Action>"
                  "<Action Name='rb'><if Ret='1'><RefQual par_i1='1'/><Actions><Run Type='ActionE' par1='rb'/>" +
                  Step("inBranch") + "</Actions></if></Action></Actions>");
  scenetest::CLogWatch log;
  EXPECT_EQ(back.RunAction(L"r"), 1);
  EXPECT_EQ(log.Count(L"Recursive action. BackName = test ActionName = r"), 1);
  back.RunAction(L"r", AC_FLUSH);
  EXPECT_EQ(log.Count(L"Recursive action. BackName = test ActionName = r"), 1);  // silent in a flush
  EXPECT_EQ(back.RunAction(L"rb"), 1);
  EXPECT_EQ(log.Count(L"Recursive action. BackName = test ActionName = rb_if1"), 1);
  // The branch ran once; its second entry was refused but counted as taken.
  const std::vector<std::wstring> ran = back.RanNames();
  EXPECT_EQ(std::count(ran.begin(), ran.end(), L"inBranch"), 1);
}

// The wait is drawn between 1 and 3 seconds, and several seeds try different draws. Time moves in
// steps of 0.05, so a step may run up to one update late, and the small slack below 1 covers
// rounding in the sum. The limit of 5 seconds ends the loop if the step never runs, and the upper
// bound then fails.
TEST_F(ActionInterpreter, DelayedStepsRunBetweenTimeAndTime2OfSceneUpdates) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    qivcore::SRand(seed);
    CTestBack back;
    back.SetActions("<Actions><Action Name='a'>" + Step("late", "time='1' time2='3'") + "</Action></Actions>");
    back.RunAction(L"a");
    ASSERT_EQ(back.mDelayedSteps.size(), 1u);
    float elapsed = 0;
    while (back.mRan.empty() && elapsed < 5) {
      back.UpdateDelayedSteps(0.05f);
      elapsed += 0.05f;
    }
    EXPECT_GE(elapsed, 1.0f - 1e-3f) << seed;
    EXPECT_LE(elapsed, 3.0f + 0.05f) << seed;
  }
}

TEST_F(ActionInterpreter, OverdueStepsRunInOrderAndPassTheirLatenessOn) {
  CTestBack back;
  // The file order is b, a, chain, but after one second they are 0.5, 0.8 and 0.6 seconds late.
  // The expected order therefore follows lateness, not the file. The chained step is only 0.3
  // seconds late, so it comes after b.
  back.SetActions("<Actions><Action Name='a'>" + Step("b", "time='0.5'") + Step("a", "time='0.2'") +
                  "<Run Type='ActionE' par1='chain' time='0.4'/></Action>"
                  "<Action Name='chain'>" + Step("chained", "time='0.3'") + "</Action></Actions>");
  back.RunAction(L"a");
  back.UpdateDelayedSteps(1.0f);
  // Most overdue first. The chained step was queued 0.6 s late with 0.3 s to wait: it is overdue and runs in the same update.
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"a", L"chain", L"b", L"chained"}));
  EXPECT_TRUE(back.mDelayedSteps.empty());
}

// The queue is emptied in order of time, not of the file: snd at 1, soon at 2, then x at 3 and at
// 5. The step at 20000 seconds is dropped without running. The action x is not in the table, so
// its calls show up at the hook, the first as AC_FLUSH and the second as AC_FLUSH_AGAIN.
TEST_F(ActionInterpreter, FlushRunsQueuedStepsAtOnceAndDropsTheFarOnes) {
  CTestBack back;
  back.SetActions("<Actions><Action Name='a'><Run Type='ActionE' par1='x' time='3'/><Run Type='ActionE' par1='x' "
                  "time='5'/><Run Type='Sound' par1='snd' time='1'/>" +
                  Step("never", "time='20000'") + Step("soon", "time='2'") + "</Action></Actions>");
  back.RunAction(L"a");
  ASSERT_EQ(back.mDelayedSteps.size(), 5u);
  // Running "a" itself called the hook, and that call must not be counted with those of the flush.
  back.mHooks.clear();
  back.FlushDelayedSteps();
  EXPECT_TRUE(back.mDelayedSteps.empty());
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"snd", L"soon", L"x", L"x"}));
  EXPECT_TRUE(back.mSounds.empty());
  ASSERT_EQ(back.mHooks.size(), 2u);
  EXPECT_EQ(back.mHooks[0].mCall, AC_FLUSH);
  EXPECT_EQ(back.mHooks[1].mCall, AC_FLUSH_AGAIN);
}

TEST_F(ActionInterpreter, AStepThatEmptiesItsOwnQueueLeavesTheRestConsistent) {
  CTestBack back;
  back.SetActions("<Actions><Action Name='a'><Run Type='ActionE' par1='reset' time='0.1'/>" +
                  Step("other", "time='0.1'") + Step("later", "time='4'") + "</Action></Actions>");
  // The name check is needed because the run of "a" reaches the hook too, and ending the modes
  // there would flush the queue before the update.
  back.mOnHook = [&back](const std::wstring& name) {
    if (name == L"reset") back.FinishModes();  // a concrete scene ending its modes from its hook
  };
  back.RunAction(L"a");
  // Both due steps have left the queue before the first one runs, so the flush inside the hook
  // finds only "later". That is why "later" comes before "other" in the list, and why "other" does
  // not run twice.
  back.UpdateDelayedSteps(0.5f);
  // "other" was due with "reset": it runs once (from the due list); "later" ran in the flush.
  EXPECT_EQ(back.RanNames(), (std::vector<std::wstring>{L"reset", L"later", L"other"}));
  EXPECT_TRUE(back.mDelayedSteps.empty());
}

// The level has no actions of its own here, so what HasAction and RunAction answer comes from the
// region. The object r_obj does not exist either, and the results still follow the actions' Ret.
// Naming a region the level does not have gives 0.
TEST_F(ActionInterpreter, ALevelPassesActionsDownToItsRegions) {
  gUser = SUserInfo();
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::ParseDocument(
      doc, "<B><Actions><Action Name='only_region'><Visible Type='Obj' par1='r_obj' par_i1='0'/></Action>"
           "<Action Name='stop' Ret='0'><Visible Type='Obj' par1='r_obj' par_i1='1'/></Action></Actions></B>"));
  // The region's actions live in gUser under the names of the level and the region, so these keys
  // must match the names set below.
  auto& region = gUser.mEpisodeState.mActions.mBacks[L"level"].mRegions[L"reg"];
  LoadSadanieActions(doc.RootElement(), region, L"t", true);
  CBaseLevel level(nullptr);
  level.SetName(L"level");
  CBaseRegion reg(nullptr);
  reg.SetName(L"reg");
  level.AddRegion(L"reg", &reg);
  reg.Init(nullptr, &level);
  EXPECT_TRUE(level.HasAction(L"only_region"));
  EXPECT_EQ(level.RunAction(L"only_region"), 1);
  EXPECT_EQ(level.RunAction(L"stop"), 0);  // a region's 0 ends the level's run
  EXPECT_EQ(level.RunRegionAction(L"nowhere", L"only_region"), 0);
}

}  // namespace
