// The game object and its state machine. Content loading and the menus grow here as their subsystems land;
// what stands now is the frame's skeleton: loading, an idle main state and the orderly exit.
#include "Game.h"

#include "GameApp.h"
#include "IniFile.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "LoadProgress.h"
#include "Services.h"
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
  (void)LoadSounds();
  if (!step()) return 0;
  if (!LoadParticleEmitters()) {
    QIV_ERROR(L"Load particles info");
    return 0;
  }
  if (!step()) return 0;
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
    case GS_EXIT:
      return 0;
    default:
      break;
  }
  (void)dt;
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
  if (gWideBack) gWideBack->Render();
  if (gGameState != GS_LOADING && gMouseCursor) gMouseCursor->Render();
  if (!gExitMenuShown) ChangeState();
  return 1;
}

void CGame::ChangeState() {
  if (gNextGameState == gGameState) return;
  if (gNextGameState == GS_MAIN_MENU_READY) gNextGameState = GS_MAIN_MENU;
  gGameState = gNextGameState;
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
  if (gExitMenuShown) return false;
  if (gUserList && !gUser.mName.empty()) (void)gUserList->Store(gUser);
  gExitRequest = 1;
  return true;
}

void CGame::Pause() {}
void CGame::UnPause() {}
