// The panel seen whole in the real window at 16:9 and 16:10, in the bonus hall: nothing is left black
// between the 4:3 picture, the panel's sides and the screen's edges (the wide-screen frame fills it), the
// strip's label stands on the band clear of its brass edges, and the diary button's word keeps its letters
// while the button is lit under the cursor and while the diary opens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "Screenshot.h"
#include "WindowShots.h"

namespace {

// The pixel rectangle ("rect") of the first trace item that starts with `key`; empty when there is none.
std::vector<int> RectOf(const std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  const size_t rect = at == std::string::npos ? at : line.find("\"rect\":[", at);
  if (rect == std::string::npos) return {};
  std::vector<int> r(4);
  const char* p = line.c_str() + rect + 8;
  for (int& v : r) {
    char* next = nullptr;
    v = static_cast<int>(std::lround(std::strtod(p, &next)));
    p = next + 1;
  }
  return r;
}

template <typename F>
int Count(const SScreenshot& shot, int left, int top, int right, int bottom, F test) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, shot.width); ++x)
      if (test(shot.Pixel(x, y))) ++n;
  return n;
}

bool Black(const unsigned char* c) { return c[0] < 14 && c[1] < 14 && c[2] < 14; }
bool Brass(const unsigned char* c) { return c[0] > 150 && c[1] > 105 && c[2] < 120 && c[0] - c[2] > 80; }
bool Cream(const unsigned char* c) { return c[0] > 225 && c[1] > 205 && c[2] > 150; }

struct SSize {
  int mWidth, mHeight;
  float mHeight2D;  // the 2D space's height at that size (768 at 16:9, 800 at 16:10)
};

void CheckAt(const SSize& size) {
  const std::string tag = std::to_string(size.mWidth) + "x" + std::to_string(size.mHeight);
  SCOPED_TRACE(tag);
  const std::string home = HomeWithNewPlayer("panel_look_home");
  ASSERT_FALSE(home.empty());
  const std::string folder = shots::ShotFolder("panel_look_" + tag);
  const std::string closed = folder + "/closed.png", open = folder + "/open.png", over = folder + "/over.png",
                    lit = folder + "/lit.png";
  // The diary button's sign (its upper half), where the cursor leaves the word in view.
  const float down = road::PanelDown(size.mHeight2D);
  const road::SPoint diary{road::Places().mDiary.x, road::Places().mDiary.z + 33 - down};
  road::CScript s;
  // The hall's first visit announces its diary page for five seconds (the button shows the book's pages
  // turning); the panel is looked at once that is over.
  s.Wait(road::kLoaded + road::kStartClick).Click({0, 0}).Wait(100).Click({0, 0}).Wait(150).Key("b").Wait(420);
  s.Move({200, -150}).Wait(60).Mark("closed").Command("screenshot " + closed);
  s.Move({200, -375}).Wait(60).Mark("open").Command("screenshot " + open);
  s.Move(diary).Wait(20).Mark("over").Command("screenshot " + over);
  s.Click(diary).Wait(10).Mark("lit").Command("screenshot " + lit).Wait(2).Close();

  SScenario window = RealWindowScenario(s.Text(), home);
  window.mTestKeys = true;  // B: the bonus chapter's hall
  window.mTrace = true;     // where the label and the diary button were drawn
  window.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 " + tag + "x24"};
  const SScenarioResult r = RunScenario(window);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  SScreenshot atClosed, atOpen, atOver, atLit;
  ASSERT_TRUE(atClosed.Load(closed)) << "no screenshot " << closed << "\n" << r.mStdErr;
  ASSERT_TRUE(atOpen.Load(open) && atOver.Load(over) && atLit.Load(lit));
  ASSERT_EQ(atOpen.width, size.mWidth);

  // Nothing black beside, above or under the picture: no bar between it and the panel's sides or strip.
  for (const auto* shot : {&atClosed, &atOpen}) {
    const int black = Count(*shot, 0, 0, shot->width, shot->height, Black);
    EXPECT_LT(black, shot->width * shot->height / 200) << "black bars: " << black << " black pixels";
    for (int x : {2, shot->width / 20, shot->width - 1 - shot->width / 20, shot->width - 3})
      EXPECT_LT(Count(*shot, x, 0, x + 1, shot->height, Black), shot->height / 10) << "a black column at " << x;
  }

  // The strip's label on the band: no brass line across the rows of its letters.
  const std::vector<int> label = RectOf(road::FrameLine(r, s.MarkOf("open")), "{\"text\":\"Inventory\"");
  ASSERT_EQ(label.size(), 4u) << "the label is not drawn";
  const int width = label[2] - label[0];
  ASSERT_GT(width, 20);
  int letterRows = 0;
  for (int y = label[1] - 3; y < label[3] + 3; ++y) {
    if (Count(atOpen, label[0], y, label[2], y + 1, Cream) == 0) continue;  // no letter on this row
    ++letterRows;
    EXPECT_LT(Count(atOpen, label[0], y, label[2], y + 1, Brass), width / 2) << "a brass line crosses the label at row " << y;
  }
  EXPECT_GT(letterRows, 5) << "the label's letters are not seen";

  // The diary button's word, under its sign: its light letters all on the plate's walnut face, none on the
  // brass rim (where they do not read), at rest and lit under the cursor; as many of them while it opens.
  const std::vector<int> button = RectOf(road::FrameLine(r, s.MarkOf("open")), "{\"kind\":\"mesh\",\"name\":\"b_dnevnik\"");
  ASSERT_EQ(button.size(), 4u) << "the diary button is not drawn";
  const double cx = (button[0] + button[2]) / 2.0, cy = (button[1] + button[3]) / 2.0;
  const double face = (button[2] - button[0]) * 0.41;  // the walnut face inside the brass rim
  const int top = static_cast<int>(cy + (button[3] - button[1]) * 0.1);
  auto word = [&](const SScreenshot& shot) { return Count(shot, button[0] - 4, top, button[2] + 4, button[3] + 4, Cream); };
  auto onRim = [&](const SScreenshot& shot) {
    return Count(shot, button[0] - 4, top, button[2] + 4, button[3] + 4, [&](const unsigned char* c) {
      if (!Cream(c)) return false;
      const size_t at = static_cast<size_t>(c - shot.rgb.data()) / 3;
      const double x = static_cast<double>(at % static_cast<size_t>(shot.width)) - cx;
      const double y = static_cast<double>(at / static_cast<size_t>(shot.width)) - cy;
      return std::sqrt(x * x + y * y) > face;
    });
  };
  const int rest = word(atOpen);
  EXPECT_GT(rest, 15) << "no word on the diary button";
  EXPECT_EQ(onRim(atOpen), 0) << "the diary's word runs onto the button's rim";
  EXPECT_EQ(onRim(atOver), 0) << "the lit diary button's word runs onto its rim";
  EXPECT_GE(word(atOver), rest * 8 / 10) << "the lit button's word loses letters";
  EXPECT_GE(word(atLit), rest * 8 / 10) << "the opening diary's button loses letters";
}

TEST(PanelLookRealWindow, TheStripJoinsThePictureAndItsWordsReadWholeAtWideScreens) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-window runs of the panel run in the normal build";
#endif
  CheckAt({1280, 720, 768});
  CheckAt({1280, 800, 800});
}

}  // namespace
