// The kinds scene as a whole: every keyword loads, the kinds that take models over leave the scene without
// its own copies of them.
#include "KindsScene.h"

#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"

using kindstest::KindsScene;

TEST_F(KindsScene, EveryKindLoadsAndTheTakenModelsAreNotDrawnTwice) {
  scenetest::CLogWatch log;
  LeaveAndEnter();
  EXPECT_EQ(log.Text().find("Load object"), std::string::npos) << log.Text();
  ASSERT_NE(Kind<CROAnimModelLoop>(L"loop01"), nullptr);
  ASSERT_NE(Kind<CMorfing>(L"ghost_a"), nullptr);
  for (const wchar_t* taken : {L"loop02", L"loop03", L"loop04", L"ghost_b"}) {
    EXPECT_EQ(Record(taken).mObject, nullptr) << qivcore::ToUtf8(taken);
    EXPECT_EQ(Record(taken).mMakeModel, 0) << qivcore::ToUtf8(taken);
  }
  int ghostB = 0;
  for (const qivcore::SDrawRecord& d : Draw()) ghostB += d.mName == L"ghost_b";
  EXPECT_EQ(ghostB, 1);
}
