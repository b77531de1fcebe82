// The game panel at work through the real program in the bonus chapter's attic (tools/demo/panel_room_data.py),
// reached through its door of the hall: the keeper's dialog on the first visit, the ghost counter, the item
// pop-up, a scene item carried and put back, the panel's mini-game mode with its skip button, the inventory's
// limit and the hint that shows the way on through the map. Places are read from the demo game's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "PanelScenarioUtil.h"

namespace {

using namespace panelscenario;

const fs::path kGame = QIV_GAME_DIR;
const fs::path kAttic = kGame / "Data" / "Level" / "Back_Attic.qivt";

std::string ClickOn(const std::string& zone) { return Click(Centre(kAttic, zone)); }

// A new player walks through the hall into the attic, where the keeper starts talking. The screen is 4:3 with
// one pixel a unit, so the panel's buttons stand where its models put them. A game with more to load than
// the demo's starts its walk `moreLoading` frames later.
SScenarioResult Play(const std::string& script, const std::string& game = {}, int moreLoading = 0,
                     const std::string& toAttic = hall::ToScene("Back_Attic")) {
  SScenario s;
  s.mTrace = true;
  s.mScript = (moreLoading > 0 ? "wait " + std::to_string(moreLoading) + "\n" : std::string()) + toAttic + script +
              "close\n";
  s.mWorkDir = game;
  s.mTestKeys = true;
  s.mEnv["QIV_DESKTOP"] = "1024x768";
  s.mTimeoutSeconds = 280;  // the minute-long scenes take a while under the sanitizers
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

// "Player 1" with a hint button already charged, who starts the bonus chapter anew (P goes on with the chapter
// the profile holds), into the attic.
SScenarioResult PlayCharged(const std::string& script) {
  SUserInfo u;
  u.mName = L"Player 1";
  u.ResetProgress();
  u.mGamePart = 2;
  u.mStepName = L"Step_004";
  u.mHintTimer = 100;
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("attic_charged");
  s.mTestKeys = true;
  {
    CUserList list(qivcore::FromUtf8(s.mDataHome + "/BrenvikEntertainment"));
    EXPECT_TRUE(list.Store(u));
  }
  s.mScript = "wait 400\nkey 1\nwait 2\nkey p\nwait 120\n" + hall::Door("Back_Attic") + "wait 74\n" + script + "close\n";
  s.mEnv["QIV_DESKTOP"] = "1024x768";
  s.mTimeoutSeconds = 280;  // the minute-long scenes take a while under the sanitizers
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

// The opacity of a drawn text of the frame that begins with `start`; -1 when no such text is drawn.
double TextAlpha(const std::string& frame, const std::string& start) {
  const size_t at = frame.find("{\"text\":\"" + start);
  if (at == std::string::npos) return -1;
  const size_t alpha = frame.find("\"alpha\":", at);
  return alpha < frame.find('}', at) ? std::stod(frame.substr(alpha + 8)) : 1;
}

const std::string& Frame(const SScenarioResult& r, int frame) {
  static const std::string none;
  return frame >= 0 && static_cast<size_t>(frame) < r.mTrace.size() ? r.mTrace[static_cast<size_t>(frame)] : none;
}

// The keeper's subtitles, in the order of the dialog.
const char* const kLines[] = {"Mind the dust", "Two lost souls", "Find them"};

// The frame the dialog's clock starts: its first voice starts half a second in.
int DialogStart(const SScenarioResult& r) {
  const std::vector<int> voice = EventFrames(r, "sound_start", "I_Dialog_voice");
  return voice.empty() ? -1 : voice[0] - 30;
}

// The first frame from `from` on in which the mesh is drawn (or, with drawn false, not drawn); -1 when none.
int FirstFrame(const SScenarioResult& r, const std::string& mesh, int from, bool drawn = true) {
  for (size_t i = static_cast<size_t>(std::max(0, from)); i < r.mTrace.size(); ++i) {
    if (Draws(r.mTrace[i], mesh) == drawn) return static_cast<int>(i);
  }
  return -1;
}

TEST(PanelRoomScenario, TheKeepersDialogFadesItsSubtitlesTalksPlaysAndActsOnceAndGivesThePanelBack) {
  const SScenarioResult r = Play("wait 560\n");
  const int t0 = DialogStart(r);
  ASSERT_GT(t0, 0) << hall::Problems(r);
  auto at = [&](double seconds) -> const std::string& { return Frame(r, t0 + static_cast<int>(std::lround(seconds * 60))); };
  // A subtitle fades in over its first second and out over its last (the second line lasts 1.7 s).
  EXPECT_NEAR(TextAlpha(at(0.75), kLines[0]), 0.25, 0.03);
  EXPECT_NEAR(TextAlpha(at(1.65), kLines[0]), 1.0, 0.01);
  EXPECT_NEAR(TextAlpha(at(2.55), kLines[0]), 0.25, 0.03);
  EXPECT_NEAR(TextAlpha(at(3.7), kLines[1]), 0.5, 0.03);
  EXPECT_NEAR(TextAlpha(at(4.6), kLines[1]), 0.3, 0.03);
  EXPECT_NEAR(TextAlpha(at(5.5), kLines[2]), 0.5, 0.03);
  EXPECT_LT(TextAlpha(at(3.0), kLines[0]), 0);  // nothing between the talks
  EXPECT_LT(TextAlpha(at(3.0), kLines[1]), 0);
  // The keeper's mouth moves while a talk lasts: the talk events reach the scene's script.
  EXPECT_TRUE(Draws(at(1.5), "keeper_talk"));
  EXPECT_FALSE(Draws(at(3.0), "keeper_talk"));
  EXPECT_TRUE(Draws(at(5.0), "keeper_talk"));
  // Dialog mode draws the black bars, the skip button and the subtitle, nothing else of the panel.
  EXPECT_TRUE(Draws(at(1.5), "Rolik_interface_01"));
  EXPECT_TRUE(Draws(at(1.5), "b_skip_dialog"));
  EXPECT_FALSE(Draws(at(1.5), "gp_verh"));
  // The voices start once each, the second at 3.2 s; the dialog lights the lamp at 3.6 s.
  const std::vector<int> second = EventFrames(r, "sound_start", "attic_voice_2");
  EXPECT_EQ(EventFrames(r, "sound_start", "I_Dialog_voice").size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(second[0] - t0, 3.2 * 60, 2);
  EXPECT_FALSE(Draws(at(3.5), "lamp_lit"));
  EXPECT_TRUE(Draws(at(3.7), "lamp_lit"));
  // At 7.5 s the end action gives the panel back: no bars, no subtitle, the panel's top edge again.
  EXPECT_TRUE(Draws(at(7.4), "Rolik_interface_01"));
  EXPECT_FALSE(Draws(at(7.7), "Rolik_interface_01"));
  EXPECT_TRUE(Draws(at(7.7), "gp_verh"));
  EXPECT_FALSE(Draws(at(7.7), "keeper_talk"));
  EXPECT_TRUE(Draws(at(9), "lamp_lit"));
}

TEST(PanelRoomScenario, AClickJumpsToTheNextSkipPointAndThePointsRunOutIntoTheEnd) {
  // Half a second in, a click on nothing jumps to 2.9 s (between the talks); half a second later the second
  // line has begun (its voice starts at 3.2 s as it comes) and a click jumps to 4.9 s, past the lamp, which
  // the jump leaves out; the third click has no point ahead and ends the dialog.
  const std::string nothing = "click 150 -20\n";
  const SScenarioResult r = Play("wait 20\n" + nothing + "wait 30\n" + nothing + "wait 30\n" + nothing + "wait 60\n");
  const int t0 = DialogStart(r);
  ASSERT_GT(t0, 0) << hall::Problems(r);
  const int first = FirstFrame(r, "keeper_talk", t0 + 31, false);  // the jump ends the first talk
  ASSERT_GT(first, t0);
  EXPECT_LT(first - t0, 45);
  EXPECT_LT(TextAlpha(Frame(r, first), kLines[0]), 0);
  // 0.3 s after the jump the second talk starts with its voice: the clock stands at 3.2 s.
  const std::vector<int> voice = EventFrames(r, "sound_start", "attic_voice_2");
  ASSERT_EQ(voice.size(), 1u);
  EXPECT_NEAR(voice[0] - first, 18, 2);
  const int third = FirstFrame(r, "Rolik_interface_01", voice[0], false);
  ASSERT_GT(third, voice[0]);
  // The second jump lands on the last tenth of the second line: the third line follows at once, the lamp is
  // never lit.
  bool thirdLine = false;
  for (int f = voice[0]; f < third; ++f) thirdLine = thirdLine || TextAlpha(Frame(r, f), kLines[2]) > 0;
  EXPECT_TRUE(thirdLine);
  EXPECT_NEAR(third - first, 62, 3);  // the third click, 62 frames after the first, ends it
  EXPECT_EQ(FirstFrame(r, "lamp_lit", t0), -1);
  EXPECT_TRUE(Draws(Frame(r, third + 2), "gp_verh"));
  EXPECT_LT(TextAlpha(Frame(r, third + 2), kLines[2]), 0);
}

TEST(PanelRoomScenario, AClickOnAGhostDuringTheDialogOnlyJumpsTheDialog) {
  // The same first click as above, on the first ghost's place: the dialog jumps, the scene gets no click.
  const SScenarioResult r = Play("wait 20\n" + ClickOn("T_ghost_1") + "wait 60\n");
  const int t0 = DialogStart(r);
  ASSERT_GT(t0, 0) << hall::Problems(r);
  const int first = FirstFrame(r, "keeper_talk", t0 + 31, false);
  ASSERT_GT(first, t0);
  EXPECT_LT(first - t0, 45);
  EXPECT_TRUE(EventFrames(r, "sound_start", "I_Vzyatie_prizrachnogo_obekta").empty());
  EXPECT_TRUE(Draws(Frame(r, static_cast<int>(r.mTrace.size()) - 3), "ghost_1a"));
  EXPECT_EQ(hall::Profile(r).mGhosts, 0);
}

// A click on the skip-dialog button ends the keeper's dialog at once.
std::string SkipTheDialog() { return "wait 10\n" + Click(Centre("Zelqua_GP.qivm", "b_skip_dialog")) + "wait 10\n"; }

TEST(PanelRoomScenario, TheSkipDialogButtonEndsTheDialogAtOnce) {
  const SScenarioResult r = Play(SkipTheDialog() + "wait 30\n");
  const int t0 = DialogStart(r);
  ASSERT_GT(t0, 0) << hall::Problems(r);
  const int ended = FirstFrame(r, "Rolik_interface_01", t0, false);
  EXPECT_NEAR(ended - t0, 30, 4);  // the button is clicked half a second in
  EXPECT_TRUE(Draws(Frame(r, ended), "gp_verh"));
  EXPECT_TRUE(EventFrames(r, "sound_start", "attic_voice_2").empty());
  EXPECT_EQ(EventFrames(r, "sound_stop", "I_Dialog_voice").size(), 1u);  // the voice is faded out
}

TEST(PanelRoomScenario, EachGhostCountsAndItsWindowSlidesInWaitsAndSlidesOut) {
  const SScenarioResult r = Play(SkipTheDialog() + ClickOn("T_ghost_1") + "wait 400\n" + ClickOn("T_ghost_2") + "wait 200\n");
  const std::vector<int> found = EventFrames(r, "sound_start", "I_Vzyatie_prizrachnogo_obekta");
  ASSERT_EQ(found.size(), 2u) << hall::Problems(r);  // tutorial hints on: a sound each, no notice
  auto left = [&](int frame) {
    const std::vector<double> rect = MeshRect(Frame(r, frame), "ghost_window_back");
    return rect.empty() ? -1000.0 : rect[0];
  };
  // The window waits outside for 1.5 s, slides in by 2 s, stays until 5 s and is gone after 5.5 s.
  const int f = found[0];
  const double in = left(f + 180);
  EXPECT_NEAR(in, 12, 0.5);  // its model's place: x -500 on the 1024-unit screen
  EXPECT_NEAR(left(f + 60), in - 330, 0.5);
  EXPECT_NEAR(left(f + 105), in - 165, 12);  // half-way in at 1.75 s
  EXPECT_NEAR(left(f + 295), in, 0.5);
  EXPECT_NEAR(left(f + 315), in - 165, 12);  // half-way out at 5.25 s
  EXPECT_EQ(left(f + 335), -1000);
  EXPECT_TRUE(Shows(Frame(r, f + 180), "1/40"));
  EXPECT_TRUE(Draws(Frame(r, f + 30), "A_morfEffectOverlay"));  // the morph effect where the ghost was
  EXPECT_FALSE(Draws(Frame(r, f + 30), "ghost_1a"));
  EXPECT_FALSE(Draws(Frame(r, f + 200), "A_morfEffectOverlay"));  // 3 s
  EXPECT_TRUE(Shows(Frame(r, found[1] + 180), "2/40"));
  EXPECT_EQ(hall::Profile(r).mGhosts, 2);
  EXPECT_EQ(hall::Profile(r).mGhostsMax, 2);
}

// The chest's click, and a click anywhere once the pop-up has opened.
std::string OpenTheChest() { return SkipTheDialog() + ClickOn("T_chest") + "wait 60\nclick 0 200\nwait 90\n"; }

TEST(PanelRoomScenario, TheChestsCoinsComeThroughThePopUpWithTheirCount) {
  const SScenarioResult r = Play(OpenTheChest());
  const std::vector<int> opened = EventFrames(r, "sound_start", "I_Otkrytie_okna");
  const std::vector<int> closed = EventFrames(r, "sound_start", "I_Zakrytie_okna");
  ASSERT_EQ(opened.size(), 1u) << hall::Problems(r);
  ASSERT_EQ(closed.size(), 1u);
  auto width = [&](int frame) {
    const std::vector<double> rect = MeshRect(Frame(r, frame), "pm_window");
    return rect.empty() ? 0.0 : rect[2] - rect[0];
  };
  // It grows from half its size within about 0.22 s, while it fades in, and shows the item, title and count.
  EXPECT_NEAR(width(opened[0] + 30), 400, 0.5);
  EXPECT_LT(width(opened[0] + 3), 300);
  EXPECT_GT(width(opened[0] + 3), 200);
  EXPECT_NEAR(width(opened[0] + 14), 400, 0.5);
  EXPECT_EQ(EventFrames(r, "sound_start", "I_Poluchenie_obekta_1").size() +
                EventFrames(r, "sound_start", "I_Poluchenie_obekta_2").size() +
                EventFrames(r, "sound_start", "I_Poluchenie_obekta_3").size() +
                EventFrames(r, "sound_start", "I_Poluchenie_obekta_4").size() +
                EventFrames(r, "sound_start", "I_Poluchenie_obekta_5").size(),
            1u);
  const std::string& open = Frame(r, opened[0] + 30);
  EXPECT_TRUE(Draws(open, "coin"));
  EXPECT_TRUE(Shows(open, "Coins"));
  EXPECT_TRUE(Shows(open, "2\""));  // the count
  // The click shrinks it away while the coins fly from the window down into the strip.
  EXPECT_GT(width(closed[0] + 3), 0);
  EXPECT_EQ(width(closed[0] + 20), 0);
  const std::vector<int> landed = EventFrames(r, "sound_start", "I_Popadanie_obekta");
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_TRUE(Draws(Frame(r, landed[0] + 5), "coin"));
  int coins = 0;
  for (const SUserPredmet& p : hall::Profile(r).mPredmets) coins += p.mName == L"coin" ? p.mCount : 0;
  EXPECT_EQ(coins, 2);
}

// A copy of the demo game whose attic hands the player fifty spare items on the first visit: the chest's
// coins are the fifty-first.
std::string GameWithAFullInventory() {
  const fs::path folder = MakeTempFolder("attic_full_game");
  const std::string catalogue = "Data/Logic/predmets.xml", episode = "DataLoc/Episodes/Bonus.xml";
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    const fs::path relative = fs::relative(entry.path(), kGame);
    if (entry.is_directory()) fs::create_directories(folder / relative);
    else if (relative.generic_string() != catalogue && relative.generic_string() != episode)
      fs::create_symlink(entry.path(), folder / relative);
  }
  std::string items, steps;
  for (int i = 1; i <= 50; ++i) {
    items += "<push Name=\"spare_" + std::to_string(i) + "\" Model=\"Data\\Logic\\bottle.qivm\" Count=\"1\"/>";
    steps += "<Add Type=\"Predmet\" par1=\"spare_" + std::to_string(i) + "\" par2=\"strip\"/>";
  }
  std::string text = ReadFileText((kGame / catalogue).string());
  const size_t push = text.find("<push ");
  EXPECT_NE(push, std::string::npos);
  text.insert(push, items);
  WriteFileText((folder / catalogue).string(), text);
  text = ReadFileText((kGame / episode).string());
  const std::string beg = "<Action Name=\"a_back_beg\">";
  const size_t at = text.find(beg, text.find("<Back Name=\"Back_Attic.xml\">"));
  EXPECT_NE(at, std::string::npos);
  text.insert(at + beg.size(), steps);
  WriteFileText((folder / episode).string(), text);
  return folder.string();
}

TEST(PanelRoomScenario, AFiftyFirstItemIsLoggedAndRefusedByTheStrip) {
  // The fifty extra items lengthen the loading by a frame each.
  const SScenarioResult r = Play(OpenTheChest(), GameWithAFullInventory(), 60);
  const std::vector<int> closed = EventFrames(r, "sound_start", "I_Zakrytie_okna");
  ASSERT_EQ(closed.size(), 1u) << hall::Problems(r);
  EXPECT_TRUE(r.LogHas("Too many items"));
  // The strip shows its last seven of the fifty; the coins never join them.
  EXPECT_EQ(FirstFrame(r, "coin", closed[0] + 20), -1);
  EXPECT_TRUE(EventFrames(r, "sound_start", "I_Popadanie_obekta").empty());
  EXPECT_TRUE(Draws(Frame(r, closed[0] + 60), "bottle"));
}

TEST(PanelRoomScenario, TheLanternGoesBackWhereItStoodWithItsActionAndThenHangsOnItsHook) {
  const SPoint lantern = Centre(kAttic, "T_lantern");
  const SScenarioResult r = Play(SkipTheDialog() + ClickOn("T_lantern") + "wait 10\nmove 0 100\nwait 10\nrclick 0 100\nwait 40\n" +
                                 ClickOn("T_lantern") + "wait 10\n" + ClickOn("T_hook") + "wait 30\n");
  const std::vector<int> taken = EventFrames(r, "sound_start", "I_Klik_po_iskomomu_obektu");
  const std::vector<int> back = EventFrames(r, "sound_start", "attic_lantern_back");
  ASSERT_EQ(taken.size(), 2u) << hall::Problems(r);
  ASSERT_EQ(back.size(), 1u);  // the return's action, once
  // Carried at the cursor up to the right click, then flying back to its place in a third of a second.
  const std::vector<double> carried = MeshRect(Frame(r, back[0] - 2), "lantern");
  ASSERT_EQ(carried.size(), 4u);
  EXPECT_NEAR((carried[0] + carried[2]) / 2, 512 + 40, 30);
  EXPECT_NEAR((carried[1] + carried[3]) / 2, 384 - 100 + 34, 30);
  const std::vector<int> landed = EventFrames(r, "sound_start", "I_Popadanie_obekta");
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_NEAR(landed[0] - back[0], 20, 2);
  const std::vector<double> home = MeshRect(Frame(r, landed[0] + 2), "lantern");
  ASSERT_EQ(home.size(), 4u);
  EXPECT_NEAR((home[0] + home[2]) / 2 - 512, lantern.x, 1.0);
  EXPECT_NEAR(384 - (home[1] + home[3]) / 2, lantern.z, 1.0);
  // Taken again and hung on its hook, where it stays.
  const std::string& last = Frame(r, static_cast<int>(r.mTrace.size()) - 3);
  EXPECT_TRUE(Draws(last, "hook_lantern"));
  EXPECT_FALSE(Draws(last, "lantern"));
}

TEST(PanelRoomScenario, TheBoxsFrameShowsTheSkipButtonOnlyAfterItsMinuteAndTheSkipOpensIt) {
  const SScenarioResult r =
      Play(SkipTheDialog() + ClickOn("T_box") + "wait 3620\n" + Click(Centre("Zelqua_GP.qivm", "b_skip")) + "wait 30\n");
  const int framed = FirstFrame(r, "box_frame", hall::kInScene);
  ASSERT_GT(framed, 0) << hall::Problems(r);
  EXPECT_TRUE(Shows(Frame(r, framed + 10), "Click the box's dials"));  // the puzzle's tips on the panel
  // No difficulty chosen: 60 s with the cover shrinking over the disabled button, then the button, silently.
  for (int s : {1, 30, 59}) {
    EXPECT_TRUE(Draws(Frame(r, framed + 60 * s), "Alpha_skip")) << s;
    EXPECT_FALSE(Draws(Frame(r, framed + 60 * s), "b_skip")) << s;
  }
  const int ready = FirstFrame(r, "b_skip", framed);
  EXPECT_NEAR(ready - framed, 3600, 3);
  EXPECT_FALSE(Draws(Frame(r, ready + 1), "Alpha_skip"));
  EXPECT_TRUE(EventFrames(r, "sound_start", "I_Podskazka_gotova").empty());
  // The skip runs the scene's "a_skip": the lid opens and the panel is back in its normal mode.
  const std::string& last = Frame(r, static_cast<int>(r.mTrace.size()) - 3);
  EXPECT_TRUE(Draws(last, "box_open"));
  EXPECT_FALSE(Draws(last, "box_frame"));
  EXPECT_TRUE(Draws(last, "Alpha_hint"));
}

// The dials of the box's close-up that the frame `frame` draws, "dial_<n>_<arrow>" each, in their order.
std::vector<std::string> DialsDrawn(const std::string& frame) {
  std::vector<std::string> out;
  for (int n = 1; n <= 3; ++n) {
    for (int k = 0; k < 4; ++k) {
      const std::string dial = "dial_" + std::to_string(n) + "_" + std::to_string(k);
      if (Draws(frame, dial)) out.push_back(dial);
    }
  }
  return out;
}

// The box's close-up shows what its tips speak of: three dials, a quarter turn on at each click, and a cross
// that puts it away, the dials kept as they were left; all three arrows up open the lid, the attic's goal.
TEST(PanelRoomScenario, TheBoxsCloseUpDrawsItsDialsAndCrossAndItsDialsUpOpenTheLid) {
  // Each dial's arrow carries its own click zone, all in the dial's place: the zones clicked name the arrows.
  std::string turns;
  for (const char* zone : {"T_dial_1_3", "T_dial_2_1", "T_dial_2_2", "T_dial_2_3", "T_dial_3_3"}) {
    turns += ClickOn(zone) + "wait 10\n";
  }
  const SScenarioResult r = Play(SkipTheDialog() + ClickOn("T_box") + "wait 30\n" + ClickOn("T_dial_1_2") +
                                 "wait 10\n" + ClickOn("T_box_close") + "wait 30\n" + ClickOn("T_box") + "wait 30\n" +
                                 turns + "wait 30\n");
  const int framed = FirstFrame(r, "box_frame", hall::kInScene);
  ASSERT_GT(framed, 0) << hall::Problems(r);
  const std::vector<std::string> first{"dial_1_2", "dial_2_1", "dial_3_3"};
  EXPECT_EQ(DialsDrawn(Frame(r, framed + 5)), first);
  EXPECT_TRUE(Draws(Frame(r, framed + 5), "box_close")) << "the close-up has no cross";
  // One click turns the first dial on; the cross puts the close-up away with its dials.
  const int closed = FirstFrame(r, "box_frame", framed, false);
  ASSERT_GT(closed, framed) << "the cross did not close the box's close-up";
  EXPECT_EQ(DialsDrawn(Frame(r, closed - 2)), (std::vector<std::string>{"dial_1_3", "dial_2_1", "dial_3_3"}));
  EXPECT_TRUE(DialsDrawn(Frame(r, closed + 2)).empty());
  EXPECT_FALSE(Draws(Frame(r, closed + 2), "box_close"));
  EXPECT_TRUE(Draws(Frame(r, closed + 2), "box"));
  // Opened again, the dials are where they were left; turned all up, the lid opens and the close-up goes.
  const int again = FirstFrame(r, "box_frame", closed);
  ASSERT_GT(again, closed) << "the box did not open again";
  EXPECT_EQ(DialsDrawn(Frame(r, again + 5)), (std::vector<std::string>{"dial_1_3", "dial_2_1", "dial_3_3"}));
  const std::string& last = Frame(r, static_cast<int>(r.mTrace.size()) - 3);
  EXPECT_TRUE(Draws(last, "box_open")) << "three arrows up did not open the lid";
  EXPECT_FALSE(Draws(last, "box_frame"));
  EXPECT_TRUE(DialsDrawn(last).empty());
  const auto& state = hall::Profile(r).mEpisodeState;
  EXPECT_EQ(state.GetSadanieState(L"done", L"Back_Attic"), 1);
  // The lid's opening is the attic's own: no other door of the hall is marked skipped by it.
  for (const std::string door : {"Back_1_MG", "Back_10_MG", "Back_3_MG3", "Back_10_reg_1", "Back_Attic"}) {
    EXPECT_NE(state.GetSadanieState(L"skipped", std::wstring(door.begin(), door.end())), 1) << door;
  }
}

// The box's lid open is the attic's goal: back in the hall its door wears the tick of a reached goal (not the
// skip's mark, though the panel's skip is what opens it), with the win's sound once.
TEST(PanelRoomScenario, TheBoxOpenedTicksTheAtticsDoorInTheHall) {
  const SScenarioResult r = Play(SkipTheDialog() + ClickOn("T_box") + "wait 3620\n" +
                                 Click(Centre("Zelqua_GP.qivm", "b_skip")) + "wait 30\n" + ClickOn("T_exit") + "wait 200\n");
  const std::string& hall = Frame(r, static_cast<int>(r.mTrace.size()) - 3);
  ASSERT_TRUE(Draws(hall, "S_Door_exit")) << "not back in the hall" << hall::Problems(r);
  EXPECT_TRUE(Draws(hall, "S_Done_Back_Attic")) << "the attic's door has no tick";
  EXPECT_FALSE(Draws(hall, "S_Skipped_Back_Attic"));
  EXPECT_EQ(EventFrames(r, "sound_start", "Back_Attic_win").size(), 1u);
  EXPECT_EQ(hall::Profile(r).mEpisodeState.GetSadanieState(L"done", L"Back_Attic"), 1);
}

// A visit to the attic leaves the panel as it found it: back in the hall it shows what it showed there before.
TEST(PanelRoomScenario, BackInTheHallThePanelShowsWhatItShowedBeforeTheAttic) {
  // The hall a while, its diary's new page announced, then the attic's door.
  constexpr int kBefore = 800;
  const std::string toAttic = "wait 400\nkey 1\nwait 2\nkey b\nwait 400\n" + hall::Door("Back_Attic") + "wait 74\n";
  const SScenarioResult r = Play(SkipTheDialog() + ClickOn("T_exit") + "move 0 0\nwait 200\n", {}, 0, toAttic);
  const int after = static_cast<int>(r.mTrace.size()) - 3;
  ASSERT_GT(after, kBefore + 300) << hall::Problems(r);
  ASSERT_TRUE(Draws(Frame(r, kBefore), "S_Door_exit"));
  ASSERT_TRUE(Draws(Frame(r, after), "S_Door_exit")) << "not back in the hall";
  const std::vector<std::string> before = hall::Meshes(Frame(r, kBefore)), again = hall::Meshes(Frame(r, after));
  const std::set<std::string> was(before.begin(), before.end()), is(again.begin(), again.end());
  std::string changed;
  for (const std::string& m : was) changed += is.count(m) ? "" : " -" + m;
  for (const std::string& m : is) changed += was.count(m) ? "" : " +" + m;
  EXPECT_EQ(changed, "") << "what the hall draws changed after the attic";
}

// The picture a mesh of the frame is drawn with; empty when it is not drawn.
std::string MeshTexture(const std::string& frame, const std::string& mesh) {
  const size_t at = frame.find("{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return {};
  const size_t texture = frame.find("\"texture\":\"", at), end = frame.find('}', at);
  if (texture > end) return {};
  return frame.substr(texture + 11, frame.find('"', texture + 11) - texture - 11);
}

// The chapter's map, opened in the hall, reads as a map: each place stands with its name, where the player
// stands with something left to do the feet and the "!" stand side by side, and no nameless place of another
// chapter is seen.
TEST(PanelRoomScenario, TheBonusMapNamesItsPlacesAndShowsTheHallsMarksSideBySide) {
  const SScenarioResult r = Play(PanelClick("b_map") + "wait 60\n", {}, 0, "wait 400\nkey 1\nwait 2\nkey b\nwait 400\n");
  const std::vector<int> open = EventFrames(r, "episod_mode", "map");
  ASSERT_EQ(open.size(), 1u) << hall::Problems(r);
  const std::string& map = Frame(r, open[0] + 10);
  for (const char* place : {"attic", "hall", "kinds"}) {
    EXPECT_NE(MeshTexture(map, std::string("map_") + place).find(std::string("map_place_") + place + ".png"), std::string::npos)
        << place << " is drawn without its name: " << MeshTexture(map, std::string("map_") + place);
  }
  const std::vector<double> feet = MeshRect(map, "map_hall_nogiBack"), mark = MeshRect(map, "map_hall_vosklznak");
  ASSERT_EQ(feet.size(), 4u) << "the feet do not stand in the hall";
  ASSERT_EQ(mark.size(), 4u) << "the hall shows nothing left to do";
  EXPECT_TRUE(feet[2] <= mark[0] || mark[2] <= feet[0] || feet[3] <= mark[1] || mark[3] <= feet[1])
      << "the \"!\" stands over the feet";
  const std::string night = MeshTexture(map, "map_night");
  EXPECT_TRUE(night.empty() || night.find("map_clear.png") != std::string::npos) << "the night lake is seen: " << night;
}

TEST(PanelRoomScenario, InARoomWithNothingToDoTheHintOpensTheMapAndShowsTheWayOnToTheHall) {
  // The lantern is left in the attic, the hall's puzzles are all to solve; the kinds room has nothing to do.
  const SScenarioResult r = PlayCharged(SkipTheDialog() + ClickOn("T_exit") + "wait 100\n" + hall::Door("Back_Kinds") +
                                        "wait 100\n" + Click(Centre("Zelqua_GP.qivm", "b_hint")) + "wait 120\n");
  const std::vector<int> open = EventFrames(r, "episod_mode", "map_open");
  ASSERT_EQ(open.size(), 1u) << hall::Problems(r);
  const std::vector<int> hint = EventFrames(r, "sound_start", "I_Poyavlenie_podskazki_1");
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_GT(hint[0], open[0]);  // the way hint starts once the map is up
  // The attic and the hall are marked as places with something to do, the player's feet stand in the kinds
  // room, which is not.
  const std::string& map = Frame(r, hint[0] + 10);
  EXPECT_TRUE(Draws(map, "map_attic_vosklznak"));
  EXPECT_TRUE(Draws(map, "map_hall_vosklznak"));
  EXPECT_TRUE(Draws(map, "map_kinds_nogiBack"));
  EXPECT_FALSE(Draws(map, "map_kinds_vosklznak"));
  // The stars leave the hint button's corner heading for the nearest of them, the hall, left and up.
  auto leftEdge = [&](int frame) {
    double x = 2000;
    const std::string& f = Frame(r, frame);
    const std::string key = "star.tga\",\"file\"";
    for (size_t at = f.find(key); at != std::string::npos; at = f.find(key, at + 1)) {
      const size_t rect = f.find("\"rect\":[", at);
      x = std::min(x, std::stod(f.substr(rect + 8)));
    }
    return x;
  };
  EXPECT_GT(leftEdge(hint[0] + 2), 900);
  EXPECT_LT(leftEdge(hint[0] + 30), 700);
  EXPECT_EQ(hall::Profile(r).mMapLevel, L"Back_Kinds");
}

}  // namespace
