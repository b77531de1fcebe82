// The load-time tracker's reference file and bar values, and the logo splash's phases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Globals.h"
#include "LoadProgress.h"
#include "Logo.h"
#include "Services.h"
#include "TempFolder.h"
#include "qivcore/Clock.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"

namespace {
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
  return CProgressTracker::FormatReference(std::vector<float>(values));
}

}  // namespace

TEST(ProgressReference, KeepsOnlyFilesOfGrowingPositiveTimes) {
  EXPECT_EQ(CProgressTracker::ParseReference(Floats({0.5f, 1.0f, 2.0f})), (std::vector<float>{0.5f, 1.0f, 2.0f}));
  std::vector<uint8_t> trailing = Floats({0.5f, 1.0f});
  trailing.push_back(7);  // a part shorter than a value is ignored
  EXPECT_EQ(CProgressTracker::ParseReference(trailing).size(), 2u);
  const std::vector<uint8_t> unusable[] = {
      {}, {1, 2, 3}, Floats({0.0f}), Floats({1.0f, 0.5f}), Floats({-1.0f, 2.0f}), Floats({1.0f, NAN}),
      Floats({1.0f, INFINITY})};
  for (const auto& bytes : unusable) EXPECT_TRUE(CProgressTracker::ParseReference(bytes).empty());
}

TEST(ProgressTracker, FollowsTheReferenceThenTheCurve) {
  qivcore::UseVirtualClock(1000.0, 1.0 / 60.0);
  const testsupport::CTempFolder temp("tracker_save");
  const std::string folder = temp.Root();
  std::filesystem::create_directories(temp.Path() / "Data");
  const std::wstring savedPath = gSavePath, savedStart = gStartFolder;
  gSavePath = qivcore::FromUtf8(folder);
  gStartFolder = qivcore::FromUtf8(folder);
  {
    const auto bytes = Floats({1.0f, 3.0f, 4.0f});
    std::ofstream(folder + "/progressInfo", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 12);
  }
  CProgressTracker tracker;
  tracker.Open();
  ASSERT_TRUE(tracker.HasReference());
  qivcore::SleepMs(100);
  EXPECT_FLOAT_EQ(tracker.Step(), 25.0f);  // 1 of 4 seconds
  qivcore::SleepMs(5);
  EXPECT_FLOAT_EQ(tracker.Step(), -100.0f);  // within 0.01 s of the last counted step
  qivcore::SleepMs(100);
  EXPECT_FLOAT_EQ(tracker.Step(), 100.0f);  // the third reference value
  qivcore::SleepMs(100);
  EXPECT_FLOAT_EQ(tracker.Step(), 99.0f);  // more steps than the reference holds
  tracker.Save();
  EXPECT_EQ(CProgressTracker::ParseReference([&] {
              std::ifstream in(folder + "/progressInfo", std::ios::binary);
              return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
            }()).size(),
            4u);

  // Without a file the bar follows 1 - 1 / (t / 5 + 1): half after 5 s.
  std::remove((folder + "/progressInfo").c_str());
  CProgressTracker fresh;
  fresh.Open();
  EXPECT_FALSE(fresh.HasReference());
  qivcore::SleepMs(5000);
  EXPECT_NEAR(fresh.Step(), 50.0f, 0.01f);
  qivcore::SleepMs(15000);
  EXPECT_NEAR(fresh.Step(), 80.0f, 0.01f);
  gSavePath = savedPath;
  gStartFolder = savedStart;
}

TEST(Logo, FadesInHoldsAndFadesOutEachPicture) {
  qivcore::CRenderSystem render;
  ASSERT_GT(render.GetRenderSetingsManager().LoadSetingsFromXml(
                qivcore::FromUtf8(std::string(QIV_SOURCE_DIR) + "/Game/Data/Settings/BaseSetings.xml"), 1),
            0);
  CLogo logo(0.5f, 2.0f, 0.5f, 1);
  ASSERT_TRUE(logo.Load(qivcore::FromUtf8(std::string(QIV_SOURCE_DIR) + "/Game/DataLoc/Logo"), &render, nullptr));
  ASSERT_EQ(logo.GetPictureCount(), 2u);
  EXPECT_TRUE(logo.Update(0.25f, false));
  EXPECT_FLOAT_EQ(logo.GetAlpha(), 0.25f);  // (0.25 / 0.5) squared
  EXPECT_EQ(logo.GetVertices()[0].color >> 24, 63u);  // alpha byte = 0.25 * 254
  EXPECT_TRUE(logo.Update(0.5f, false));  // ends the fade-in; the rest of the dt counts into the hold
  EXPECT_EQ(logo.GetPhase(), 0);
  EXPECT_TRUE(logo.Update(1.4f, false));  // held 1.9 s
  EXPECT_EQ(logo.GetPhase(), 0);
  EXPECT_TRUE(logo.Update(0.2f, false));  // the hold ends and 0.2 s of fading out follow
  EXPECT_EQ(logo.GetPhase(), -1);
  EXPECT_NEAR(logo.GetAlpha(), 1.0f - 0.4f * 0.4f, 1e-5f);
  EXPECT_TRUE(logo.Update(0.4f, false));  // the first picture is over
  EXPECT_EQ(logo.GetIndex(), 1);
  EXPECT_EQ(logo.GetPhase(), 1);
  EXPECT_TRUE(logo.Update(0.5f, false));
  EXPECT_FALSE(logo.Update(1.5f, false));  // one long step runs the hold and the fade-out: both are over
  EXPECT_TRUE(logo.IsOver());
  EXPECT_FALSE(logo.Render(true));
}

TEST(Logo, WithoutItsRenderSettingItDoesNotLoad) {
  qivcore::CRenderSystem render;
  CLogo logo(0.5f, 2.0f, 0.5f, 0);
  EXPECT_FALSE(logo.Load(L"no such folder", &render, nullptr));
  EXPECT_FALSE(logo.Update(0.1f, false));
}
