// The lightning: its envelope windows after a flash begins, the thunder started with it, its models left
// to it by the scene, and its start after the scene is entered again.
#include "KindsScene.h"
#include "Objects/ROMolnia.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"

using kindstest::KindsScene;

TEST_F(KindsScene, LightningFlashesInItsEnvelopeWithThunder) {
  qivgame::CGameSoundSystem* sound = mEngine.core->GetSound();
  ASSERT_NE(sound, nullptr);
  auto* lightning = Kind<CROMolnia>(L"sky");
  ASSERT_NE(lightning, nullptr);
  EXPECT_EQ(lightning->GetObjCount(), 2);
  EXPECT_EQ(Record(L"bolt").mObject, nullptr);
  // Run to the start of the next flash.
  for (int i = 0; i < 100 && lightning->GetTime() + 0.05f <= lightning->GetPeriod(); ++i) Update(0.05f);
  EXPECT_FALSE(sound->IsPlaying(L"kinds_thunder"));
  Update(lightning->GetPeriod() - lightning->GetTime() + 0.001f);
  EXPECT_NEAR(lightning->GetTime(), 0, 1e-6);
  EXPECT_TRUE(sound->IsPlaying(L"kinds_thunder"));

  auto alphas = [&](const wchar_t* name) {
    std::vector<float> out;
    for (const auto& d : Draw()) {
      if (d.mName == name) out.push_back(d.mAlpha);
    }
    return out;
  };
  const float step = 1.0f / 255 + 1e-4f;
  Update(0.1f);  // the first two windows both draw
  EXPECT_EQ(alphas(L"sky").size(), 2u);
  EXPECT_EQ(alphas(L"bolt").size(), 2u);
  Update(0.2f);  // 0.3: the rise, 4 u (1 - u)
  const float u = 0.3f / 0.43f;
  ASSERT_EQ(alphas(L"sky").size(), 1u);
  EXPECT_NEAR(alphas(L"sky")[0], 4 * u * (1 - u), step);
  Update(0.2f);  // 0.5: the second flash at its peak
  ASSERT_EQ(alphas(L"sky").size(), 1u);
  EXPECT_NEAR(alphas(L"sky")[0], 1, step);
  Update(0.2f);  // 0.7: only the bolt glows after
  EXPECT_TRUE(alphas(L"sky").empty());
  ASSERT_EQ(alphas(L"bolt").size(), 1u);
  EXPECT_NEAR(alphas(L"bolt")[0], (1 - 0.13f / 0.23f) * 0.5f, step);
  Update(0.2f);  // 0.9: dark until the next flash
  EXPECT_TRUE(alphas(L"sky").empty());
  EXPECT_TRUE(alphas(L"bolt").empty());

  LeaveAndEnter();
  lightning = Kind<CROMolnia>(L"sky");
  ASSERT_NE(lightning, nullptr);
  EXPECT_FLOAT_EQ(lightning->GetPeriod(), 2);
  EXPECT_LE(lightning->GetTime(), 2);
}
