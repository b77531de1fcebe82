// The electric flashes: bolts drawn while lit and fading, the glow drawn twice whenever one is lit, a sound
// for every flash, and every bolt dark but running again when the scene is entered again.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/MolniiElektr.h"

using kindstest::KindsScene;

// Runs four seconds in steps of 1/30 s and compares each frame's draws and sound with the state of
// the entries. The flashes are random, so the totals at the end are loose bounds, while the checks
// within a frame are exact.
TEST_F(KindsScene, ElectricFlashesDrawBoltsAndGlowWithASoundPerFlash) {
  auto* flashes = Kind<CMolniiElektr>(L"spark_zone");
  ASSERT_NE(flashes, nullptr);
  EXPECT_EQ(flashes->GetState(), 1);
  EXPECT_EQ(flashes->GetEntries().size(), 3u);
  EXPECT_EQ(Record(L"bolt_a").mObject, nullptr);
  qivgame::CGameSoundSystem* sound = mEngine.core->GetSound();
  int flashFrames = 0, glowFrames = 0;
  for (int i = 0; i < 120; ++i) {
    std::vector<float> before;
    for (const auto& e : flashes->GetEntries()) before.push_back(e.mAlpha);
    // Silencing everything before the step means that a spark heard afterwards was started by this
    // Update.
    sound->StopAll(0);
    Update(1.0f / 30);
    bool flashed = false;
    int lit = 0;
    for (size_t j = 0; j < flashes->GetEntries().size(); ++j) {
      const auto& e = flashes->GetEntries()[j];
      if (e.mIsGlow) continue;
      // An active bolt at exactly full alpha has flashed in this step; once it fades, its alpha is
      // below 1.
      flashed |= e.mActive && e.mAlpha == 1;
      lit += e.mActive;
    }
    int bolts = 0, glows = 0;
    for (const auto& d : Draw()) {
      bolts += d.mName == L"bolt_a" || d.mName == L"bolt_b";
      glows += d.mName == L"spark_glow";
    }
    EXPECT_EQ(bolts, lit);
    EXPECT_EQ(glows, flashes->IsGlowActive() ? 2 : 0);
    // This holds both ways: a frame with a flash has the sound, and a frame where bolts only fade
    // has none.
    EXPECT_EQ(sound->IsPlaying(L"kinds_spark"), flashed);
    flashFrames += flashed;
    glowFrames += glows > 0;
  }
  EXPECT_GT(flashFrames, 10);
  // The glow is lit in every frame with a flash and may outlast it.
  EXPECT_GE(glowFrames, flashFrames);
  mLevel.ResetObjects();
  EXPECT_EQ(flashes->GetState(), 1);
  EXPECT_FALSE(flashes->IsGlowActive());
  for (const auto& e : flashes->GetEntries()) EXPECT_EQ(e.mActive, 0);
  flashes->Stop(1);
  Update(1);
  EXPECT_EQ(flashes->GetState(), 0);
  // The object is looked up again after the scene is re-entered, and the old pointer is not used
  // any more.
  LeaveAndEnter();
  EXPECT_EQ(Kind<CMolniiElektr>(L"spark_zone")->GetState(), 1);
}

TEST_F(KindsScene, ElectricFlashesNeverOrWithoutState) {
  // The first set runs with koef_rand at 1, the second leaves out State; in both the bolt must
  // stay dark for three seconds.
  for (const char* props : {R"(State="1" koef_rand="1")", R"(koef_rand="0")"}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + props + R"(><Molniya NameModel="bolt_a"/><Zasvet/></Properties>)").c_str());
    CMolniiElektr kind(mEngine.core.get());
    ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
    for (int i = 0; i < 30; ++i) kind.Update(0.1f, nullptr);
    EXPECT_EQ(kind.GetEntries()[0].mActive, 0) << props;
  }
  // The watch has to exist before Load so that it catches the message.
  scenetest::CLogWatch log;
  CMolniiElektr kind(mEngine.core.get());
  EXPECT_LT(kind.Load(nullptr, L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_TRUE(log.Has(L"Null xml element."));
}
