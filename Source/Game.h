// The game object: creates the player list, loads every piece of content behind the loading screen, runs the
// game-state machine each frame and releases everything at exit. Its state lives in program-wide globals.
#pragma once

namespace qivgame {
class CGameCore;
}

enum EGameState : int {
  GS_MAIN_MENU = 0,
  GS_OPTIONS = 2,
  GS_CREDITS = 4,
  GS_USER_MENU = 5,
  GS_USER_NAME_FROM_LIST = 6,
  GS_USER_NAME_BEFORE_PLAY = 7,
  GS_GAME = 8,
  GS_EXIT = 9,
  GS_ESC_MENU = 10,
  GS_REINIT_DEVICE = 11,
  GS_REINIT_LAYOUT = 12,
  GS_USER_DELETE = 13,
  GS_USER_EXIST = 14,
  GS_MAIN_MENU_START = 16,
  GS_OPEN_ESC_MENU = 20,
  GS_APPLY_LAYOUT = 21,
  GS_APPLY_DISPLAY_MODE = 22,
  GS_SAVE_OPTIONS = 23,
  GS_RESTORE_DISPLAY_MODE = 24,
  GS_RESTORING_DISPLAY_MODE = 25,
  GS_USER_NAME_FIRST = 28,
  GS_USER_NAME_MNOGO = 29,
  GS_EXIT_TO_MENU = 95,
  GS_CONTINUE_GAME = 96,
  GS_MAIN_MENU_READY = 99,
  GS_LOADING = 100,
  GS_GUIDE = 102,
};

extern EGameState gGameState;
extern EGameState gNextGameState;
extern EGameState gPendingGameState;
extern EGameState gReturnGameState;
extern int gExitRequest;  // 0 none, 1 quit (the window is closing), 2 show the exit confirmation
extern int gExitMenuShown;
extern EGameState gExitMenuGameState;
extern float gSoundVolume, gMusikVolume, gEffectVolume;

class CGame {
public:
  CGame();
  [[nodiscard]] int Init(qivgame::CGameCore* core);
  [[nodiscard]] int Start();
  [[nodiscard]] int Update(float dt);  // false exactly in GS_EXIT
  [[nodiscard]] int Render();          // always true
  void ChangeState();
  int LoadSounds();            // always 1: a missing sound table is logged and skipped
  int LoadParticleEmitters();  // 0 when the engine's emitter table cannot be read
  // The story files, loader after loader; 0 (logged) when one fails.
  int LoadStory();
  // Creates and loads every form; 0 (logged) when a form that start-up needs fails.
  int LoadInterface();
  // The game panel, its three hint boxes, the diary and the map, each followed by a loading step; 0 (logged)
  // when one fails.
  int LoadGameInterface();
  void ReleaseGameInterface();
  int ReInit();
  int Release();
  // The window's close request: true when the game ends itself through its exit state.
  bool OnClose();
  void Pause();
  void UnPause();

private:
  // The story's place is written into the profile while a step is in play.
  void SaveStory();
  // The story saved and the profile stored, when there is a current player.
  void StoreProfile();
  // Keys that stand for the menus' buttons in the story's scripted runs.
  void UpdateInterimMenus();
  // The per-state update and drawing.
  void UpdateState(float dt);
  void RenderState();
  // The main menu's scene in the states that show it behind a form.
  bool ShowsMenuBehind(EGameState state) const;
  // The leaving and entering actions of ChangeState.
  void LeaveState(EGameState from);
  bool EnterState(EGameState from);
  // The volumes of sound groups 0 (sound), 2 (effect), 1 (music) and 3, and of the video player.
  void ApplyVolumes();
  // The player named in game.ini, else the first profile; its name goes back to game.ini.
  void ChoosePlayer();
  // Tells the player once, in the message window, that the progress cannot be saved, and runs the window
  // while it is open. True while it is open: nothing under it takes input.
  bool UpdateSaveNotice(float dt);

  // The Game section of game.ini is in force (volumes read, player chosen); until then release leaves it as
  // it is, so a start that ends early keeps the last player and the volumes.
  bool mSettingsTaken = false;
  // The window is closing: the exit state wins over every other request.
  bool mQuitting = false;
  // The guide closed in this frame's update (its key is not taken again by the play keys).
  bool mGuideClosed = false;
  // The save-failure notice was shown in this run / is open now.
  bool mSaveNoticeShown = false;
  bool mSaveNoticeOpen = false;
};

extern CGame* gGame;
