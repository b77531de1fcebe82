// The layout a player sees on every shape of screen: the road through the menus, the opening cut-scene, the
// tutorial's hint boxes, the lake, the diary, the main menu with its greeting and the shed's list, played on
// the headless device at 16:9, 16:10, 4:3 and 5:4 full screen. At each stage at rest every text the frame
// draws lies inside the screen and inside the box it was laid into, no two texts overlap, a word is never
// broken across lines, and the subtitle stands clear of the clip's lower edge. The credits and the extras
// gallery keep their texts apart as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace {

// One text of a frame of the trace, in pixels.
struct SText {
  std::string mText;
  double mRect[4] = {0, 0, 0, 0};
  double mBox[4] = {0, 0, 0, 0};
  bool mHasBox = false;
  double mAlpha = 1;
};

bool ReadNumbers(const std::string& line, size_t from, const char* key, double* out, int count, size_t end) {
  const size_t at = line.find(key, from);
  if (at == std::string::npos || at > end) return false;
  const char* p = line.c_str() + at + std::char_traits<char>::length(key);
  for (int i = 0; i < count; ++i) {
    char* next = nullptr;
    out[i] = std::strtod(p, &next);
    if (next == p) return false;
    p = next + 1;  // the comma or the closing bracket
  }
  return true;
}

std::vector<SText> Texts(const std::string& line) {
  std::vector<SText> out;
  const std::string open = "{\"text\":\"";
  for (size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
    SText t;
    t.mText = road::JsonText(line, at + open.size());
    const size_t end = line.find('}', at + open.size() + t.mText.size());
    ReadNumbers(line, at, "\"rect\":[", t.mRect, 4, end);
    t.mHasBox = ReadNumbers(line, at, "\"box\":[", t.mBox, 4, end);
    ReadNumbers(line, at, "\"alpha\":", &t.mAlpha, 1, end);
    out.push_back(t);
  }
  return out;
}

std::string Describe(const SText& t) {
  char rect[128];
  std::snprintf(rect, sizeof rect, " [%.0f %.0f %.0f %.0f]", t.mRect[0], t.mRect[1], t.mRect[2], t.mRect[3]);
  return "\"" + t.mText + "\"" + rect;
}

// The pixel rectangle of the first item of that kind and name the frame drew; empty when none.
std::vector<double> DrawnRect(const std::string& line, const std::string& kind, const std::string& name) {
  const std::string key = "{\"kind\":\"" + kind + "\",\"name\":\"" + name + "\"";
  const size_t at = line.find(key);
  double r[4];
  if (at == std::string::npos || !ReadNumbers(line, at, "\"rect\":[", r, 4, line.find('}', at))) return {};
  return {r[0], r[1], r[2], r[3]};
}

struct SScreen {
  int mWidth, mHeight;
  float m2DHeight;  // the 2D space's height there (the panel's layout moves by what exceeds 768, up to 960)
};
void PrintTo(const SScreen& s, std::ostream* os) { *os << s.mWidth << "x" << s.mHeight; }

class LayoutScenario : public ::testing::TestWithParam<SScreen> {};

// Every text of a frame at rest: inside the screen and its box, none over another (a letter's overhang of
// a pixel or two allowed: lines laid into boxes that touch may touch).
void ExpectTextsInPlace(const std::string& line, const SScreen& screen, const std::string& stage) {
  SCOPED_TRACE(stage);
  std::vector<SText> shown;
  for (const SText& t : Texts(line))
    if (t.mAlpha > 0.05) shown.push_back(t);
  ASSERT_FALSE(shown.empty()) << "no text at " << stage;
  constexpr double kSlack = 2;
  for (const SText& t : shown) {
    EXPECT_TRUE(t.mRect[0] >= -kSlack && t.mRect[1] >= -kSlack && t.mRect[2] <= screen.mWidth + kSlack &&
                t.mRect[3] <= screen.mHeight + kSlack)
        << Describe(t) << " leaves the screen";
    if (t.mHasBox) {
      EXPECT_TRUE(t.mRect[0] >= t.mBox[0] - kSlack && t.mRect[1] >= t.mBox[1] - kSlack &&
                  t.mRect[2] <= t.mBox[2] + kSlack && t.mRect[3] <= t.mBox[3] + kSlack)
          << Describe(t) << " leaves its box [" << t.mBox[0] << " " << t.mBox[1] << " " << t.mBox[2] << " "
          << t.mBox[3] << "]";
    }
  }
  for (size_t a = 0; a < shown.size(); ++a) {
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const double* p = shown[a].mRect;
      const double* q = shown[b].mRect;
      const double across = std::min(p[2], q[2]) - std::max(p[0], q[0]);
      const double down = std::min(p[3], q[3]) - std::max(p[1], q[1]);
      EXPECT_FALSE(across > kSlack && down > kSlack) << Describe(shown[a]) << " overlaps " << Describe(shown[b]);
    }
  }
}

// A text drawn on lines broken only where it had spaces.
void ExpectWordsWhole(const std::string& line, const std::string& text, const std::string& stage) {
  bool seen = false;
  for (SText t : Texts(line)) {
    std::replace(t.mText.begin(), t.mText.end(), '\n', ' ');
    if (t.mText == text) seen = true;
  }
  EXPECT_TRUE(seen) << "\"" << text << "\" is not drawn with its words whole at " << stage;
}

TEST_P(LayoutScenario, EveryTextStaysInsideTheScreenAndItsBoxWithItsWordsWhole) {
  const SScreen screen = GetParam();
  const float down = road::PanelDown(screen.m2DHeight);
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::FirstStart(s);
  s.Wait(110).Mark("subtitle").Wait(235);
  road::Tutorial(s, road::EDifficulty::Casual, down);
  const road::SPoint diary{p.mDiary.x, p.mDiary.z - down};
  s.Move(diary).Wait(40).Click(diary).Wait(80).Mark("diary").Click(p.mDiaryClose).Wait(90);
  // Back to the main menu (its intro again, skipped): the greeting with the player's name.
  s.Key("escape").Wait(road::kFormOpen).Key("x").Wait(road::kFormClosed + 130);
  s.Click({0, 0}).Wait(100).Click({0, 0}).Wait(120).Mark("menu");
  // The bonus chapter's hall and its door to the shed: the list of the hidden objects.
  const std::string shed = hall::Door("Back_Shed_Hog");  // its place moves as doors are added
  s.Key("b").Wait(120).Command(shed.substr(0, shed.size() - 1), 2).Wait(74).Move({0, 100}).Wait(60).Mark("shed").Close();

  SScenario run;
  run.mScript = s.Text();
  run.mTestKeys = true;  // the Esc menu's way out and the bonus chapter by their keys
  run.mTrace = true;
  run.mEnv["QIV_DESKTOP"] = std::to_string(screen.mWidth) + "x" + std::to_string(screen.mHeight);
  run.mTimeoutSeconds = 300;
  const SScenarioResult r = RunScenario(run);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GT(static_cast<int>(r.mTrace.size()), s.MarkOf("shed"));

  for (const char* stage : {"subtitle", "hint_find", "hint_region", "lake", "diary", "menu", "shed"}) {
    ExpectTextsInPlace(road::FrameLine(r, s.MarkOf(stage)), screen, stage);
  }
  ExpectWordsWhole(road::FrameLine(r, s.MarkOf("hint_find")), "Do not show tips", "hint_find");
  ExpectWordsWhole(road::FrameLine(r, s.MarkOf("menu")), "Welcome,", "menu");
  {
    // The greeting and the player's name stand on one line.
    const std::vector<SText> menu = Texts(road::FrameLine(r, s.MarkOf("menu")));
    const auto find = [&](const std::string& text) {
      return std::find_if(menu.begin(), menu.end(), [&](const SText& t) { return t.mText == text; });
    };
    const auto greeting = find("Welcome,"), name = find("Player");
    ASSERT_TRUE(greeting != menu.end() && name != menu.end());
    EXPECT_NEAR(greeting->mRect[1], name->mRect[1], 1) << Describe(*greeting) << " and " << Describe(*name);
    // ... centred as one line on the screen.
    EXPECT_NEAR((greeting->mRect[0] + name->mRect[2]) / 2, screen.mWidth / 2.0, 3)
        << Describe(*greeting) << " and " << Describe(*name);
  }
  // The subtitle stands wholly above or below the clip's lower edge.
  const std::string& clip = road::FrameLine(r, s.MarkOf("subtitle"));
  const std::vector<double> picture = DrawnRect(clip, "video", "v_intro");
  ASSERT_EQ(picture.size(), 4u) << "the clip is not drawn";
  bool subtitled = false;
  for (const SText& t : Texts(clip)) {
    if (t.mText.rfind("The lake", 0) != 0) continue;
    subtitled = true;
    EXPECT_TRUE(t.mRect[3] <= picture[3] || t.mRect[1] >= picture[3])
        << Describe(t) << " straddles the clip's lower edge at " << picture[3];
  }
  EXPECT_TRUE(subtitled);
}

// The credits' pages and the extras gallery: every text in place, and a section of the gallery left for
// another shows its button's caption alone again (its active label, in a size of its own, is gone).
TEST(LayoutScenarioMenus, TheCreditsAndAVisitedGallerySectionDrawEachTextOnceInItsPlace) {
  road::CScript s;
  s.Wait(road::kLoaded).Key("1").Wait(road::kStartClick).Click({0, 0}).Wait(100).Click({0, 0}).Wait(120);
  s.Click({-130, -343}).Wait(60).Click({224, -186}).Wait(100).Mark("credits");  // the options, their credits
  s.Click({224, -196}).Wait(40).Mark("credits_page").Click({4, -196}).Wait(60);
  // The gallery (its button column 64 units left of its design place on this screen): concept art, then
  // the wallpapers again.
  s.Click({-400, 340}).Wait(60).Click({-464, 140}).Wait(30).Click({-464, 200}).Wait(30).Mark("gallery").Close();
  SScenario run;
  run.mScript = s.Text();
  run.mTestKeys = true;
  run.mTrace = true;
  const SScenarioResult r = RunScenario(run);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const SScreen screen{1920, 1080, 768};
  for (const char* stage : {"credits", "credits_page", "gallery"}) {
    ExpectTextsInPlace(road::FrameLine(r, s.MarkOf(stage)), screen, stage);
  }
  int shown = 0;
  for (const SText& t : Texts(road::FrameLine(r, s.MarkOf("gallery"))))
    if (t.mText == "Concept art" && t.mRect[0] < 500) ++shown;
  EXPECT_EQ(shown, 1) << "the concept art section's button shows its name " << shown << " times";
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutScenario,
                         ::testing::Values(SScreen{1920, 1080, 768}, SScreen{1920, 1200, 800},
                                           SScreen{1600, 1200, 960}, SScreen{1280, 1024, 1024}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                           return std::to_string(info.param.mWidth) + "x" + std::to_string(info.param.mHeight);
                         });

}  // namespace
