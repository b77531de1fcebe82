// The episode's life cycle and modes: binding its backs, the start scripts, the fade overlay, the per-frame
// update and render of each mode, the mode requests applied at the end of the render, cut-scenes, mini-game
// frames and leaving.
#include "Logic/BaseEpisod.h"

#include "Game.h"
#include "Interface/Dnevnik.h"
#include "Interface/GamePanel.h"
#include "Interface/Map.h"
#include "Levels/BaseLevel.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"

int gHogListSize = 15;

namespace {
constexpr float kFadeSpeed = 2.0f;  // every fade of the episode lasts half a second

// Indexed by the mode number, so the names must stay in the order of the mode constants and reach
// EM_MAP_CLOSE; a new mode needs its name at the same position.
const wchar_t* ModeName(int mode) {
  static const wchar_t* const kNames[] = {L"none",          L"back",        L"back_fade_in", L"back_fade_out",
                                          L"rolik",         L"minigame",    L"esc_menu",     L"dnevnik_open",
                                          L"dnevnik",       L"dnevnik_close", L"leave_for_rolik", L"guide",
                                          L"map_open",      L"map",         L"map_close"};
  return mode >= 0 && mode <= EM_MAP_CLOSE ? kNames[mode] : L"?";
}

// A profile without a name, or one in extras play, is not written. The result is dropped, so a
// failed write does not stop the game.
void StoreProfile() {
  if (gUserList && !gUser.mName.empty() && !gUser.mExtrasPlay) (void)gUserList->Store(gUser);
}

void DepthTestOff() {
  if (gRenderSys) gRenderSys->SetZEnable(0);
}
}  // namespace

CBaseEpisod::CBaseEpisod() = default;

CBaseEpisod::~CBaseEpisod() {
  Stop();
  // Nothing may keep pointing at a deleted episode.
  if (gGamePanel) gGamePanel->SetEpisod(nullptr);
  if (gMapEpisod == this) gMapEpisod = nullptr;
}

// Looks through the bound backs only, so it finds nothing before BindBacks has run. The pointer is
// borrowed; null stands for an empty or unknown name, and callers use that to end the episode or
// pick another scene.
CBaseBack* CBaseEpisod::FindBack(const std::wstring& name) const {
  if (name.empty()) return nullptr;
  for (CBaseBack* back : mBacks) {
    if (back && qivcore::EqualsNoCase(back->GetName(), name)) return back;
  }
  return nullptr;
}

// ---- fade overlay ----

void CBaseEpisod::StartFade(float speed) { mFade.Begin(-1, speed); }
void CBaseEpisod::StartFadeOut(float speed) { mFade.Begin(1, speed); }
// Zero means the fade has ended. The fade modes in Update wait for it before they move on.
int CBaseEpisod::UpdateFade(float dt) { return mFade.Update(dt); }
void CBaseEpisod::RenderFade() { mFade.Render(); }

// ---- completion ----

bool CBaseEpisod::AreBacksComplete() const {
  // The answer comes from the profile's state, not from the backs themselves. With no backs bound
  // it is true, so an episode whose backs match no level counts as complete, and Init then answers
  // 0.
  for (const CBaseBack* back : mBacks) {
    if (back && !gUser.mEpisodeState.IsBackComplete(back->GetName())) return false;
  }
  return true;
}

bool CBaseEpisod::IsComplete() const { return gUser.mEpisodeState.mEnd < 1 && AreBacksComplete(); }

bool CBaseEpisod::IsModal() const {
  // The modes are given as plain numbers, so renumbering them means changing this list. By the
  // names in ModeName, those left out are none (0), rolik (4), minigame (5), esc_menu (6) and
  // leave_for_rolik (10).
  switch (mMode) {
    case 1: case 2: case 3: case 7: case 8: case 9: case 11: case 12: case 13: case 14: return true;
    default: return false;
  }
}

// Only asks for the game. The back fades out first, then Update makes the return mode the pending
// one and ApplyMode loads and starts the game. An unknown name gives 0 and leaves the modes as
// they were.
int CBaseEpisod::SelectMiniGame(const std::wstring& name) {
  mMiniGame = gLogic ? gLogic->FindMiniGame(name) : nullptr;
  if (!mMiniGame) return 0;
  mPendingMode = EM_BACK_FADE_OUT;
  mReturnMode = EM_MINIGAME;
  return 1;
}

// ---- life cycle ----

void CBaseEpisod::CreateSoundManagers() {
  mSoundManager = std::make_unique<qivgame::CGManagerSound>(gSoundSys);
  mAmbientManager = std::make_unique<qivgame::CGManagerAmbientSound>(gSoundSys);
  mMusicManager = std::make_unique<qivgame::CGManagerAmbientSound>(gSoundSys);
}

// The profile's back counters decide which levels belong to the episode and in what order; a name
// without a level is passed over. One level that fails to bind empties the whole list, so no
// half-bound episode is left. The pointers are borrowed from gLevels.
int CBaseEpisod::BindBacks(bool resumed) {
  mBacks.clear();
  for (const auto& [backName, counters] : gUser.mEpisodeState.mBackCounters) {
    (void)counters;
    for (CBaseLevel* level : gLevels) {
      if (!level || !qivcore::EqualsNoCase(level->GetName(), backName)) continue;
      mBacks.push_back(level);
      const int bound = resumed ? level->ReInitBack(this, nullptr) : level->Init(this, nullptr);
      if (bound == 0) {
        mBacks.clear();
        return 0;
      }
    }
  }
  return 1;
}

// Starts the episode afresh. It answers 0 both when a back fails to bind and when the episode is
// complete already; mFoundComplete tells the two apart. The "a_init" action runs last because it
// needs the backs, the sound managers and the panel in place.
int CBaseEpisod::Init() {
  mName = gUser.mEpisodeState.mName;
  StopGlobalAmbient(1.0f, false);
  mGlobalAmbients.clear();
  mAmbientFrom = mAmbientTo = mAmbientDuration = mAmbientElapsed = 1.0f;
  mBacks.clear();
  mActions.DelayedSteps().clear();
  mMode = mPendingMode = mReturnMode = EM_NONE;
  mBack = mNextBack = nullptr;
  mNextBackIsHog = 0;
  mOpenLevelUndo = {};
  CreateSoundManagers();
  if (gGamePanel) {
    // The panel reaches the episode before anything can ask it for one.
    gGamePanel->SetEpisod(this);
    gGamePanel->ClearPredmetLists();
  }
  mFoundComplete = false;
  if (!BindBacks(false)) return 0;
  if ((mFoundComplete = IsComplete())) return 0;
  mFade.mModel = gGamePanel ? gGamePanel->GetAlphaEkran() : nullptr;
  RunAction(L"a_init", AC_RUN, nullptr, -1);
  return 1;
}

// Takes up a saved episode: the backs are bound in their resumed form, "a_init" is not run again,
// and the scene comes from the profile. The scene is only requested here; Start enters it through
// ApplyMode. Without a saved scene name no mode is requested.
int CBaseEpisod::ReInit() {
  if (gGamePanel) gGamePanel->SetEpisod(this);
  mName = gUser.mEpisodeState.mName;
  mActions.DelayedSteps().clear();
  CreateSoundManagers();
  mBacks.clear();
  mMode = mPendingMode = mReturnMode = EM_NONE;
  mBack = mNextBack = nullptr;
  mNextBackIsHog = 0;
  mOpenLevelUndo = {};
  mFoundComplete = false;
  if (!BindBacks(true)) return 0;
  if ((mFoundComplete = IsComplete())) return 0;
  mFade.mModel = gGamePanel ? gGamePanel->GetAlphaEkran() : nullptr;
  const SEpisodeState& state = gUser.mEpisodeState;
  if (state.mBackName.empty()) return 1;
  mNextBack = FindBack(state.mBackName);
  mNextBackIsHog = state.mBackIsHog;
  if (!mNextBack) {
    // The saved scene is gone (renamed by an update, or a damaged profile): the chapter goes on with its
    // progress at the scene it starts in, never past its end.
    const SEpisodeInfo* info = gLogic ? gLogic->FindEpisode(mName) : nullptr;
    mNextBack = info ? FindBack(info->mFirstBack) : nullptr;
    mNextBackIsHog = 0;
    // Logged before the profile is corrected, because `state` refers to that same record and would
    // show the new name afterwards.
    QIV_ERROR(L"Saved scene %s is not in episode %s; it goes on in %s", state.mBackName, mName,
              mNextBack ? mNextBack->GetName() : std::wstring(L"no scene"));
    if (mNextBack) {
      gUser.mEpisodeState.mBackName = mNextBack->GetName();
      gUser.mEpisodeState.mBackIsHog = 0;
    }
  }
  if (mNextBack) {
    mReturnMode = EM_BACK_FADE_IN;
    mPendingMode = EM_BACK_FADE_IN;
    if (gGamePanel) gGamePanel->DropCursorPredmet(0);
    mNextBack->RunBackAction(L"a_global_ambient", AC_RUN, nullptr, -1);
  } else {
    mPendingMode = EM_NONE;
  }
  return 1;
}

// Enters the mode that Init, ReInit or the start script asked for. The answer is 0 when no mode is
// pending and none is running, which means that the episode has nothing to show.
int CBaseEpisod::Start() {
  mSoundRecords.clear();
  if (gGamePanel) gGamePanel->SetEpisod(this);
  mDirty = 1;
  if (mAmbientManager) mAmbientManager->Reset();
  if (mMusicManager) mMusicManager->Reset();
  if (mSoundManager) mSoundManager->Reset();
  mPendingAction.clear();
  RunAction(L"a_episod_start", AC_RUN, nullptr, -1);
  // The saved index counts only when the list holds it now. Start and target volume are then
  // equal, so the sound keeps its saved volume instead of sliding to it.
  if (gUser.mAmbientIndex >= 0 && gUser.mAmbientIndex < static_cast<int>(mGlobalAmbients.size())) {
    mAmbientFrom = mAmbientTo = gUser.mAmbientVolume;
    mAmbientDuration = mAmbientElapsed = 1.0f;
    gUser.mAmbientRestart = 3.0f;
  }
  // A start script that plays a cut-scene has applied its mode already: the episode has started.
  if (ApplyMode() != 0) return 1;
  return mMode != EM_NONE ? 1 : 0;
}

// ---- modes ----

void CBaseEpisod::EnterBack(CBaseBack* back, int isHog) {
  // Set before the back loads and starts: a cut-scene that its start script asks for is then left
  // pending by PlayRolik instead of being entered in the middle of this method.
  mMode = EM_BACK_FADE_IN;
  (void)back->Load(1);
  if (back->Start(isHog ? 9 : 1) == 0) {
    QIV_ERROR(L"Start level %s", back->GetName());
    (void)back->UnLoad(3);
    mMode = mPendingMode = EM_NONE;
    mBack = nullptr;
    return;
  }
  if (gMap) gMap->SetCurrentLocation(back->GetXmlPath());
  // When the back's own start has asked for a cut-scene, that one goes first, and the saved item
  // and the broken-off cut-scene stay in the profile for a later entry.
  if (mPendingMode != EM_ROLIK) {
    if (!isHog && !gUser.mHogPredmet.empty()) {
      OpenPredmetMenu(gUser.mHogPredmet, L"predmet_menu");
      gUser.SetPredmet(gUser.mHogPredmet, 0);
      gUser.mHogPredmet.clear();
      gUser.mHogHintTimer = 0;
    }
    if (!gUser.mRolikName.empty()) {
      // A cut-scene broken off by leaving the game plays again; it becomes the pending mode, entered once
      // this frame's scene work is done.
      const std::wstring rolik = gUser.mRolikName;
      auto it = gRoliki.find(rolik);
      if (it != gRoliki.end() && it->second) {
        mRolik = it->second;
        mRolik->mKeepSound = 0;
        mPendingMode = EM_ROLIK;
      }
    }
  }
  StartFade(kFadeSpeed);
}

// Replaces the back by the cut-scene. The back is unloaded before the cut-scene loads, and
// UpdateRolik loads it again or requests its fade-in when the cut-scene ends.
void CBaseEpisod::EnterRolikMode() {
  mMode = EM_ROLIK;
  if (!mRolik) return;
  if (mBack) (void)mBack->UnLoad(2);
  const int loaded = mRolik->IsLoaded() ? mRolik->Load(3) : mRolik->LoadFromFile(3);
  if (loaded <= 0) {
    QIV_ERROR(L"Load rolik %s", mRolik->GetName());
    // With the name cleared, the next entry into a back does not ask for this cut-scene again.
    gUser.mRolikName.clear();
    return;
  }
  // While this pointer is set, the cut-scene's picture stays up after its end and covers the back
  // that fades in beneath it.
  gHideOnLevelRolik = mRolik->GetHideOnLevel() ? mRolik : nullptr;
  StartFade(kFadeSpeed);
  const bool keep = mRolik->mKeepSound != 0;
  if (mBack) {
    mBack->StopAmbient2();
    if (!keep) mBack->StopAmbient1();
  }
  if (mAmbientManager) mAmbientManager->StopAll(1);
  if (!keep && mMusicManager) mMusicManager->StopAll(1);
  if (mSoundManager) mSoundManager->StopAll(0.5f);
  if (!keep) StopGlobalAmbient(3.0f, false);
  // The name is stored before playing starts, so a game left during the cut-scene finds it again
  // in EnterBack. UpdateRolik clears it at the end.
  gUser.mRolikName = mRolik->GetName();
  StoreProfile();
  if (mRolik->Start() < 0) QIV_ERROR(L"Start rolik %s", mRolik->GetName());
}

// Carries out a requested change of mode together with its entry actions; 1 means something
// changed, 0 that the pending mode was already running. Entering a back or a cut-scene sets mMode
// itself and may leave a new request pending, so those cases return before the common assignment
// at the end.
int CBaseEpisod::ApplyMode() {
  if (mMode == mPendingMode) return 0;
  // The switch "Open" "Level" asked for has begun: it can no longer be taken back.
  mOpenLevelUndo = {};
  if (mMode == EM_MINIGAME && mMiniGame) (void)mMiniGame->UnLoad(3);
  const int pending = mPendingMode;
  qivcore::TraceEvent("episod_mode", ModeName(pending), mName);
  switch (pending) {
    case EM_BACK_FADE_IN: {
      mBack = mNextBack;
      if (!mBack) {
        mPendingMode = mMode = EM_NONE;
        return 1;
      }
      EnterBack(mBack, mNextBackIsHog);
      return 1;
    }
    case EM_BACK_FADE_OUT:
      StartFadeOut(kFadeSpeed);
      if (mBack) {
        mBack->FadeOutAmbient2();
        mBack->FadeOutAmbient1();
      }
      break;
    case EM_ROLIK:
      EnterRolikMode();
      return 1;
    case EM_MINIGAME:
      if (mMiniGame) {
        (void)mMiniGame->Load(3);
        if (mMiniGame->StartGame() < 0) QIV_ERROR(L"Start minigame %s", mMiniGame->GetName());
        if (mMiniGame->HasOwnSound() && mAmbientManager) mAmbientManager->StopAll(1);
        if (mSoundManager) mSoundManager->StopAll(0.5f);
      }
      break;
    case EM_DNEVNIK_OPEN:
    case EM_MAP_OPEN:
      if (pending == EM_DNEVNIK_OPEN && gDnevnik) {
        gDnevnik->Open(this);
      } else if (pending == EM_MAP_OPEN && gMap) {
        gMap->Open(this);
      } else {
        // Without the form the scene goes on at once.
        mMode = EM_BACK;
        mPendingMode = EM_BACK;
        // Opening the form paused the scene's sounds and video, and without a form nothing else
        // would resume them.
        UnPause();
        return 1;
      }
      break;
    default:
      break;
  }
  mMode = mPendingMode;
  return 1;
}

int CBaseEpisod::UpdateRolik(float dt, qivgame::CMouseCursor* cursor) {
  UpdateFade(dt);
  if (!mRolik) return 0;
  (void)mRolik->Update(dt, cursor);
  // Until the cut-scene reports its end, the method stops here. What follows runs once, since
  // mRolik is null afterwards.
  if (!mRolik->MarkSeen()) return 0;
  CBaseRolik* rolik = mRolik;
  mNextBack = FindBack(gUser.mEpisodeState.mBackName);
  mNextBackIsHog = gUser.mEpisodeState.mBackIsHog;
  if (mEndAfterRolik) {
    mPendingMode = EM_NONE;
    mReturnMode = EM_NONE;
  } else if (mNextBack) {
    if (gHideOnLevelRolik && mBack) {
      // Both modes are set, so ApplyMode sees no change and the back resumes without a fade-in or
      // its other entry actions.
      mMode = mPendingMode = EM_BACK;
      mReturnMode = EM_NONE;
      // The back was unloaded for the cut-scene: it is loaded again before it resumes under the picture.
      (void)mBack->Load(1);
      mBack->Start(mNextBackIsHog ? 8 : 0);
    } else {
      mPendingMode = EM_BACK_FADE_IN;
      mReturnMode = EM_NONE;
    }
  } else {
    mPendingMode = EM_NONE;
  }
  // A cut-scene whose picture still covers the back has to stay loaded, as Render goes on drawing
  // it.
  if (!gHideOnLevelRolik) (void)rolik->UnLoad(3);
  // Kept for the next update of the back, because the back may not be loaded yet. A cut-scene
  // named "intro" leads to the action "a_end_rolik_intro".
  mPendingAction = L"a_end_rolik_" + rolik->GetName();
  gUser.mRolikName.clear();
  mRolik = nullptr;
  if (mBack) {
    mBack->ResumeAmbient2();
    mBack->ResumeAmbient1();
  }
  RestartAmbient();
  RestartMusic();
  if (mBack && qivcore::EqualsNoCase(mBack->GetXmlPath(), L"Data\\Level\\Back_17.xml")) gUser.mBack17Rolik = 1;
  return 0;
}

int CBaseEpisod::UpdateMiniGame(float dt, qivgame::CMouseCursor* cursor) {
  if (!mMiniGame) return 0;
  if (!mMiniGame->HasOwnSound()) UpdateAmbient(dt);
  UpdateMusic(dt);
  mMiniGame->Update(dt, cursor);
  if (!mMiniGame->IsFinished()) return 0;
  DepthTestOff();
  mNextBack = FindBack(gUser.mEpisodeState.mBackName);
  mNextBackIsHog = gUser.mEpisodeState.mBackIsHog;
  if (mNextBack) {
    mPendingMode = EM_BACK_FADE_IN;
    mReturnMode = EM_NONE;
  } else {
    mPendingMode = EM_NONE;
  }
  // Runs after the pending mode is set, so a mode that the action asks for replaces the return to
  // the back. It must also come before the game is unloaded and its pointer cleared. A lost game
  // runs no action.
  if (mMiniGame->IsWin()) RunAction(L"del_mini_" + mMiniGame->GetName(), AC_RUN, nullptr, -1);
  if (mMiniGame->HasOwnSound()) RestartAmbient();
  (void)mMiniGame->UnLoad(3);
  mMiniGame = nullptr;
  return 0;
}

// The answer tells the caller what to do: 0 to go on, 1 when the episode has ended, 2 to show the
// escape menu and 3 to show the guide. Delayed steps, sound records and the global ambient advance
// first in every mode.
int CBaseEpisod::Update(float dt, qivgame::CMouseCursor* cursor) {
  UpdateDelayedSteps(dt);
  UpdateSoundRecords(dt);
  UpdateGlobalAmbient(dt);
  auto sounds = [&] {
    UpdateAmbient(dt);
    UpdateMusic(dt);
    UpdateSounds();
  };
  auto pendingAction = [&] {
    if (mPendingAction.empty()) return;
    // Copied and cleared before it runs, so an action that sets a new pending action does not have
    // it wiped.
    const std::wstring action = mPendingAction;
    mPendingAction.clear();
    RunAction(action, AC_RUN, nullptr, -1);
  };
  switch (mMode) {
    case EM_NONE:
      return 1;
    case EM_BACK: {
      sounds();
      if (!mBack) return 0;
      pendingAction();
      const int r = mBack->Update(dt, cursor);
      if (mDirty) {
        if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) level->ResetRegionPanel();
        mDirty = 0;
      }
      // The chapter ends in a frame in which the back has nothing running: its update answers 0, or its
      // mode queue is empty.
      const bool settled = r == 0 || mBack->IsFree();
      // The mode is tested again because the pending action or the back's update may have left
      // EM_BACK, as PlayRolik does at once when it is asked to fade out first.
      if (settled && IsComplete() && mMode == EM_BACK) {
        if (mAmbientManager) mAmbientManager->StopAll(1);
        if (mMusicManager) mMusicManager->StopAll(1);
        if (mSoundManager) mSoundManager->StopAll(0.5f);
        RunAction(L"end_episod", AC_RUN, nullptr, -1);
        // A cut-scene that "end_episod" started plays first; the episode ends when it ends.
        if (mPendingMode == EM_ROLIK || mPendingMode == EM_LEAVE_FOR_ROLIK || mMode == EM_LEAVE_FOR_ROLIK) {
          mEndAfterRolik = 1;
          return 0;
        }
        // With no return mode, the end of the fade-out leads to EM_NONE, and the next update then
        // answers 1.
        mPendingMode = EM_BACK_FADE_OUT;
        mReturnMode = EM_NONE;
        if (gGamePanel) gGamePanel->DropCursorPredmet(0);
        ApplyMode();
      }
      return 0;
    }
    case EM_BACK_FADE_IN:
      pendingAction();
      if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) level->OnUpdateFadeIn(dt);
      if (gHideOnLevelRolik) (void)gHideOnLevelRolik->Update(dt, nullptr);
      // The back takes over only if nothing else was asked for during the fade; a pending
      // cut-scene must not be overwritten.
      if (UpdateFade(dt) == 0 && mPendingMode == EM_BACK_FADE_IN) mPendingMode = EM_BACK;
      UpdateMusic(dt);
      UpdateAmbient(dt);
      UpdateSounds();
      return 0;
    case EM_BACK_FADE_OUT:
    case EM_LEAVE_FOR_ROLIK: {
      if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) level->UpdateFadeOut(dt, 0);
      sounds();
      if (UpdateFade(dt) != 0) return 0;
      if (mMode == EM_LEAVE_FOR_ROLIK) {
        // The back has faded out; the cut-scene is entered through its mode's entry actions.
        mPendingMode = EM_ROLIK;
        ApplyMode();
        return 0;
      }
      // Saved while the back is still loaded and its modes are not yet reset; both are gone a few
      // lines further down.
      if (gUserList && !gUser.mName.empty()) {
        if (gLogic) gLogic->Save(0);
        else StoreProfile();
      }
      if (mBack) {
        mBack->StopSounds();
        mBack->ResetModes();
        (void)mBack->UnLoad(3);
      }
      // The return mode says what the fade-out was for: EM_MINIGAME after SelectMiniGame, EM_NONE
      // at the end of the chapter.
      mPendingMode = mReturnMode;
      mReturnMode = EM_NONE;
      ApplyMode();
      return 0;
    }
    case EM_ROLIK:
      return UpdateRolik(dt, cursor);
    case EM_MINIGAME:
      return UpdateMiniGame(dt, cursor);
    case EM_ESC_MENU:
      // The mode from before the menu is requested again straight away, so the menu mode lasts
      // until the next change of mode is applied.
      mPendingMode = mReturnMode;
      return 2;
    case EM_GUIDE:
      mPendingMode = mReturnMode;
      return 3;
    case EM_DNEVNIK_OPEN:
    case EM_DNEVNIK:
    case EM_DNEVNIK_CLOSE:
    case EM_MAP_OPEN:
    case EM_MAP:
    case EM_MAP_CLOSE:
      UpdateOverlay(dt, cursor);
      return 0;
    default:
      // Remembers the mode it reported, so the same bad mode is not logged every frame.
      if (mLoggedMode != mMode) {
        mLoggedMode = mMode;
        QIV_ERROR(L"Invalid episod mode %s", std::wstring(ModeName(mMode)));
      }
      return 0;
  }
}

void CBaseEpisod::RenderPanel() {
  if (!gGamePanel) return;
  gGamePanel->Render();
  gGamePanel->RenderHintsAndPredmets();
  gGamePanel->RenderCursorPredmet();
}

// Draws the current mode and only then applies a requested one, so a frame is not drawn half in
// one mode and half in another and nothing is unloaded while it is being drawn.
int CBaseEpisod::Render() {
  switch (mMode) {
    case EM_BACK:
      if (mBack) (void)mBack->Render();
      break;
    case EM_BACK_FADE_IN: {
      auto* level = dynamic_cast<CBaseLevel*>(mBack);
      if (level) level->RenderFadeIn();
      else if (mBack) (void)mBack->Render();
      // The kept picture of a cut-scene takes the place of the fade overlay. Otherwise a level
      // gets the overlay only once it says that its fade has started.
      if (gHideOnLevelRolik) (void)gHideOnLevelRolik->Render();
      else if (!level || level->IsStartFade()) RenderFade();
      break;
    }
    case EM_BACK_FADE_OUT:
    case EM_LEAVE_FOR_ROLIK:
      if (mBack) (void)mBack->Render();
      RenderFade();
      break;
    case EM_ROLIK:
      if (mRolik) (void)mRolik->Render();
      else if (gHideOnLevelRolik) (void)gHideOnLevelRolik->Render();
      RenderFade();
      break;
    case EM_MINIGAME:
      if (mMiniGame) mMiniGame->Render();
      break;
    case EM_ESC_MENU:
    case EM_GUIDE:
      // The menus have no picture here: what lay behind them is drawn, chosen by the mode they
      // return to.
      if (mReturnMode == EM_BACK && mBack) (void)mBack->Render();
      if (mReturnMode == EM_DNEVNIK || mReturnMode == EM_MAP) RenderOverlay(mReturnMode);
      break;
    case EM_DNEVNIK_OPEN:
    case EM_DNEVNIK:
    case EM_DNEVNIK_CLOSE:
    case EM_MAP_OPEN:
    case EM_MAP:
    case EM_MAP_CLOSE:
      RenderOverlay(mMode);
      break;
    default:
      break;
  }
  return ApplyMode();
}

int CBaseEpisod::GetBackMode() const { return mBack ? mBack->GetMode() : 0; }

// ---- cut-scenes and menus ----

void CBaseEpisod::PlayRolik(const std::wstring& name, int leave, int keepSound) {
  auto it = gRoliki.find(name);
  if (it == gRoliki.end() || !it->second) return;
  mRolik = it->second;
  mRolik->mKeepSound = keepSound;
  mPendingMode = leave ? EM_LEAVE_FOR_ROLIK : EM_ROLIK;
  if (leave) {
    // The back fades out first; the cut-scene's entry actions run when the fade has ended.
    mMode = EM_LEAVE_FOR_ROLIK;
    StartFadeOut(kFadeSpeed);
    return;
  }
  // A scene's own update must not unload it under its feet: while a back is being updated or drawn the
  // request waits for the end of the frame's render.
  if (mBack && (mMode == EM_BACK || mMode == EM_BACK_FADE_IN)) return;
  ApplyMode();
}

bool CBaseEpisod::OpenEscMenu() {
  mReturnMode = mMode;
  mPendingMode = EM_ESC_MENU;
  return true;
}

bool CBaseEpisod::OpenGuide() {
  mReturnMode = mMode;
  mPendingMode = EM_GUIDE;
  return true;
}

bool CBaseEpisod::ReturnFromMenu() {
  mPendingMode = mReturnMode;
  return true;
}

bool CBaseEpisod::CanLeave() const { return mMode == EM_BACK && mBack && mBack->CanLeave(); }

void CBaseEpisod::UpdateBackground(float dt) {
  if (mMode != EM_BACK) return;
  UpdateMusic(dt);
  UpdateAmbient(dt);
  if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) level->UpdateBackground(dt);
}

int CBaseEpisod::IsBusy(const std::wstring& name, qivmath::Vec3* place) const {
  // A range test, which relies on the back, its fade-in and its fade-out having neighbouring
  // numbers. In other modes the answer is 0 and `place` is left untouched.
  if (mMode >= EM_BACK && mMode <= EM_BACK_FADE_OUT && mBack) return mBack->IsBusy(name, place) ? 1 : 0;
  return 0;
}

bool CBaseEpisod::IsPredmetDrawn(const std::wstring& name, qivmath::Vec3* place) const {
  return IsBusy(name, place) != 0;
}

bool CBaseEpisod::OnHintButton() {
  if (mMode != EM_BACK || !mBack || !mBack->IsFree()) return false;
  return RunAction(L"a_gp_click_hint", AC_RUN, nullptr, -1) != 0;
}

int CBaseEpisod::RunHint() {
  if (mMode != EM_BACK || !mBack) return 0;
  if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) return level->RunHint(0);
  return 0;
}

bool CBaseEpisod::HasTriangleVisible(const std::wstring& name) const {
  // Without a back there is nothing to hide the triangle, so it counts as visible.
  if (!mBack) return true;
  return mBack->IsTriangleVisible(name);
}

bool CBaseEpisod::IsPredmetMenu() const { return mBack && mBack->IsPredmetMenu(); }

void CBaseEpisod::OpenDnevnik() {
  Pause();
  mPendingMode = EM_DNEVNIK_OPEN;
}

void CBaseEpisod::OpenMap() {
  Pause();
  mPendingMode = EM_MAP_OPEN;
}

void CBaseEpisod::CloseMap() {
  if (!gMap) {
    mPendingMode = EM_BACK;
    ApplyMode();
    return;
  }
  gMap->Close();
  mPendingMode = EM_MAP_CLOSE;
  ApplyMode();
}

// ---- the diary and the map over the paused back ----

void CBaseEpisod::UpdateOverlay(float dt, qivgame::CMouseCursor* cursor) {
  UpdateAmbient(dt);
  UpdateMusic(dt);
  if (mBack) mBack->UpdateSounds(dt);
  // One overlay's three modes: the opening fade, the open form, the closing fade; true when it has closed.
  auto step = [&](auto* overlay, int opening, int shown, int closing) {
    if (mMode == opening) {
      if (!overlay || overlay->UpdateFade(dt) != 0) mPendingMode = shown;
      return false;
    }
    if (mMode == shown) {
      if (!overlay || overlay->Update(dt, cursor) != 0) {
        mPendingMode = closing;
        ApplyMode();
      }
      return false;
    }
    const int r = overlay ? overlay->UpdateFade(dt) : 1;
    if (r != 1 && r != 2) return false;
    mPendingMode = EM_BACK;
    return true;
  };
  // Tells the diary from the map by number, so the diary's modes must stay below the map's.
  if (mMode <= EM_DNEVNIK_CLOSE) {
    if (step(gDnevnik, EM_DNEVNIK_OPEN, EM_DNEVNIK, EM_DNEVNIK_CLOSE)) {
      // Going on to the other form replaces the request for the back that `step` has just made,
      // and the scene stays paused. Only a real return to the back resumes it.
      if (gDnevnik && gDnevnik->mOpenMap) OpenMap();
      else UnPause();
    }
  } else if (step(gMap, EM_MAP_OPEN, EM_MAP, EM_MAP_CLOSE)) {
    if (gMap) (void)gMap->RunPendingAction();
    if (gMap && gMap->mOpenDnevnik) {
      OpenDnevnik();
      if (gGameCore && gGameCore->GetSound()) (void)gGameCore->GetSound()->Play(L"Otkrytie_dnevnika", 0.0f, 1);
    } else {
      UnPause();
    }
  }
  if (gGamePanel) (void)gGamePanel->Update(dt, cursor);
}

void CBaseEpisod::RenderOverlay(int mode) {
  const bool diary = mode == EM_DNEVNIK_OPEN || mode == EM_DNEVNIK || mode == EM_DNEVNIK_CLOSE;
  // The scene shows behind a form while it opens or closes; once fully open, the form is drawn
  // without it.
  if (mode != EM_DNEVNIK && mode != EM_MAP) {
    if (auto* level = dynamic_cast<CBaseLevel*>(mBack)) level->RenderBackground();
  }
  if (diary && gDnevnik) (void)gDnevnik->Render();
  if (!diary && gMap) (void)gMap->Render();
  RenderPanel();
}

void CBaseEpisod::Pause() {
  if (mBack) {
    mBack->PauseSounds();
    mBack->PauseVideo();
  }
  if (mSoundManager) mSoundManager->Pause();
}

void CBaseEpisod::UnPause() {
  if (mBack) {
    mBack->UnPauseSounds();
    mBack->UnPauseVideo();
  }
  if (mSoundManager) mSoundManager->UnPause();
}

void CBaseEpisod::FadeOutSounds() {
  if (mBack) {
    mBack->FadeOutAmbient2();
    mBack->FadeOutAmbient1();
    mBack->StopSounds();
  }
  if (mAmbientManager) mAmbientManager->StopAll(1);
  if (mMusicManager) mMusicManager->StopAll(1);
  if (mSoundManager) mSoundManager->StopAll(0.5f);
  StopGlobalAmbient(1.0f, false);
  StopSoundRecords();
}

// Leaves mRolik set, because Stop still compares it with gHideOnLevelRolik afterwards; LeaveMode
// clears both itself.
void CBaseEpisod::StopRolik() {
  if (!mRolik) return;
  mRolik->StopPlay(1);
  (void)mRolik->UnLoad(3);
}

// Lets go of whatever the current mode is showing and cuts the sounds, but leaves mMode as it is.
// The pointers are cleared so that updating and drawing, which test them, find nothing to work on.
void CBaseEpisod::LeaveMode() {
  switch (mMode) {
    case EM_BACK: case EM_BACK_FADE_IN: case EM_BACK_FADE_OUT: case EM_ESC_MENU: case EM_GUIDE:
    case EM_LEAVE_FOR_ROLIK:
      if (mBack) {
        mBack->Close();
        (void)mBack->UnLoad(3);
      }
      mBack = nullptr;
      break;
    case EM_ROLIK:
      StopRolik();
      DepthTestOff();
      mRolik = nullptr;
      gHideOnLevelRolik = nullptr;
      break;
    case EM_MINIGAME:
      if (mMiniGame) {
        mMiniGame->Stop();
        DepthTestOff();
        (void)mMiniGame->UnLoad(3);
      }
      mMiniGame = nullptr;
      break;
    default:
      break;
  }
  if (mAmbientManager) mAmbientManager->StopAll(0);
  if (mMusicManager) mMusicManager->StopAll(0);
  if (mSoundManager) mSoundManager->StopAll(0);
  StopGlobalAmbient(1.0f, false);
  StopSoundRecords();
}

void CBaseEpisod::Stop() {
  StopGlobalAmbient(1.0f, false);
  StopSoundRecords();
  if ((mMode == EM_BACK_FADE_OUT || IsModal()) && mBack) {
    (void)mBack->UnLoad(3);
    mBack->StopAmbient2();
    mBack->StopAmbient1();
    mBack->StopSounds();
  }
  if (mMode == EM_ROLIK || mMode == EM_LEAVE_FOR_ROLIK) {
    StopRolik();
    if (gHideOnLevelRolik == mRolik) gHideOnLevelRolik = nullptr;
  }
  if (mMode == EM_MINIGAME && mMiniGame) {
    (void)mMiniGame->UnLoad(3);
    mMiniGame->Stop();
  }
  // The managers go last, after everything above has been stopped. From here they are null until
  // Init or ReInit makes new ones, so each use has to test them.
  mSoundManager.reset();
  mAmbientManager.reset();
  mMusicManager.reset();
}

void CBaseEpisod::SaveBack() {
  if (IsModal() && mBack) mBack->ResetModes();
  FlushDelayedSteps();
  // The flushed steps can set the back going again or change the episode's mode, so both the test
  // and the reset are repeated after the flush.
  if (IsModal() && mBack) mBack->ResetModes();
}
