// CBaseEpisod: one story chapter while it runs. The step sequencer creates it for a Level step, initialises
// it (a new chapter) or re-initialises it (a resumed one), starts it and then updates and draws it every
// frame. The episode chooses what is on screen (its mode: a scene, a cut-scene, a mini-game frame, the diary,
// the map, the dark fade between them): a mode is requested by writing the pending mode and made current by
// ApplyMode at the end of Render. It binds its scenes ("backs") by name, runs the episode's own script
// actions, forwards script operations to its scenes, keeps the story's task lists in the profile's episode
// state, hands out items, builds the hidden-object lists and owns three sound managers and the global
// ambient tracks.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Action.h"
#include "Logic/ActionInterpreter.h"
#include "Logic/ActionRunning.h"
#include "Logic/Fade.h"
#include "qivmath/Math.h"

class CBaseBack;
class CBaseRolik;
class CBaseMiniGame;
namespace qivgame {
class CMouseCursor;
class CStaticObject3D;
class CGManagerSound;
class CGManagerAmbientSound;
class CBaseGeometryObject;
}  // namespace qivgame

// The running chapter's modes (values fixed).
enum EEpisodMode : int {
  EM_NONE = 0,             // nothing runs: Update reports the episode over
  EM_BACK = 1,             // the current back is played
  EM_BACK_FADE_IN = 2,     // the current back was just started; the overlay brightens
  EM_BACK_FADE_OUT = 3,    // the current back darkens before a switch, a mini-game or the end
  EM_ROLIK = 4,            // a cut-scene plays
  EM_MINIGAME = 5,         // a mini-game frame runs
  EM_ESC_MENU = 6,         // the Esc menu was asked for (Update returns 2)
  EM_DNEVNIK_OPEN = 7,
  EM_DNEVNIK = 8,
  EM_DNEVNIK_CLOSE = 9,
  EM_LEAVE_FOR_ROLIK = 10,  // the back darkens before a cut-scene
  EM_GUIDE = 11,            // the strategy guide was asked for (Update returns 3)
  EM_MAP_OPEN = 12,
  EM_MAP = 13,
  EM_MAP_CLOSE = 14,
};

// One line of a hidden-object list as the episode builds it.
struct SHogListEntry {
  int mSlot = 0;                     // line 1..gHogListSize; 0 = parked
  std::wstring mText;                // display text
  std::vector<int> mActivePieces;    // piece numbers still to be found
  std::vector<int> mInactivePieces;  // found or parked
  float mAppear = 1.0f;              // 1 built from the stored state, -1 just moved onto a freed line
};

// A global sound whose volume follows a named value of the current back.
struct SSoundRecord {
  std::wstring mName;
  float mVolume = 0;
  float mFrom = 0;
  float mTo = 0;
  float mBlend = 0;
};

// Lines of the hidden-object list: 15, or 4 in the second hidden-object panel mode. Set by the caller of
// BuildHogList.
extern int gHogListSize;

class CBaseEpisod {
 public:
  CBaseEpisod();
  virtual ~CBaseEpisod();
  CBaseEpisod(const CBaseEpisod&) = delete;
  CBaseEpisod& operator=(const CBaseEpisod&) = delete;

  virtual const std::wstring& GetName() const { return mName; }
  void SetName(const std::wstring& name) { mName = name; }

  // No game code derives from the episode: its virtual operations stand in the order of the virtual table,
  // by families, each under a line that says what its members answer.

  // ---- the interpreter: run by the episode's CActionInterpreter (Logic/ActionInterpreter.h) over its own
  // table; 0 stops the caller's chain, 1 is done ----
  // The bound back of that name (case-insensitive); null when none.
  virtual CBaseBack* FindBack(const std::wstring& name) const;
  bool IsActionRunning(const std::wstring& name) const;
  // Empty scene: the episode's RunAction; else the named back's region action; 0 when it is not bound.
  virtual int RunSceneAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                             int call, const SActionStep* step, int mask);
  // The episode's action: its own table, broadcast to every bound back, then OnAction.
  virtual int RunAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1);
  virtual int ExecuteStep(SActionStep& step, int call, int randomize);
  // Code-side hook: "a_OpenMap" turns the map on. Returns 1.
  virtual int OnAction(const std::wstring& name, int call);

  // ---- the fade overlay: the panel's dark overlay between the modes ----
  virtual void StartFade(float speed);     // dark to clear
  virtual void StartFadeOut(float speed);  // clear to dark
  virtual int UpdateFade(float dt);        // 1 while a fade runs
  virtual void RenderFade();

  // Makes the pending mode current and runs its entry actions; 0 when there was nothing to do.
  virtual int ApplyMode();
  virtual bool AreBacksComplete() const;
  virtual bool IsComplete() const;
  // Leaves the back for the mini-game frame of that name; 0 when there is none.
  virtual int SelectMiniGame(const std::wstring& name);
  virtual void UpdateDelayedSteps(float dt);
  virtual void FlushDelayedSteps();
  // The current back is shown or waits behind the diary, the map or the guide.
  virtual bool IsModal() const;
  virtual void SetBackFloat(const std::wstring& name, float value, const std::wstring& scene);
  virtual void PlaySoundRecord(const std::wstring& name);
  virtual void UpdateSoundRecords(float dt);

  // ---- life cycle and the per-frame work ----
  // A new chapter: binds the backs and runs "a_init". 0 on failure or when the chapter is already complete.
  virtual int Init();
  // A resumed chapter: binds the backs and requests the saved back (the episode's first back when the saved
  // one is gone). 0 on failure or when the chapter is already complete.
  virtual int ReInit();
  // After an Init or ReInit that returned 0: true when the chapter was complete, false when it failed.
  bool WasFoundComplete() const { return mFoundComplete; }
  // Runs "a_episod_start"; 1 when a mode was requested (a back or a cut-scene), else 0.
  virtual int Start();
  // 0 go on, 1 the episode is over, 2 show the Esc menu, 3 show the guide.
  virtual int Update(float dt, qivgame::CMouseCursor* cursor);
  virtual int Render();
  virtual EEpisodMode GetMode() const { return static_cast<EEpisodMode>(mMode); }
  virtual int GetBackMode() const;
  // The current back's action: 0 only when the back answers 0.
  virtual int RunBackAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr,
                            int mask = -1);
  virtual int RunSceneBackAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int call, const SActionStep* step, int mask);
  // The episode's own table only, no broadcast.
  virtual int RunActionE(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1);
  virtual bool HasAction(const std::wstring& name);

  // ---- forwarding to a named back (nothing, or false, when it is not bound) ----
  virtual void SetObjectUpdateIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int value);
  virtual void SetRender2DIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                             int value);
  virtual void SetTopRenderIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                              int value);
  virtual void SetObjectVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                  int value, const std::wstring& effect, int reloadTransform);
  virtual void SetTriangleVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                    int value);
  virtual void SetVisibleMaskIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                int value, const std::wstring& appear, int reloadTransform, int first, int count);
  virtual void SetTriangleMaskIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int value, int first, int count);

  // ---- tasks, broadcast to every bound back ----
  virtual int SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                     const std::wstring& appear, int reloadTransform);
  virtual int SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                      const std::wstring& appear, int reloadTransform);
  virtual void SetSadanieText(const std::wstring& group, const std::wstring& name, const std::wstring& text);
  virtual void SetComplexText(const std::wstring& group, const std::wstring& name, const std::wstring& text);
  virtual void SetKusokText(const std::wstring& group, const std::wstring& name, int piece,
                            const std::wstring& text);
  virtual void AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& text,
                               const std::wstring& appear, int mark);
  virtual void AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& text,
                                const std::wstring& appear, int mark);
  virtual int DeleteSimpleObject(const std::wstring& group, const std::wstring& name);
  virtual void DeleteComplexObject(const std::wstring& group, const std::wstring& name);

  // ---- queries: false for a back that is not bound or a task that is not listed ----
  virtual bool IsObjectUpdateIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);
  virtual bool IsObjectVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);
  virtual bool IsTriangleVisibleIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name);
  // Task states of the profile's episode state (1 open, 2 listed, 3 done, 0 not listed).
  virtual bool IsComplexVisible(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsSadanieVisible(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexOpen(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsSadanieOpen(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexDeleted(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsSadanieDeleted(const std::wstring& group, const std::wstring& name) const;
  virtual bool IsComplexKuskiLeft(const std::wstring& group, const std::wstring& name, int count) const;
  // The task query of the condition tables: a simple or complex task visible, open or done.
  bool IsTaskInState(ETaskQuery what, bool complex, const std::wstring& group, const std::wstring& name) const;
  // The item query of the condition tables, for every scene: the inventory holds the item, or the panel's
  // cursor holds it (an empty name or "Empty": holds nothing; true when there is no panel).
  static bool IsItemHeld(EItemQuery what, const std::wstring& item);

  // ---- counters and found pieces: the story's End and Beg counters and the hidden-object finds ----
  virtual void ClearRegionBeg(const std::wstring& scene, const std::wstring& region);
  virtual void DecRegionEnd(const std::wstring& scene, const std::wstring& region);
  virtual bool SetTaskDone(const std::wstring& group, const std::wstring& name,
                           qivgame::CBaseGeometryObject* object);
  // A piece of a complex task was found; false when the panel does not take a "hog" piece.
  virtual bool TakePredmet(const std::wstring& group, const std::wstring& name, int piece,
                           qivgame::CBaseGeometryObject* object);
  // Asked before a piece of a "find" task is taken; always false.
  virtual bool IsPredmetTaken(const std::wstring& group, const std::wstring& name, int piece);

  // ---- items, the panel and the menus over the episode ----
  // Hands an item out: into the inventory, and shown in the back's close-up for the source "predmet_menu".
  virtual int OpenPredmetMenu(const std::wstring& name, const std::wstring& source);
  // Puts a push-catalogue item into the inventory with its count.
  virtual void FindPredmet(const std::wstring& name);
  virtual void RemoveBackFloat(const std::wstring& name, const std::wstring& scene);
  virtual void SetDirty() { mDirty = 1; }
  virtual bool OnHintButton();
  // The hint button: in EM_BACK the current back's hint (1 shown, -1 way out or map, 0 none).
  virtual int RunHint();
  // Starts a cut-scene; with leave set the back fades out first. keepSound keeps the scene's sounds.
  virtual void PlayRolik(const std::wstring& name, int leave, int keepSound);
  virtual bool OpenEscMenu();
  virtual bool OpenGuide();
  virtual bool CanLeave() const;
  virtual bool ReturnFromMenu();
  // Sounds and the back's background while the episode is paused under a menu.
  virtual void UpdateBackground(float dt);
  virtual int IsBusy(const std::wstring& name, qivmath::Vec3* place) const;
  // The item left the cursor: the back hears of it and "gpanel_clear_p_" + name runs.
  virtual void ClearCursorPredmet(const std::wstring& name);
  // Releases what the episode runs (also run by the destructor).
  virtual void Stop();
  // Before the profile is written: the current back's modes ended, the delayed steps flushed.
  virtual void SaveBack();
  virtual bool FindPanelPair(const std::wstring& name, std::wstring& other);
  virtual bool HasPanelPair(const std::wstring& name);
  virtual bool IsReplacePredmet(const std::wstring& name) const;
  virtual void FadeOutSounds();
  virtual void Pause();
  virtual void UnPause();

  // ---- sound-manager forwarders: nothing without the manager ----
  virtual void UpdateAmbient(float dt);
  virtual void UpdateMusic(float dt);
  virtual void UpdateSounds();
  virtual void PlaySound(const std::wstring& name, float volume, float value, int loop);
  virtual void PlayAmbient(const std::wstring& name, float volume, float value, int mode, float time, float time2);
  virtual void PlayMusic(const std::wstring& name, float volume, float value, int mode, float time, float time2);
  virtual void RestartAmbient();
  virtual void RestartMusic();
  virtual void StopAmbient(const std::wstring& name, float fade);
  virtual void StopMusic(const std::wstring& name, float fade);
  virtual void PauseSounds();
  virtual void UnPauseSounds();
  virtual void StopSounds();
  virtual void PauseAmbientSounds();
  virtual void ResumeAmbientSounds();
  virtual void StopAllAmbient();
  virtual void StopAllMusic();
  virtual void FadeOutAllAmbient();
  virtual void FadeOutAllMusic();

  // Leaves the current mode's object (the sequencer leaves the game while the episode runs).
  virtual void LeaveMode();
  // The hidden-object list of the "hog" task of that name (appended to `list`).
  virtual void TrimHogList(const std::wstring& task, const std::vector<SHogListEntry>& list);
  virtual void BuildHogList(std::vector<SHogListEntry>& list, const std::wstring& task);
  virtual bool IsMiniGamePending() const { return mPendingMode == EM_BACK_FADE_OUT; }
  virtual bool HasTriangleVisible(const std::wstring& name) const;
  virtual CBaseBack* GetNextBack() const { return mNextBack; }
  virtual CBaseBack* GetBack() const { return mBack; }
  virtual void OpenDnevnik();
  virtual void OpenMap();
  virtual void CloseMap();
  virtual std::vector<CBaseBack*> GetBacks() const { return mBacks; }

  // ---- the global ambient tracks ----
  // Declares a track (script "Add" "Music"); doubles are kept.
  virtual void IsGlobalAmbient(const std::wstring& name);
  virtual void StartGlobalAmbient(const std::wstring& name);
  virtual void UpdateGlobalAmbient(float dt);
  virtual void StopGlobalAmbient(float fade, bool forget);
  virtual void SetGlobalAmbientVolume(float volume, float time);

  // The current back shows its item close-up (a current back is required).
  virtual bool IsPredmetMenu() const;
  // In the back modes: the current back draws the item at `place` (IsBusy).
  virtual bool IsPredmetDrawn(const std::wstring& name, qivmath::Vec3* place) const;
  // The objects of a hidden-object list, as BuildHogList gives them.
  virtual void GetHogObjects(std::vector<SHogListEntry>& list, const std::wstring& task) {
    BuildHogList(list, task);
  }

  // State read by the tests and the sequencer.
  int GetPendingMode() const { return mPendingMode; }
  int GetReturnMode() const { return mReturnMode; }
  CBaseRolik* GetRolik() const { return mRolik; }
  float GetFadeAlpha() const { return mFade.mAlpha; }
  const std::vector<std::wstring>& GetGlobalAmbients() const { return mGlobalAmbients; }
  const std::vector<SSoundRecord>& GetSoundRecords() const { return mSoundRecords; }
  // The global ambient track's blended volume now.
  float GetGlobalAmbientBlend() const { return AmbientBlend(); }

  // Scenes bound to the episode, in the order of its back list; not owned.
  std::vector<CBaseBack*> mBacks;

 protected:
  int mMode = EM_NONE;
  int mPendingMode = EM_NONE;
  int mReturnMode = EM_NONE;
  CBaseBack* mBack = nullptr;      // not owned
  CBaseBack* mNextBack = nullptr;  // not owned
  CBaseRolik* mRolik = nullptr;    // not owned: one of gRoliki
  CBaseMiniGame* mMiniGame = nullptr;  // not owned: one of gMiniGames
  int mNextBackIsHog = 0;
  SFade mFade;  // over the panel's overlay model
  std::wstring mName;
  int mDirty = 1;
  std::unique_ptr<qivgame::CGManagerAmbientSound> mMusicManager;
  std::unique_ptr<qivgame::CGManagerAmbientSound> mAmbientManager;
  std::unique_ptr<qivgame::CGManagerSound> mSoundManager;
  std::vector<std::wstring> mGlobalAmbients;
  float mAmbientFrom = 1.0f, mAmbientTo = 1.0f, mAmbientDuration = 1.0f, mAmbientElapsed = 1.0f;
  std::wstring mPendingAction;
  std::vector<SSoundRecord> mSoundRecords;
  // An invalid-mode message is logged once per entry into that mode.
  int mLoggedMode = -1;
  // "end_episod" started a cut-scene: the chapter is over when it ends.
  int mEndAfterRolik = 0;
  // Init or ReInit found the chapter complete.
  bool mFoundComplete = false;
  // What the first "Open" "Level" step of a switch that has not begun replaced (held until a mode is applied),
  // and the modes that the last such step asked for.
  struct SOpenLevelUndo {
    bool mHeld = false;
    int mPendingMode = EM_NONE;
    int mReturnMode = EM_NONE;
    CBaseBack* mNextBack = nullptr;  // not owned
    int mNextBackIsHog = 0;
    std::wstring mBackName;
    int mBackIsHog = 0;
    int mSetPending = EM_NONE;
    int mSetReturn = EM_NONE;
  };
  SOpenLevelUndo mOpenLevelUndo;
  // The interpreter of the episode's actions, over the episode's own operations (BaseEpisodActions.cpp).
  std::unique_ptr<IActionHost> mActionHost = MakeActionHost(*this);
  CActionInterpreter mActions{*mActionHost};

 private:
  friend struct SEpisodSteps;  // the handlers of the step table (BaseEpisodSteps.cpp)
  static std::unique_ptr<IActionHost> MakeActionHost(CBaseEpisod& episod);
  // The "Open" "Level" step: the scene switch to the back of that name, or, when the episode has none, no
  // switch at all (CancelOpenLevel).
  void OpenLevel(const std::wstring& name, bool hog);
  // Takes back the switch that "Open" "Level" steps have asked for and that has not begun: the next scene,
  // its hidden-object flag and the saved scene are what they were before it; the pending and return modes
  // too, unless something else has asked for a mode since. Nothing when no such switch is pending.
  void CancelOpenLevel();
  void CreateSoundManagers();
  int BindBacks(bool resumed);
  void EnterBack(CBaseBack* back, int isHog);
  void StopSoundRecords();
  float AmbientBlend() const;
  // Tells every bound back, giving the camera effect only to the back on screen.
  void ForEachBack(const std::wstring& appear, const std::function<void(CBaseBack*, const std::wstring&)>& tell);
  void EnterRolikMode();
  int UpdateRolik(float dt, qivgame::CMouseCursor* cursor);
  int UpdateMiniGame(float dt, qivgame::CMouseCursor* cursor);
  void RenderPanel();
  void StopRolik();
  // The diary's and the map's modes: their fades, updates and the way back to the scene.
  void UpdateOverlay(float dt, qivgame::CMouseCursor* cursor);
  void RenderOverlay(int mode);
};
