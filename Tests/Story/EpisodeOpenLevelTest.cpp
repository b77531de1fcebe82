// The episode's "Open" "Level" step for a scene the episode does not hold: no scene switch at all, not even
// one that an earlier step of the same action asked for, and a line in the log.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "SceneTestBack.h"
#include "Logic/ActionLoader.h"
#include "StoryTestUtil.h"
#include "qivxml/Xml.h"

namespace {

void SetEpisodeActions(const std::string& xml) {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::ParseDocument(doc, "<E>" + xml + "</E>"));
  LoadSadanieActions(doc.RootElement(), gUser.mEpisodeState.mActions.mActions, L"e.xml", true);
}

TEST(EpisodeOpenLevel, ASceneTheEpisodeDoesNotHoldCancelsTheSwitchTheSameActionAskedFor) {
  scenetest::LogFile();
  storytest::SStoryGlobals globals;
  scenetest::CTestBack a{L"Back_A"};
  CBaseEpisod episod;
  episod.SetName(L"E");
  episod.mBacks = {&a};
  SetEpisodeActions("<Actions><Action Name='go'><Open Type='Level' par1='back_a' par2='hog'/></Action>"
                    "<Action Name='go_wrong'><Open Type='Level' par1='Back_A' par2='hog'/>"
                    "<Open Type='Level' par1='Back_None'/></Action></Actions>");
  ASSERT_EQ(episod.RunAction(L"go"), 1);
  EXPECT_EQ(episod.GetNextBack(), &a);
  EXPECT_EQ(episod.GetPendingMode(), EM_BACK_FADE_IN);  // no scene is current yet

  CBaseEpisod wrong;
  wrong.SetName(L"E");
  wrong.mBacks = {&a};
  scenetest::CLogWatch log;
  ASSERT_EQ(wrong.RunAction(L"go_wrong"), 1);
  EXPECT_EQ(wrong.GetNextBack(), nullptr);
  EXPECT_EQ(wrong.GetPendingMode(), wrong.GetMode());  // nothing pending: the first step's switch is off too
  EXPECT_EQ(log.Count(L"Open level: no back Back_None in episod E"), 1);
}

}  // namespace
