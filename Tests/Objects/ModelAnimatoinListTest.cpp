// The random model animations: the still model between animations, an animation after the pause and on the
// script's click, and an empty slot picked at random counting as finished.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/ROModelAnimatoinList.h"

using kindstest::KindsScene;

namespace {

std::wstring Shown(const std::vector<qivcore::SDrawRecord>& draws) {
  std::wstring out;
  for (const auto& d : draws) {
    if (d.mName == L"prop" || d.mName == L"bobber") out += d.mName;
  }
  return out;
}

}  // namespace

TEST_F(KindsScene, PropPlaysItsAnimationsAfterPausesAndOnClick) {
  auto* prop = Kind<CROModelAnimatoinList>(L"prop");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetCount(), 1);
  EXPECT_LE(prop->GetPause(), 2);
  // Only the bobber of the animated model's cell: the prop shows its still model.
  EXPECT_EQ(Shown(DrawsOf(L"prop")), L"prop");
  prop->PlayClick();
  EXPECT_EQ(prop->GetCurrent(), 0);
  Update(0.5f);
  EXPECT_EQ(prop->GetCurrent(), 0);
  Update(0.6f);  // the one-second clip has ended
  EXPECT_EQ(prop->GetCurrent(), -1);
  // The pause drawn at the click (2 s) runs only while no animation plays.
  Update(1.0f);
  EXPECT_EQ(prop->GetCurrent(), -1);
  Update(1.1f);
  EXPECT_EQ(prop->GetCurrent(), 0);
  prop->Stop(0);
  prop->Stop(1);
  Update(2);
  EXPECT_EQ(prop->GetCurrent(), -1);
  prop->Stop(2);
  Update(5);
  EXPECT_EQ(prop->GetCurrent(), -1);
  LeaveAndEnter();
  EXPECT_EQ(Kind<CROModelAnimatoinList>(L"prop")->GetCurrent(), -1);
}

TEST_F(KindsScene, PropEmptySlotCountsAsFinished) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties><Model NameModel="prop" T1="0.1" T2="0.1"/><Anim Name="no_such_clip"/>
      <Anim/><Anim Name="kinds_bob" File="Data\Animation\kinds_anim.xml" Click="2"/></Properties>)");
  CROModelAnimatoinList kind(mEngine.core.get());
  ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_EQ(kind.GetCount(), 3);
  kind.Load(0);
  for (int i = 0; i < 50; ++i) {
    kind.Update(0.2f, nullptr);
    // Random picks avoid the click animation and fall on empty slots, which end at once.
    EXPECT_EQ(kind.GetCurrent(), -1);
  }
  kind.PlayClick();
  EXPECT_EQ(kind.GetCurrent(), 2);
}
