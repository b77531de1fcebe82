// The engine particle system in the real program on the headless device: a copy of the demo game whose lake
// scene holds a "PARTICLE" object plays into the scene, and the trace shows its particles drawn frame after
// frame, inside the screen, while the rest of the scene is drawn as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RoadScript.h"
#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = QIV_GAME_DIR;

// The demo game with every file linked except the lake scene's object file, which gets dust motes.
std::string GameWithDust() {
  const fs::path folder = MakeTempFolder("particles_game");
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    const fs::path relative = fs::relative(entry.path(), kGame);
    if (entry.is_directory()) fs::create_directories(folder / relative);
    else if (relative.generic_string() != "Data/Level/Back_Lake_anim.xml") fs::create_symlink(entry.path(), folder / relative);
  }
  WriteFileText((folder / "Data/Level/Back_Lake_anim.xml").string(),
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Objects>\n"
                "  <Object Type=\"PARTICLE\" NameObj=\"boat\">\n"
                "    <Properties MaxParticles=\"64\" X=\"-200\" Y=\"60\" Z=\"-150\" Infinity=\"1\">\n"
                "      <Emiter Name=\"dust_motes\" Rect=\"-100 -50 100 50\" Seed=\"5\" Rate=\"20\"/>\n"
                "    </Properties>\n  </Object>\n</Objects>\n");
  return folder.string();
}

// The rectangles ([left, top, right, bottom] pixels) of the draws of kind "particles" named `name` in a line.
std::vector<std::vector<float>> ParticleRects(const std::string& line, const std::string& name) {
  std::vector<std::vector<float>> rects;
  const std::string key = "{\"kind\":\"particles\",\"name\":\"" + name + "\"";
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
    const size_t rect = line.find("\"rect\":[", at);
    if (rect == std::string::npos) break;
    std::vector<float> r;
    const char* p = line.c_str() + rect + 8;
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      r.push_back(std::strtof(p, &end));
      p = end + 1;
    }
    rects.push_back(r);
  }
  return rects;
}

}  // namespace

TEST(ParticleScenario, ASceneParticleObjectIsDrawnInThePlay) {
  road::CScript script;  // through the intro and the tutorial into the lake, a second there
  road::NewGameByKeys(script);
  script.Wait(60).Close();
  SScenario s;
  s.mTrace = true;
  s.mWorkDir = GameWithDust();
  s.mScript = script.Text();
  s.mTestKeys = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_FALSE(r.LogHas("Load object particle name = boat")) << r.mLog;

  int framesWithDust = 0;
  for (const std::string& line : r.mTrace) {
    const auto rects = ParticleRects(line, "dust_motes");
    if (rects.empty()) continue;
    ++framesWithDust;
    for (const auto& rect : rects) {
      EXPECT_GE(rect[0], 0);
      EXPECT_LT(rect[0], rect[2]);
      EXPECT_LT(rect[1], rect[3]);
    }
  }
  EXPECT_GT(framesWithDust, 30);  // a second and more in the scene
  // The scene itself is drawn around them: its last drawn frame has the lantern and the particles.
  auto drawn = std::find_if(r.mTrace.rbegin(), r.mTrace.rend(),
                            [](const std::string& line) { return line.find("\"kind\":\"mesh\"") != std::string::npos; });
  ASSERT_NE(drawn, r.mTrace.rend());
  EXPECT_NE(drawn->find("\"kind\":\"mesh\",\"name\":\"lantern\""), std::string::npos);
  EXPECT_FALSE(ParticleRects(*drawn, "dust_motes").empty());
}
