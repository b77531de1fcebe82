// The Tips strip of the bonus hall's puzzles as a player sees it in the real window: one run enters a table of
// doors (concrete puzzles, close-ups, the jigsaw) and takes a screenshot once the panel has come to rest with
// its Tips title. The strip's pixels are judged: its text box holds the goal's glyphs, dark on the light tray,
// and no glyph stands in the tray beyond the box. Where the strip is, the trace of the same run says: the
// "Tips" title's box, with the text's box under it as the panel's form file lays them out.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "HallScenario.h"
#include "RoadScript.h"
#include "WindowShots.h"

namespace {

// Doors of every kind the hall opens with the panel's Tips strip: concrete puzzles (the longest goals among
// them), a hidden-object room, close-ups of the hall and of a concrete scene, the jigsaw. The tutorial's
// room is left out (its mode question takes a minute of its own); the plain mini-game frame draws no panel.
constexpr const char* kDoors[] = {"Back_1_1",      "Back_3_MG3",    "Back_10_MG",    "Back_10MG3",
                                  "Back_2_Hog",    "Back_27_MG17",  "Back_50_MG",    "Back_9_reg_1",
                                  "Back_12_reg_2", "Back_40_reg_1", "Back_10_reg_1", "MG_Puzzles_100"};

// A glyph pixel: the text's dark brown, or its smoothed edge well on the way to it. The tray's wood, its
// grain included, is far lighter (each channel sum above 300).
constexpr int kGlyphSum = 200;
// A line of the shortest goal leaves a few hundred glyph pixels; an empty strip none.
constexpr int kLeastGlyphs = 150;
// The tray's picture ends in a darker frame this wide on the screen; glyphs are looked for inside it.
constexpr int kTrayFrame = 4;

bool Glyph(const unsigned char* c) { return c[0] + c[1] + c[2] < kGlyphSum; }

int GlyphsIn(const SScreenshot& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x) n += Glyph(shot.Pixel(x, y)) ? 1 : 0;
  return n;
}

// The Rect of a label of the panel's form file (scene units, z up).
shots::SRect FormRect(const std::string& label) {
  TiXmlDocument doc;
  shots::SRect r;
  if (!doc.LoadFile((std::string(QIV_GAME_DIR) + "/Data/Interface/GamePanel.xml").c_str()) || !doc.RootElement()) return r;
  const TiXmlElement* controls = doc.RootElement()->FirstChildElement("Controls");
  for (const TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    const char* rect = e->Attribute("Rect");
    if (e->Attribute("Name") && label == e->Attribute("Name") && rect)
      std::sscanf(rect, "%lf %lf %lf %lf", &r.x0, &r.y0, &r.x1, &r.y1);
  }
  return r;
}

// Where the strip's title and tray stand in a frame of the trace (pixels); false when the frame draws no
// "Tips" title at full strength.
bool StripPlace(const std::string& line, shots::SRect& title, shots::SRect& tray, std::string& trayPicture) {
  const nlohmann::json frame = nlohmann::json::parse(line, nullptr, false);
  if (frame.is_discarded()) return false;
  bool found = false;
  for (const auto& t : frame.value("texts", nlohmann::json::array())) {
    const std::vector<double> box = t.value("box", std::vector<double>{});
    if (t.value("text", "") == "Tips" && box.size() == 4 && t.value("alpha", 0.0) > 0.8) {
      title = {box[0], box[1], box[2], box[3]};
      found = true;
    }
  }
  for (const auto& d : frame.value("draws", nlohmann::json::array())) {
    const std::vector<double> rect = d.value("rect", std::vector<double>{});
    if (d.value("kind", "") != "mesh" || d.value("name", "") != "gp_podlojka" || rect.size() != 4) continue;
    tray = {rect[0], rect[1], rect[2], rect[3]};
    trayPicture = d.value("texture", "");
    std::replace(trayPicture.begin(), trayPicture.end(), '\\', '/');
  }
  return found;
}

TEST(HallTipsRealWindow, EachPuzzlesTipsStripHoldsItsGoalInsideItsBox) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build draws the software window too slowly; the headless hall covers the strips";
#endif
  // The text's box under the title's, as the form lays them out: on the 4:3 screen a scene unit is a pixel.
  const shots::SRect titleForm = FormRect("LTipsMiniGame"), textForm = FormRect("LTextMiniGame");
  ASSERT_GT(titleForm.y0 - titleForm.y1, 0) << "no Tips labels in the panel's form file";
  const double gap = titleForm.y1 - textForm.y0, height = textForm.y0 - textForm.y1;

  const std::string folder = shots::ShotFolder("hall_tips");
  road::CScript s;
  s.Wait(road::kLoaded).Key("1").Wait(2).Key("b").Wait(120);  // the hall's doors answer from here on
  const size_t count = std::size(kDoors);
  for (size_t i = 0; i < count; ++i) {
    const std::string door = kDoors[i];
    // The panel slides up and its labels cross-fade from the hall's mode to the door's over two seconds.
    s.Command(hall::Door(door).substr(0, hall::Door(door).size() - 1)).Wait(125);
    s.Command("screenshot " + folder + "/" + door + ".png");
    // Back to the main menu through the Esc menu, and B opens the hall again.
    if (i + 1 < count) s.Wait(1).Key("esc").Wait(5).Key("x").Wait(130).Key("b").Wait(95);
  }
  s.Wait(2).Close();
  const std::vector<int> frames = shots::ScreenshotFrames(s.Text());
  ASSERT_EQ(frames.size(), count);

  SScenario run = shots::WindowRun(s.Text());
  run.mTestKeys = true;
  const SScenarioResult r = RunScenario(run);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  for (size_t i = 0; i < count; ++i) {
    const std::string door = kDoors[i];
    SCOPED_TRACE(door);
    SScreenshot shot;
    ASSERT_TRUE(shot.Load(folder + "/" + door + ".png")) << "no screenshot";
    const std::string* line = shots::FrameDrawing(r, frames[i], "Zelqua_GP.qivm");
    ASSERT_NE(line, nullptr) << "the screenshot shows no panel";
    shots::SRect title, tray;
    std::string trayPicture;
    ASSERT_TRUE(StripPlace(*line, title, tray, trayPicture)) << "no Tips strip at rest";
    if (i == 0) {
      // The empty strip, the tray's own picture, has no pixel as dark as a glyph inside its frame.
      SScreenshot empty;
      ASSERT_TRUE(empty.Load(std::string(QIV_GAME_DIR) + "/" + trayPicture)) << "no tray picture " << trayPicture;
      const int frame = static_cast<int>(std::ceil(kTrayFrame * empty.width / (tray.x1 - tray.x0)));
      EXPECT_EQ(GlyphsIn(empty, frame, frame, empty.width - frame, empty.height - frame), 0) << trayPicture;
    }
    const int x0 = static_cast<int>(std::lround(title.x0)), x1 = static_cast<int>(std::lround(title.x1));
    const int y0 = static_cast<int>(std::lround(title.y1 + gap)), y1 = static_cast<int>(std::lround(title.y1 + gap + height));
    EXPECT_GE(GlyphsIn(shot, x0, y0, x1, y1), kLeastGlyphs) << "the Tips strip's box [" << x0 << "," << y0 << "," << x1
                                                            << "," << y1 << "] is empty";
    // The tray inside its frame, the box cut out: no glyph there.
    const int t0 = static_cast<int>(tray.x0) + kTrayFrame, t1 = static_cast<int>(tray.x1) - kTrayFrame;
    const int u0 = static_cast<int>(tray.y0) + kTrayFrame, u1 = static_cast<int>(tray.y1) - kTrayFrame;
    ASSERT_LT(t0, x0) << "the tray is no wider than the box";
    const int beyond = GlyphsIn(shot, t0, u0, x0, u1) + GlyphsIn(shot, x1, u0, t1, u1) + GlyphsIn(shot, x0, u0, x1, y0) +
                       GlyphsIn(shot, x0, y1, x1, u1);
    EXPECT_EQ(beyond, 0) << "glyph pixels in the tray beyond the box [" << x0 << "," << y0 << "," << x1 << "," << y1 << "]";
  }
}

}  // namespace
