// What the real window draws on the normal road of a new player (the start screen's click, the menu's
// intro clip, the menu, Play, the opening cut-scene, the tutorial's first hint box), checked on
// its pixels where the trace cannot tell: the cursor keeps its picture's clear corner over a playing clip
// (no black square), the subtitle has its dark outline and stands clear of the clip's lower edge, the hint
// box and its button keep their own colours after the menu (no state left over from the clips), and the
// panel's label stands whole inside the 16:9 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace {

// A screenshot; the places to look at come from the run's trace (pixels), the colours from the picture.
struct SShot : SScreenshot {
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

int Sum(const unsigned char* c) { return c[0] + c[1] + c[2]; }
int Distance(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The pixel rectangle ("rect") of the trace item that starts at `at`; empty when there is none.
std::vector<double> RectAt(const std::string& line, size_t at) {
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
// Of the first item of that kind and name the frame drew.
std::vector<double> DrawnRect(const std::string& line, const std::string& kind, const std::string& name) {
  return RectAt(line, line.find("{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\""));
}
// Of the first text of the frame that begins so.
std::vector<double> TextRect(const std::string& line, const std::string& start) {
  return RectAt(line, line.find("{\"text\":\"" + start));
}

// The cursor's 32 x 32 picture (where the trace says it was drawn) has the arrow in its upper left: its
// clear lower right corner shows what lies under it, as the pixels just right of the picture do.
void ExpectClearCursorCorner(const SShot& shot, const std::string& frame, const std::string& where) {
  const std::vector<double> cursor = DrawnRect(frame, "cursor", "cur_def");
  ASSERT_EQ(cursor.size(), 4u) << where << ": no cursor drawn";
  const int x = static_cast<int>(cursor[0]), y = static_cast<int>(cursor[1]);
  const unsigned char* corner = shot.Pixel(x + 26, y + 26);
  const unsigned char* beside = shot.Pixel(x + 40, y + 26);
  EXPECT_GT(Sum(corner), 60) << where << ": the cursor's corner is black: " << Colour(corner);
  EXPECT_LT(Distance(corner, beside), 60) << where << ": the cursor's corner " << Colour(corner)
                                          << " differs from what is beside it " << Colour(beside);
}

TEST(DrawRealWindow, TheNormalRoadKeepsItsColoursCursorSubtitleAndPanelLabel) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-window road runs in the normal build";
#endif
  // A player made beforehand (headless, by the test key), whose story has not begun: the menu's intro can
  // be skipped once its clip has been seen.
  const std::string home = HomeWithNewPlayer("draw_window_home");
  ASSERT_FALSE(home.empty());
  const std::string folder = MakeTempFolder("draw_window");
  const std::string clip = folder + "/clip.png", cut = folder + "/cut.png", hint = folder + "/hint.png";
  const road::SPlaces& p = road::Places();
  road::CScript s;
  // The start screen's click, the menu's intro clip (the cursor over it), the menu, Play and the story.
  s.Wait(road::kLoaded + road::kStartClick).Click({0, 0}).Wait(100).Move({100, 100}).Wait(5);
  s.Mark("clip").Command("screenshot " + clip).Click({0, 0}).Wait(120);
  road::PlayMain(s);
  s.Move({300, 200}).Wait(110).Mark("cut").Command("screenshot " + cut).Wait(234);
  s.Wait(road::kTutorialForm).Click(p.mCasual).Wait(120).Mark("hint").Command("screenshot " + hint).Wait(2).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mTrace = true;  // where the cursor, the clip, the subtitle, the hint box and its button were drawn
  // The first start's full screen at 1920 x 1080: its 2D space is 768 units high, so the band under the
  // clip's picture is too low for the subtitle, which stands over the picture, where its outline counts.
  window.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"};
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  SShot atClip, atCut, atHint;
  ASSERT_TRUE(atClip.Load(clip)) << "no screenshot " << clip << "\n" << r.mStdErr;
  ASSERT_TRUE(atCut.Load(cut)) << "no screenshot " << cut;
  ASSERT_TRUE(atHint.Load(hint)) << "no screenshot " << hint;

  // Over the menu's intro clip and the opening cut-scene the cursor is its picture alone.
  ExpectClearCursorCorner(atClip, road::FrameLine(r, s.MarkOf("clip")), "the menu's intro clip");
  const std::string& during = road::FrameLine(r, s.MarkOf("cut"));
  ExpectClearCursorCorner(atCut, during, "the opening cut-scene");

  // The subtitle: its letters over the clip's picture with a dark outline about them, none in the band
  // below the picture.
  const std::vector<double> picture = DrawnRect(during, "video", "v_intro");
  const std::vector<double> subtitle = TextRect(during, "The lake");
  ASSERT_EQ(picture.size(), 4u) << "the clip is not drawn";
  ASSERT_EQ(subtitle.size(), 4u) << "no subtitle";
  const int left = static_cast<int>(subtitle[0]) - 4, right = static_cast<int>(subtitle[2]) + 4;
  const int bottom = static_cast<int>(picture[3]);
  auto bright = [](const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
  auto dark = [](const unsigned char* c) { return Sum(c) < 90; };
  EXPECT_EQ(atCut.Count(left, bottom + 2, right, atCut.height, bright), 0) << "the subtitle reaches below the clip";
  const int top = std::max(static_cast<int>(subtitle[1]) - 4, static_cast<int>(picture[1]));
  EXPECT_GT(atCut.Count(left, top, right, bottom, bright), 100) << "no subtitle over the clip";
  EXPECT_GT(atCut.Count(left, top, right, bottom, dark), 100) << "the subtitle has no outline";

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
  ExpectClearCursorCorner(atHint, frame, "the tutorial");

  // The closed panel's label, light letters on its gold strip, whole above the screen's last rows.
  auto label = [](const unsigned char* c) { return c[0] > 240 && c[1] > 210 && c[2] > 140; };
  EXPECT_GT(atHint.Count(600, atHint.height - 40, 1000, atHint.height - 2, label), 20) << "no panel label";
  EXPECT_EQ(atHint.Count(600, atHint.height - 2, 1000, atHint.height, label), 0) << "the panel's label is cut";
}

}  // namespace
