// The game object and its state machine: the content loaded behind the loading screen, every form created
// once, the per-state update and drawing, the state changes with their leaving and entering actions, the
// display changes, the exit confirmation and the orderly exit.
#include "Game.h"

#include <string>

#include "AppSetting.h"
#include "GameApp.h"
#include "Globals.h"
#include "IniFile.h"
#include "Interface/GamePanel.h"
#include "Interface/Dnevnik.h"
#include "Interface/HintMenu.h"
#include "Interface/Map.h"
#include "Interface/BadWindowModeMenu.h"
#include "Interface/BeyondMenu.h"
#include "Interface/BonusDisableMenu.h"
#include "Interface/CreditsMenu.h"
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/ExtrasMenuExt.h"
#include "Interface/GameMsgWnd.h"
#include "Interface/GuideWnd.h"
#include "Interface/MainMenu.h"
#include "Interface/MenuForm.h"
#include "Interface/MoreGames.h"
#include "Interface/NoSoundMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/RolikInterfaceMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/SelectDifficultyMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserDestroyMenu.h"
#include "Interface/UserExistMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "Interface/UserNameMenuMnogo.h"
#include "Interface/WallpaperMenu.h"
#include "Interface/WarningMenu.h"
#include "Interface/WinMenu.h"
#include "LoadProgress.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Trace.h"
#include "qivgame/Camera.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivvideo/VideoPlayer.h"

EGameState gGameState = GS_LOADING;
EGameState gNextGameState = GS_LOADING;
EGameState gPendingGameState = GS_MAIN_MENU;
EGameState gReturnGameState = GS_MAIN_MENU;
int gExitRequest = 0;
int gExitMenuShown = 0;
EGameState gExitMenuGameState = GS_MAIN_MENU;
float gSoundVolume = 1.0f, gMusikVolume = 1.0f, gEffectVolume = 1.0f;
CGame* gGame = nullptr;

namespace {
bool Step() { return !gLoadProgress || gLoadProgress->Update(0); }

// Creates a form, keeps it in its global and loads it from Data\Interface. A form that fails is reported
// with its message (or, when optional, deleted and its global left null).
template <class T>
int LoadForm(T*& global, const wchar_t* file, qivgame::DWORD flags, const wchar_t* failure, bool optional = false) {
  delete global;
  global = new T(gGameCore, nullptr);
  const std::wstring path = std::wstring(L"Data\\Interface\\") + file;
  if (global->Load(path.c_str(), flags, 0) >= 0) return 1;
  if (optional) {
    delete global;
    global = nullptr;
    return 1;
  }
  QIV_ERROR(L"%s", failure);
  return 0;
}

template <class T>
void DeleteForm(T*& global) {
  delete global;
  global = nullptr;
}

template <class T>
void ReInitForm(T* form, const wchar_t* failure) {
  if (form && form->ReInit() < 0) QIV_ERROR(L"%s", failure);
}
}  // namespace

CGame::CGame() = default;

int CGame::Init(qivgame::CGameCore* core) {
  (void)core;
  gUser.mName.clear();
  delete gUserList;
  gUserList = new CUserList();
  gUserList->Load();
  if (gRenderSys && gCamera) {
    gRenderSys->SetTransform(qivcore::D3DTS_VIEW, gCamera->GetViewMatrix());
    gRenderSys->SetTransform(qivcore::D3DTS_PROJECTION, gCamera->GetProjectionMatrix(1));
    gRenderSys->SetTransformIdentity();
  }
  if (gLoadProgress && !gLoadProgress->Update(0)) return 0;
  gGameState = gNextGameState = GS_LOADING;
  return 1;
}

int CGame::Start() {
  if (gMouseCursor) gMouseCursor->SetVisible(true);
  {
    const CIniFile ini(gIniFileName);
    gSoundVolume = ini.ReadFloat(L"Game", L"SoundVolume", 1.0f, 0.0f, 1.0f);
    gMusikVolume = ini.ReadFloat(L"Game", L"MusikVolume", 1.0f, 0.0f, 1.0f);
    gEffectVolume = ini.ReadFloat(L"Game", L"EffectVolume", 1.0f, 0.0f, 1.0f);
  }
  ApplyVolumes();
  delete gLogic;
  gLogic = new CLogic();
  (void)LoadSounds();
  if (!Step()) return 0;
  if (!LoadParticleEmitters()) {
    QIV_ERROR(L"Load particles info");
    return 0;
  }
  if (!Step()) return 0;
  if (!LoadStory()) return 0;
  if (!LoadInterface()) {
    QIV_ERROR(L"Load interface !!!");
    return 0;
  }
  if (!Step()) return 0;
  if (!gLogic->LoadEpisodes(L"Data\\Logic\\logic.xml")) {
    QIV_ERROR(L"load sadanies!!!");
    return 0;
  }
  if (!Step()) return 0;
  ChoosePlayer();
  if (gMainMenu) gMainMenu->UpdatePlayerName();
  mSettingsTaken = true;
  gGameState = gNextGameState = GS_LOADING;
  if (gLoadProgress) {
    gLoadProgress->Finish();
    if (!Step()) return 0;
  }
  return 1;
}

namespace {
// Every loaded sound but the first makes one loading step.
int OnSoundLoadProgress() {
  static int calls = 0;
  if (calls == 0) {
    calls = 1;
    return 1;
  }
  return (!gLoadProgress || gLoadProgress->Update(0)) ? 1 : 0;
}
}  // namespace

int CGame::LoadSounds() {
  if (!gSoundSys) return 1;
  for (const wchar_t* table : {L"DataLoc\\Sounds\\Sounds.xml", L"DataLoc\\SoundsXE\\Sounds.xml"}) {
    if (gSoundSys->LoadSounds(table, &OnSoundLoadProgress)) continue;
    // A close while loading stops the sounds' loading too: a quit, not a fault of the table.
    if (gLoadProgress && gLoadProgress->mCloseRequested) return 1;
    QIV_ERROR(L"Load games sound.");
  }
  return 1;
}

// The story files up to the dialogs, loader after loader; the episode list follows the forms.
int CGame::LoadStory() {
  struct SLoader {
    int (*load)();
    const wchar_t* failure;
  };
  static const SLoader kLoaders[] = {
      {[] { return gLogic->LoadSteps(L"Data\\Logic\\Steps.xml"); }, L"load steps!!!"},
      {[] { return gLogic->LoadLevels(); }, L"load levels !!!"},
      {[] { return gLogic->LoadRegions(); }, L"load regions !!!"},
      {[] { return gLogic->LoadMiniGames(); }, L"load mini games !!!"},
      {[] { return gLogic->LoadRoliki(); }, L"load roliki !!!"},
      {[] { return gLogic->LoadPredmets(L"Data\\Logic\\predmets.xml"); }, L"load predmets !!!"},
      {[] { return gLogic->LoadHogPredmets(L"Data\\Logic\\hog_predmets.xml"); }, L"load hog_predmets !!!"},
  };
  for (const SLoader& loader : kLoaders) {
    if (!loader.load()) {
      QIV_ERROR(loader.failure);
      return 0;
    }
    if (!Step()) return 0;
  }
  if (!gLogic->LoadDialogs()) {
    QIV_ERROR(L"load dialogs personag!!!");
    return 0;
  }
  return 1;
}

int CGame::LoadParticleEmitters() {
  if (!gParticleStateManager) return 1;
  if (gParticleStateManager->LoadFromXml(L"Data\\Particles\\Emiters.xml") < 0) {
    QIV_ERROR(L"Load particle emiter info from file");
    return 0;
  }
  return 1;
}

int CGame::LoadInterface() {
  // Each form is followed by one loading step; the warning form is the one without.
  auto load = [](auto& global, const wchar_t* file, qivgame::DWORD flags, const wchar_t* failure, bool optional = false) {
    return LoadForm(global, file, flags, failure, optional) && Step();
  };
  if (!load(gMainMenu, L"MainMenu.xml", 3, L"Load main menu.")) return 0;
  gMainMenu->UpdatePlayerName();
  if (!load(gUserMenu, L"UserMenu.xml", 9, L"Load user menu.") ||
      !load(gUserNameMenu, L"UserNameMenu.xml", 9, L"Load user name menu.") ||
      !load(gUserDeleteMenu, L"UserDeleteMenu.xml", 9, L"Load user delete menu.") ||
      !load(gUserExistMenu, L"UserExistMenu.xml", 9, L"Load user exist menu.") ||
      !load(gUserNameMenuMnogo, L"UserNameMenuMnogo.xml", 9, L"Load user name menu mnogo.") ||
      !load(gOptionsMenu, L"OptionsMenu.xml", 9, L"Load options menu.") ||
      !load(gSaveOptionsMenu, L"SaveOptionsMenu.xml", 9, L"Load save options menu.") ||
      !load(gSelectDifficultyMenu, L"SelectDifficultyMenu.xml", 9, L"Load select difficulty menu.") ||
      !load(gEscMenu, L"EscMenu.xml", 9, L"Load esc menu.") ||
      !load(gCreditsMenu, L"CreditsMenu.xml", 9, L"Load credits menu.") ||
      !load(gExitMenu, L"ExitMenu.xml", 9, L"Load exit menu."))
    return 0;
  if (!LoadGameInterface()) return 0;
  if (!load(gRolikInterfaceMenu, L"RolikInterfaceMenu.xml", 1, L"Load RolikInterfaceMenu") ||
      !load(gUserDestroyMenu, L"UserDestroyMenu.xml", 9, L"Load UserDestroyMenu") ||
      !load(gNoSoundMenu, L"NoSound.xml", 9, L"Load NoSoundMenu") ||
      !load(gMoreGames, L"MoreGames.xml", 9, L"", true) ||
      !load(gBeyondMenu, L"BeyondMenu.xml", 9, L"Load BeyondMenu") ||
      !load(gBonusDisableMenu, L"BonusDisable.xml", 9, L"Load BonusDisableMenu") ||
      !load(gPlayMenu, L"PlayMenu.xml", 9, L"Load PlayMenu"))
    return 0;
  if (!LoadForm(gWarningMenu, L"WarningMenu.xml", 9, L"Load WarningMenu")) return 0;
  if (!load(gWallpaperMenu, L"WallpaperOkMenu.xml", 9, L"Load WallpaperMenu") ||
      !load(gWinMenu, L"WinMenu.xml", 9, L"Load WinMenu") ||
      !load(gExtrasMenuExt, L"ExtrasMenuExt.xml", 9, L"Load ExtrasExt menu") ||
      !load(gGameMsgWnd, L"GameMessageWindow.xml", 9, L"Load GameMessageWindow") ||
      !load(gGuideWnd, L"GuideWnd.xml", 9, L"Load GuideWnd") ||
      !load(gBadWindowModeMenu, L"BadWindowMode.xml", 9, L"", true))
    return 0;
  return 1;
}

int CGame::ReInit() {
  if (gLogic && !gLogic->ReInit()) QIV_ERROR(L"Logic ReInit.");
  ReInitForm(gMainMenu, L"MainMenu ReInit.");
  ReInitForm(gUserMenu, L"UserMenu ReInit.");
  ReInitForm(gUserNameMenu, L"UserNameMenu ReInit.");
  ReInitForm(gUserDeleteMenu, L"UserDeleteMenu ReInit.");
  ReInitForm(gUserExistMenu, L"UserExistMenu ReInit.");
  ReInitForm(gUserNameMenuMnogo, L"UserNameMenuMnogo ReInit.");
  ReInitForm(gOptionsMenu, L"OptionsMenu ReInit.");
  ReInitForm(gSaveOptionsMenu, L"SaveOptionsMenu ReInit.");
  ReInitForm(gSelectDifficultyMenu, L"SelectDifficultyMenu ReInit.");
  ReInitForm(gEscMenu, L"EscMenu ReInit.");
  ReInitForm(gCreditsMenu, L"CreditsMenu ReInit.");
  ReInitForm(gExitMenu, L"ExitMenu ReInit.");
  ReInitForm(gRolikInterfaceMenu, L"RolikInterfaceMenu ReInit.");
  ReInitForm(gUserDestroyMenu, L"UserDestroyMenu ReInit.");
  ReInitForm(gBadWindowModeMenu, L"BadWindowModeMenu ReInit.");
  ReInitForm(gNoSoundMenu, L"NoSoundMenu ReInit.");
  ReInitForm(gMoreGames, L"MoreGames ReInit.");
  ReInitForm(gBeyondMenu, L"BeyondMenu ReInit.");
  ReInitForm(gPlayMenu, L"PlayMenu ReInit.");
  ReInitForm(gWarningMenu, L"WarningMenu ReInit.");
  ReInitForm(gWinMenu, L"WinMenu ReInit.");
  ReInitForm(gWallpaperMenu, L"WallpaperMenu ReInit.");
  ReInitForm(gBonusDisableMenu, L"BonusDisableMenu ReInit.");
  ReInitForm(gExtrasMenuExt, L"ExtrasMenu ReInit.");
  ReInitForm(gGameMsgWnd, L"GameMessageWindow ReInit.");
  ReInitForm(gGuideWnd, L"CGuideWnd ReInit.");
  if (gGamePanel) (void)gGamePanel->ReInit();
  for (CHintMenu* box : {gHintMenu, gHintMenu2, gMiniGameHintMenu}) {
    if (box) (void)box->ReInit();
  }
  ReInitForm(gDnevnik, L"Dnevnik ReInit.");
  ReInitForm(gMap, L"Map ReInit.");
  return 1;
}

void CGame::SaveStory() {
  if (gLogic && gLogic->mInGame) gLogic->Save(0);
}

void CGame::StoreProfile() {
  if (!gUserList || gUser.mName.empty()) return;
  SaveStory();
  // During a replay from the extras gallery the profile in play is a copy: the player's own is the backup.
  (void)gUserList->Store(gUser.mExtrasBackName.empty() ? gUser : gUserBackup);
}

bool CGame::ShowsMenuBehind(EGameState state) const {
  switch (state) {
    case GS_MAIN_MENU:
    case GS_USER_MENU:
    case GS_USER_NAME_FROM_LIST:
    case GS_USER_NAME_BEFORE_PLAY:
    case GS_USER_NAME_FIRST:
    case GS_USER_DELETE:
    case GS_USER_EXIST:
    case GS_USER_NAME_MNOGO:
      return true;
    case GS_OPTIONS:
    case GS_CREDITS:
    case GS_SAVE_OPTIONS:
    case GS_REINIT_DEVICE:
    case GS_REINIT_LAYOUT:
    case GS_RESTORING_DISPLAY_MODE:
      return gReturnGameState != GS_ESC_MENU;
    default:
      return false;
  }
}

// The form a menu state updates and draws over the main menu or the paused story; null for the states that
// have their own handling (loading, the main menu, the game, the Esc menu).
static CMenuForm* StateForm(EGameState state) {
  switch (state) {
    case GS_OPTIONS:
    case GS_REINIT_DEVICE:
    case GS_REINIT_LAYOUT:
    case GS_RESTORING_DISPLAY_MODE: return gOptionsMenu;
    case GS_CREDITS: return gCreditsMenu;
    case GS_USER_MENU: return gUserMenu;
    case GS_USER_NAME_FROM_LIST:
    case GS_USER_NAME_BEFORE_PLAY:
    case GS_USER_NAME_FIRST: return gUserNameMenu;
    case GS_USER_DELETE: return gUserDeleteMenu;
    case GS_USER_EXIST: return gUserExistMenu;
    case GS_USER_NAME_MNOGO: return gUserNameMenuMnogo;
    case GS_SAVE_OPTIONS: return gSaveOptionsMenu;
    default: return nullptr;
  }
}

int CGame::Update(float dt) {
  if (gInputSys) gInputSys->SetVisibleSystemCursor(gUser.mSystemCursor != 0 ? 1 : 0);
  if (gMouseCursor) {
    gMouseCursor->SetWindowsCursor(gUser.mSystemCursor != 0 ? 1 : 0);
    gMouseCursor->SetCursor(L"cur_def", 0);
    gMouseCursor->SetVisible(true);
    gMouseCursor->UpdatePosition();
  }
  if (gExitRequest != 0 && !gExitMenuShown) {
    if (gExitRequest == 1) {
      gNextGameState = GS_EXIT;
      mQuitting = true;
      StoreProfile();
    } else if (gExitRequest == 2 && gExitMenu) {
      gExitMenuShown = 1;
      gExitMenu->Show();
      gExitMenuGameState = gGameState;
    }
    gExitRequest = 0;
  }
  if (gExitMenuShown) {
    (void)gExitMenu->Update(dt, gMouseCursor);
    if (gMainMenu && ShowsMenuBehind(gGameState) && gGameState != GS_SAVE_OPTIONS) (void)gMainMenu->UpdateBackground(dt, gMouseCursor);
    const bool overGame = gGameState == GS_GAME || gGameState == GS_ESC_MENU ||
                          ((gGameState == GS_OPTIONS || gGameState == GS_CREDITS) && gReturnGameState == GS_ESC_MENU);
    if (overGame && gLogic) gLogic->UpdatePaused(dt);
    if (!gExitMenuShown) {
      if (gExitMenuGameState == GS_GAME && gLogic) gLogic->Resume();
      if (gNextGameState == GS_EXIT) StoreProfile();
    }
  } else if (!UpdateSaveNotice(dt)) {
    UpdateState(dt);
    UpdateInterimMenus();
  }
  if (gGameState == GS_EXIT) return 0;
  if (gMouseCursor) gMouseCursor->Update(dt);
  return 1;
}

bool CGame::UpdateSaveNotice(float dt) {
  if (!gGameMsgWnd) return false;
  // The gallery and the guide own the window while they show; the notice waits for them, and for the main
  // menu, the game or the Esc menu (not the loading, the intro, a form or a display change).
  const bool owned = (gExtrasMenuExt && gExtrasMenuExt->GetVisible()) || (gGuideWnd && gGuideWnd->GetVisible()) ||
                     gGameMsgWnd->GetVisible();
  const bool steady = gGameState == GS_MAIN_MENU || gGameState == GS_GAME || gGameState == GS_ESC_MENU;
  // A save folder that no later start finds is said at once, before anything is lost to it.
  const bool forThisRun = !gSaveFolderLasts;
  if (!mSaveNoticeShown && (forThisRun || (gUserList && gUserList->HasWriteFailed())) && !owned && steady) {
    mSaveNoticeShown = mSaveNoticeOpen = true;
    qivcore::TraceEvent("notice", forThisRun ? L"save_this_run" : L"save_failed");
    gGameMsgWnd->ShowText(L"t_gmsgwnd_title_save_failed",
                          forThisRun ? L"t_gmsgwnd_msg_save_this_run" : L"t_gmsgwnd_msg_save_failed", 0);
  }
  if (mSaveNoticeOpen && !gGameMsgWnd->GetVisible()) mSaveNoticeOpen = false;
  if (!mSaveNoticeOpen) return false;
  (void)gGameMsgWnd->Update(dt, gMouseCursor);
  if (gMainMenu && ShowsMenuBehind(gGameState)) (void)gMainMenu->UpdateBackground(dt, gMouseCursor);
  return true;
}

void CGame::UpdateState(float dt) {
  qivgame::CMouseCursor* cursor = gMouseCursor;
  auto background = [&] {
    if (gMainMenu) (void)gMainMenu->UpdateBackground(dt, cursor);
  };
  switch (gGameState) {
    case GS_LOADING:
      if (gLoadProgress) gLoadProgress->UpdateLogo(dt);
      break;
    case GS_MAIN_MENU_START:
      delete gLoadProgress;
      gLoadProgress = nullptr;
      if (!gMainMenu || gMainMenu->UpdateBackground(dt, cursor) == 0) gNextGameState = GS_MAIN_MENU_READY;
      break;
    case GS_MAIN_MENU:
      if (!gUser.mExtrasBackName.empty()) {
        // A scene replayed from the extras has ended: the player's own profile comes back.
        gUser = gUserBackup;
        gUser.mExtrasBackName.clear();
        // The gallery comes back in the section and on the item it was left at.
        if (gExtrasMenuExt) gExtrasMenuExt->SetVisible(1);
      }
      background();
      if (gMainMenu) (void)gMainMenu->Update(dt, cursor);
      break;
    case GS_GAME: {
      const bool difficulty = gSelectDifficultyMenu && gSelectDifficultyMenu->GetVisible();
      const bool ghost = gBeyondMenu && gBeyondMenu->GetVisible();
      const bool guide = gGuideWnd && gGuideWnd->GetVisible();
      if (difficulty) (void)gSelectDifficultyMenu->Update(dt, cursor);
      if (ghost) (void)gBeyondMenu->Update(dt, cursor);
      if (guide) {
        (void)gGuideWnd->Update(dt, cursor);
        if (!gGuideWnd->GetVisible()) {
          if (gLogic) gLogic->Resume();
          mGuideClosed = true;
        }
      }
      if (!difficulty && !ghost && !guide && gLogic) (void)gLogic->Update(dt, cursor);
      break;
    }
    case GS_ESC_MENU:
      if (gEscMenu) (void)gEscMenu->Update(dt, cursor);
      // The game waits under the menu: only its sounds and background go on.
      if (gLogic) gLogic->UpdatePaused(dt);
      break;
    case GS_REINIT_DEVICE:
      if (gDisplayChangeResult == 0) {
        ReInit();
        gSavedRenderParams = gRenderParams;
        gRenderParams = gNewRenderParams;
        gDisplayModeOnTrial = true;
        SetupCamera();
        gNextGameState = GS_SAVE_OPTIONS;
      } else if (gDisplayChangeResult == 1) {
        gNewRenderParams = gRenderParams;
        gPendingDisplayChange = 3;
      } else if (gDisplayChangeResult == 2) {
        ReInit();
        SetupCamera();
        gNextGameState = gReturnGameState;
        gRenderParams = gNewRenderParams;
        StoreDisplayInProfile();
        SetConfig();
      }
      gDisplayChangeResult = 0;
      break;
    case GS_REINIT_LAYOUT:
      ReInit();
      SetupCamera();
      gNextGameState = gReturnGameState;
      gRenderParams = gNewRenderParams;
      StoreDisplayInProfile();
      SetConfig();
      break;
    case GS_RESTORING_DISPLAY_MODE:
      if (gDisplayChangeResult == 2) {
        ReInit();
        SetupCamera();
        gRenderParams = gNewRenderParams;
        gDisplayModeOnTrial = false;  // back in the confirmed mode
        StoreDisplayInProfile();
        gNextGameState = gReturnGameState;
      } else {
        gNextGameState = GS_EXIT;
      }
      gDisplayChangeResult = 0;
      break;
    default:
      // A form over the main menu (or over the paused story when it came from the Esc menu).
      if (CMenuForm* form = StateForm(gGameState)) {
        if (ShowsMenuBehind(gGameState)) background();
        (void)form->Update(dt, cursor);
      }
      break;
  }
}

void CGame::RenderState() {
  switch (gGameState) {
    case GS_LOADING:
      if (gLoadProgress) (void)gLoadProgress->Update(1);
      if (!gLoadProgress || gLoadProgress->IsDone() != 0) gNextGameState = GS_MAIN_MENU_START;
      break;
    case GS_MAIN_MENU_START:
    case GS_MAIN_MENU:
      if (gMainMenu) (void)gMainMenu->Render();
      break;
    case GS_GAME:
      if (gLogic) (void)gLogic->Render();
      if (gSelectDifficultyMenu) (void)gSelectDifficultyMenu->Render();
      if (gBeyondMenu && gBeyondMenu->GetVisible()) (void)gBeyondMenu->Render();
      if (gGuideWnd && gGuideWnd->GetVisible()) (void)gGuideWnd->Render();
      break;
    case GS_ESC_MENU:
      if (gLogic) (void)gLogic->Render();
      if (gEscMenu) (void)gEscMenu->Render();
      break;
    default:
      if (CMenuForm* form = StateForm(gGameState)) {
        if (ShowsMenuBehind(gGameState)) {
          if (gMainMenu) (void)gMainMenu->Render();
        } else if (gLogic) {
          (void)gLogic->Render();
        }
        (void)form->Render();
      }
      break;
  }
}

int CGame::Render() {
  if (gRenderSys && gCamera) {
    gRenderSys->SetTransform(qivcore::D3DTS_VIEW, gCamera->GetViewMatrix());
    gRenderSys->SetTransform(qivcore::D3DTS_PROJECTION, gCamera->GetProjectionMatrix(1));
    gRenderSys->SetZEnable(0);
  }
  // The wide-screen frame goes under everything: it fills what lies beyond the 4:3 picture, and the panel,
  // whose sides stand at the edges of the wide design, stays whole over it.
  if (gWideBack) gWideBack->Render();
  RenderState();
  if (mSaveNoticeOpen && gGameMsgWnd) (void)gGameMsgWnd->Render();
  if (gExitMenuShown && gExitMenu) (void)gExitMenu->Render();
  if (gGameState != GS_LOADING && gMouseCursor) {
    if (gUser.mSystemCursor && !gMouseCursor->IsTempCursorSystem()) gMouseCursor->RenderHint();
    else gMouseCursor->Render();
  }
  if (gUser.mSystemCursor && gInputSys && gMouseCursor && gMouseCursor->GetVisible())
    gInputSys->SetVisibleSystemCursor(gMouseCursor->IsTempCursorSystem());
  if (!gExitMenuShown) ChangeState();
  return 1;
}

void CGame::LeaveState(EGameState from) {
  if (from == GS_USER_MENU) {
    gSoundVolume = gUser.mSoundVolume;
    gMusikVolume = gUser.mMusikVolume;
    gEffectVolume = gUser.mEffectVolume;
    ApplyLiveVolumes();
    // Quitting from the list sets up no display mode.
    if (gNextGameState == GS_EXIT) return;
    const bool fullScreen = gUser.mVideoFullScreen != 0;
    const bool nowFull = gRenderParams.mFullScreen != 0;
    if (fullScreen != nowFull) {
      gNewRenderParams = gRenderParams;
      gNewRenderParams.mFullScreen = gUser.mVideoFullScreen;
      if (gUser.mVideoWidth > 0 && gUser.mVideoHeight > 0) {
        gNewRenderParams.mWidth = gUser.mVideoWidth;
        gNewRenderParams.mHeight = gUser.mVideoHeight;
      }
      gReturnGameState = GS_MAIN_MENU;
      gNextGameState = GS_APPLY_DISPLAY_MODE;
    } else if (fullScreen) {
      const bool sameSize = gUser.mVideoWidth == gRenderParams.mWidth && gUser.mVideoHeight == gRenderParams.mHeight;
      if (sameSize && gUser.mVideoWide != gRenderParams.mWide) {
        gNewRenderParams = gRenderParams;
        gNewRenderParams.mWide = gUser.mVideoWide;
        gReturnGameState = GS_MAIN_MENU;
        gNextGameState = GS_APPLY_LAYOUT;
      } else if (!sameSize) {
        if (FindDisplayModeIndex(gUser.mVideoWidth, gUser.mVideoHeight) < 0) {
          StoreDisplayInProfile();
        } else {
          gNewRenderParams = gRenderParams;
          gNewRenderParams.mFullScreen = gUser.mVideoFullScreen;
          gNewRenderParams.mWidth = gUser.mVideoWidth;
          gNewRenderParams.mHeight = gUser.mVideoHeight;
          gNewRenderParams.mWide = gUser.mVideoWide;
          gReturnGameState = GS_MAIN_MENU;
          gNextGameState = GS_APPLY_DISPLAY_MODE;
        }
      }
    }
  } else if (from == GS_USER_NAME_FROM_LIST || from == GS_USER_NAME_BEFORE_PLAY || from == GS_USER_NAME_FIRST) {
    CopyDisplayToProfile(gUser);
    gUser.mSoundVolume = gSoundVolume;
    gUser.mMusikVolume = gMusikVolume;
    gUser.mEffectVolume = gEffectVolume;
    if (gUserList) (void)gUserList->Store(gUser);
    SetConfig();
  }
}

// False when the entering action has set the state itself.
bool CGame::EnterState(EGameState from) {
  switch (gNextGameState) {
    case GS_MAIN_MENU:
      if ((from == GS_ESC_MENU || from == GS_GAME) && gLogic) {
        SaveStory();
        gLogic->LeavePlay();
      }
      if (gMainMenu) (void)gMainMenu->Show();
      break;
    case GS_OPTIONS:
      if (gOptionsMenu) gOptionsMenu->Show(from == GS_ESC_MENU ? 1 : 0);
      break;
    case GS_CREDITS:
      if (gCreditsMenu) gCreditsMenu->Show();
      break;
    case GS_USER_MENU:
      if (gUserMenu) gUserMenu->Show();
      break;
    case GS_USER_NAME_FROM_LIST:
    case GS_USER_NAME_BEFORE_PLAY:
    case GS_USER_NAME_FIRST:
      if (gUserNameMenu) gUserNameMenu->Show();
      break;
    case GS_USER_DELETE:
      if (gUserDeleteMenu) gUserDeleteMenu->Show();
      break;
    case GS_USER_EXIST:
      if (gUserExistMenu) gUserExistMenu->Show();
      break;
    case GS_USER_NAME_MNOGO:
      if (gUserNameMenuMnogo) gUserNameMenuMnogo->Show();
      break;
    case GS_ESC_MENU:
      if (gEscMenu) gEscMenu->Show();
      break;
    case GS_OPEN_ESC_MENU:
      if (gEscMenu) gEscMenu->ShowAtOnce();
      gNextGameState = gGameState = GS_ESC_MENU;
      return false;
    case GS_SAVE_OPTIONS:
      if (gSaveOptionsMenu) gSaveOptionsMenu->Show();
      break;
    case GS_GAME:
      if (gPlayMenu) gPlayMenu->SetVisible(0);
      if (gLogic) {
        if (gSoundSys) {
          for (const wchar_t* sound : {L"MainMenu", L"FX_Vorony_R", L"AS_Veter_silnyi_out_MM"}) gSoundSys->Stop(sound, 2.0f);
        }
        if (!gLogic->Start() && gNextGameState != GS_EXIT) {
          // Nothing to play: back to the main menu.
          gNextGameState = gGameState = GS_MAIN_MENU;
          if (gMainMenu) (void)gMainMenu->Show();
          return false;
        }
      }
      break;
    case GS_MAIN_MENU_START:
      if (gMainMenu) {
        (void)gMainMenu->Show();
        gMainMenu->StartIntro();
        (void)gMainMenu->UpdateBackground(0, nullptr);
      }
      break;
    case GS_APPLY_LAYOUT:
      gNextGameState = gGameState = GS_REINIT_LAYOUT;
      gPendingDisplayChange = 2;
      return false;
    case GS_APPLY_DISPLAY_MODE:
      gNextGameState = gGameState = GS_REINIT_DEVICE;
      gPendingDisplayChange = 1;
      return false;
    case GS_RESTORE_DISPLAY_MODE:
      gNewRenderParams = gSavedRenderParams;
      gPendingDisplayChange = 3;
      gNextGameState = gGameState = GS_RESTORING_DISPLAY_MODE;
      return false;
    case GS_EXIT_TO_MENU:
      gNextGameState = gGameState = GS_GAME;
      if (gLogic) gLogic->Stop();
      return false;
    case GS_CONTINUE_GAME:
      gNextGameState = gGameState = GS_GAME;
      if (gLogic) gLogic->Resume();
      return false;
    case GS_GUIDE:
      gNextGameState = gGameState = GS_GAME;
      if (gGuideWnd) gGuideWnd->Show(1);
      else if (gLogic) gLogic->Resume();
      return false;
    default:
      break;
  }
  return true;
}

void CGame::ChangeState() {
  // Once the window is closing nothing else is entered: no display change or state of this frame replaces it.
  if (mQuitting) gNextGameState = GS_EXIT;
  if (gNextGameState == gGameState) return;
  const EGameState from = gGameState;
  LeaveState(from);
  if (gNextGameState == GS_MAIN_MENU_READY) {
    gNextGameState = GS_MAIN_MENU;
    CopyDisplayToProfile(gUser);
    // The leaving actions of the current state run once more, then the main menu is entered.
    ChangeState();
    return;
  }
  if (EnterState(from)) gGameState = gNextGameState;
  qivcore::TraceEvent("game_state", std::to_wstring(static_cast<int>(gGameState)));
}

// ---- keys ----
// Escape during play opens the Esc menu. Beside it, with the test aid QIV_TEST_KEYS=1 only, keys stand in for
// the menus' buttons in scripted runs: on the start screen or in the main menu a digit chooses (or creates)
// the player "Player N", P plays (the saved game, or a new main story) and B starts the bonus chapter; in the
// Esc menu C continues and X leaves for the main menu; during play G opens the strategy guide. A player's
// game has none of them: B would throw away the story's progress.
void CGame::UpdateInterimMenus() {
  const bool guideClosed = mGuideClosed;
  mGuideClosed = false;
  if (!gInputSys || gExitMenuShown) return;
  auto pressed = [](int key) { return gInputSys->IsVKey(key, qivcore::CInputSystem::kWentDown); };
  const bool testKeys = qivcore::GetEngineSettings().mTestKeys;
  const bool menu = gGameState == GS_MAIN_MENU || gGameState == GS_MAIN_MENU_START;
  if (menu && testKeys && gNextGameState == gGameState && gUserList) {
    for (int n = 1; n <= 9; ++n) {
      if (!pressed('0' + n)) continue;
      if (!gUser.mName.empty()) (void)gUserList->Store(gUser);
      const std::wstring name = L"Player " + std::to_wstring(n);
      if (gUserList->Find(name.c_str(), gUser) < 0) {
        gUser = SUserInfo();
        gUser.mName = name;
        gUser.ResetProgress();
        (void)gUserList->Store(gUser);
      }
      WriteCurrentPlayer();
    }
    if (gUser.mName.empty()) return;
    if (pressed('P')) {
      if (gUser.mGamePart == 0) gUser.mGamePart = 1;
      gNextGameState = GS_GAME;
    } else if (pressed('B')) {
      gUser.ResetProgress();
      gUser.mStepName = L"Step_004";
      gUser.mGamePart = 2;
      gNextGameState = GS_GAME;
    }
  } else if (gGameState == GS_GAME && gNextGameState == GS_GAME && (pressed(27) || (testKeys && pressed('G')))) {
    // The key that closed the guide this frame opens nothing else.
    if ((gGuideWnd && gGuideWnd->GetVisible()) || guideClosed) return;
    if (gLogic && gLogic->GetState() == LS_EPISOD && gLogic->GetEpisod()) {
      CBaseEpisod* episod = gLogic->GetEpisod();
      (void)(pressed(27) ? episod->OpenEscMenu() : episod->OpenGuide());
    }
  } else if (testKeys && gGameState == GS_ESC_MENU && gNextGameState == GS_ESC_MENU) {
    if (pressed('C')) gNextGameState = GS_CONTINUE_GAME;
    else if (pressed('X')) gNextGameState = GS_EXIT_TO_MENU;
  }
}

void CGame::ApplyVolumes() {
  ApplyLiveVolumes();
  if (gSoundSys) gSoundSys->SetGroupVolume(3, 1.0f);
}

void CGame::ChoosePlayer() {
  if (!gUserList || gUserList->GetCount() == 0) {
    gUser.mName.clear();
    return;
  }
  const CIniFile ini(gIniFileName);
  const std::wstring saved = ini.ReadString(L"Game", L"PlayerName", L"");
  const std::wstring file = ini.ReadString(L"Game", L"PlayerFile", L"");
  if (gUserList->SelectPlayer(saved, file, gUser)) WriteCurrentPlayer();
  else gUser.mName.clear();
}

int CGame::Release() {
  StoreProfile();
  DeleteForm(gMainMenu);
  DeleteForm(gUserMenu);
  DeleteForm(gUserNameMenu);
  DeleteForm(gUserDeleteMenu);
  DeleteForm(gUserExistMenu);
  DeleteForm(gUserNameMenuMnogo);
  DeleteForm(gOptionsMenu);
  DeleteForm(gEscMenu);
  DeleteForm(gCreditsMenu);
  DeleteForm(gSaveOptionsMenu);
  DeleteForm(gSelectDifficultyMenu);
  DeleteForm(gExitMenu);
  DeleteForm(gRolikInterfaceMenu);
  DeleteForm(gUserDestroyMenu);
  DeleteForm(gBadWindowModeMenu);
  DeleteForm(gNoSoundMenu);
  DeleteForm(gBeyondMenu);
  DeleteForm(gMoreGames);
  // The story goes before the player list, which writes every profile it holds as it goes.
  delete gLogic;
  gLogic = nullptr;
  ReleaseGameInterface();
  if (gUserList) {
    if (mSettingsTaken) {
      // One write of the file for the five keys.
      (void)CIniFile(gIniFileName)
          .WriteValues(L"Game", {},
                       {{L"SoundVolume", CIniFile::FloatText(gSoundVolume)},
                        {L"MusikVolume", CIniFile::FloatText(gMusikVolume)},
                        {L"EffectVolume", CIniFile::FloatText(gEffectVolume)},
                        {L"PlayerName", CIniFile::StringText(gUser.mName)},
                        {L"PlayerFile", CIniFile::StringText(gUserList->GetFileNameOf(gUser))}});
    }
    delete gUserList;
    gUserList = nullptr;
  }
  DeleteForm(gBonusDisableMenu);
  DeleteForm(gPlayMenu);
  DeleteForm(gWarningMenu);
  DeleteForm(gWinMenu);
  DeleteForm(gWallpaperMenu);
  DeleteForm(gExtrasMenuExt);
  DeleteForm(gGameMsgWnd);
  DeleteForm(gGuideWnd);
  return 1;
}

bool CGame::OnClose() {
  // The profile is stored first, also when the exit confirmation shows and the window goes at once.
  StoreProfile();
  gExitRequest = 1;
  if (gExitMenuShown) {
    gExitMenuShown = 0;
    return false;
  }
  return true;
}

void CGame::Pause() {
  if (gGameState == GS_GAME && gLogic) ChangeState();
}

void CGame::UnPause() {
  SetupCamera();
  if (gGameState == GS_OPTIONS && gOptionsMenu) gOptionsMenu->UnPause();
  if (gInputSys) gInputSys->SetVisibleSystemCursor(gUser.mSystemCursor != 0 ? 1 : 0);
}

// ---- the in-game interface: the game panel, its three hint boxes, the diary and the map ----
// Created with the forms (the story's scenes borrow the panel's overlays) and released after the story. A
// form that fails stops the start: a story without its panel cannot be played.

int CGame::LoadGameInterface() {
  ReleaseGameInterface();
  gShowGhostNotice = [] {
    if (gBeyondMenu) gBeyondMenu->Show();
  };
  if (!LoadForm(gGamePanel, L"GamePanel.xml", 9, L"Load game panel.") || !Step()) return 0;
  // One tutorial box file for three independent boxes.
  for (CHintMenu** box : {&gHintMenu, &gHintMenu2, &gMiniGameHintMenu}) {
    *box = new CHintMenu(gGameCore);
    if (!(*box)->Load(L"Data\\Interface\\HintMenu.xml")) {
      QIV_ERROR(L"Load hint menu");
      return 0;
    }
    if (!Step()) return 0;
  }
  return LoadForm(gDnevnik, L"Dnevnik.xml", 9, L"Load Dnevnik menu") && Step() &&
         LoadForm(gMap, L"Map.xml", 9, L"Load Map menu") && Step();
}

void CGame::ReleaseGameInterface() {
  gShowGhostNotice = nullptr;
  DeleteForm(gDnevnik);
  DeleteForm(gMap);
  for (CHintMenu** box : {&gHintMenu, &gHintMenu2, &gMiniGameHintMenu}) {
    delete *box;
    *box = nullptr;
  }
  delete gGamePanel;
  gGamePanel = nullptr;
}
