// CLogic: the story logic. Its loaders read every story file once at start-up (the step list, the levels and
// regions with their factories, the mini-game frames, the cut-scenes, the item catalogues, the dialogs and
// the episode templates); its step sequencer then plays the story: the steps of "Data\Logic\Steps.xml" in
// file order, each a cut-scene, a chapter (episode) or a mini-game frame, with the fades from and into the
// main menu, the player's place kept in the profile by step name, and the end of the main story and of the
// bonus chapter. One object, `gLogic`, created and deleted by the game object; it owns every scene, frame and
// cut-scene object and the running episode.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Logic/Fade.h"
#include "Logic/Predmets.h"
#include "Profiles/EpisodeState.h"

class TiXmlElement;
class CBaseEpisod;
class CBaseLevel;
class CBaseRegion;
class CBaseMiniGame;
class CBaseRolik;
namespace qivgame {
class CGUIForm;
class CDialogManager;
class CMouseCursor;
class CStaticObject3D;
}  // namespace qivgame

// The kinds of story step.
enum ELogicStepType : int {
  LST_MAP = 0,
  LST_LEVEL = 1,
  LST_ROLIK = 2,
  LST_MINIGAME = 4,
};

// What the sequencer is doing with the current step.
enum ELogicState : int {
  LS_NONE = 0x0FFFFFFF,
  LS_ROLIK = 1,
  LS_EPISOD = 3,
  LS_MINIGAME = 4,
  LS_START_STEP = 5,  // fading from the main menu to black; then the step starts
  LS_EXIT = 7,        // fading to black after a stop; then the game is saved
  LS_PAUSED = 8,      // the episode waits under the Esc menu or the guide
  LS_TO_MENU = 9,     // fading from black into the main menu
};

// One step of the story.
struct SLogicStep {
  int mType = LST_MAP;
  std::wstring mNameStep;   // unique; the profile keeps the player's place as this name
  std::wstring mName;       // free label
  std::wstring mNameState;  // Level steps: "InitEpisod" or "CalculateEpisod"
  std::wstring mValue;      // the episode, cut-scene or mini-game name
  std::wstring mValue2;
};

// The start state of one episode, read from its episode file.
struct SEpisodeInfo {
  std::wstring mName;
  SEpisodeState mState;
  // The first Back of the episode file (of an included file when the file itself has none): where a resumed
  // chapter goes on when its saved scene is gone.
  std::wstring mFirstBack;
};

class CLogic {
 public:
  CLogic();
  ~CLogic();
  CLogic(const CLogic&) = delete;
  CLogic& operator=(const CLogic&) = delete;

  // Included episode files the whole story may read. Each file is read once into an episode, so only a story of
  // very many files comes near it; a fan-out of includes (a file that includes the next many times) stops here.
  static constexpr int kMaxStoryIncludes = 1000;

  // ---- loaders (1 on success, 0 aborts start-up) ----
  [[nodiscard]] int LoadSteps(const std::wstring& path);
  [[nodiscard]] int LoadLevels();
  [[nodiscard]] int LoadRegions();
  [[nodiscard]] int LoadMiniGames();
  [[nodiscard]] int LoadRoliki();
  [[nodiscard]] int LoadPredmets(const std::wstring& path);
  [[nodiscard]] int LoadHogPredmets(const std::wstring& path);
  [[nodiscard]] int LoadDialogs();
  [[nodiscard]] int LoadEpisodes(const std::wstring& path);
  // The body of LoadEpisodes: every episode file logic.xml lists.
  int ParseLogic(const TiXmlElement* root);
  // Reads one episode file (relative to "DataLoc\Episodes\") into `target`; top is 1 for a file logic.xml
  // names, 0 for an included one. 0 when the file cannot be read.
  int LoadEpisodeFile(const std::wstring& file, SEpisodeInfo* target, int top);

  // ---- lookups ----
  // The first region / mini-game frame of that name (case-insensitive); null when there is none.
  CBaseRegion* FindRegion(std::wstring_view name) const;
  CBaseMiniGame* FindMiniGame(std::wstring_view name) const;
  // The hint text of the push item of that name; empty when there is none.
  std::wstring GetPredmetText(const std::wstring& name) const;
  // Catalogue lookups by exact name; null when the catalogue has no such item.
  const SPredmetInfo* FindPushPredmet(const std::wstring& name) const;
  const SPredmetInfo* FindFreePredmet(const std::wstring& name) const;
  const SFindPredmetInfo* FindFindPredmet(const std::wstring& name) const;
  const SHogPredmetInfo* FindHogPredmet(const std::wstring& name) const;
  // The model of a push item (else of a free item); null when neither has one.
  const qivcore::CMesh* GetPredmetMesh(const std::wstring& name) const;
  // The panel text of a push item (else of a find item); empty when there is none.
  std::wstring GetPredmetPanelText(const std::wstring& name) const;
  // The count of a push item; 0 when there is none.
  int GetPredmetCount(const std::wstring& name) const;
  // True when a replace item lists the name.
  bool IsReplacePredmet(const std::wstring& name) const;
  const SEpisodeInfo* FindEpisode(const std::wstring& name) const;

  // ---- after a device reset / a language change ----
  int ReInit();
  void ReLoadTexts();

  // ---- the step sequencer, driven by the game object ----
  // Begins or resumes the story at the profile's saved step; 0 when there is nothing to play.
  int Start();
  // One frame of the current step; 0 only when the state needs an episode and there is none.
  int Update(float dt, qivgame::CMouseCursor* cursor);
  // Draws the current step; 0 when no step is current.
  int Render();
  // Stores the player's place and writes the profile.
  void Save(int fading);
  // Leaves play for the main menu: fade out, save, fade into the menu.
  void Stop();
  // Continues after the Esc menu or the guide.
  void Resume();
  // The paused episode's sounds and background while a modal form covers the game.
  void UpdatePaused(float dt);
  // Ends play at once (the step's frame or cut-scene unloaded, the episode deleted, sounds faded, mInGame 0)
  // after the last save; used when play is left for the main menu from outside the sequencer's own fades.
  void LeavePlay();

  int StartStep();
  int NextStep();
  // A step that could not start: logged by the caller, passed over, and remembered so that the story's end it
  // may lead to does not end the story (the player's progress is kept; see StartStep).
  int SkipFailedStep();
  // True when starting the step at that index ends the story (main story or bonus chapter).
  bool EndsStory(int index) const;
  void ResetSteps();
  int InitEpisod(const std::wstring& name);
  int CalculateEpisod(const std::wstring& name);
  int StartEpisod();
  int StartMiniGame(const std::wstring& name);
  void OnEpisodeDone(int stepIndex);

  void StartFadeOut();
  void StartFadeIn();
  int UpdateFade(float dt);
  void RenderFade();

  // ---- state ----
  int GetState() const { return mState; }
  int GetStep() const { return mStep; }
  const std::vector<SLogicStep>& GetSteps() const { return mStepList; }
  CBaseEpisod* GetEpisod() const { return mEpisode; }
  CBaseRolik* GetRolik() const { return mRolik; }
  float GetFadeAlpha() const { return mFade.mAlpha; }

  std::vector<SLogicStep> mStepList;
  int mStep = -1;
  std::map<std::wstring, SEpisodeInfo> mEpisodes;
  std::wstring mEpisodeName;
  CBaseEpisod* mEpisode = nullptr;  // owned
  int mState = LS_NONE;
  int mPausedState = LS_NONE;
  CBaseMiniGame* mMiniGame = nullptr;  // not owned: one of gMiniGames
  CBaseRolik* mRolik = nullptr;        // not owned: one of gRoliki
  SFade mFade;  // over the panel's "Alpha_ekran", one second long
  int mInGame = 0;  // 1 while a story step is in play

  TReplacePredmets mReplacePredmets;
  TPredmetCatalogue mPushPredmets;
  TPredmetCatalogue mFreePredmets;
  TFindPredmetCatalogue mFindPredmets;
  THogPredmetCatalogue mHogPredmets;

 private:
  void ClearAll();
  void DeleteEpisode();
  void DeleteScenes();
  void DeleteMiniGames();
  void DeleteRoliki();
  // The step kind of an unknown state is logged once per state entry.
  int mLoggedState = -1;
  // The first step of this play that could not start; empty when none did.
  std::wstring mFailedStep;
  // Episode files on the include stack of LoadEpisodeFile, the files read into the episode being loaded, and
  // the includes the whole story may still read.
  std::vector<std::wstring> mIncludeStack;
  std::vector<std::wstring> mEpisodeFiles;
  int mIncludesLeft = kMaxStoryIncludes;
};

// The story's creation of an episode object; null when memory runs out.
CBaseEpisod* CreateEpisod(const std::wstring& name);

extern CLogic* gLogic;
// Every level, region and mini-game frame, filled once at start-up; owned by gLogic.
extern std::vector<CBaseLevel*> gLevels;
extern std::vector<CBaseRegion*> gRegions;
extern std::vector<CBaseMiniGame*> gMiniGames;
// Every cut-scene by name (exact); owned by gLogic.
extern std::map<std::wstring, CBaseRolik*> gRoliki;
// The cut-scene that stays over the scene after it ends and fades out there; null when none.
extern CBaseRolik* gHideOnLevelRolik;
// The one form every region shares; owned by gLogic.
extern qivgame::CGUIForm* gRegionForm;
// The engine's dialog manager of the game panel; owned by gLogic.
extern qivgame::CDialogManager* gDialogManager;
