// The step sequencer: the story's steps started in file order, the per-frame state machine that runs the
// current step, the fades between the main menu and play, the player's place kept in the profile, and the
// rules that end the main story and the bonus chapter.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/MainMenu.h"
#include "Interface/PlayMenu.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "qivgame/StaticObject3D.h"

namespace {
void StoreProfile() {
  if (gUserList && !gUser.mName.empty()) (void)gUserList->Store(gUser);
}
void DepthTestOff() {
  if (gRenderSys) gRenderSys->SetZEnable(0);
}
}  // namespace

int CLogic::Start() {
  mStep = -1;
  mEpisodeName.clear();
  DeleteEpisode();
  mMiniGame = nullptr;
  mRolik = nullptr;
  mState = mPausedState = LS_NONE;
  mLoggedState = -1;
  if (gUser.mStepName.empty()) {
    if (mStepList.empty()) {
      QIV_ERROR(L"Empty steps logic.");
      return 0;
    }
    ResetSteps();
    mStep = 0;
  } else {
    if (mStepList.empty()) return 0;
    for (size_t i = 0; i < mStepList.size() && mStep < 0; ++i) {
      if (mStepList[i].mNameStep == gUser.mStepName) mStep = static_cast<int>(i);
    }
    if (mStep < 0) {
      QIV_ERROR(L"No find steps logic Name = %s", gUser.mStepName);
      ResetSteps();
      mStep = 0;
    }
  }
  if (gGamePanel) mFade = SFade{0, 0, 1.0f, gGamePanel->GetAlphaEkran()};
  mState = LS_START_STEP;
  StartFadeOut();
  return 1;
}

int CLogic::StartStep() {
  const int count = static_cast<int>(mStepList.size());
  bool extrasOpened = false;
  if (mStep >= 0 && mStep < count) {
    gUser.mStepName = mStepList[mStep].mNameStep;
    const bool mainEnd = mStep >= 3 && mStep <= 5 && gUser.mGamePart <= 1;
    const bool bonusEnd = mStep == 6 && gUser.mGamePart == 2 && !gUser.mExtrasPlay;
    if (mainEnd || bonusEnd) {
      qivcore::TraceEvent("story_end", mStepList[mStep].mNameStep);
      ResetSteps();
      gNextGameState = GS_MAIN_MENU;
      gUser.ResetProgress();
      gUser.mStoryDoneCount += 1;
      gUser.mStoryDone = 1;
      mInGame = 0;
      // The finished story is on disk before anything else can happen.
      StoreProfile();
      return 1;
    }
    if ((mStep == 6 || mStep == 7) && mEpisode) {
      mEpisode->RunAction(L"a_open_E2_" + gUser.mExtrasBackName, 0, nullptr, -1);
      extrasOpened = true;
    }
  }
  if (mStep < 0 || mStep >= count) {
    QIV_ERROR(L"Invalid TempSteps.");
    Stop();
    mInGame = 0;
    return 0;
  }
  const SLogicStep& step = mStepList[mStep];
  gUser.mStepName = step.mNameStep;
  qivcore::TraceEvent("story_step", step.mNameStep, step.mValue);
  mLoggedState = -1;
  switch (step.mType) {
    case LST_LEVEL:
      if (step.mNameState == L"InitEpisod") {
        DeleteEpisode();
        mEpisode = CreateEpisod(step.mValue);
        if (!mEpisode) QIV_ERROR(L"New memory episod Name = %s", step.mValue);
        else if (!InitEpisod(step.mValue)) QIV_ERROR(L"Init episod Name = %s", step.mValue);
        return NextStep();
      }
      if (step.mNameState == L"CalculateEpisod") {
        if (!mEpisode) {
          mEpisode = CreateEpisod(step.mValue);
          if (!mEpisode) {
            QIV_ERROR(L"New memory episod Name = %s", step.mValue);
            return NextStep();
          }
          if (!CalculateEpisod(step.mValue)) {
            DeleteEpisode();
            return NextStep();
          }
        }
        if (!StartEpisod()) {
          QIV_ERROR(L"Start episod %s", step.mValue);
          DeleteEpisode();
          return NextStep();
        }
        // A replay from the extras gallery begins with a fresh episode: it opens the scene to replay.
        if (!extrasOpened && (mStep == 6 || mStep == 7) && gUser.mExtrasPlay && !gUser.mExtrasBackName.empty() && mEpisode) {
          qivcore::TraceEvent("extras_open", L"a_open_E2_" + gUser.mExtrasBackName);
          mEpisode->RunAction(L"a_open_E2_" + gUser.mExtrasBackName, 0, nullptr, -1);
        }
        return 1;
      }
      break;
    case LST_ROLIK: {
      DeleteEpisode();
      mEpisodeName.clear();
      auto it = gRoliki.find(step.mValue);
      if (it == gRoliki.end() || !it->second) return NextStep();
      mRolik = it->second;
      const int loaded = mRolik->IsLoaded() ? mRolik->Load(3) : mRolik->LoadFromFile(3);
      if (loaded <= 0) {
        QIV_ERROR(L"Load rolik %s", mRolik->GetName());
        mState = LS_ROLIK;
        return 1;
      }
      if (mRolik->Start() < 0) QIV_ERROR(L"Start rolik %s", mRolik->GetName());
      if (mRolik->GetHideOnLevel()) gHideOnLevelRolik = mRolik;
      mState = LS_ROLIK;
      return 1;
    }
    case LST_MINIGAME:
      StoreProfile();
      if (!StartMiniGame(step.mValue)) {
        QIV_ERROR(L"Start mini game %s", step.mValue);
        return NextStep();
      }
      return 1;
    default:
      break;
  }
  // A step that starts nothing (a map step, a level step of another kind) is passed over once.
  QIV_ERROR(L"Step %s starts nothing; skipped", step.mNameStep);
  return NextStep();
}

int CLogic::NextStep() {
  mStep += 1;
  return StartStep();
}

void CLogic::ResetSteps() {
  mStep = -1;
  mEpisodeName.clear();
  gUser.mEpisodeName.clear();
  gUser.mStepName.clear();
  gUser.mBackSaveInfos.clear();
  gUser.mPredmets.clear();
}

int CLogic::InitEpisod(const std::wstring& name) {
  if (!mEpisode) return 0;
  gUser.mEpisodeName.clear();
  mEpisodeName = name;
  const SEpisodeInfo* info = FindEpisode(name);
  if (!info) return 0;
  gUser.mEpisodeName = name;
  gUser.mEpisodeState = info->mState;
  gUser.mPredmets.clear();
  StoreProfile();
  if (mEpisode->Init()) return 1;
  QIV_ERROR(L"Init Episod %s", name);
  return 0;
}

int CLogic::CalculateEpisod(const std::wstring& name) {
  if (!mEpisode) return 0;
  gUser.mEpisodeName.clear();
  mEpisodeName = name;
  const SEpisodeInfo* info = FindEpisode(name);
  if (!info) return 0;
  gUser.mEpisodeName = name;
  SEpisodeState state = info->mState;
  state.MergeSaved(gUser.mEpisodeState);
  gUser.mEpisodeState = std::move(state);
  return mEpisode->ReInit();
}

int CLogic::StartEpisod() {
  if (!mEpisode) return 0;
  if (mEpisode->Start()) {
    mState = LS_EPISOD;
    return 1;
  }
  QIV_ERROR(L"Start Episod");
  return 0;
}

int CLogic::StartMiniGame(const std::wstring& name) {
  mMiniGame = FindMiniGame(name);
  if (!mMiniGame) return 0;
  (void)mMiniGame->Load(3);
  (void)mMiniGame->StartGame();
  mState = LS_MINIGAME;
  return 1;
}

void CLogic::OnEpisodeDone(int stepIndex) {
  if (stepIndex < 0 || stepIndex >= static_cast<int>(mStepList.size())) return;
  const SLogicStep& step = mStepList[stepIndex];
  if (step.mType != LST_LEVEL || !qivcore::EqualsNoCase(step.mNameState, L"CalculateEpisod")) return;
  const SEpisodeInfo* info = FindEpisode(step.mValue);
  if (!info) return;
  for (const auto& [backName, counters] : info->mState.mBackCounters) {
    (void)counters;
    for (CBaseLevel* level : gLevels) {
      if (level && level->GetName() == backName) {
        level->ClearSave();
        break;
      }
    }
  }
}

// ---- per frame ----

int CLogic::Update(float dt, qivgame::CMouseCursor* cursor) {
  auto invalidEpisode = [&]() {
    if (mLoggedState != mState) {
      mLoggedState = mState;
      QIV_ERROR(L"Invalid temp episod Number = %s", mEpisodeName);
    }
    return 0;
  };
  switch (mState) {
    case LS_ROLIK:
      if (mRolik) {
        (void)mRolik->Update(dt, cursor);
        if (mRolik->MarkSeen()) {
          (void)mRolik->UnLoad(3);
          if (gHideOnLevelRolik == mRolik) gHideOnLevelRolik = nullptr;
          mRolik = nullptr;
          NextStep();
        }
      } else {
        NextStep();
      }
      break;
    case LS_EPISOD: {
      if (!mEpisode) return invalidEpisode();
      const int r = mEpisode->Update(dt, cursor);
      if (r == 1) {
        DeleteEpisode();
        OnEpisodeDone(mStep);
        NextStep();
      } else if (r == 2 || r == 3) {
        mState = LS_PAUSED;
        mPausedState = LS_EPISOD;
        gNextGameState = r == 2 ? GS_ESC_MENU : GS_GUIDE;
        mEpisode->Pause();
      }
      break;
    }
    case LS_MINIGAME:
      if (mMiniGame) {
        mMiniGame->Update(dt, cursor);
        if (mMiniGame->IsFinished()) {
          (void)mMiniGame->UnLoad(3);
          DepthTestOff();
          mMiniGame = nullptr;
          NextStep();
        } else if (gInputSys && gInputSys->IsVKey(27, qivcore::CInputSystem::kWentDown)) {
          // Escape ends the mini-game unwon and leaves play; the step starts again next time.
          Save(0);
          LeavePlay();
          gNextGameState = GS_MAIN_MENU;
        }
      }
      break;
    case LS_START_STEP:
      if (gMainMenu) (void)gMainMenu->UpdateBackground(dt, cursor);
      if (!UpdateFade(dt)) {
        if (gMainMenu) (void)gMainMenu->UnLoad(2);
        if (gPlayMenu) {
          gPlayMenu->SetVisible(0);
          (void)gPlayMenu->UnLoad(2);
        }
        // In play from here: a save from now on writes this step.
        mInGame = 1;
        StartStep();
      }
      break;
    case LS_EXIT:
      if (!UpdateFade(dt)) {
        Save(1);
        LeavePlay();
        mState = LS_TO_MENU;
        if (gMainMenu) (void)gMainMenu->Show();
        StartFadeIn();
      }
      break;
    case LS_PAUSED:
      if (!mEpisode) return invalidEpisode();
      mEpisode->UpdateBackground(dt);
      break;
    case LS_TO_MENU:
      if (gMainMenu) (void)gMainMenu->UpdateBackground(dt, cursor);
      if (!UpdateFade(dt)) {
        gNextGameState = GS_MAIN_MENU;
        mInGame = 0;
        mState = LS_NONE;
      }
      break;
    default:
      break;
  }
  return 1;
}

int CLogic::Render() {
  if (mStep < 0 || mStep >= static_cast<int>(mStepList.size())) {
    // The story has left its steps: the fade back into the menu still shows.
    if (mState == LS_TO_MENU) {
      if (gMainMenu) (void)gMainMenu->Render();
      RenderFade();
    }
    return 0;
  }
  switch (mState) {
    case LS_ROLIK:
      DepthTestOff();
      if (mRolik) (void)mRolik->Render();
      DepthTestOff();
      break;
    case LS_EPISOD:
    case LS_PAUSED:
      if (mEpisode) mEpisode->Render();
      break;
    case LS_MINIGAME:
      if (mMiniGame) mMiniGame->Render();
      break;
    case LS_START_STEP:
    case LS_TO_MENU:
      if (gMainMenu) (void)gMainMenu->Render();
      RenderFade();
      break;
    case LS_EXIT:
      if (mPausedState == LS_EPISOD && mEpisode) mEpisode->Render();
      RenderFade();
      break;
    default:
      break;
  }
  return 1;
}

void CLogic::UpdatePaused(float dt) {
  if (mState == LS_PAUSED && mEpisode) mEpisode->UpdateBackground(dt);
}

// ---- fades ----

void CLogic::StartFadeOut() { mFade.Begin(1, 1.0f); }
void CLogic::StartFadeIn() { mFade.Begin(-1, 1.0f); }
int CLogic::UpdateFade(float dt) { return mFade.Update(dt); }
void CLogic::RenderFade() { mFade.Render(); }

// ---- saving and leaving ----

void CLogic::Save(int fading) {
  if (gUser.mExtrasPlay) return;
  const bool episodeState = mState == LS_EPISOD || mState == LS_EXIT || mState == LS_PAUSED;
  if ((episodeState || (fading && mPausedState == LS_EPISOD)) && mEpisode) mEpisode->SaveBack();
  if (mStep >= 0 && mStep < static_cast<int>(mStepList.size())) gUser.mStepName = mStepList[mStep].mNameStep;
  StoreProfile();
}

void CLogic::Stop() {
  mState = LS_EXIT;
  if (mEpisode) mEpisode->FadeOutSounds();
  StartFadeOut();
}

void CLogic::Resume() {
  if (mState == LS_ROLIK && mRolik) mRolik->UnPause();
  if (mState == LS_PAUSED) {
    if (mEpisode) mEpisode->UnPause();
    mState = LS_EPISOD;
  }
  if (gHideOnLevelRolik) gHideOnLevelRolik->UnPause();
}

void CLogic::LeavePlay() {
  if (mEpisode) {
    mEpisode->FadeOutSounds();
    mEpisode->LeaveMode();
    DeleteEpisode();
  }
  if (mMiniGame) {
    mMiniGame->Stop();
    (void)mMiniGame->UnLoad(3);
    DepthTestOff();
    mMiniGame = nullptr;
  }
  if (mRolik) {
    mRolik->StopPlay(1);
    (void)mRolik->UnLoad(3);
    mRolik = nullptr;
  }
  gHideOnLevelRolik = nullptr;
  mInGame = 0;
  if (mState != LS_EXIT && mState != LS_TO_MENU) mState = LS_NONE;
}
