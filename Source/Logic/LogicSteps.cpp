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
// Runs the story as a list of steps driven by mState. Start picks the step and begins a fade; when
// it ends, Update calls StartStep, which sets up an episode, a rolik or a mini-game and the state
// that Update and Render then serve. When that is done, NextStep moves on by one. gUser carries
// the place to resume and is stored through the helper here if a user list exists and the profile
// has a name. On leaving, Save must come before LeavePlay, because it needs the live episode that
// LeavePlay deletes.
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
  mFailedStep.clear();
  if (gUser.mStepName.empty()) {
    if (mStepList.empty()) {
      QIV_ERROR(L"Empty steps logic.");
      return 0;
    }
    ResetSteps();
    mStep = 0;
  } else {
    if (mStepList.empty()) return 0;
    // The mStep < 0 test ends the search at the first match, so a repeated step name leads to the
    // earlier step.
    for (size_t i = 0; i < mStepList.size() && mStep < 0; ++i) {
      if (mStepList[i].mNameStep == gUser.mStepName) mStep = static_cast<int>(i);
    }
    if (mStep < 0) {
      QIV_ERROR(L"No find steps logic Name = %s", gUser.mStepName);
      // A step renamed by an update: the saved chapter goes on at the step that resumes it.
      for (size_t i = 0; i < mStepList.size() && mStep < 0; ++i) {
        const SLogicStep& step = mStepList[i];
        const bool resumes = step.mType == LST_LEVEL && step.mNameState == L"CalculateEpisod" &&
                             !gUser.mEpisodeName.empty() && step.mValue == gUser.mEpisodeName;
        // EndsStory is asked as well, so that resuming does not land on a step whose start would
        // reset the progress as a finished story.
        if (resumes && !EndsStory(static_cast<int>(i))) mStep = static_cast<int>(i);
      }
      if (mStep >= 0) {
        QIV_INFO(L"Episode %s goes on at step %s", gUser.mEpisodeName, mStepList[mStep].mNameStep);
      } else {
        ResetSteps();
        mStep = 0;
      }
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
    if (EndsStory(mStep) && !mFailedStep.empty()) {
      // Reached only past a step that could not start: the player never played it, so the story has not
      // ended. Play is left for the main menu with the progress untouched and the place at that step, which
      // is tried again when the game goes on.
      QIV_ERROR(L"Step %s could not start; the story does not end and the progress is kept", mFailedStep);
      qivcore::TraceEvent("story_end_refused", mFailedStep);
      gUser.mStepName = mFailedStep;
      mStep = -1;
      mEpisodeName.clear();
      gNextGameState = GS_MAIN_MENU;
      mInGame = 0;
      return 0;
    }
    if (EndsStory(mStep)) {
      qivcore::TraceEvent("story_end", mStepList[mStep].mNameStep);
      ResetSteps();
      gNextGameState = GS_MAIN_MENU;
      gUser.ResetProgress();
      // Set after ResetProgress, so that whatever it clears, the count and the flag reach the
      // stored profile.
      gUser.mStoryDoneCount += 1;
      gUser.mStoryDone = 1;
      mInGame = 0;
      // The finished story is on disk before anything else can happen.
      StoreProfile();
      return 1;
    }
    // mEpisode is still held here when an InitEpisod step has just handed it on. extrasOpened
    // keeps the same action from being run again further down.
    if ((mStep == 6 || mStep == 7) && mEpisode) {
      mEpisode->RunAction(L"a_open_E2_" + gUser.mExtrasBackName, 0, nullptr, -1);
      extrasOpened = true;
    }
  }
  // Moving past the last step ends here too: with 8 steps, NextStep from step 7 gives 8, and Stop
  // begins the exit fade instead of the list being read out of range.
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
      // An InitEpisod step only prepares. On success NextStep runs at once with mEpisode kept, so
      // a CalculateEpisod step that follows starts the live episode without restoring it.
      if (step.mNameState == L"InitEpisod") {
        DeleteEpisode();
        mEpisode = CreateEpisod(step.mValue);
        if (!mEpisode) {
          QIV_ERROR(L"New memory episod Name = %s", step.mValue);
          return SkipFailedStep();
        }
        if (!InitEpisod(step.mValue)) {
          QIV_ERROR(L"Init episod Name = %s", step.mValue);
          // A chapter with nothing to do goes on to the next step; one that failed is not played on.
          if (mEpisode->WasFoundComplete()) return NextStep();
          DeleteEpisode();
          return SkipFailedStep();
        }
        return NextStep();
      }
      if (step.mNameState == L"CalculateEpisod") {
        // Without a live episode, as when play begins at a saved step, the chapter is created and
        // resumed from the profile before it is started.
        if (!mEpisode) {
          mEpisode = CreateEpisod(step.mValue);
          if (!mEpisode) {
            QIV_ERROR(L"New memory episod Name = %s", step.mValue);
            return SkipFailedStep();
          }
          if (!CalculateEpisod(step.mValue)) {
            // Asked before DeleteEpisode, since the answer comes from the object about to go.
            const bool complete = mEpisode->WasFoundComplete();
            DeleteEpisode();
            if (complete) return NextStep();
            QIV_ERROR(L"Episode %s cannot be resumed", step.mValue);
            return SkipFailedStep();
          }
        }
        if (!StartEpisod()) {
          QIV_ERROR(L"Start episod %s", step.mValue);
          DeleteEpisode();
          return SkipFailedStep();
        }
        // A step that has started wipes the earlier failure, so the story is free to end again.
        mFailedStep.clear();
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
      // An unknown or null rolik is passed over with NextStep, not SkipFailedStep, so its absence
      // does not hold back the end of the story.
      if (it == gRoliki.end() || !it->second) return NextStep();
      mRolik = it->second;
      const int loaded = mRolik->IsLoaded() ? mRolik->Load(3) : mRolik->LoadFromFile(3);
      if (loaded <= 0) {
        QIV_ERROR(L"Load rolik %s", mRolik->GetName());
        // The state is set even though loading failed, so the step is left through the same
        // MarkSeen check in Update as one that loaded.
        mState = LS_ROLIK;
        return 1;
      }
      if (mRolik->Start() < 0) QIV_ERROR(L"Start rolik %s", mRolik->GetName());
      if (mRolik->GetHideOnLevel()) gHideOnLevelRolik = mRolik;
      mState = LS_ROLIK;
      return 1;
    }
    case LST_MINIGAME:
      // Looked up before anything starts, so that a missing game counts as a failed step and is
      // not stored as the place reached.
      if (!FindMiniGame(step.mValue)) {
        QIV_ERROR(L"Start mini game %s", step.mValue);
        return SkipFailedStep();
      }
      StoreProfile();
      (void)StartMiniGame(step.mValue);
      mFailedStep.clear();
      return 1;
    default:
      break;
  }
  // A step that starts nothing (a map step, a level step of another kind) is passed over once; a level step
  // without its kind is a chapter that cannot start.
  QIV_ERROR(L"Step %s starts nothing; skipped", step.mNameStep);
  return step.mType == LST_LEVEL ? SkipFailedStep() : NextStep();
}

// StartStep and NextStep call each other, so a run of steps that start nothing is passed within
// one call. The recursion is bounded: mStep grows by one each time and StartStep stops at the end
// of the list.
int CLogic::NextStep() {
  mStep += 1;
  return StartStep();
}

int CLogic::SkipFailedStep() {
  const std::wstring& name = mStepList[mStep].mNameStep;
  qivcore::TraceEvent("step_failed", name);
  // Only the first failure of a run is kept. If steps 1 and 2 fail while mGamePart is 1, StartStep
  // reaches step 3, refuses to end the story there and puts the name of step 1 back into the
  // profile.
  if (mFailedStep.empty()) mFailedStep = name;
  return NextStep();
}

// Positions in the step list decide the end, not names or types, so inserting or moving steps
// shifts it. With mGamePart 1, indexes 3 to 5 end the story and 6 does not; with mGamePart 2, 3 to
// 5 are ordinary steps and 6 ends it unless mExtrasPlay is set.
bool CLogic::EndsStory(int index) const {
  const bool mainEnd = index >= 3 && index <= 5 && gUser.mGamePart <= 1;
  const bool bonusEnd = index == 6 && gUser.mGamePart == 2 && !gUser.mExtrasPlay;
  return mainEnd || bonusEnd;
}

// Leaves mStep at -1, which Render and Save treat as being outside the story; a caller that wants
// to play sets it to 0 afterwards, as Start does.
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
  mEpisodeName = name;
  // An episode the story does not have leaves the profile as it was.
  const SEpisodeInfo* info = FindEpisode(name);
  if (!info) return 0;
  gUser.mEpisodeName = name;
  gUser.mEpisodeState = info->mState;
  gUser.mPredmets.clear();
  // Stored before Init, so the profile already names the new episode with its starting state while
  // Init runs, and keeps both if Init fails.
  StoreProfile();
  if (mEpisode->Init()) return 1;
  QIV_ERROR(L"Init Episod %s", name);
  return 0;
}

int CLogic::CalculateEpisod(const std::wstring& name) {
  if (!mEpisode) return 0;
  mEpisodeName = name;
  // A chapter that cannot be resumed leaves the profile's episode and its state as they were.
  const SEpisodeInfo* info = FindEpisode(name);
  if (!info) return 0;
  // ReInit runs with the profile already switched to the merged state, so the old values are
  // copied first and moved back on failure. A chapter found complete keeps the new ones.
  std::wstring savedName = gUser.mEpisodeName;
  SEpisodeState saved = gUser.mEpisodeState;
  gUser.mEpisodeName = name;
  SEpisodeState state = info->mState;
  // The episode's own definition is the base and the saved state is merged into it. The result is
  // built in a local because gUser.mEpisodeState is still being read.
  state.MergeSaved(gUser.mEpisodeState);
  gUser.mEpisodeState = std::move(state);
  if (mEpisode->ReInit()) return 1;
  if (!mEpisode->WasFoundComplete()) {
    gUser.mEpisodeName = std::move(savedName);
    gUser.mEpisodeState = std::move(saved);
  }
  return 0;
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

// Clears the saves of the levels named in the finished episode's mBackCounters. The names come
// from the episode's definition, not from the live object, so this works after DeleteEpisode.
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
  // Logs once per state instead of on each frame; StartStep sets mLoggedState back to -1, so a
  // later step can log again.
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
          // Cleared before NextStep, which may put the next rolik into the same pointer.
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
      // The episode reports 1 when it is done, 2 to open the escape menu and 3 to open the guide;
      // on other values it simply runs on.
      if (r == 1) {
        DeleteEpisode();
        // Has to come before NextStep, while mStep still points at the finished step.
        OnEpisodeDone(mStep);
        NextStep();
      } else if (r == 2 || r == 3) {
        mState = LS_PAUSED;
        // Outlives the pause: Save and the exit fade in Render read it to know that an episode
        // lies underneath.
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
        // The state is still LS_EXIT here, which makes Save include the episode and makes
        // LeavePlay leave the state alone.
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
      // Switched off again after the rolik, so that what is drawn next starts without the depth
      // test whatever the rolik set.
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
  // A replay from the extras writes neither scenes nor the step here, so the stored story stays as
  // it was.
  if (gUser.mExtrasPlay) return;
  const bool episodeState = mState == LS_EPISOD || mState == LS_EXIT || mState == LS_PAUSED;
  if ((episodeState || (fading && mPausedState == LS_EPISOD)) && mEpisode) mEpisode->SaveBack();
  // With mStep outside the list, as after a refused story end, the step name already in gUser is
  // left alone and stored as it is.
  if (mStep >= 0 && mStep < static_cast<int>(mStepList.size())) gUser.mStepName = mStepList[mStep].mNameStep;
  StoreProfile();
}

// Only begins the exit. The episode stays alive under the fade, and Update saves and tears down
// once the fade has ended.
void CLogic::Stop() {
  mState = LS_EXIT;
  if (mEpisode) mEpisode->FadeOutSounds();
  StartFadeOut();
}

// A rolik is unpaused in place, but a paused episode also needs its state put back, or Update
// would go on running just its background.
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
  // During the exit and menu fades the state must survive, because Update drives the fade by it.
  // Otherwise LS_NONE keeps Update and Render away from what was just released.
  if (mState != LS_EXIT && mState != LS_TO_MENU) mState = LS_NONE;
}
