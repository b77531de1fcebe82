// The reader of the "Actions" element: the action, step and branch grammar, the defaults, what is dropped,
// and every message it logs.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "Logic/ActionLoader.h"
#include "Logic/ActionVocabulary.h"
#include "SceneEngine.h"
#include "qivxml/Xml.h"

namespace {

// LoadSadanieActions takes the parent of the "Actions" element, hence the Back element around the
// text. The table comes in by value and goes back as the result, so a caller's own table changes
// only when it assigns the result. The check is EXPECT because ASSERT cannot be used in a function
// that returns a value.
TActionTable Load(const std::string& actions, TActionTable table = {}, bool clear = true) {
  TiXmlDocument doc;
  EXPECT_TRUE(qivxml::ParseDocument(doc, "<Back>" + actions + "</Back>"));
  LoadSadanieActions(doc.RootElement(), table, L"test.xml", clear);
  return table;
}

// Several words can mean one verb: START and Play both give AN_RUN. Musik and Music, on the other
// hand, are two different types. A word belongs to its own list only, so Start is a verb but no
// type.
TEST(ActionWords, AreFoundInAnyCaseAndUnknownWordsAreUnset) {
  EXPECT_EQ(FindActionName(L"visible"), AN_VISIBLE);
  EXPECT_EQ(FindActionName(L"START"), AN_RUN);
  EXPECT_EQ(FindActionName(L"Play"), AN_RUN);
  EXPECT_EQ(FindActionName(L"if"), AN_UNSET);
  EXPECT_EQ(FindActionType(L"musik"), AT_MUSIK);
  EXPECT_EQ(FindActionType(L"Music"), AT_MUSIC);
  EXPECT_EQ(FindActionType(L"Start"), AT_UNSET);
  EXPECT_EQ(FindActionType(L"BACKMAINMENU"), AT_BACK_MAIN_MENU);
  EXPECT_EQ(FindActionIf(L"refnoqual"), AI_REF_NO_QUAL);
  EXPECT_EQ(FindActionIfType(L"predmet"), AIT_PREDMET);
  // The trailing space is not trimmed, so the word is unknown and gives the unset value.
  EXPECT_EQ(static_cast<uint32_t>(FindActionIfType(L"Obj ")), 0xff000000u);
}

// The mask has a bit for each field, and -1 compares them all. Words are found in any case, but
// parameters are compared exactly: door and Door differ.
TEST(ActionStep, MatchComparesOnlyTheMaskedFields) {
  SActionStep a, b;
  a.mName = b.mName = AN_RUN;
  a.mType = b.mType = AT_SOUND;
  a.mPar1 = L"door";
  b.mPar1 = L"Door";
  a.mDelay = 5;
  EXPECT_FALSE(a.Match(b, -1));
  EXPECT_TRUE(a.Match(b, SM_NAME | SM_TYPE));
  b.mPar1 = L"door";
  EXPECT_TRUE(a.Match(b, -1));  // the drawn delay is never compared
  b.mKeyTips = L"k";
  EXPECT_FALSE(a.Match(b, SM_KEY_TIPS));
}

// Element and attribute names are read in any case. A condition without a Type, such as RefQual,
// is kept with its type unset, and the branch keeps its Ret of 2 as written.
TEST(LoadSadanieActions, ReadsStepsBranchesAndDefaults) {
  const TActionTable t = Load(
      "<actions><ACTION NAME='a' REF='3' RET='0'>"
      "<visible TYPE='obj' PAR1='door' PAR_I1='1' PAR_F2='2.5' KEY_TIPS='k' TIME='2' TIME2='5'/>"
      "<If Ret='2'><RefQual par_i1='3'/><Cursor Type='Predmet' par1='Empty'/>"
      "<Actions><Start Type='Sound' par1='s'/></Actions><actions><Stop Type='Path' par1='p'/></actions></If>"
      "</ACTION></actions>");
  ASSERT_EQ(t.size(), 1u);
  const SAction& a = t.at(L"a");
  EXPECT_EQ(a.mRef, 3);
  EXPECT_EQ(a.mRet, 0);
  ASSERT_EQ(a.mSteps.size(), 1u);
  const SActionStep& s = a.mSteps[0];
  EXPECT_EQ(s.mName, AN_VISIBLE);
  EXPECT_EQ(s.mType, AT_OBJ);
  EXPECT_EQ(s.mPar1, L"door");
  EXPECT_EQ(s.mParI1, 1);
  EXPECT_FLOAT_EQ(s.mParF2, 2.5f);
  EXPECT_EQ(s.mKeyTips, L"k");
  EXPECT_FLOAT_EQ(s.mTime, 2);
  // The range is time2 minus time, here 5 - 2 = 3, not the end of the wait.
  EXPECT_FLOAT_EQ(s.mTimeRange, 3);
  ASSERT_EQ(a.mIfs.size(), 1u);
  EXPECT_EQ(a.mIfs[0].mRet, 2);
  ASSERT_EQ(a.mIfs[0].mConditions.size(), 2u);
  EXPECT_EQ(a.mIfs[0].mConditions[0].mName, AI_REF_QUAL);
  EXPECT_EQ(a.mIfs[0].mConditions[0].mType, AIT_UNSET);
  EXPECT_EQ(a.mIfs[0].mConditions[1].mType, AIT_PREDMET);
  ASSERT_EQ(a.mIfs[0].mSteps.size(), 2u);  // two Actions lists join
  EXPECT_EQ(a.mIfs[0].mSteps[0].mName, AN_RUN);
  EXPECT_EQ(a.mIfs[0].mSteps[1].mType, AT_PATH);
}

// A negative time or time2 counts as 0 before the range is worked out: -1 with 0 gives a range of
// 0, not 1. A time2 below time is not swapped, so 4 with 1 keeps a range of -3.
TEST(LoadSadanieActions, DelayRulesFollowTimeAndTime2) {
  struct SCase {
    const char* attrs;
    float time, range;
  } cases[] = {{"time='-1' time2='0'", 0, 0}, {"time='2' time2='5'", 2, 3}, {"time='4' time2='1'", 4, -3},
               {"time2='-2'", 0, 0},           {"", 0, 0}};
  for (const SCase& c : cases) {
    const TActionTable t = Load(std::string("<Actions><Action Name='a'><Run Type='Sound' ") + c.attrs +
                                "/></Action></Actions>");
    // The at() calls below throw if the action is not there, so the test stops here first.
    ASSERT_EQ(t.count(L"a"), 1u) << c.attrs;
    EXPECT_FLOAT_EQ(t.at(L"a").mSteps[0].mTime, c.time) << c.attrs;
    EXPECT_FLOAT_EQ(t.at(L"a").mSteps[0].mTimeRange, c.range) << c.attrs;
  }
}

// A Ret of 0 is enough for an action to be stored without steps, since it changes the result of a
// run. A Ref below 1 is raised to 1. Action names are compared with their case, so Dup is stored
// beside dup.
TEST(LoadSadanieActions, StoresOnlyActionsThatDoSomethingAndKeepsTheFirstOfAName) {
  const TActionTable t = Load(
      "<Actions><Action Name='empty'/><Action Name='ret0' Ret='0'/><Action Name='r0' Ref='0'><Run Type='Sound'/>"
      "</Action><Action Name='rneg' Ref='-3'><Run Type='Sound'/></Action>"
      "<Action Name='dup'><Run Type='Sound' par1='first'/></Action>"
      "<Action Name='dup'><Run Type='Sound' par1='second'/></Action>"
      "<Action Name='Dup'><Run Type='Sound'/></Action>"
      "<Action Name='noCond'><if><Actions><Run Type='Sound'/></Actions></if></Action></Actions>");
  EXPECT_EQ(t.count(L"empty"), 0u);
  ASSERT_EQ(t.count(L"ret0"), 1u);
  EXPECT_TRUE(t.at(L"ret0").mSteps.empty());
  EXPECT_EQ(t.at(L"r0").mRef, 1);
  EXPECT_EQ(t.at(L"rneg").mRef, 1);
  EXPECT_EQ(t.at(L"dup").mSteps[0].mPar1, L"first");
  EXPECT_EQ(t.count(L"Dup"), 1u);
  EXPECT_EQ(t.count(L"noCond"), 0u);  // its only branch had no condition
}

TEST(LoadSadanieActions, LogsEachFaultAndSkipsOnlyTheElementAtFault) {
  // The watch has to exist before Load, because the messages are written while the text is read.
  scenetest::CLogWatch log;
  const TActionTable t = Load(
      "<Actions><Action><Run Type='Sound'/></Action>"
      "<Action Name='a'><Run par1='x'/><Run Type='Nonsense'/><Jump Type='Sound'/><Run Type='Sound' par1='ok'/>"
      "<if><Visible Type='Bogus' par1='x'/><Open Type='Sadanie_simple'/><Wobble Type='Obj'/>"
      "<Actions><if Type='Obj'/><Run/></Actions></if></Action></Actions>");
  EXPECT_EQ(log.Count(L"LoadSadanieActions. No find attribute Name for teg Action."), 1);
  // One comes from the default step with only a par1, the other from the bare Run inside the
  // branch.
  EXPECT_EQ(log.Count(L"No find Type action"), 2);
  EXPECT_EQ(log.Count(L"Invalid action type = Nonsense file test.xml"), 1);
  EXPECT_EQ(log.Count(L"Invalid action name"), 1);
  EXPECT_EQ(log.Count(L"Invalid action if type = Bogus file test.xml"), 1);
  ASSERT_EQ(t.count(L"a"), 1u);
  const SAction& a = t.at(L"a");
  // Of the four default steps only the last has both a known verb and a known type. The others are
  // dropped without taking the action with them.
  ASSERT_EQ(a.mSteps.size(), 1u);
  EXPECT_EQ(a.mSteps[0].mPar1, L"ok");
  ASSERT_EQ(a.mIfs.size(), 1u);
  ASSERT_EQ(a.mIfs[0].mConditions.size(), 2u);  // the bad type is dropped, the unknown name stays unset
  EXPECT_EQ(a.mIfs[0].mConditions[1].mName, AI_UNSET);
  ASSERT_EQ(a.mIfs[0].mSteps.size(), 1u);  // "if" inside Actions is a step with no verb
  EXPECT_EQ(a.mIfs[0].mSteps[0].mName, AN_UNSET);
}

// With clear off, b joins a. With clear on, the table is emptied even when the parent has no
// "Actions" element to fill it again.
TEST(LoadSadanieActions, AddsToATableOrClearsItFirst) {
  TActionTable t = Load("<Actions><Action Name='a' Ret='0'/></Actions>");
  t = Load("<Actions><Action Name='b' Ret='0'/></Actions>", t, false);
  EXPECT_EQ(t.size(), 2u);
  t = Load("<Other/>", t, true);
  EXPECT_TRUE(t.empty());
  LoadSadanieActions(nullptr, t, L"x", true);  // a null parent does nothing
}

}  // namespace
