// The demo game's road as a scripted player plays it: through the menus' buttons from an empty save folder
// (or from a saved game), the opening cut-scene, the tutorial's rooms with the difficulty choice and the
// close-up with the lock, the lake with its close-up, the hint and the diary, the map to the gate, the gate's
// lamps and lock, the shed's hidden objects, the letter and the main menu again. Every place clicked is read
// from the demo data: the scenes' click zones from their zone models, the buttons from their form files. The
// game runs on the virtual clock (60 frames a second), so a stage takes the same frames on every run; each
// stage notes the frame at which it is done, for the checks of the trace. Shared by the road scenarios and
// the game benchmark.
#pragma once
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>

#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"

namespace road {

inline const std::string kGame = QIV_GAME_DIR;
// The name the name entry offers; the road keeps it.
inline const char* const kPlayer = "Player";

struct SPoint {
  float x = 0, z = 0;
};

// The centre of a click zone of a zone model file of the demo (scene units), or (0, 0) when it is missing.
// Only the node's box and placement are read: a model's pictures are named for the game's search paths,
// which a test or benchmark process does not set up, and a zone needs none.
inline SPoint ZoneCentre(const std::string& file, const std::string& zone) {
  const std::wstring path = qivcore::FromUtf8(kGame + "/" + file), name = qivcore::FromUtf8(zone);
  qivmath::Mat4 placement;
  qivmath::AABBox box;
  if (qivcore::GetModelTransform(path, name, placement) != 1 || qivcore::GetModelBox(path, name, box) != 1) return {};
  const qivmath::Vec3 centre = qivmath::TransformCoord(box.Center(), placement);
  return {centre.x, centre.z};
}

// A form control's design place, from its X and Z or the centre of its Rect, moved by `rest` (where the
// form comes to rest on screen).
inline SPoint FormControl(const std::string& file, const std::string& name, SPoint rest = {}) {
  TiXmlDocument doc;
  if (!doc.LoadFile((kGame + "/" + file).c_str())) return {};
  const TiXmlElement* controls = doc.RootElement() ? doc.RootElement()->FirstChildElement("Controls") : nullptr;
  for (const TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    if (!e->Attribute("Name") || name != e->Attribute("Name")) continue;
    SPoint p;
    if (const char* rect = e->Attribute("Rect")) {
      float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
      if (std::sscanf(rect, "%f %f %f %f", &x0, &z0, &x1, &z1) == 4) p = {(x0 + x1) / 2, (z0 + z1) / 2};
    } else {
      e->QueryFloatAttribute("X", &p.x);
      e->QueryFloatAttribute("Z", &p.z);
    }
    return {p.x + rest.x, p.z + rest.z};
  }
  return {};
}

// The centre of row `row` of a list box of a form file, moved by `rest`.
inline SPoint ListRow(const std::string& file, const std::string& name, int row, SPoint rest = {}) {
  TiXmlDocument doc;
  if (!doc.LoadFile((kGame + "/" + file).c_str())) return {};
  const TiXmlElement* controls = doc.RootElement() ? doc.RootElement()->FirstChildElement("Controls") : nullptr;
  for (const TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    if (!e->Attribute("Name") || name != e->Attribute("Name") || !e->Attribute("Rect")) continue;
    float x0 = 0, top = 0, x1 = 0, bottom = 0, height = 0;
    if (std::sscanf(e->Attribute("Rect"), "%f %f %f %f", &x0, &top, &x1, &bottom) != 4) return {};
    e->QueryFloatAttribute("ItemHeight", &height);
    return {(x0 + x1) / 2 + rest.x, top - height * (static_cast<float>(row) + 0.5f) + rest.z};
  }
  return {};
}

// Where the forms come to rest: the main menu's buttons 13 units below their design place, the other forms
// 4 units right of and above theirs. A close-up's content is drawn 50 units above its own place. The panel's
// side pieces stand at the edges of a 1280-unit layout, 128 units beyond the scene's.
inline constexpr SPoint kMainMenuRest{0, -13};
inline constexpr SPoint kFormRest{4, 4};
inline constexpr SPoint kRegionLift{0, 50};
inline constexpr SPoint kPanelRightSide{128, 0};
inline constexpr SPoint kPanelLeftSide{-128, 0};

// A form control's X and Z (its place, not its zone's centre: a slider's is the middle of its track), moved
// by `rest`.
inline SPoint ControlPlace(const std::string& file, const std::string& name, SPoint rest = kFormRest) {
  TiXmlDocument doc;
  if (!doc.LoadFile((kGame + "/" + file).c_str()) || !doc.RootElement()) return {};
  const TiXmlElement* controls = doc.RootElement()->FirstChildElement("Controls");
  for (const TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    if (!e->Attribute("Name") || name != e->Attribute("Name")) continue;
    SPoint p;
    e->QueryFloatAttribute("X", &p.x);
    e->QueryFloatAttribute("Z", &p.z);
    return {p.x + rest.x, p.z + rest.z};
  }
  return {};
}
// The first slot of the panel's inventory strip once the strip has slid open under the cursor, on a screen
// whose 2D space is 768 units high; the slots follow each other 79 units apart. On the road the rope, taken
// first, lies in the first slot and the lantern in the second.
inline constexpr SPoint kFirstSlot{-236, -341};
inline constexpr float kSlotStep = 79;
inline SPoint Slot(int n) { return {kFirstSlot.x + kSlotStep * static_cast<float>(n - 1), kFirstSlot.z}; }
// A 2D space taller than 768 (16:10, 4:3, 5:4, a 16:9 screen of 900 lines) sets the panel's bottom edge on the
// screen's: its strip and buttons stand lower by half the height beyond 768, up to 960.
inline float PanelDown(float height2D) { return (std::min(std::max(height2D, 768.0f), 960.0f) - 768) / 2; }

// The places of the road.
struct SPlaces {
  SPoint mMainPlay = FormControl("Data/Interface/MainMenu.xml", "B_play", kMainMenuRest);
  SPoint mMainQuit = FormControl("Data/Interface/MainMenu.xml", "B_quit", kMainMenuRest);
  SPoint mMainChange = FormControl("Data/Interface/MainMenu.xml", "B_changePlayer", kMainMenuRest);
  SPoint mListCreate = FormControl("Data/Interface/UserMenu.xml", "BCreate", kFormRest);
  SPoint mListOk = FormControl("Data/Interface/UserMenu.xml", "BOk", kFormRest);
  SPoint mListCancel = FormControl("Data/Interface/UserMenu.xml", "BCancel", kFormRest);
  SPoint mNameOk = FormControl("Data/Interface/UserNameMenu.xml", "BOk", kFormRest);
  SPoint mExitYes = FormControl("Data/Interface/ExitMenu.xml", "BYes", kFormRest);
  SPoint mPlayMain = FormControl("Data/Interface/PlayMenu.xml", "B1");  // the play menu rests where it is drawn
  SPoint mPlayBonus = FormControl("Data/Interface/PlayMenu.xml", "B2");
  SPoint mPlayClose = FormControl("Data/Interface/PlayMenu.xml", "B3");
  SPoint mEscExit = FormControl("Data/Interface/EscMenu.xml", "BExit", kFormRest);
  SPoint mLantern = ZoneCentre("Data/Level/Back_Lake.qivt", "T_lantern");
  SPoint mJetty = ZoneCentre("Data/Level/Back_Lake.qivt", "T_jetty");
  SPoint mPath = ZoneCentre("Data/Level/Back_Lake.qivt", "T_path");
  SPoint mSign = ZoneCentre("Data/Level/Back_Lake.qivt", "T_sign");
  SPoint mKnot = Lifted(ZoneCentre("Data/Regions/Back_Lake_reg_1.qivt", "T_knot"));
  SPoint mRegionClose = FormControl("Data/Regions/FormRegion.xml", "B_Close");
  SPoint mLamps[3] = {ZoneCentre("Data/Level/Back_Gate.qivt", "TP_lamp_1"),
                      ZoneCentre("Data/Level/Back_Gate.qivt", "TP_lamp_2"),
                      ZoneCentre("Data/Level/Back_Gate.qivt", "TP_lamp_3")};
  SPoint mHook = ZoneCentre("Data/Level/Back_Gate.qivt", "T_rope");  // where the rope ties the gate back
  SPoint mGateWay = ZoneCentre("Data/Level/Back_Gate.qivt", "T_way");
  SPoint mFrameClose = FormControl("Data/MiniGame/MGButtons_v_01.xml", "BClose");
  SPoint mFrameHint = FormControl("Data/MiniGame/MGButtons_v_01.xml", "BHint");
  SPoint mHallExit = ZoneCentre("Data/Level/Back_Hall.qivt", "T_Door_exit");  // the bonus chapter's way out
  SPoint mCasual = FormControl("Data/Interface/SelectDifficultyMenu.xml", "BCasual", kFormRest);
  SPoint mExpert = FormControl("Data/Interface/SelectDifficultyMenu.xml", "BExpert", kFormRest);
  SPoint mHandle = ZoneCentre("Data/Level/Back_1.qivt", "TF_B1Ruchka");
  SPoint mSpot = ZoneCentre("Data/Level/Back_1.qivt", "TR_B1R1");
  // The tutorial's targets, each clicked a little off its middle, on the side away from its hint's arrow.
  SPoint mLock = Moved(Lifted(ZoneCentre("Data/Regions/Back_1_reg_1.qivt", "TP_B1Ruchka")), {-15, -15});
  SPoint mSofa = Moved(ZoneCentre("Data/Level/Back_2.qivt", "TH_B2HogDivan"), {-20, -20});
  SPoint mMagnet = Moved(ZoneCentre("Data/Level/Back_2_Hog.qivt", "THK_Magnit_05"), {10, 10});
  SPoint mCar = Moved(ZoneCentre("Data/Level/Back_2_Hog.qivt", "TSF_H2Car"), {-10, -10});
  SPoint mCarPlace = Moved(ZoneCentre("Data/Level/Back_2_Hog.qivt", "TSP_H2Car"), {-10, 10});
  SPoint mWoman = Moved(ZoneCentre("Data/Level/Back_2.qivt", "TM_B2Tovanna"), {-10, -10});
  SPoint mDoor = ZoneCentre("Data/Level/Back_2.qivt", "TM_B2Dver");
  SPoint mBowPlace = Moved(ZoneCentre("Data/Level/Back_4_Hog.qivt", "THP_H4Bant"), {-10, 10});
  SPoint mMap = Moved(ZoneCentre("Data/Models/Zelqua_GP.qivm", "b_map"), kPanelRightSide);
  SPoint mMapGate = ZoneCentre("Data/Models/Zelquax_map.QIVT", "map_gate_T");
  SPoint mDiary = Moved(ZoneCentre("Data/Models/Zelqua_GP.qivm", "b_dnevnik"), kPanelLeftSide);
  SPoint mDiaryLeft = ZoneCentre("Data/Models/Zelquax_dnevnik.QIVM", "dn_left");
  SPoint mDiaryClose = ZoneCentre("Data/Models/Zelquax_dnevnik.QIVM", "dn_close");
  SPoint mHint = Moved(ZoneCentre("Data/Models/Zelqua_GP.qivm", "b_hint"), kPanelRightSide);
  SPoint mPanelMenu = Moved(ZoneCentre("Data/Models/Zelqua_GP.qivm", "b_menu"), kPanelLeftSide);

  static SPoint Moved(SPoint p, SPoint by) { return {p.x + by.x, p.z + by.z}; }
  static SPoint Lifted(SPoint p) { return Moved(p, kRegionLift); }
};
inline const SPlaces& Places() {
  static const SPlaces places;
  return places;
}

inline constexpr int kShedPieces = 17;
inline SPoint ShedPiece(int n) {
  char zone[32];
  std::snprintf(zone, sizeof zone, "T_HK_shed_%02d", n);
  return ZoneCentre("Data/Level/Back_Shed_Hog.qivt", zone);
}

// A script of input commands, frame by frame, with the frames at which the stages are done.
class CScript {
public:
  CScript& Wait(int frames) {
    if (frames > 0) {
      mText += "wait " + std::to_string(frames) + "\n";
      mFrame += frames;
    }
    return *this;
  }
  // A click and a key take two frames: the press, then the release.
  CScript& Click(SPoint p) { return Command("click " + Number(p.x) + " " + Number(p.z), 2); }
  CScript& Move(SPoint p) { return Command("move " + Number(p.x) + " " + Number(p.z)); }
  CScript& Key(const std::string& key) { return Command("key " + key, 2); }
  CScript& Close() { return Command("close"); }
  // Any other command of the script language ("text S", "rclick X Z" (two frames), ...); most take a frame.
  CScript& Command(const std::string& command, int frames = 1) {
    mText += command + "\n";
    mFrame += frames;
    return *this;
  }
  // The stage `name` is done at the current frame.
  CScript& Mark(const std::string& name) {
    mMarks[name] = mFrame;
    return *this;
  }
  int Frame() const { return mFrame; }
  int MarkOf(const std::string& name) const {
    const auto it = mMarks.find(name);
    return it == mMarks.end() ? -1 : it->second;
  }
  const std::string& Text() const { return mText; }

private:
  static std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  std::string mText;
  int mFrame = 0;
  std::map<std::string, int> mMarks;
};

// Loading ends before frame 400; the start screen takes a click after half a second on it.
inline constexpr int kLoaded = 400;
inline constexpr int kStartClick = 45;
inline constexpr int kMenuIntro = 60 + 966 + 20;  // the start screen's fade, the menu's intro, its panel sliding in
inline constexpr int kFormOpen = 45;
inline constexpr int kFormClosed = 35;
// The tutorial: the difficulty form opens 0.1 s into the level and takes clicks once it has come to rest;
// it closes, the first hint box waits its pause and fades in; the second box follows the handle; the spot
// opens the close-up with the lock. The panel's strip slides open under the cursor; an item taken from it
// is moved to its place before the click that uses it. The lock done, the close-up closes and the sofa's
// room fades in with its hint; the sofa leads into its search, whose magnet brings the red hint (it closes on
// a click after a second) and then the car; the car used, the room comes back with the woman; her bow opens
// the door's room, and the bow in its place leads on to the lake.
inline constexpr int kTutorialForm = 45;
inline constexpr int kTutorialHint = 50;
inline constexpr int kTutorialHandle = 10;
inline constexpr int kTutorialHint2 = 35;
inline constexpr int kTutorialCloseUp = 42;
inline constexpr int kStripOpen = 30;
inline constexpr int kTutorialSofaRoom = 180;
inline constexpr int kTutorialSearch = 90;
inline constexpr int kTutorialRed = 100;
inline constexpr int kTutorialCar = 30;
inline constexpr int kTutorialRoomAgain = 150;
inline constexpr int kTutorialBow = 60;
inline constexpr int kTutorialBowRoom = 115;
inline constexpr int kTutorialLake = 130;
inline constexpr int kHintCharge = 60 * 60 + 30;  // the hint button charges for a minute with no choice or expert
inline constexpr int kCasualHintCharge = 30 * 60;  // half a minute for a casual player

// From an empty save folder: the start screen, the whole menu intro (no player yet, so it cannot be skipped),
// Play, the name entry's OK with the offered name; the story starts.
inline void FirstStart(CScript& s) {
  const SPlaces& p = Places();
  s.Wait(kLoaded).Mark("loaded").Wait(kStartClick).Click({0, 0}).Wait(kMenuIntro).Mark("menu");
  s.Click(p.mMainPlay).Wait(kFormOpen).Mark("name_entry").Click(p.mNameOk).Wait(kFormClosed + 10).Mark("play");
}

// With a player's profile: the start screen, the menu intro skipped; the main menu takes clicks.
inline void Menu(CScript& s) {
  s.Wait(kLoaded).Mark("loaded").Wait(kStartClick).Click({0, 0}).Wait(60 + 40).Click({0, 0}).Wait(120).Mark("menu");
}

// From the main menu: Play and the play menu's main story (or its bonus chapter).
inline void PlayMain(CScript& s, bool bonus = false) {
  const SPlaces& p = Places();
  s.Click(p.mMainPlay).Wait(kFormOpen).Mark("play_menu").Click(bonus ? p.mPlayBonus : p.mPlayMain).Wait(10).Mark("play");
}

// The saved game goes on: the menu, then Play and the main story.
inline void Continue(CScript& s) {
  Menu(s);
  PlayMain(s);
}

// From the main menu: the player list, a new player of that name (the name entry's offered text wiped
// first), back to the list and out by its cancel; the new player is the current one.
inline void NewPlayer(CScript& s, const std::string& name) {
  const SPlaces& p = Places();
  s.Click(p.mMainChange).Wait(kFormOpen).Click(p.mListCreate).Wait(kFormClosed + kFormOpen);
  for (int i = 0; i < 8; ++i) s.Key("backspace").Wait(1);
  s.Command("text " + name).Wait(2).Click(p.mNameOk).Wait(kFormClosed + kFormOpen);
  s.Click(p.mListCancel).Wait(kFormClosed + 10).Mark("new_player");
}

// From the main menu: the player of row `row` of the list (sorted by name) becomes the current one.
inline void ChoosePlayer(CScript& s, int row) {
  const SPlaces& p = Places();
  s.Click(p.mMainChange).Wait(kFormOpen).Click(ListRow("Data/Interface/UserMenu.xml", "ListName", row, kFormRest));
  s.Wait(5).Click(p.mListOk).Wait(kFormClosed + 10).Mark("chosen");
}

// During play: the panel's menu button opens the Esc menu, whose exit leads back to the main menu.
inline void EscToMainMenu(CScript& s) {
  const SPlaces& p = Places();
  s.Move(p.mPanelMenu).Wait(40).Click(p.mPanelMenu).Wait(kFormOpen).Mark("esc_menu").Click(p.mEscExit);
  s.Wait(kFormClosed + 60).Mark("left");
}

// The opening cut-scene plays to its end (3 s and its fades); the tutorial's level fades in.
inline void Intro(CScript& s) { s.Wait(345).Mark("intro"); }

enum class EDifficulty { Casual = 1, Expert = 2 };

// An item of the panel's strip (its slot `n`, `down` units below its place at 768) to the cursor, then
// moved to its place and used there.
inline void UseFromStrip(CScript& s, SPoint place, const std::string& taken, float down = 0, int n = 1) {
  const SPoint slot{Slot(n).x, Slot(n).z - down};
  s.Move(slot).Wait(kStripOpen).Click(slot).Mark(taken).Wait(5).Move(place).Wait(5).Click(place);
}

// The rooms of the tutorial, in the order the story goes through them (the sofa's room twice: before and
// after its search).
enum class ERoom { First, Sofa, Search, Woman, Bow };

// The tutorial, where the chapter starts. Its first room: the difficulty choice opens over it (a new player's
// only), then the hint box points at the handle, which is found and goes to the inventory; the next box stands
// beside the sparkling spot, which opens the close-up with the lock. There the handle is taken from the strip and used on the lock; the sofa's room
// follows: the sofa is searched (the magnet of the list, the red hint, the car found and used), the woman
// hands over the bow, the door leads to the bow's place, and the lake follows. A resumed room plays its clicks
// from that room on: a click where no form or box is any more falls on the empty scene. Each room starts with
// its scene taking clicks (its hint up, when the tutorial shows hints). `panelDown`: where the panel stands
// lower than at 768 units high (PanelDown).
inline void TutorialFrom(CScript& s, ERoom room, EDifficulty difficulty = EDifficulty::Casual, float panelDown = 0) {
  const SPlaces& p = Places();
  if (room <= ERoom::First) {
    s.Wait(kTutorialForm).Mark("difficulty").Click(difficulty == EDifficulty::Casual ? p.mCasual : p.mExpert);
    s.Wait(kTutorialHint).Mark("hint_find").Click(p.mHandle).Wait(kTutorialHandle).Mark("handle");
    s.Wait(kTutorialHint2).Mark("hint_region").Click(p.mSpot).Wait(kTutorialCloseUp);
    s.Mark("close_up");
    UseFromStrip(s, p.mLock, "handle_taken", panelDown);
    s.Mark("lock").Wait(kTutorialSofaRoom);
  }
  if (room <= ERoom::Sofa) s.Mark("sofa_room").Click(p.mSofa).Wait(kTutorialSearch);
  if (room <= ERoom::Search) {
    s.Mark("search").Click(p.mMagnet).Wait(kTutorialRed).Mark("red").Click({0, 0}).Wait(kTutorialCar).Mark("car");
    s.Click(p.mCar).Wait(5).Move(p.mCarPlace).Wait(5).Click(p.mCarPlace).Mark("car_used").Wait(kTutorialRoomAgain);
  }
  if (room <= ERoom::Woman) {
    s.Mark("room_again").Click(p.mWoman).Wait(kTutorialBow).Mark("bow").Click(p.mDoor).Wait(kTutorialBowRoom);
  }
  s.Mark("bow_room");
  UseFromStrip(s, p.mBowPlace, "bow_taken", panelDown);
  s.Mark("bow_tied").Wait(kTutorialLake).Mark("lake");
}
inline void Tutorial(CScript& s, EDifficulty difficulty = EDifficulty::Casual, float panelDown = 0) {
  TutorialFrom(s, ERoom::First, difficulty, panelDown);
}

// A new player's first start through the menus, the opening cut-scene and the tutorial; the lake takes
// clicks.
inline void NewGame(CScript& s, EDifficulty difficulty = EDifficulty::Casual) {
  FirstStart(s);
  Intro(s);
  Tutorial(s, difficulty);
}

// The same by the keys of the scripted runs: a digit makes the player "Player 1", P plays.
inline void NewGameByKeys(CScript& s, EDifficulty difficulty = EDifficulty::Casual) {
  s.Wait(kLoaded).Key("1").Wait(2).Key("p").Mark("play");
  Intro(s);
  Tutorial(s, difficulty);
}

// The lake's finds: the jetty's close-up gives the rope, its frame's cross closes it; once the hint has
// charged it points at the lantern, which is taken.
inline void LakeFinds(CScript& s, int hintWait = kHintCharge) {
  const SPlaces& p = Places();
  s.Click(p.mJetty).Wait(90).Mark("region").Click(p.mKnot).Wait(30).Mark("rope");
  s.Click(p.mRegionClose).Wait(90).Mark("region_closed");
  s.Move(p.mHint).Wait(hintWait).Mark("hint_ready").Click(p.mHint).Wait(60).Mark("hint").Move({0, 0}).Wait(10);
  s.Click(p.mLantern).Wait(30).Mark("lantern");
}

// The lake's finds, then its path leads on to the gate.
inline void Lake(CScript& s, int hintWait = kHintCharge) {
  LakeFinds(s, hintWait);
  s.Click(Places().mPath).Wait(150).Mark("gate");
}

// The panel's diary button (the panel slides open under the cursor first): the diary fades in on its last
// spread, the left corner turns back a spread, its close button fades it out.
inline void Diary(CScript& s) {
  const SPlaces& p = Places();
  s.Move(p.mDiary).Wait(40).Click(p.mDiary).Wait(80).Mark("diary").Click(p.mDiaryLeft).Wait(20).Mark("diary_turned");
  s.Click(p.mDiaryClose).Wait(90).Mark("diary_closed");
}

// The panel's map button: the map opens; the gate's location is clicked, the map fades out and its travel
// action opens the gate.
inline void MapToGate(CScript& s) {
  const SPlaces& p = Places();
  s.Move(p.mMap).Wait(40).Click(p.mMap).Wait(60).Mark("map").Click(p.mMapGate).Wait(180).Mark("gate");
}

// The gate: the lantern, taken from the strip, lights the lamps in order and is used up at the third; the
// lock's frame opens (its fades, then its rules; its padlock springs open) and its cross closes it. Back at
// the gate the rope, taken from the strip, ties the gate back to the hook: it stays tied there, the gate
// stands open, and a moment later the shed fades in and its list fills.
inline constexpr int kGateTied = 60;        // the gate seen open, the rope tied, before the way leads on
inline constexpr int kGateToShed = 120 + 160;  // the moment at the open gate, the fades into the shed
inline void Gate(CScript& s) {
  const SPlaces& p = Places();
  UseFromStrip(s, p.mLamps[0], "lantern_taken", 0, 2);
  s.Wait(20).Click(p.mLamps[1]).Wait(20).Click(p.mLamps[2]).Wait(5);
  s.Mark("lamps").Wait(145).Mark("frame").Click(p.mFrameClose).Wait(90).Mark("gate_again");
  UseFromStrip(s, p.mHook, "rope_taken");
  s.Mark("rope_used").Wait(kGateTied).Mark("gate_open").Wait(kGateToShed - kGateTied).Mark("shed");
}

// The letter and its fades; the closing words in the shed after it (8.4 s).
inline constexpr int kLetter = 400;
inline constexpr int kClosingWords = 540;

// The shed: every hidden object of the list; the letter plays, the story's closing words follow in the shed
// and the chapter ends into the main menu.
inline void Shed(CScript& s) {
  for (int n = 1; n <= kShedPieces; ++n) s.Click(ShedPiece(n)).Wait(8);
  s.Mark("searched").Wait(kLetter).Mark("closing").Wait(kClosingWords).Mark("end");
}

// Back in the main menu with the story done: the play menu shows the bonus chapter open; it is closed again.
inline void AfterTheEnd(CScript& s) {
  const SPlaces& p = Places();
  s.Wait(200).Click(p.mMainPlay).Wait(kFormOpen + 20).Mark("bonus_open").Click(p.mPlayClose).Wait(kFormClosed + 10);
}

inline CScript WholeRoad() {
  CScript s;
  NewGame(s);
  LakeFinds(s, kCasualHintCharge);
  Diary(s);
  MapToGate(s);
  Gate(s);
  Shed(s);
  AfterTheEnd(s);
  s.Close();
  return s;
}
inline std::string WholeRoadScript() { return WholeRoad().Text(); }

// From an empty save folder to the lake, which then runs `frames` frames untouched. The lake's one-off
// events come first: the hint button's first charge (its chime's sound is read on its first play), then the
// diary opened and closed, so that the lake is entered again and runs on in its steady state.
inline std::string BusiestSceneScript(int frames) {
  CScript s;
  NewGame(s);
  s.Wait(kCasualHintCharge);
  Diary(s);
  s.Wait(frames).Close();
  return s.Text();
}

}  // namespace road
