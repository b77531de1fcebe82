// The game object and its state machine. Content loading and the menus grow here as their subsystems land;
// what stands now is the frame's skeleton: loading, an idle main state and the orderly exit.
#include "Game.h"

#include "GameApp.h"
#include "IniFile.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "LoadProgress.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/SoundSystem.h"
#include "qivvideo/VideoPlayer.h"
#include "qivgame/StaticObject3D.h"

EGameState gGameState = GS_LOADING;
EGameState gNextGameState = GS_LOADING;
EGameState gPendingGameState = GS_MAIN_MENU;
EGameState gReturnGameState = GS_MAIN_MENU;
int gExitRequest = 0;
int gExitMenuShown = 0;
EGameState gExitMenuGameState = GS_MAIN_MENU;
float gSoundVolume = 1.0f, gMusikVolume = 1.0f, gEffectVolume = 1.0f;
CGame* gGame = nullptr;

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
  auto step = [] { return !gLoadProgress || gLoadProgress->Update(0); };
  delete gLogic;
  gLogic = new CLogic();
  (void)LoadSounds();
  if (!step()) return 0;
  if (!LoadParticleEmitters()) {
    QIV_ERROR(L"Load particles info");
    return 0;
  }
  if (!step()) return 0;
  if (!LoadStory()) return 0;
  LoadInterface();
  ChoosePlayer();
  mSettingsTaken = true;
  gGameState = gNextGameState = GS_LOADING;
  if (gLoadProgress) {
    gLoadProgress->Finish();
    if (!step()) return 0;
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
  for (const wchar_t* table : {L"DataLoc\\Sounds\\Sounds.xml", L"DataLoc\\SoundsXE\\Sounds.xml"})
    if (!gSoundSys->LoadSounds(table, &OnSoundLoadProgress)) QIV_ERROR(L"Load games sound.");
  return 1;
}

// ---- the story (the loaders in the order of start-up; the episode list follows the forms) ----
int CGame::LoadStory() {
  auto step = [] { return !gLoadProgress || gLoadProgress->Update(0); };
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
    if (!step()) return 0;
  }
  if (!gLogic->LoadDialogs()) {
    QIV_ERROR(L"load dialogs personag!!!");
    return 0;
  }
  // The forms load here once they exist.
  if (!gLogic->LoadEpisodes(L"Data\\Logic\\logic.xml")) {
    QIV_ERROR(L"load sadanies!!!");
    return 0;
  }
  return step() ? 1 : 0;
}

void CGame::SaveStory() {
  if (gLogic && gLogic->mInGame) gLogic->Save(0);
}

int CGame::LoadParticleEmitters() {
  if (!gParticleStateManager) return 1;
  if (gParticleStateManager->LoadFromXml(L"Data\\Particles\\Emiters.xml") < 0) {
    QIV_ERROR(L"Load particle emiter info from file");
    return 0;
  }
  return 1;
}

int CGame::Update(float dt) {
  if (gExitRequest == 1) {
    gNextGameState = GS_EXIT;
    if (gUserList && !gUser.mName.empty()) {
      SaveStory();
      (void)gUserList->Store(gUser);
    }
    gExitRequest = 0;
  }
  switch (gGameState) {
    case GS_LOADING:
      if (gLoadProgress) gLoadProgress->UpdateLogo(dt);
      break;
    case GS_MAIN_MENU_START:
      // The loading screen has done its work. The main menu's intro takes over here once the menus exist;
      // until then the intro is over at once.
      delete gLoadProgress;
      gLoadProgress = nullptr;
      gNextGameState = GS_MAIN_MENU_READY;
      break;
    case GS_GAME:
    case GS_ESC_MENU:
      if (gLogic) (void)gLogic->Update(dt, gMouseCursor);
      break;
    case GS_EXIT:
      return 0;
    default:
      break;
  }
  UpdateInterimMenus();
  return 1;
}

int CGame::Render() {
  if (gRenderSys && gCamera) {
    gRenderSys->SetTransform(qivcore::D3DTS_VIEW, gCamera->GetViewMatrix());
    gRenderSys->SetTransform(qivcore::D3DTS_PROJECTION, gCamera->GetProjectionMatrix(1));
    gRenderSys->SetZEnable(0);
  }
  if (gGameState == GS_LOADING) {
    if (gLoadProgress) (void)gLoadProgress->Update(1);
    if (!gLoadProgress || gLoadProgress->IsDone() != 0) gNextGameState = GS_MAIN_MENU_START;
  }
  if ((gGameState == GS_GAME || gGameState == GS_ESC_MENU) && gLogic) (void)gLogic->Render();
  if (gWideBack) gWideBack->Render();
  if (gGameState != GS_LOADING && gMouseCursor) gMouseCursor->Render();
  if (!gExitMenuShown) ChangeState();
  return 1;
}

void CGame::ChangeState() {
  if (gNextGameState == gGameState) return;
  if (gNextGameState == GS_MAIN_MENU_READY) gNextGameState = GS_MAIN_MENU;
  const EGameState from = gGameState;
  switch (gNextGameState) {
    case GS_MAIN_MENU:
      if ((from == GS_GAME || from == GS_ESC_MENU) && gLogic) {
        // Play ends here: what is saved now is the last the story writes into this profile.
        SaveStory();
        gLogic->LeavePlay();
      }
      break;
    case GS_GAME:
      if (from != GS_ESC_MENU && gLogic) {
        if (gSoundSys) {
          for (const wchar_t* sound : {L"MainMenu", L"FX_Vorony_R", L"AS_Veter_silnyi_out_MM"}) gSoundSys->Stop(sound, 2.0f);
        }
        if (!gLogic->Start() && gNextGameState != GS_EXIT) {
          gNextGameState = GS_MAIN_MENU;
          gGameState = GS_MAIN_MENU;
          return;
        }
      }
      break;
    case GS_EXIT_TO_MENU:
      gNextGameState = gGameState = GS_GAME;
      if (gLogic) gLogic->Stop();
      return;
    case GS_CONTINUE_GAME:
    case GS_GUIDE:
      // The guide window comes with the menus; until then the game goes on at once.
      gNextGameState = gGameState = GS_GAME;
      if (gLogic) gLogic->Resume();
      return;
    default:
      break;
  }
  gGameState = gNextGameState;
}

// ---- stand-in for the menus that start and leave play ----
// Until the front-end menus exist, keys stand for their buttons: in the main menu a digit chooses (or
// creates) the player "Player N", P plays (the saved game, or a new main story) and B starts the bonus
// chapter; during play Escape opens the Esc menu, in which C continues and X leaves for the main menu.
void CGame::UpdateInterimMenus() {
  if (!gInputSys || gExitMenuShown) return;
  auto pressed = [](int key) { return gInputSys->IsVKey(key, qivcore::CInputSystem::kWentDown); };
  if (gGameState == GS_MAIN_MENU && gNextGameState == GS_MAIN_MENU && gUserList) {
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
      (void)CIniFile(gIniFileName).WriteString(L"Game", L"PlayerName", gUser.mName);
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
  } else if (gGameState == GS_GAME && gNextGameState == GS_GAME && pressed(27)) {
    if (gLogic && gLogic->GetState() == LS_EPISOD && gLogic->GetEpisod()) (void)gLogic->GetEpisod()->OpenEscMenu();
  } else if (gGameState == GS_ESC_MENU && gNextGameState == GS_ESC_MENU) {
    if (pressed('C')) gNextGameState = GS_CONTINUE_GAME;
    else if (pressed('X')) gNextGameState = GS_EXIT_TO_MENU;
  }
}

int CGame::ReInit() { return 1; }

void CGame::ApplyVolumes() {
  if (gSoundSys) {
    gSoundSys->SetGroupVolume(0, gSoundVolume);
    gSoundSys->SetGroupVolume(2, gEffectVolume);
    gSoundSys->SetGroupVolume(1, gMusikVolume);
    gSoundSys->SetGroupVolume(3, 1.0f);
  }
  if (gVideoPlayer) {
    gVideoPlayer->SetVolume(0, gSoundVolume);
    gVideoPlayer->SetVolume(2, gEffectVolume);
    gVideoPlayer->SetVolume(1, gMusikVolume);
  }
}

void CGame::ChoosePlayer() {
  if (!gUserList || gUserList->GetCount() == 0) {
    gUser.mName.clear();
    return;
  }
  const CIniFile ini(gIniFileName);
  const std::wstring saved = ini.ReadString(L"Game", L"PlayerName", L"");
  if (gUserList->SelectPlayer(saved, gUser)) (void)ini.WriteString(L"Game", L"PlayerName", gUser.mName);
  else gUser.mName.clear();
}

int CGame::Release() {
  if (gUserList && !gUser.mName.empty()) SaveStory();
  // The story goes before the panel whose objects its scenes borrowed, and before the player list.
  delete gLogic;
  gLogic = nullptr;
  ReleaseInterface();
  if (gUserList) {
    if (!gUser.mName.empty()) (void)gUserList->Store(gUser);
    if (mSettingsTaken) {
      const CIniFile ini(gIniFileName);
      (void)ini.WriteFloat(L"Game", L"SoundVolume", gSoundVolume);
      (void)ini.WriteFloat(L"Game", L"MusikVolume", gMusikVolume);
      (void)ini.WriteFloat(L"Game", L"EffectVolume", gEffectVolume);
      (void)ini.WriteString(L"Game", L"PlayerName", gUser.mName);
    }
    // The list writes every profile it holds as it goes.
    delete gUserList;
    gUserList = nullptr;
  }
  return 1;
}

bool CGame::OnClose() {
  // The profile is stored first, also when the exit confirmation shows and the window goes at once.
  if (gUserList && !gUser.mName.empty()) {
    SaveStory();
    (void)gUserList->Store(gUser);
  }
  gExitRequest = 1;
  if (gExitMenuShown) {
    gExitMenuShown = 0;
    return false;
  }
  return true;
}

void CGame::Pause() {}
void CGame::UnPause() {}

// ---- the in-game interface: the panel (its hint boxes, diary and map join it here) ----

void CGame::LoadInterface() {
  ReleaseInterface();
  auto* panel = new CGamePanel(gGameCore, nullptr);
  if (panel->Load(L"Data\\Interface\\GamePanel.xml", 9, 0) < 0) QIV_ERROR(L"Load game panel.");
  gGamePanel = panel;
  for (CHintMenu** box : {&gHintMenu, &gHintMenu2, &gMiniGameHintMenu}) {
    *box = new CHintMenu(gGameCore);
    if (!(*box)->Load(L"Data\\Interface\\HintMenu.xml")) QIV_ERROR(L"Load hint menu.");
  }
}

void CGame::ReleaseInterface() {
  for (CHintMenu** box : {&gHintMenu, &gHintMenu2, &gMiniGameHintMenu}) {
    delete *box;
    *box = nullptr;
  }
  delete gGamePanel;
  gGamePanel = nullptr;
}
