// The demo game played as a player plays it, through the menus' buttons from an empty save folder to the
// story's end, with the checks of each stage in the trace (what was drawn, texts, sounds) and the profile;
// and the same road broken off by SIGKILL at seeded random moments and started again each time, continuing
// from the last saved place with a whole profile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "RoadTrace.h"

namespace fs = std::filesystem;

namespace {

using road::Drew;
using road::DrewKind;
using road::First;
using road::Wrote;

const std::wstring kPlayer = qivcore::FromUtf8(road::kPlayer);

// A text of the demo's texts by its key.
std::string DemoText(const std::string& file, const std::string& key) {
  TiXmlDocument doc;
  if (!doc.LoadFile((road::kGame + "/" + file).c_str())) return {};
  for (const TiXmlElement* s = doc.RootElement() ? doc.RootElement()->FirstChildElement() : nullptr; s;
       s = s->NextSiblingElement()) {
    for (const TiXmlElement* t = s->FirstChildElement("Text"); t; t = t->NextSiblingElement("Text"))
      if (t->Attribute("Key") && key == t->Attribute("Key") && t->GetText()) return t->GetText();
  }
  return {};
}

TEST(RoadScenario, TheDemoGameIsPlayedThroughTheMenusFromAnEmptySaveFolderToTheEnd) {
  const road::CScript script = road::WholeRoad();
  SScenario s;
  s.mTrace = true;
  s.mScript = script.Text();
  std::vector<SUserInfo> saved;  // each version of the profile the road wrote
  const SScenarioResult r = road::RunKeepingProfiles(s, road::kPlayer, saved);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GE(static_cast<int>(r.mTrace.size()), script.Frame()) << "the run ended early";
  const std::vector<road::SEvent> events = road::Events(r);
  auto at = [&](const char* stage) { return script.MarkOf(stage); };

  // The menus: the main menu after its intro, the name entry offering a name, the story after OK.
  const road::SEvent* menu = First(events, "game_state", "0");
  ASSERT_NE(menu, nullptr);
  EXPECT_LE(menu->mFrame, at("menu"));
  EXPECT_NE(First(events, "game_state", "7", at("menu")), nullptr) << "Play without a player opens the name entry";
  EXPECT_TRUE(Wrote(r, at("name_entry"), road::kPlayer));
  const road::SEvent* game = First(events, "game_state", "8", at("name_entry"));
  ASSERT_NE(game, nullptr);
  EXPECT_LE(game->mFrame, at("play"));

  // The opening cut-scene with its subtitles, then the tutorial's level.
  EXPECT_EQ(road::Names(events, "story_step"), (std::vector<std::string>{"Step_001", "Step_002", "Step_003"}));
  ASSERT_NE(First(events, "rolik_text", "The lake was quiet that autumn."), nullptr);
  EXPECT_TRUE(Drew(r, at("difficulty"), "fon", "Back_1.qivm"));
  // The difficulty choice over it, then the first hint box, pointed at the handle; other clicks are refused
  // while it is up; the handle closes it and the box fades out; the next box points at the spot.
  EXPECT_TRUE(Wrote(r, at("difficulty"), DemoText("DataLoc/Text/Menus.xml", "t_casual")));
  EXPECT_TRUE(Wrote(r, at("difficulty"), DemoText("DataLoc/Text/Menus.xml", "t_expert")));
  EXPECT_FALSE(Drew(r, at("difficulty"), "hm_back")) << "the hint waits for the choice";
  EXPECT_TRUE(Drew(r, at("hint_find"), "hm_back"));
  EXPECT_TRUE(road::WroteStarting(r, at("hint_find"), "Find the handle: click it"));
  EXPECT_FALSE(Wrote(r, at("hint_find"), DemoText("DataLoc/Text/Menus.xml", "t_casual"))) << "the choice closed";
  EXPECT_FALSE(Drew(r, at("handle"), "B1Ruchka", "Back_1.qivm")) << "the handle is found";
  EXPECT_FALSE(Drew(r, at("handle"), "hm_back")) << "the first box has faded out";
  EXPECT_TRUE(road::WroteStarting(r, at("hint_region"), "Sparkles mark a place to"));
  {
    // The sofa's room: its box's arrow ends on the sofa, well inside its picture (not at a corner of it).
    const feedback::SFrame f = feedback::FrameOf(r, at("sofa_room"));
    const feedback::SItem* arrow = f.Find("hm_arrow_anim");
    const feedback::SItem* sofa = f.Find("B2HogDivan");
    ASSERT_TRUE(arrow && sofa) << "no arrow or no sofa in the sofa's room";
    ASSERT_TRUE(road::WroteStarting(r, at("sofa_room"), "Click the sofa"));
    const double across = (arrow->mRect.left - sofa->mRect.left) / sofa->mRect.Width();
    const double down = (arrow->mRect.bottom - sofa->mRect.top) / sofa->mRect.Height();
    EXPECT_TRUE(across > 0.35 && across < 0.65 && down > 0.35 && down < 0.65)
        << "the arrow ends at " << across << ", " << down << " of the sofa's picture";
  }

  // The lake with its kinds, its particles and its ambience.
  const int lake = at("lake");
  EXPECT_TRUE(Drew(r, lake, "fon", "Back_Lake.qivm"));
  for (const char* kind : {"water", "reflect", "reeds", "leaf_a", "lamp_glow", "boat", "lantern"})
    EXPECT_TRUE(Drew(r, lake, kind, "Back_Lake.qivm")) << kind;
  EXPECT_TRUE(DrewKind(r, lake, "particles", "dust_motes"));
  EXPECT_NE(First(events, "sound_start", "amb_lake"), nullptr);
  EXPECT_TRUE(Drew(r, lake, "gp_verh")) << "the panel over the scene";

  // The jetty's close-up: the knot taken, the rope goes to the inventory, the frame's cross closes it.
  EXPECT_TRUE(Drew(r, at("region"), "knot", "Back_Lake_reg_1.qivm"));
  // The lake's tips balloon, up when the jetty was clicked, closed as the close-up opened over the dimmed lake.
  EXPECT_FALSE(Drew(r, at("region"), "gp_tips_balloon")) << "the balloon over the close-up";
  EXPECT_FALSE(Drew(r, at("region"), "gp_tips_personage")) << "the portrait over the close-up";
  EXPECT_FALSE(Drew(r, at("rope"), "knot"));
  EXPECT_TRUE(Drew(r, at("rope"), "rope", "rope.qivm")) << "the rope in the panel";
  EXPECT_FALSE(Drew(r, at("region_closed"), "region_frame"));
  // The hint charges in the casual half minute of play (the tutorial's forms and boxes hold it), is used and
  // points out the lantern; the lantern is found.
  const road::SEvent* ready = First(events, "sound_start", "I_Podskazka_gotova", lake);
  ASSERT_NE(ready, nullptr);
  EXPECT_LE(ready->mFrame, at("hint_ready"));
  EXPECT_GE(ready->mFrame - at("intro"), 30 * 60);
  EXPECT_LT(ready->mFrame - at("intro"), 45 * 60) << "well before the minute of no choice or an expert";
  const road::SEvent* hint = First(events, "sound_start", "I_Poyavlenie_podskazki_1", at("hint_ready"));
  ASSERT_NE(hint, nullptr);
  EXPECT_LE(hint->mFrame, at("hint"));
  EXPECT_TRUE(Drew(r, at("hint_ready") - 1, "lantern"));
  EXPECT_FALSE(Drew(r, at("lantern"), "lantern", "Back_Lake.qivm"));

  // The diary: it fades in on the lake's page, its left corner turns back to the tutorial's page, it fades
  // out and the lake goes on.
  EXPECT_TRUE(road::WroteStarting(r, at("diary"), "The ferryman waits on"));
  EXPECT_TRUE(Wrote(r, at("diary"), "3"));
  EXPECT_TRUE(road::WroteStarting(r, at("diary_turned"), "The old handle turned up"));
  EXPECT_TRUE(Wrote(r, at("diary_turned"), "1"));
  EXPECT_FALSE(road::WroteStarting(r, at("diary_turned"), "The ferryman waits on"));
  EXPECT_NE(First(events, "sound_start", "I_Zakrytie_dnevnika", at("diary_turned")), nullptr);
  const road::SEvent* diaryGone = First(events, "episod_mode", "back", at("diary_turned"));
  ASSERT_NE(diaryGone, nullptr);
  EXPECT_LE(diaryGone->mFrame, at("diary_closed"));
  // The map: opened from the panel, the gate's location clicked; the travel action runs once the map has
  // faded out: the lake fades out, the gate in.
  EXPECT_TRUE(Drew(r, at("map"), "map_gate"));
  EXPECT_TRUE(Drew(r, at("map"), "map_lake_nogiBack")) << "the player's feet on the lake";
  EXPECT_FALSE(road::WroteStarting(r, at("map"), "Ghosts")) << "a ghost counter, and no ghost on the road";
  EXPECT_FALSE(Wrote(r, at("map"), "0/40"));
  const road::SEvent* mapClosing = First(events, "episod_mode", "map_close", at("map"));
  ASSERT_NE(mapClosing, nullptr);
  const road::SEvent* travel = First(events, "episod_mode", "back_fade_out", mapClosing->mFrame);
  ASSERT_NE(travel, nullptr);
  EXPECT_NEAR(travel->mFrame - mapClosing->mFrame, 30, 3);
  EXPECT_NE(First(events, "sound_start", "I_Perehod_na_bek", at("map")), nullptr);

  // The gate, the lantern and the rope carried; the lantern lights the lamps in order and, used up, leaves the
  // strip; the lock's frame, its close; the rope ties the gate back: it leaves the strip and is seen tied,
  // the gate seen open; the shed.
  EXPECT_TRUE(Drew(r, at("gate"), "fon", "Back_Gate.qivm"));
  EXPECT_TRUE(Drew(r, at("gate"), "rope", "rope.qivm"));
  EXPECT_TRUE(Drew(r, at("gate"), "F_lantern", "lantern.qivm"));
  EXPECT_FALSE(Drew(r, at("gate"), "lamp_1"));
  for (const char* lamp : {"lamp_1", "lamp_2", "lamp_3"}) EXPECT_TRUE(Drew(r, at("lamps"), lamp)) << lamp;
  EXPECT_TRUE(Drew(r, at("frame"), "mg_close")) << "the mini-game frame with its buttons";
  EXPECT_TRUE(road::WroteStarting(r, at("frame"), "The padlock springs open")) << "the frame says what it asks";
  EXPECT_TRUE(Wrote(r, at("frame"), "Close")) << "and names its cross";
  EXPECT_FALSE(Drew(r, at("gate_again"), "F_lantern", "lantern.qivm")) << "the lantern lit the lamps: it is used up";
  EXPECT_TRUE(Drew(r, at("gate_again"), "gate", "Back_Gate.qivm")) << "the gate still shut once the lock is open";
  EXPECT_FALSE(Drew(r, at("gate_open"), "rope", "rope.qivm")) << "the rope left the strip";
  EXPECT_TRUE(Drew(r, at("gate_open"), "rope", "Back_Gate.qivm")) << "the rope is seen tying the gate back";
  EXPECT_TRUE(Drew(r, at("gate_open"), "gate_open", "Back_Gate.qivm")) << "the gate is seen open";
  EXPECT_FALSE(Drew(r, at("gate_open"), "gate", "Back_Gate.qivm"));
  EXPECT_TRUE(road::WroteStarting(r, at("gate_open"), "The gate stands open")) << "the line fits the step";
  EXPECT_TRUE(Drew(r, at("shed"), "fon", "Back_Shed_Hog.qivm"));
  EXPECT_FALSE(Drew(r, at("shed"), "rope", "rope.qivm")) << "the rope was used at the gate";
  bool listed = false;  // the hidden-object list types itself in while the search goes on
  for (int f = at("shed"); f < at("searched"); ++f) listed = listed || Wrote(r, f, "Hammer");
  EXPECT_TRUE(listed) << "the hidden-object list";

  // Every hidden object found: the letter with its subtitle, the story's end, the main menu.
  const road::SEvent* letter = First(events, "rolik_start", "Letter", at("shed"));
  ASSERT_NE(letter, nullptr);
  EXPECT_LE(letter->mFrame, at("searched") + 60);
  EXPECT_NE(First(events, "rolik_text", "A letter, pinned inside the shed door.", letter->mFrame), nullptr);
  EXPECT_NE(First(events, "rolik_text", "\"The lanterns are lit again. Thank you, whoever reads this.\" - F.",
                  letter->mFrame),
            nullptr)
      << "the letter's words are read out";
  const road::SEvent* end = First(events, "story_end", "", letter->mFrame);
  ASSERT_NE(end, nullptr);
  EXPECT_LE(end->mFrame, at("end"));
  // Between the letter and the end the shed says its closing words: the bonus chapter is open, and where.
  int closing = -1;
  for (int f = letter->mFrame; f < end->mFrame && closing < 0; ++f)
    if (road::WroteStarting(r, f, "The bonus chapter is open: in the main menu")) closing = f;
  EXPECT_GT(closing, 0) << "the story ends with its closing words";
  // They begin once: their first line is drawn in one run, not cut off and begun again.
  int begun = 0;
  for (int f = letter->mFrame, was = 0; f < end->mFrame; ++f) {
    const int now = road::WroteStarting(r, f, "The letter was the lake") ? 1 : 0;
    begun += now && !was ? 1 : 0;
    was = now;
  }
  EXPECT_EQ(begun, 1) << "the closing words' first line";
  EXPECT_TRUE(Drew(r, closing, "fon", "Back_Shed_Hog.qivm")) << "said in the shed";
  EXPECT_TRUE(Drew(r, closing, "letter", "Back_Shed_Hog.qivm")) << "the letter just read pinned to its wall";
  // From the letter's film's end to the chapter's end the search is over: its list and count are not drawn.
  const road::SEvent* filmEnd = First(events, "video_stop", "v_letter", letter->mFrame);
  ASSERT_NE(filmEnd, nullptr);
  int searchShown = 0;
  for (int f = filmEnd->mFrame; f <= end->mFrame; ++f)
    searchShown += Drew(r, f, "panel_hog") || road::WroteStarting(r, f, "Objects left") ? 1 : 0;
  EXPECT_EQ(searchShown, 0) << "frames showing the shed's search after the letter";
  EXPECT_NE(First(events, "game_state", "0", end->mFrame), nullptr);
  // The play menu shows the bonus chapter open.
  EXPECT_TRUE(Wrote(r, at("bonus_open"), DemoText("DataLoc/Text/Menus.xml", "t_bonus_on")));

  // The profile: the story done (announced once by the play menu), its progress reset, both cut-scenes seen.
  const SUserInfo user = road::Profile(r, kPlayer);
  EXPECT_EQ(user.mStoryDone, 1);
  EXPECT_EQ(user.mStoryDoneCount, 2);
  EXPECT_TRUE(user.mStepName.empty());
  EXPECT_TRUE(user.mPredmets.empty());
  EXPECT_EQ(user.mSeenRoliki, (std::vector<std::wstring>{L"Intro", L"Letter"}));
  // The casual choice stays with the player: hints recharge quickly, the tutorial's hints are on.
  EXPECT_EQ(user.mDifficulty, 1);
  EXPECT_EQ(user.mTutorial, 1);
  // On the way: the profile written when the lake was left for the gate kept the diary's turned spread
  // and the map's use.
  const auto atGate = std::find_if(saved.begin(), saved.end(), [](const SUserInfo& u) {
    return u.mEpisodeState.mBackName == L"Back_Gate.xml";
  });
  ASSERT_NE(atGate, saved.end());
  EXPECT_EQ(atGate->mPages, (std::vector<std::wstring>{L"page_tutorial", L"page_lake"}));
  EXPECT_EQ(atGate->mPage, 1);
  EXPECT_EQ(atGate->mMapOpened, 1);
  EXPECT_EQ(atGate->mDifficulty, 1);
  // The gate used both the lantern and the rope: from the shed to the chapter's end neither is carried.
  int inShed = 0;
  for (const SUserInfo& u : saved) {
    if (u.mEpisodeState.mBackName != L"Back_Shed_Hog.xml") continue;
    ++inShed;
    for (const SUserPredmet& item : u.mPredmets) ADD_FAILURE() << qivcore::ToUtf8(item.mName) << " carried in the shed";
  }
  EXPECT_GT(inShed, 0) << "no profile written in the shed";
}

// Where a saved profile stands on the road: the tutorial's rooms come after its first.
enum class EPlace { Start, Intro, Tutorial, Sofa, Search, Woman, Bow, Lake, Gate, Shed, Letter, Done };

EPlace PlaceOf(const SUserInfo& user) {
  if (user.mStoryDone) return EPlace::Done;
  if (user.mStepName.empty() || user.mStepName == L"Step_001") return EPlace::Intro;
  if (!user.mRolikName.empty()) return EPlace::Letter;
  const std::wstring& back = user.mEpisodeState.mBackName;
  if (back.empty() || back == L"Back_1.xml") return EPlace::Tutorial;
  if (back == L"Back_2.xml") {  // before its search the sofa still waits to be clicked
    SSadanieInfo* sofa = nullptr;
    SUserInfo copy = user;
    return copy.mEpisodeState.FindSadanie(L"hog", L"B2HogDivan", sofa) && sofa && sofa->mState == 1 ? EPlace::Sofa
                                                                                                      : EPlace::Woman;
  }
  if (back == L"Back_2_Hog.xml") return EPlace::Search;
  if (back == L"Back_4_Hog.xml") return EPlace::Bow;
  if (back == L"Back_Gate.xml") return EPlace::Gate;
  if (back == L"Back_Shed_Hog.xml") return EPlace::Shed;
  return EPlace::Lake;
}

// The first scene a run drew (the model file of its background), or "" when it drew none.
std::string FirstScene(const SScenarioResult& r) {
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"fon\",\"file\":\"Data\\\\Level\\\\";
  for (const std::string& line : r.mTrace) {
    const size_t at = line.find(key);
    if (at != std::string::npos) return road::JsonText(line, at + key.size());
  }
  return {};
}

std::string SceneFile(EPlace place) {
  switch (place) {
    case EPlace::Tutorial: return "Back_1.qivm";
    case EPlace::Sofa:
    case EPlace::Woman: return "Back_2.qivm";
    case EPlace::Search: return "Back_2_Hog.qivm";
    case EPlace::Bow: return "Back_4_Hog.qivm";
    case EPlace::Lake: return "Back_Lake.qivm";
    case EPlace::Gate: return "Back_Gate.qivm";
    case EPlace::Shed: return "Back_Shed_Hog.qivm";
    default: return {};
  }
}

// The rest of the road from a saved place, through the main menu's Play and the play menu.
std::string RestOfTheRoad(EPlace place) {
  road::CScript s;
  if (place == EPlace::Start) {
    road::FirstStart(s);
  } else {
    road::Continue(s);
  }
  if (place <= EPlace::Intro) road::Intro(s);
  else s.Wait(150);  // the play fade, then the saved scene fades in
  const road::ERoom rooms[] = {road::ERoom::First, road::ERoom::Sofa, road::ERoom::Search, road::ERoom::Woman,
                               road::ERoom::Bow};
  if (place <= EPlace::Bow) {
    road::TutorialFrom(s, rooms[std::max(0, static_cast<int>(place) - static_cast<int>(EPlace::Tutorial))]);
  }
  if (place <= EPlace::Lake) road::Lake(s, road::kCasualHintCharge);
  if (place <= EPlace::Gate) road::Gate(s);
  if (place <= EPlace::Shed) road::Shed(s);
  if (place == EPlace::Letter) s.Wait(road::kLetter + road::kClosingWords);
  s.Wait(60).Close();
  return s.Text();
}

// The profile file is always whole: loaded by the game's own reader, with the player's name, and no file
// but the profiles in the folder (nothing half-written left beside them).
void ExpectWholeProfile(const SScenarioResult& r, SUserInfo& user) {
  ASSERT_TRUE(road::ReadProfile(r, kPlayer, user)) << "the profile is damaged or missing";
  EXPECT_EQ(user.mName, kPlayer);
  for (const auto& entry : fs::directory_iterator(r.mSaveFolder + "/Users"))
    EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();
}

TEST(RoadScenario, KilledAtRandomMomentsTheRoadGoesOnFromTheLastSavedPlaceWithAWholeProfile) {
  // How long the whole road takes on this machine, and when its profile is first written, so that the kill
  // moments fall along all of it.
  SScenario timing;
  timing.mScript = road::WholeRoadScript();
  timing.mTrace = false;
  SScenarioResult whole;
  const auto t0 = std::chrono::steady_clock::now();
  const int timed = StartScenario(timing, whole);
  ASSERT_GT(timed, 0);
  const std::string firstProfile = whole.mSaveFolder + "/Users/" + std::string(road::kPlayer) + ".dat";
  while (!fs::exists(firstProfile) && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double profileAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  WaitScenario(timed, timing, whole);
  ASSERT_EQ(whole.mExitCode, 0) << whole.mStdErr;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  const std::string home = MakeTempFolder("road_kill");
  std::mt19937 random(20261218);
  // From an empty folder the first kill falls after the name entry has written the profile, up to the middle
  // of the road; a continued run is killed anywhere along what is left of its road.
  std::uniform_real_distribution<double> afterProfile(0.0, std::max(0.01, seconds * 0.6 - profileAt));
  std::uniform_real_distribution<double> moment(0.03 * seconds, 0.7 * seconds);
  EPlace place = EPlace::Start;
  std::vector<EPlace> reached;
  for (int kill = 0; kill < 6 && place != EPlace::Done; ++kill) {
    SScenario s;
    s.mTrace = true;
    s.mDataHome = home;
    s.mScript = RestOfTheRoad(place);
    SScenarioResult r;
    const int pid = StartScenario(s, r);
    ASSERT_GT(pid, 0);
    const auto started = std::chrono::steady_clock::now();
    const std::string profileFile = r.mSaveFolder + "/Users/" + std::string(road::kPlayer) + ".dat";
    double at = 0;
    auto from = started;
    if (place == EPlace::Start) {
      // A first start is killed only once its profile exists (a sanitizer build on a busy machine can take
      // minutes to get there), a moment after it was written.
      while (!fs::exists(profileFile) && std::chrono::steady_clock::now() - started < std::chrono::minutes(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      from = std::chrono::steady_clock::now();
      at = afterProfile(random);
    } else {
      at = moment(random);
    }
    std::this_thread::sleep_until(from + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(at)));
    ::kill(pid, SIGKILL);
    WaitScenario(pid, s, r);
    SCOPED_TRACE("killed after " + std::to_string(at) + " s from place " + std::to_string(static_cast<int>(place)));
    // The run went on in the saved scene: the first scene it drew is the one the profile held (when it
    // lived long enough to draw one); a cut-scene broken off plays again first.
    const std::string scene = FirstScene(r);
    if (!scene.empty() && !SceneFile(place).empty()) {
      EXPECT_EQ(scene, SceneFile(place));
    }
    const road::SEvent* rolik = First(road::Events(r), "rolik_start");
    if (place == EPlace::Letter && rolik) {
      EXPECT_EQ(rolik->mName, "Letter");
    }
    if (!fs::exists(profileFile)) {
      EXPECT_EQ(place, EPlace::Start) << "a profile once written is never lost";
      continue;
    }
    SUserInfo user;
    ExpectWholeProfile(r, user);
    const EPlace now = PlaceOf(user);
    EXPECT_GE(now, place) << "the saved place never goes back";
    place = now;
    reached.push_back(now);
  }
  // Started once more, the road runs to its end from wherever it was left.
  SScenario last;
  last.mTrace = true;
  last.mDataHome = home;
  last.mScript = RestOfTheRoad(place);
  const SScenarioResult r = RunScenario(last);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  SUserInfo user;
  ExpectWholeProfile(r, user);
  EXPECT_EQ(user.mStoryDone, 1) << "from place " << static_cast<int>(place);
  EXPECT_EQ(user.mSeenRoliki, (std::vector<std::wstring>{L"Intro", L"Letter"}));
  EXPECT_FALSE(reached.empty());
}

}  // namespace
