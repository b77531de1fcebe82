// The one action interpreter over a fake owner: what it asks of its host (the table, the branches, the hook,
// the steps, the object, task and item queries), the rules that tell a scene from a level and the episode (the
// listeners, the hook on a probe, a counting action's answer), the recursion guard and the delayed steps.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <set>

#include "Logic/ActionInterpreter.h"
#include "Logic/ActionLoader.h"
#include "Logic/ActionVocabulary.h"
#include "qivxml/Xml.h"

namespace {

// A step "Visible" "Obj" records its par1 and the name it ran under; "Run" "Action" runs par1 again.
class CFakeHost final : public IActionHost {
 public:
  struct SRan {
    std::wstring mName, mUnder;
    int mCall = 0;
  };
  explicit CFakeHost(const std::string& xml) {
    TiXmlDocument doc;
    EXPECT_TRUE(qivxml::ParseDocument(doc, "<E>" + xml + "</E>"));
    LoadSadanieActions(doc.RootElement(), mTable, L"fake.xml", true);
  }
  bool FindAction(const std::wstring& name, SAction*& out) override {
    auto it = mTable.find(name);
    out = it == mTable.end() ? nullptr : &it->second;
    return out != nullptr;
  }
  int OnAction(const std::wstring& name, int call) override {
    mHooks.push_back({name, mActions.Running().empty() ? L"" : mActions.Running().back(), call});
    return mHookAnswer;
  }
  int ExecuteStep(SActionStep& step, int call, int randomize) override {
    if (call == AC_QUERY) return 1;
    if (randomize) step.mDelay = step.mTime;
    if ((call == AC_RUN || call == AC_FLUSH) && step.mDelay > 0) {
      mActions.DelayedSteps().Queue(step);
      return 1;
    }
    if (step.mName == AN_RUN && step.mType == AT_ACTION) return mActions.Run(step.mPar1, call, nullptr, -1);
    mRan.push_back({step.mPar1, mActions.Running().empty() ? L"" : mActions.Running().back(), call});
    return 1;
  }
  void LogRecursion(const std::wstring& name) const override { mRecursions.push_back(name); }
  bool QueryObject(EObjectQuery what, const SActionCondition& c) override {
    mObjectQueries.push_back(c.mPar2 + L"/" + c.mPar3 + L"/" + c.mPar1);
    return mTrue.count(std::to_wstring(static_cast<int>(what)) + L":" + c.mPar1) > 0;
  }
  bool QueryTask(ETaskQuery what, bool complex, const std::wstring& group, const std::wstring& name) override {
    return mTrue.count(std::wstring(complex ? L"c" : L"s") + std::to_wstring(static_cast<int>(what)) + L":" +
                       group + L"." + name) > 0;
  }
  bool QueryPiecesLeft(const std::wstring& group, const std::wstring& name, int count) override {
    return mTrue.count(L"left" + std::to_wstring(count) + L":" + group + L"." + name) > 0;
  }
  bool QueryItem(EItemQuery what, const std::wstring& item) override {
    return mTrue.count(L"item" + std::to_wstring(static_cast<int>(what)) + L":" + item) > 0;
  }

  std::vector<std::wstring> RanNames() const {
    std::vector<std::wstring> out;
    for (const SRan& r : mRan) out.push_back(r.mName);
    return out;
  }

  TActionTable mTable;
  CActionInterpreter mActions{*this};
  std::vector<SRan> mRan, mHooks;
  mutable std::vector<std::wstring> mRecursions;
  std::vector<std::wstring> mObjectQueries;
  std::set<std::wstring> mTrue;  // the queries that answer true
  int mHookAnswer = 1;
};

// Listeners that answer in turn from a list, and note the calls they heard.
class CFakeListeners final : public IActionListeners {
 public:
  int Pass(const std::wstring& name, int call, const SActionStep* step, int /*mask*/) override {
    mHeard.push_back(name);
    for (int answer : mAnswers) {
      if (answer == 0) return 0;
      if (call == AC_QUERY && step) return 1;
    }
    return -1;
  }
  std::vector<int> mAnswers;
  std::vector<std::wstring> mHeard;
};

std::string Step(const std::string& name, const std::string& extra = "") {
  return "<Visible Type='Obj' par1='" + name + "' " + extra + "/>";
}

const std::string kCounting = "<Actions><Action Name='r' Ref='3'><if Ret='1'><RefQual par_i1='3'/><Actions>" +
                              Step("first") + "</Actions></if><if><RefQual par_i1='2'/><Actions>" +
                              Step("second") + "</Actions></if>" + Step("default") + "</Action></Actions>";

TEST(ActionInterpreterHost, ACountingActionAnswersByItsOwnersRuleAndFallsBackToItsDefaultSteps) {
  // A scene's counting run answers 0, the episode's table-only run 1; both count down the same way.
  CFakeHost scene(kCounting), episode(kCounting);
  SActionStep first;
  first.mName = AN_VISIBLE;
  first.mType = AT_OBJ;
  first.mPar1 = L"first";
  EXPECT_EQ(scene.mActions.Run(L"r", AC_QUERY, &first, -1), 1);  // the first branch holds that step
  EXPECT_EQ(scene.mTable.at(L"r").mRef, 3);                        // a query never counts
  EXPECT_EQ(scene.mActions.Run(L"r", AC_RUN, nullptr, -1), 0);
  EXPECT_EQ(episode.mActions.RunOwn(L"r", AC_RUN, nullptr, -1), 1);
  EXPECT_EQ(scene.mActions.Run(L"r", AC_RUN, nullptr, -1), 0);
  EXPECT_EQ(episode.mActions.RunOwn(L"r", AC_RUN, nullptr, -1), 1);
  for (CFakeHost* host : {&scene, &episode}) {
    EXPECT_EQ(host->mTable.at(L"r").mRef, 1);
    // Counted down, the branches are asked as conditions (RefQual against 1): none holds.
    EXPECT_EQ(host->mActions.Run(L"r", AC_RUN, nullptr, -1), 1);
    EXPECT_EQ(host->RanNames(), (std::vector<std::wstring>{L"first", L"second", L"default"}));
    EXPECT_EQ(host->mRan[1].mUnder, L"r_if2");
    EXPECT_EQ(host->mHooks.size(), 1u);  // counting runs never reach the hook
  }
}

TEST(ActionInterpreterHost, ListenersHearTheCallFirstAndMakeTheHookHearEveryCallType) {
  CFakeHost host("<Actions><Action Name='a'>" + Step("mine") + "</Action></Actions>");
  CFakeListeners listeners;
  listeners.mAnswers = {1, 0};
  EXPECT_EQ(host.mActions.Run(L"a", AC_RUN, nullptr, -1, &listeners), 0);  // the second answers 0
  EXPECT_TRUE(host.mRan.empty());
  listeners.mAnswers = {1};
  SActionStep probe;
  EXPECT_EQ(host.mActions.Run(L"a", AC_QUERY, &probe, -1, &listeners), 1);  // a listener answered the query
  EXPECT_EQ(host.mActions.Run(L"a", AC_PROBE, nullptr, -1, &listeners), 1);
  EXPECT_EQ(host.mActions.Run(L"unknown", AC_PROBE, nullptr, -1, &listeners), 1);
  EXPECT_EQ(host.mActions.Run(L"unknown", AC_QUERY, &probe, -1, &listeners), 1);
  // With listeners the hook hears the probes; without, an unknown name answers a probe 1 and a query with a
  // step 0 by itself.
  ASSERT_EQ(host.mHooks.size(), 2u);
  EXPECT_EQ(host.mHooks[0].mCall, AC_PROBE);
  EXPECT_EQ(host.mHooks[0].mUnder, L"a");  // the hook runs under the action's name
  EXPECT_EQ(host.mHooks[1].mName, L"unknown");
  host.mHooks.clear();
  EXPECT_EQ(host.mActions.Run(L"a", AC_PROBE, nullptr, -1), 1);
  EXPECT_EQ(host.mActions.Run(L"unknown", AC_PROBE, nullptr, -1), 1);
  EXPECT_EQ(host.mActions.Run(L"unknown", AC_QUERY, &probe, -1), 0);
  EXPECT_TRUE(host.mHooks.empty());
  EXPECT_EQ(listeners.mHeard.size(), 5u);
}

TEST(ActionInterpreterHost, TheAnswerComesFromTheTakenBranchTheActionsRetAndTheHook) {
  CFakeHost host(
      "<Actions><Action Name='plain0' Ret='0'>" + Step("d") + "</Action>"
      "<Action Name='b0'><if><Exist Type='Predmet' par1='nothing_held'/></if>"
      "<if><NoExist Type='Predmet' par1='nothing_held'/><Actions>" + Step("b") + "</Actions></if>" + Step("d") +
      "</Action><Action Name='b2'><if Ret='2'><Visible Type='BeginAction'/></if></Action></Actions>");
  struct SCase {
    const wchar_t* mName;
    int mHook, mAnswer;
  } cases[] = {{L"plain0", 1, 0}, {L"b0", 1, 0}, {L"b2", 1, 1}, {L"hooked", 0, 0}, {L"hooked", 7, 7}};
  for (const SCase& c : cases) {
    host.mHookAnswer = c.mHook;
    EXPECT_EQ(host.mActions.Run(c.mName, AC_RUN, nullptr, -1), c.mAnswer) << c.mName << " hook " << c.mHook;
  }
  // The second branch of b0 ran (a NoExist of an item not held holds), its default steps did not.
  EXPECT_EQ(host.RanNames(), (std::vector<std::wstring>{L"d", L"b"}));
  EXPECT_EQ(host.mRan[1].mUnder, L"b0_if2");
}

TEST(ActionInterpreterHost, ConditionsAskTheHostAndTheNoFormsNegateItsAnswer) {
  CFakeHost host("");
  host.mTrue = {L"0:zone", L"1:lamp", L"2:wheel", L"s1:g.key", L"c2:g.vase", L"left2:g.vase", L"item1:rope"};
  SAction action;
  action.mRef = 4;
  struct SCase {
    EActionIf mName;
    EActionIfType mType;
    const wchar_t *mPar1, *mPar2;
    int mParI1;
    bool mHolds;
  } cases[] = {
      {AI_VISIBLE, AIT_OBJ_TRI, L"zone", L"Back_X", 0, true},
      {AI_NO_VISIBLE, AIT_OBJ_TRI, L"zone", L"", 0, false},
      {AI_VISIBLE, AIT_OBJ, L"lamp", L"", 0, true},
      {AI_NO_VISIBLE, AIT_OBJ, L"gone", L"", 0, true},  // a false answer, negated
      {AI_UPDATE, AIT_OBJ, L"wheel", L"", 0, true},
      {AI_NO_UPDATE, AIT_OBJ, L"wheel", L"", 0, false},
      {AI_OPEN, AIT_SADANIE_SIMPLE, L"g", L"key", 0, true},
      {AI_NO_OPEN, AIT_SADANIE_COMPLEX, L"g", L"key", 0, true},
      {AI_DELETE, AIT_SADANIE_COMPLEX, L"g", L"vase", 0, true},
      {AI_VISIBLE, AIT_SADANIE_SIMPLE, L"g", L"vase", 0, false},
      {AI_COUNT_REST_KUS, AIT_SADANIE_COMPLEX, L"g", L"vase", 2, true},
      {AI_COUNT_REST_KUS, AIT_SADANIE_COMPLEX, L"g", L"vase", 3, false},
      {AI_CURSOR, AIT_PREDMET, L"rope", L"", 0, true},
      {AI_CURSOR, AIT_PREDMET, L"oar", L"", 0, false},
      {AI_NO_EXIST, AIT_PREDMET, L"rope", L"", 0, true},  // on the cursor, not in the inventory
      {AI_REF_QUAL, AIT_UNSET, L"", L"", 4, true},
      {AI_REF_NO_QUAL, AIT_UNSET, L"", L"", 4, false},
      {AI_OPEN, AIT_OBJ, L"g", L"key", 0, true},  // a pair the table does not know holds
      {AI_UNSET, AIT_UNSET, L"", L"", 0, true},
  };
  for (const SCase& c : cases) {
    SActionCondition condition;
    condition.mName = c.mName;
    condition.mType = c.mType;
    condition.mPar1 = c.mPar1;
    condition.mPar2 = c.mPar2;
    condition.mPar3 = L"R";
    condition.mParI1 = c.mParI1;
    EXPECT_EQ(host.mActions.CheckCondition(condition, action), c.mHolds)
        << static_cast<int>(c.mName) << "/" << static_cast<int>(c.mType) << " " << c.mPar1;
  }
  // The object queries carry the condition's scene and region to the host as they are.
  EXPECT_EQ(host.mObjectQueries.front(), L"Back_X/R/zone");
}

TEST(ActionInterpreterHost, ARecursionIsRefusedAtTheBranchByNameAndSilentlyUnderAFlush) {
  CFakeHost host("<Actions><Action Name='loop'><if Ret='1'><Visible Type='BeginAction'/><Actions>" + Step("once") +
                 "<Run Type='Action' par1='loop'/></Actions></if></Action>"
                 "<Action Name='self'>" + Step("s") + "<Run Type='Action' par1='self'/></Action></Actions>");
  // The action's own name is not on the list while its branch runs: the second run is let in and refused
  // at the branch, which counts as taken with its answer.
  EXPECT_EQ(host.mActions.Run(L"loop", AC_RUN, nullptr, -1), 1);
  EXPECT_EQ(host.RanNames(), std::vector<std::wstring>{L"once"});
  EXPECT_EQ(host.mRecursions, std::vector<std::wstring>{L"loop_if1"});
  host.mRecursions.clear();
  EXPECT_EQ(host.mActions.Run(L"self", AC_RUN, nullptr, -1), 1);
  EXPECT_EQ(host.mRecursions, std::vector<std::wstring>{L"self"});
  host.mRecursions.clear();
  EXPECT_EQ(host.mActions.Run(L"self", AC_FLUSH, nullptr, -1), 1);
  EXPECT_TRUE(host.mRecursions.empty());
  EXPECT_TRUE(host.mActions.Running().empty());
}

TEST(ActionInterpreterHost, DelayedStepsRunThroughTheHostWhenDueAndAllAtOnceOnAFlush) {
  CFakeHost host("<Actions><Action Name='a'>" + Step("soon", "time='0.5'") + Step("late", "time='2'") +
                 Step("never", "time='20000'") + "</Action></Actions>");
  host.mActions.Run(L"a", AC_RUN, nullptr, -1);
  EXPECT_EQ(host.mActions.DelayedSteps().size(), 3u);
  host.mActions.UpdateDelayedSteps(1);
  ASSERT_EQ(host.RanNames(), std::vector<std::wstring>{L"soon"});
  EXPECT_EQ(host.mRan[0].mCall, AC_RUN);
  EXPECT_EQ(host.mRan[0].mUnder, L"");  // a delayed step runs under no action
  host.mActions.FlushDelayedSteps();
  EXPECT_EQ(host.RanNames(), (std::vector<std::wstring>{L"soon", L"late"}));
  EXPECT_EQ(host.mRan[1].mCall, AC_FLUSH);
  EXPECT_TRUE(host.mActions.DelayedSteps().empty());  // the one that waits for ever is dropped
}

}  // namespace
