// The flickering beams' alpha range as the scene draws them, and the frame animation's pass to its end
// frame, its play modes and its loaded start after the scene is entered again.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/RandomDrift.h"
#include "Objects/ROLuchi.h"
#include "Objects/SimpleFrameAnim.h"

using kindstest::KindsScene;

// Legs of 0.5 to 1 second between 0.2 and 0.8, rising from 0 at the start.
TEST_F(KindsScene, BeamAlphaWandersWithinItsRange) {
  auto* beam = Kind<CROLuchi>(L"beam");
  ASSERT_NE(beam, nullptr);
  float low = 1, high = 0;
  for (int i = 0; i < 200; ++i) {
    Update(0.05f);
    float drawn = -1;
    for (const auto& d : Draw()) {
      if (d.mName == L"beam") drawn = d.mAlpha;
    }
    ASSERT_GE(drawn, 0);
    if (i >= 20) {  // past the first leg
      low = std::min(low, drawn);
      high = std::max(high, drawn);
    }
  }
  EXPECT_GE(low, 0.2f - 1.0f / 255);
  EXPECT_LE(high, 0.8f + 1.0f / 255);
  EXPECT_GT(high - low, 0.1f);
  LeaveAndEnter();
  EXPECT_FLOAT_EQ(Kind<CROLuchi>(L"beam")->GetBeamAlpha(), 0);
}

TEST(RandomDrift, LegsOfNoTimeEndTheUpdateAfterElevenLegs) {
  CRandomDrift drift;
  drift.Set(0, 0, 0.5f, 0.5f);
  drift.Advance(1);
  EXPECT_FLOAT_EQ(drift.Value(), 0.5f);
  drift.Set(-1, -2, 0.3f, 0.3f);
  drift.Advance(1);
  EXPECT_FLOAT_EQ(drift.Value(), 0.3f);
}

// Three frames at a phase per second: frame 0 before a quarter, 1 before three quarters (halves round up),
// then 2 to the end.
TEST_F(KindsScene, FrameAnimationPlaysOnceToItsEndFrame) {
  auto* anim = Kind<CSimpleFrameAnim>(L"fa_01");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetCountFrames(), 3);
  EXPECT_EQ(Record(L"fa_02").mObject, nullptr);
  auto shown = [&] {
    std::wstring names;
    for (const auto& d : Draw()) {
      if (d.mName.rfind(L"fa_", 0) == 0) names += d.mName;
    }
    return names;
  };
  EXPECT_EQ(shown(), L"fa_01");
  const wchar_t* expected[] = {L"fa_02", L"fa_02", L"fa_03", L"fa_03", L"fa_03", L"fa_03"};
  for (const wchar_t* name : expected) {
    Update(0.125f);
    Update(0.125f);
    EXPECT_EQ(shown(), name);
  }
  EXPECT_EQ(anim->GetPlayMode(), CSimpleFrameAnim::kStopped);
  EXPECT_FLOAT_EQ(anim->GetPhase(), 1);
  anim->StopAt(2);
  Update(0);
  EXPECT_EQ(shown(), L"fa_01");
  LeaveAndEnter();
  anim = Kind<CSimpleFrameAnim>(L"fa_01");
  EXPECT_EQ(anim->GetPlayMode(), CSimpleFrameAnim::kForward);
  EXPECT_EQ(shown(), L"fa_01");
}

// The start word's attribute is found under any spelling of its name; the word itself keeps its case, and
// once the attribute is there "Infinity" is not read.
TEST_F(KindsScene, FrameAnimationFindsItsStartWordUnderAnySpellingOfTheName) {
  const struct {
    const char* attributes;
    int startMode;
  } cases[] = {
      {R"(OnStart="PlayBack")", CSimpleFrameAnim::kBackward},
      {R"(onstart="PlayLoop")", CSimpleFrameAnim::kLoop},
      {R"(ONSTART="PlayLoopUpDown")", CSimpleFrameAnim::kUpDown},
      {R"(onStart="Play")", CSimpleFrameAnim::kForward},
      {R"(onstart="playloop" Infinity="1")", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    TiXmlDocument doc;
    doc.Parse((std::string(R"(<Properties TemplateModelName="fa_" NumOfFrames="3" )") + c.attributes + "/>").c_str());
    CSimpleFrameAnim anim(mEngine.core.get());
    ASSERT_EQ(anim.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
    EXPECT_EQ(anim.GetStartMode(), c.startMode);
    EXPECT_EQ(anim.GetPlayMode(), c.startMode < 0 ? CSimpleFrameAnim::kStopped : c.startMode);
  }
}

TEST_F(KindsScene, FrameAnimationModes) {
  TiXmlDocument doc;
  doc.Parse(R"(<Properties TemplateModelName="fa_" NumOfFrames="3" OnStart="playloop" Overlay="2"/>)");
  CSimpleFrameAnim anim(mEngine.core.get());
  ASSERT_EQ(anim.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_EQ(anim.GetStartMode(), -1);  // the start word keeps its exact case
  anim.SetFactorSpeed(1);
  anim.PlayLoopUpDown();
  anim.Update(1.1f, nullptr);
  EXPECT_NEAR(anim.GetPhase(), 0.9f, 1e-5);
  anim.Update(0.2f, nullptr);
  EXPECT_NEAR(anim.GetPhase(), 0.7f, 1e-5);
  anim.PlayLoop();
  anim.Update(0.5f, nullptr);
  EXPECT_FLOAT_EQ(anim.GetPhase(), 0);  // past the end the loop starts again at the first frame
  anim.Play();
  anim.Update(0.5f, nullptr);
  anim.Play();  // a running forward play goes on
  EXPECT_FLOAT_EQ(anim.GetPhase(), 0.5f);
  EXPECT_EQ(anim.GetFrame(), 1);
  anim.StopAt(1);
  anim.Update(0, nullptr);
  EXPECT_EQ(anim.GetFrame(), 2);
  ASSERT_GE(Render()->Clear(), 0);
  ASSERT_GE(Render()->Begin(), 0);
  anim.Render();
  Render()->End();
  ASSERT_EQ(Render()->GetLastFrameDraws().size(), 1u);
  EXPECT_EQ(Render()->GetLastFrameDraws()[0].mStyle, "overlay");
  EXPECT_EQ(anim.IsHit({0, 0, 0}), 0);
  scenetest::CLogWatch log;
  anim.LoadAnimationFile(L"Data\\Level\\no_such_animation.xml");
  EXPECT_TRUE(log.Has(L"Load Data\\Level\\no_such_animation.xml"));
  EXPECT_EQ(anim.GetCountFrames(), 0);
}
