// Where the interface puts things and what it answers, through the real program on the headless device, read
// from the places the trace gives every drawn item: the cut-scene's skip button inside the wide frame, the
// tutorial's hint boxes beside what they point at with their texts inside them, the cursor's shapes over the
// lake's and the gate's places, the hint button's recharge cover on the button and its glow, the lantern's
// way from the scene into the strip, the darkened game under the Esc menu and the menu under the player list
// with its current player marked, a volume knob dragged and put back by the credits, and the attic
// dialog's skip button inside the scene. The pixels of the same pictures are FeedbackRealWindow's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FeedbackTrace.h"
#include "HallScenario.h"
#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using feedback::SRect;

// The headless screen is 1920 x 1080: the 768 units of the scene's height fill it, about its centre.
constexpr double kUnit = 1080.0 / 768.0;
constexpr double kCentreX = 960, kCentreY = 540;
double PixelX(double x) { return kCentreX + x * kUnit; }
double PixelY(double z) { return kCentreY - z * kUnit; }

// The music volume of a "volumes" event of the trace line, or -1 when the line has none.
int MusicVolume(const std::string& line) {
  const size_t at = line.find("\"type\":\"volumes\"");
  if (at == std::string::npos) return -1;
  const size_t music = line.find("music=", at);
  return music == std::string::npos ? -1 : std::stoi(line.substr(music + 6));
}

// A tutorial hint box as the player meets it: its title, its text, its check box's caption and its OK
// caption inside the box, none over another; its OK button and check box inside it and apart; the arrow
// outside the box; the box inside the scene and clear of the object it points at.
void ExpectHintBox(const SFrame& f, const std::string& message, const std::string& target) {
  const SItem* box = f.Find("hm_back");
  ASSERT_NE(box, nullptr) << "no hint box";
  const SRect b = box->mRect;
  std::vector<const SItem*> texts;
  for (const std::string& start : {std::string("Tutorial"), message, std::string("Do not show tips"), std::string("OK")}) {
    const SItem* t = f.Text(start);
    ASSERT_NE(t, nullptr) << "no text " << start;
    EXPECT_TRUE(t->mRect.Inside(b)) << start << " " << feedback::Describe(t->mRect) << " outside the box "
                                    << feedback::Describe(b);
    texts.push_back(t);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[j]->mName == "OK") continue;  // the button's caption lies on its button, beside no text
      EXPECT_FALSE(texts[i]->mRect.Overlaps(texts[j]->mRect)) << texts[i]->mName << " over " << texts[j]->mName;
    }
  }
  const SItem* ok = f.Find("hm_button");
  const SItem* check = f.Find("hm_check");
  const SItem* arrow = f.Find("hm_arrow_anim");
  ASSERT_TRUE(ok && check && arrow);
  EXPECT_TRUE(ok->mRect.Inside(b)) << feedback::Describe(ok->mRect);
  EXPECT_TRUE(check->mRect.Inside(b)) << feedback::Describe(check->mRect);
  EXPECT_FALSE(ok->mRect.Overlaps(check->mRect));
  EXPECT_FALSE(arrow->mRect.Overlaps(b, 2)) << "arrow " << feedback::Describe(arrow->mRect);
  const SItem* scene = f.Find("fon");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(b.Inside(scene->mRect)) << feedback::Describe(b) << " leaves the scene " << feedback::Describe(scene->mRect);
  const SItem* thing = f.Find(target);
  ASSERT_NE(thing, nullptr) << target;
  EXPECT_FALSE(b.Overlaps(thing->mRect)) << "the box covers " << target;
}

// A form at rest over the screen: the dark overlay under it, at its full strength, drawn before the form's
// control `control`.
void ExpectDimmedUnder(const SFrame& f, const std::string& control) {
  const SItem* dim = f.Find("Alpha_ekran");
  const SItem* form = f.Find(control, "form");
  ASSERT_TRUE(dim && form) << control;
  EXPECT_NEAR(dim->mAlpha, 0.7, 0.02);
  EXPECT_LT(dim->mOrder, form->mOrder);
}

TEST(FeedbackScenario, TheRoadsScenesAndFormsPlaceTheirPartsAndAnswerThePlayer) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::FirstStart(s);
  s.Wait(150).Mark("clip");
  s.Wait(345 - 150);
  road::Tutorial(s);
  s.Move(p.mJetty).Wait(3).Mark("over_jetty");
  s.Move(p.mPath).Wait(3).Mark("over_path");
  road::LakeFinds(s, road::kCasualHintCharge);
  s.Wait(30).Mark("taken");
  s.Click(p.mPath).Wait(150).Mark("gate");
  s.Move(p.mLamps[0]).Wait(3).Mark("over_lamp");
  s.Key("escape").Wait(road::kFormOpen + 10).Mark("esc_menu").Click(p.mEscExit).Wait(road::kFormClosed + 260);
  s.Click(p.mMainChange).Wait(road::kFormOpen + 10).Mark("players").Click(p.mListCancel).Wait(road::kFormClosed + 10);
  const road::SPoint options = road::FormControl("Data/Interface/MainMenu.xml", "B_options", road::kMainMenuRest);
  const road::SPoint credits = road::FormControl("Data/Interface/OptionsMenu.xml", "BCredits", road::kFormRest);
  const road::SPoint knob = road::ControlPlace("Data/Interface/OptionsMenu.xml", "SlayderMusik");
  s.Click(options).Wait(road::kFormOpen + 10).Mark("options");
  // The music knob stands at the track's right end (full volume); it is taken by its right half, which
  // reaches beyond the track, and dragged left.
  const std::string z = std::to_string(knob.z);
  s.Command("down " + std::to_string(knob.x + 157) + " " + z).Wait(3);
  s.Command("move " + std::to_string(knob.x + 100) + " " + z).Wait(3);
  s.Command("move " + std::to_string(knob.x + 50) + " " + z).Wait(3);
  s.Command("up " + std::to_string(knob.x + 50) + " " + z).Wait(5).Mark("dragged");
  s.Click(credits).Wait(road::kFormClosed + road::kFormOpen).Mark("credits").Close();

  SScenario run;
  run.mScript = s.Text();
  run.mTrace = true;
  run.mTimeoutSeconds = 300;
  const SScenarioResult r = RunScenario(run);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  auto played = [&](const char* mark) { return s.MarkOf(mark); };  // the script counts the frames as played
  auto at = [&](const char* mark, int offset = 0) { return feedback::FrameOf(r, played(mark) + offset); };

  {
    SCOPED_TRACE("the opening cut-scene's skip button");
    const SFrame f = at("clip");
    const SItem* skip = nullptr;
    for (const SItem& i : f.mDraws)
      if (i.mName == "BSkip" && i.mFile.find("Menus") != std::string::npos) skip = &i;
    ASSERT_NE(skip, nullptr);
    // The wide frame covers the screen beyond 640 units each side of the centre.
    EXPECT_LE(skip->mRect.right, PixelX(640) + 1) << feedback::Describe(skip->mRect);
    EXPECT_GE(skip->mRect.left, PixelX(-640) - 1);
  }
  {
    SCOPED_TRACE("the first hint box, at the handle");
    ExpectHintBox(at("hint_find", -1), "Find the handle", "B1Ruchka");
  }
  {
    SCOPED_TRACE("the second hint box, at the sparkling spot");
    ExpectHintBox(at("hint_region", -1), "Sparkles mark", "B1R1");
  }
  EXPECT_EQ(at("over_jetty").Cursor(), "cur_lupa");
  // The hall's way back is drawn in the scenes the story shares with the hall only when reached from there.
  for (size_t f = 0; f < r.mTrace.size(); ++f) {
    ASSERT_EQ(r.mTrace[f].find("\"S_To_hall\""), std::string::npos) << "the hall's way back on the road, frame " << f;
  }
  {
    // The path out of the lake is a way out: the exit arrow stands in for the cursor.
    const SFrame f = at("over_path");
    EXPECT_EQ(f.Cursor(), "");
    EXPECT_NE(f.Find("portal_arrow"), nullptr) << "no exit arrow over the path";
  }
  EXPECT_EQ(at("over_lamp").Cursor(), "cur_shesternya");  // the lamps are lit by using the lantern on them
  EXPECT_EQ(at("lake").Cursor(), "cur_def");
  {
    SCOPED_TRACE("the hint button recharging");
    const SFrame f = at("over_jetty");
    const SItem* off = f.Find("B_hint_dis");
    const SItem* ready = f.Find("B_hint_def");
    const SItem* cover = f.Find("Alpha_hint");
    ASSERT_TRUE(off && ready && cover);
    EXPECT_TRUE(ready->mRect.Inside(off->mRect) && off->mRect.Inside(ready->mRect)) << feedback::Describe(ready->mRect);
    EXPECT_TRUE(cover->mRect.Inside(off->mRect)) << feedback::Describe(cover->mRect);
    EXPECT_NEAR(cover->mRect.top, off->mRect.top, 1);
    EXPECT_LT(cover->mRect.Height(), off->mRect.Height() - 2) << "the cover has not shrunk";
    EXPECT_GT(cover->mRect.Height(), 0);
    // The last second before it is ready the button glows, where it stands.
    int glow = -1;
    for (int i = played("region_closed"); i < played("hint_ready") && glow < 0; ++i) {
      const SFrame g = feedback::FrameOf(r, i);
      for (const SItem& d : g.mDraws)
        if (d.mName == "B_hint_def" && d.mStyle == "overlay" && d.mRect.Inside(off->mRect)) glow = i;
    }
    EXPECT_GE(glow, 0) << "no glow on the hint button before it was ready";
  }
  {
    SCOPED_TRACE("the lantern taken");
    EXPECT_NE(at("lake").Find("lamp_glow"), nullptr);
    const SFrame f = at("taken");
    EXPECT_EQ(f.Find("lamp_glow"), nullptr) << "the glow stayed behind";
    const SItem* lantern = f.Find("F_lantern");
    ASSERT_NE(lantern, nullptr) << "the lantern is not in the strip";
    EXPECT_NE(lantern->mFile.find("lantern.qivm"), std::string::npos);
    const SItem* bar = f.Find("gp_verh");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(lantern->mRect.CentreY(), bar->mRect.bottom) << "not in the strip";
  }
  {
    SCOPED_TRACE("the Esc menu over the game");
    ExpectDimmedUnder(at("esc_menu"), "BExit");
  }
  {
    SCOPED_TRACE("the player list over the menu");
    const SFrame f = at("players");
    ExpectDimmedUnder(f, "ListName");
    const SItem* mark = f.Find("ListName", "form");
    ASSERT_NE(mark, nullptr);
    // The current (and only) player's row, the list's first, is marked.
    const road::SPoint list = road::ListRow("Data/Interface/UserMenu.xml", "ListName", 0, road::kFormRest);
    EXPECT_NEAR(mark->mRect.CentreY(), PixelY(list.z), 2);
    EXPECT_NEAR(mark->mRect.Height(), 28 * kUnit, 2);
    EXPECT_NE(f.Text(road::kPlayer), nullptr);
  }
  {
    SCOPED_TRACE("the music knob dragged, then the credits");
    // The volume follows the knob while it is dragged; the credits then put back the volume heard before.
    std::vector<int> music;
    for (int i = played("options"); i < played("dragged"); ++i) {
      const int v = MusicVolume(r.mTrace[static_cast<size_t>(i)]);
      if (v >= 0) music.push_back(v);
    }
    ASSERT_GE(music.size(), 2u) << "the drag changed no volume";
    EXPECT_LT(music[0], 100);
    for (size_t i = 1; i < music.size(); ++i) EXPECT_LT(music[i], music[i - 1]) << "the knob went back";
    EXPECT_LT(music.back(), 80);
    int last = -1;
    for (int i = played("dragged"); i < static_cast<int>(r.mTrace.size()); ++i)
      if (const int v = MusicVolume(r.mTrace[static_cast<size_t>(i)]); v >= 0) last = v;
    EXPECT_EQ(last, 100) << "the credits kept the dragged volume";
    EXPECT_FLOAT_EQ(road::Profile(r, L"Player").mMusikVolume, 1.0f);
  }
}

// The dialog's skip button goes with the panel's right group and its top bar on a larger screen: on a
// screen of 4:3, 16:10 and 16:9 it stays inside the scene's picture ("fon", 1024 by 768 units).
class FeedbackScenarioAttic : public ::testing::TestWithParam<const char*> {};

TEST_P(FeedbackScenarioAttic, TheAtticDialogsSkipButtonStaysInsideTheScene) {
  SScenario run;
  run.mScript = hall::ToScene("Back_Attic") + "wait 200\nclose\n";
  run.mTestKeys = true;
  run.mTrace = true;
  run.mEnv["QIV_DESKTOP"] = GetParam();
  const SScenarioResult r = RunScenario(run);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  int seen = 0;
  for (int i = 0; i < static_cast<int>(r.mTrace.size()); ++i) {
    const SFrame f = feedback::FrameOf(r, i);
    const SItem* skip = f.Find("BSkipDialog", "form");
    if (!skip) continue;
    ++seen;
    const SItem* picture = f.Find("fon");
    ASSERT_NE(picture, nullptr) << "frame " << i;
    ASSERT_TRUE(skip->mRect.Inside(picture->mRect))
        << "frame " << i << ": " << feedback::Describe(skip->mRect) << " outside " << feedback::Describe(picture->mRect);
  }
  EXPECT_GT(seen, 0) << "the dialog's skip button was never drawn\n" << hall::Problems(r);
}

INSTANTIATE_TEST_SUITE_P(Screens, FeedbackScenarioAttic, ::testing::Values("1280x960", "1280x800", "1280x720"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

// The main menu on the 16:9 screen: its picture centred with the wide-screen frame alike on both sides, the
// dust rising from behind the wooden panel, a button's glow on that button, and the play menu over all of
// the menu's sparkles.
TEST(FeedbackScenario, TheMenuStandsCentredItsDustUnderThePanelAndAGlowOnItsButton) {
  const road::SPlaces& p = road::Places();
  road::CScript s;
  road::Menu(s);
  s.Move(p.mMainPlay).Wait(40).Mark("hover");
  s.Click(p.mMainPlay).Wait(road::kFormOpen).Mark("play_menu").Close();
  SScenario run;
  run.mDataHome = HomeWithNewPlayer("menu_sparkles");
  ASSERT_FALSE(run.mDataHome.empty());
  run.mScript = s.Text();
  run.mTrace = true;
  const SScenarioResult r = RunScenario(run);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  auto particles = [](const SFrame& f, const std::string& texture) {
    std::vector<const SItem*> out;
    for (const SItem& i : f.mDraws)
      if (i.mKind == "primitive" && i.mName.find(texture) != std::string::npos) out.push_back(&i);
    return out;
  };
  {
    SCOPED_TRACE("the menu under the cursor on Play");
    const SFrame f = feedback::FrameOf(r, s.MarkOf("hover") - 1);
    const SItem* back = f.Find("S_Back");
    const SItem* wings = f.Find("WS_Back");
    ASSERT_TRUE(back && wings);
    const double left = std::min(back->mRect.left, wings->mRect.left);
    const double right = std::max(back->mRect.right, wings->mRect.right);
    EXPECT_NEAR(back->mRect.CentreX(), kCentreX, 1);
    EXPECT_NEAR(left, 2 * kCentreX - right, 1) << "the picture spans " << left << " to " << right;
    EXPECT_GT(left, 0) << "no frame beside the picture";
    const SItem* panel = f.Find("Panel", "form");
    const SItem* play = f.Find("B_play", "form");
    ASSERT_TRUE(panel && play);
    const std::vector<const SItem*> dust = particles(f, "dust.tga");
    ASSERT_FALSE(dust.empty()) << "no dust";
    for (const SItem* d : dust) EXPECT_LT(d->mOrder, panel->mOrder) << "dust drawn over the panel";
    const std::vector<const SItem*> glow = particles(f, "spark.tga");
    ASSERT_FALSE(glow.empty()) << "no glow on the button under the cursor";
    for (const SItem* g : glow) {
      EXPECT_NEAR(g->mRect.CentreX(), play->mRect.CentreX(), 100) << feedback::Describe(g->mRect);
      EXPECT_NEAR(g->mRect.CentreY(), play->mRect.CentreY(), 100) << feedback::Describe(g->mRect);
    }
  }
  {
    SCOPED_TRACE("the play menu open");
    const SFrame f = feedback::FrameOf(r, s.MarkOf("play_menu") - 1);
    const SItem* form = f.Find("Back", "form");
    ASSERT_NE(form, nullptr) << "the play menu is not drawn";
    for (const char* texture : {"dust.tga", "spark.tga"})
      for (const SItem* i : particles(f, texture)) EXPECT_LT(i->mOrder, form->mOrder) << texture << " over the play menu";
  }
}
