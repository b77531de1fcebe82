// What the real window draws on the normal road of a new player (the start screen's click, the menu's
// intro clip, the menu, Play, the opening cut-scene, the tutorial's first hint box), checked on
// its pixels where the trace cannot tell: the cursor keeps its picture's clear corner over a playing clip
// (no black square), the subtitle has its dark outline and stands clear of the clip's lower edge, the hint
// box and its button keep their own colours after the menu (no state left over from the clips), and the
// panel's label stands whole inside the 16:9 screen.
#include <gtest/gtest.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A 1600 x 900 screenshot; the 2D space is 768 units high there and centred.
struct SShot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* Pixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
  // The pixel of a point of the 2D space.
  void ToPixel(road::SPoint p, int& x, int& y) const {
    const float scale = static_cast<float>(height) / 768.0f;
    x = static_cast<int>(static_cast<float>(width) / 2 + p.x * scale);
    y = static_cast<int>(static_cast<float>(height) / 2 - p.z * scale);
  }
  // Pixels of a rectangle (left, top inclusive; right, bottom exclusive) that pass a test.
  template <typename F>
  int Count(int left, int top, int right, int bottom, F test) const {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, width); ++x)
        if (test(Pixel(x, y))) ++n;
    return n;
  }
};

bool Load(const std::string& file, SShot& out) {
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &out.width, &out.height, &channels, 3);
  if (!data) return false;
  out.rgb.assign(data, data + static_cast<size_t>(out.width) * out.height * 3);
  stbi_image_free(data);
  return true;
}

std::string Colour(const unsigned char* c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}
int Sum(const unsigned char* c) { return c[0] + c[1] + c[2]; }
int Distance(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The cursor (its hot spot one pixel into its 32 x 32 picture, the arrow in the upper left) at a point: the
// picture's clear lower right corner shows what lies under it, as the pixels just right of the picture do.
void ExpectClearCursorCorner(const SShot& shot, road::SPoint at, const std::string& where) {
  int x = 0, y = 0;
  shot.ToPixel(at, x, y);
  const unsigned char* corner = shot.Pixel(x - 1 + 27, y - 1 + 27);
  const unsigned char* beside = shot.Pixel(x - 1 + 40, y - 1 + 27);
  EXPECT_GT(Sum(corner), 60) << where << ": the cursor's corner is black: " << Colour(corner);
  EXPECT_LT(Distance(corner, beside), 60) << where << ": the cursor's corner " << Colour(corner)
                                          << " differs from what is beside it " << Colour(beside);
}

// The pixel rectangle of the first item of that kind and name the trace's frame drew; empty when none.
std::vector<double> DrawnRect(const std::string& line, const std::string& kind, const std::string& name) {
  const std::string key = "{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\"";
  const size_t at = line.find(key);
  const size_t rect = at == std::string::npos ? at : line.find("\"rect\":[", at);
  if (rect == std::string::npos) return {};
  std::vector<double> r(4);
  const char* p = line.c_str() + rect + 8;
  for (double& v : r) {
    char* next = nullptr;
    v = std::strtod(p, &next);
    p = next + 1;
  }
  return r;
}

TEST(DrawRealWindow, TheNormalRoadKeepsItsColoursCursorSubtitleAndPanelLabel) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-window road runs in the normal build";
#endif
  // A player made beforehand (headless, by the test key), whose story has not begun: the menu's intro can
  // be skipped once its clip has been seen.
  const std::string home = MakeTempFolder("draw_window_home");
  {
    SScenario made;
    made.mDataHome = home;
    made.mScript = "wait 400\nkey 1\nwait 5\nclose\n";
    made.mTestKeys = true;
    made.mTrace = false;
    const SScenarioResult r = RunScenario(made);
    ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  }
  const std::string folder = MakeTempFolder("draw_window");
  const std::string clip = folder + "/clip.png", cut = folder + "/cut.png", hint = folder + "/hint.png";
  const road::SPlaces& p = road::Places();
  const road::SPoint overClip{100, 100}, overCut{300, 200};
  road::CScript s;
  // The start screen's click, the menu's intro clip (the cursor over it), the menu, Play and the story.
  s.Wait(road::kLoaded + road::kStartClick).Click({0, 0}).Wait(100).Move(overClip).Wait(5);
  s.Command("screenshot " + clip).Click({0, 0}).Wait(120);
  road::PlayMain(s);
  s.Move(overCut).Wait(110).Command("screenshot " + cut).Wait(234);
  s.Wait(road::kTutorialForm).Click(p.mCasual).Wait(120).Mark("hint").Command("screenshot " + hint).Wait(2).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mTrace = true;  // where the hint box and its button were drawn
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  SShot atClip, atCut, atHint;
  ASSERT_TRUE(Load(clip, atClip)) << "no screenshot " << clip << "\n" << r.mStdErr;
  ASSERT_TRUE(Load(cut, atCut)) << "no screenshot " << cut;
  ASSERT_TRUE(Load(hint, atHint)) << "no screenshot " << hint;

  // Over the menu's intro clip and the opening cut-scene the cursor is its picture alone.
  ExpectClearCursorCorner(atClip, overClip, "the menu's intro clip");
  ExpectClearCursorCorner(atCut, overCut, "the opening cut-scene");

  // The subtitle: its letters inside the clip (720 units high, centred), none in the band below it, with
  // a dark outline about them.
  int clipBottom = 0, x = 0;
  atCut.ToPixel({0, -360}, x, clipBottom);
  auto bright = [](const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
  auto dark = [](const unsigned char* c) { return Sum(c) < 90; };
  EXPECT_EQ(atCut.Count(400, clipBottom + 2, 1200, atCut.height, bright), 0) << "the subtitle reaches below the clip";
  EXPECT_GT(atCut.Count(400, clipBottom - 70, 1200, clipBottom, bright), 100) << "no subtitle over the clip";
  EXPECT_GT(atCut.Count(400, clipBottom - 70, 1200, clipBottom, dark), 100) << "the subtitle has no outline";

  // The hint box after the menu: its own cream and its button's brown, as its models' colours say.
  const std::string& frame = road::FrameLine(r, s.MarkOf("hint"));
  const std::vector<double> box = DrawnRect(frame, "mesh", "hm_back");
  ASSERT_EQ(box.size(), 4u) << "the hint box is not drawn";
  const unsigned char* cream = atHint.Pixel(static_cast<int>(box[0]) + 6, static_cast<int>(box[1]) + 6);
  EXPECT_FALSE(cream[0] > 245 && cream[1] > 245 && cream[2] > 245) << "the box is white: " << Colour(cream);
  EXPECT_GT(cream[0], cream[2] + 20) << "the box is not cream: " << Colour(cream);
  const std::vector<double> button = DrawnRect(frame, "mesh", "hm_button");
  ASSERT_EQ(button.size(), 4u) << "the box's button is not drawn";
  const unsigned char* brown = atHint.Pixel(static_cast<int>(button[0]) + 4, static_cast<int>(button[1]) + 4);
  EXPECT_LT(brown[0], 200) << "the button is pale: " << Colour(brown);
  ExpectClearCursorCorner(atHint, p.mCasual, "the tutorial");

  // The closed panel's label, light letters on its gold strip, whole above the screen's last rows.
  auto label = [](const unsigned char* c) { return c[0] > 240 && c[1] > 210 && c[2] > 140; };
  EXPECT_GT(atHint.Count(600, atHint.height - 40, 1000, atHint.height - 2, label), 20) << "no panel label";
  EXPECT_EQ(atHint.Count(600, atHint.height - 2, 1000, atHint.height, label), 0) << "the panel's label is cut";
}

}  // namespace
