// The back's mode queue (what each mode does at its start, while it runs and at its end), its binding and
// start when the episode enters it, and the per-frame pieces the level and the region assemble: record
// animation, world matrices, layered drawing, random sounds, waits, the embedded mini-game and the paths.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Objects/MaxAnim.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "MiniGame/BaseMiniGame.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Strings.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {

constexpr int kEscapeKey = 0x1B;

// Modes that keep the back busy and block picking while they run.
bool IsCountedMode(int mode) {
  // OnModeStart and OnModeEnd both ask this, so the counters one raises and the other lowers stay
  // in step. A hint is not in the list and therefore does not hold back CanLeave.
  return mode == BM_MINIGAME || mode == BM_CAMERA_MOVE || mode == BM_WAIT || mode == BM_PREDMET_MENU ||
         mode == BM_PATH || mode == BM_FADE_IN || mode == BM_FADE_OUT;
}

// Model names that RenderRecord leaves out when the difficulty is 2. The comparison is exact,
// including case, and only drawing is skipped: the records are still updated and keep their
// visible flag.
const wchar_t* const kExpertHidden[] = {L"hog_effect",        L"S_ForHog",           L"S_Zasvet",
                                        L"S_ZasvetHog",       L"S_ForRazgrebalka1", L"S_ForRazgrebalka2",
                                        L"razgrebalka_effect", L"S_HogZasvet",       L"hog_ramka",
                                        L"A_hogZasvet"};

}  // namespace

// ---- mode queue ----

void CBaseBack::ClearModes() {
  // mModes and mModeIds run in parallel, so they have to be cleared, pushed and popped together.
  mModes.clear();
  mModeIds.clear();
  // Tells a PopMode that is still inside OnModeEnd that its queue is gone, so it does not go on to
  // remove a mode queued after the clearing.
  ++mModeGeneration;
  // The entries that queued modes would have consumed go with them; a later mode of the same kind must not
  // start on a stale one.
  mWaits.clear();
  mPathRequests.clear();
  mPredmetMenus.clear();
  mCameraMoves.clear();
  // Nothing runs any more, so nothing may keep the back busy or its clicks blocked.
  mBusyCount = 0;
  mInputBlockCount = 0;
}

// The queue is first in, first out, and its front is the running mode. A mode pushed onto an empty
// queue starts before this returns, so callers must store its request entry first, as
// OpenPredmetMenu and StartPathObject do. Behind another mode the parameter is dropped: the mode
// later starts with the parameter of the pop that reaches it.
void CBaseBack::PushMode(int mode, int param) {
  const bool wasEmpty = mModes.empty();
  mModes.push_back(mode);
  mModeIds.push_back(mNextModeId++);
  if (wasEmpty) OnModeStart(param);
}

// Ends the front mode and starts the next one with the same parameter. Zero is a normal end; a
// non-zero value makes most modes pop themselves as they start. With a wait, a camera move and a
// mini-game queued, PopMode(1) ends the wait, starts and ends the move, then starts and ends the
// game, and leaves the queue empty.
void CBaseBack::PopMode(int param) {
  // A mode started by the loop below may give up at once. Its pop is only noted here and done by
  // that loop after OnModeStart returns, so a long row of such modes does not nest calls.
  if (mStartingMode) {
    mPopsAskedInStart.push_back(param);
    return;
  }
  // The pops still to do, the next one last: those a starting mode asks for come before the ones asked
  // earlier, in the order a nested call per pop would have done them.
  std::vector<int> pops{param};
  while (!pops.empty()) {
    const int p = pops.back();
    pops.pop_back();
    if (mModes.empty()) continue;
    // The id, not the kind, identifies the ending mode, because two modes of one kind can follow
    // each other.
    const unsigned id = mModeIds.front();
    const unsigned generation = mModeGeneration;
    OnModeEnd(p);
    // The ending mode may have popped itself (its end action ran a step that ended it) or emptied the queue.
    if (mModeGeneration != generation || mModeIds.empty() || mModeIds.front() != id) continue;
    // The mode leaves only after OnModeEnd, which reads it from the front. It also means that
    // modes pushed by an end action find a non-empty queue and line up instead of starting in the
    // middle of this pop.
    mModes.pop_front();
    mModeIds.pop_front();
    mStartingMode = true;
    OnModeStart(p);
    mStartingMode = false;
    // Work is taken from the back of the vector, so the list goes in reversed: pops asked as 1, 0
    // are stored as 0, 1, and the 1 is done first.
    pops.insert(pops.end(), mPopsAskedInStart.rbegin(), mPopsAskedInStart.rend());
    mPopsAskedInStart.clear();
  }
}

void CBaseBack::OnModeStart(int param) {
  mWrongPredmet = 0;
  if (mModes.empty()) return;
  const int mode = mModes.front();
  // Counted before the switch, because a mode that gives up below still passes through OnModeEnd,
  // which takes the counts off again.
  if (IsCountedMode(mode)) {
    ++mBusyCount;
    ++mInputBlockCount;
  }
  switch (mode) {
    case BM_MINIGAME:
      // The parameter is handed on, so skipping one mode also skips the ones behind it.
      if (param) return PopMode(param);
      if (!mMiniGame) return PopMode(0);
      mMiniGame->StartGame();
      // The click that started the game must not reach it.
      if (qivcore::CInputSystem* input = GetGameCore() ? GetGameCore()->GetInput() : nullptr) {
        input->ClearStateButton(0, qivcore::CInputSystem::kWentDown | qivcore::CInputSystem::kReleased);
      }
      // UpdateMiniGame brings this ambient sound back when the game finishes.
      if (mMiniGame->HasOwnSound()) FadeOutAmbient2();
      break;
    case BM_CAMERA_MOVE: {
      if (param) return PopMode(param);
      if (mCameraMoves.empty()) return PopMode(0);
      // The entry stays in the queue until OnModeEnd, which needs its end action.
      const SCameraMove move = mCameraMoves.front();
      bool started = false;
      if (qivcore::EqualsNoCase(move.mCommand, L"start")) {
        // Without a target the zoom is centred on the origin.
        started = move.mTarget.empty()
                      ? StartZoom({}, move.mScale, move.mOverlayScale, move.mSpeed, move.mNoOverlay ? 0 : 1)
                      : StartZoomAt(move.mTarget, move.mScale, move.mOverlayScale, move.mSpeed, move.mNoOverlay ? 0 : 1);
      } else if (qivcore::EqualsNoCase(move.mCommand, L"end")) {
        started = EndZoom();
      }
      // An unknown command, a target that is not found or a zoom in the wrong state must not hold
      // up the queue. The end action of the move still runs, from OnModeEnd.
      if (!started) PopMode(0);
      break;
    }
    case BM_WAIT:
      if (param) return PopMode(param);
      // Otherwise the wait is counted down by UpdateWait.
      if (mWaits.empty()) PopMode(0);
      break;
    case BM_PREDMET_MENU:
      if (param) return PopMode(param);
      // The order of the tests matters: the panel is asked to show the item only once it is known
      // that both exist. If it cannot be shown, the mode ends, and OnModeEnd still runs the
      // actions of a queued item.
      if (!(gGamePanel && !mPredmetMenus.empty() && gGamePanel->ShowPredmetMenu(mPredmetMenus.front()))) PopMode(0);
      break;
    case BM_PATH: {
      // Unlike the modes above, a path is started even with a non-zero parameter. FinishModes ends
      // such a path with the calls that follow its first pop.
      if (mPathRequests.empty()) return PopMode(param);
      const SPathRequest request = mPathRequests.front();
      const bool running = std::any_of(mRunningPaths.begin(), mRunningPaths.end(),
                                       [&](const SRunningPath& r) { return r.mIndex == request.mIndex; });
      if (running || request.mIndex < 0 || request.mIndex >= static_cast<int>(mPathObjects.size())) {
        // OnModeEnd does not touch the path requests, so a request that cannot start has to be
        // removed here, or the next path mode would read it again.
        mPathRequests.pop_front();
        return PopMode(param);
      }
      SPathObject& path = mPathObjects[request.mIndex];
      ApplyPathSettings(path, false);
      if (path.mPath) path.mPath->Start();
      // The last field marks the path as one the queue waits for: UpdatePaths moves it only while
      // BM_PATH is the current mode and pops that mode when the path ends.
      mRunningPaths.push_back({request.mIndex, request.mEndAction, true});
      break;
    }
    case BM_FADE_IN: StartFade(); break;
    case BM_FADE_OUT: EndFade(); break;
    // A hint does not pop itself on a non-zero parameter, so a chain of skipped modes stops at it.
    case BM_HINT: break;
    default:
      if (param) PopMode(param);
      break;
  }
}

void CBaseBack::OnModeEnd(int param) {
  if (mModes.empty()) return;
  const int mode = mModes.front();
  if (IsCountedMode(mode)) {
    mBusyCount = std::max(0, mBusyCount - 1);
    mInputBlockCount = std::max(0, mInputBlockCount - 1);
  }
  switch (mode) {
    case BM_MINIGAME:
      // A pop with 1, as FinishModes does, skips the close action. UpdateMiniGame runs the end or
      // close action itself and clears mMiniGame before it pops, so this serves games that are
      // ended from elsewhere.
      if ((param == 0 || param == 2) && mMiniGame) RunAction(L"close_mini_" + mMiniGame->GetName());
      break;
    case BM_CAMERA_MOVE:
      if (!mCameraMoves.empty()) {
        const SCameraMove move = mCameraMoves.front();
        // Removed before the end action runs, so that an action which ends this mode itself does
        // not find the same move again and repeat its action. A non-zero parameter runs the action
        // with AC_FLUSH.
        mCameraMoves.pop_front();
        if (!move.mEndAction.empty()) RunAction(move.mEndAction, param ? AC_FLUSH : AC_RUN);
      }
      break;
    case BM_WAIT:
      if (!mWaits.empty()) mWaits.pop_front();
      break;
    case BM_PREDMET_MENU:
      if (!mPredmetMenus.empty()) {
        // Copied and removed before the actions run, so that they may queue the same item again:
        // OpenPredmetMenu refuses an item that is still listed.
        const std::wstring item = mPredmetMenus.front();
        mPredmetMenus.pop_front();
        if (mEpisod) {
          mEpisod->RunAction(L"a_close_pmenu_" + item, AC_RUN, nullptr, -1);
          mEpisod->RunAction(L"a_add_predmet_" + item, AC_RUN, nullptr, -1);
        }
      }
      break;
    case BM_PATH:
      // With zero the pop comes from UpdatePaths, which has already dealt with the path; any other
      // value means the waiting path still has to be brought to its end.
      if (param) FinishPaths(0);
      break;
    case BM_HINT: mHintName.clear(); break;
    default: break;
  }
}

bool CBaseBack::CanLeave() const {
  if (GetMode() == BM_MINIGAME && mMiniGame && mMiniGame->IsActive()) return false;
  return mBusyCount == 0;
}

// The first pop runs through the queue up to a mode that does not skip itself, such as a path, a
// fade or a hint; the second ends that one. With a wait and then a path queued, the first pop ends
// the wait and starts the path, FinishPaths(1) completes a path, and the last pop takes the path
// mode off.
void CBaseBack::FinishModes() {
  PopMode(1);
  FinishPaths(1);
  FlushDelayedSteps();
  PopMode(1);
}

// ---- binding and start ----

void CBaseBack::ResetRuntime() {
  // Shared by Init, ReInitBack and Start. Random sounds and named floats are not touched: Init
  // clears both, and Start clears the floats.
  mWorldMatrix = qivmath::Mat4();
  mBlendOff = 0;
  mZoomState = 0;
  ClearModes();
  mWaits.clear();
  mPredmetMenus.clear();
  mRunningPaths.clear();
  mPathRequests.clear();
  mAppears.clear();
  mCameraMoves.clear();
  mMiniGame = nullptr;
  mZoomScale = mZoomOverlayScale = 1;
  mZoomScaleNow = 1;
  mHintName.clear();
  mDelayedSteps.clear();
  mSparkles.clear();
  mGlows.clear();
  mHintEffectOn = 0;
}

int CBaseBack::Init(CBaseEpisod* episod, CBaseBack* parent) {
  ResetRuntime();
  mRandomSounds.clear();
  mNamedFloats.clear();
  mEpisod = episod;
  mParent = parent;
  return 1;
}

// Binds the back again but, unlike Init, keeps its random sounds and named floats.
int CBaseBack::ReInitBack(CBaseEpisod* episod, CBaseBack* parent) {
  ResetRuntime();
  mEpisod = episod;
  mParent = parent;
  return 1;
}

// Bit 1 of the flags runs the start actions, and bit 4 lifts the records of layer 0 to layer 2,
// which moves them to the top pass of RenderLayer. The screens and the zoom overlay are taken from
// the panel anew at each start; a region gets a different dimming screen than a level.
int CBaseBack::Start(int flags) {
  ResetRuntime();
  if (gGamePanel) {
    mDimScreen = mParent ? gGamePanel->GetAlphaEkran4() : gGamePanel->GetAlphaEkran3();
    mZoomOverlay = gGamePanel->GetDirka();
    if (mZoomOverlay) {
      mZoomOverlay->SetPosition3D({0, 250, 0});
      mZoomOverlay->SetRender2D(0);
    }
    mFadeScreen = gGamePanel->GetAlphaEkran2();
  }
  mDimState = mFadeState = 0;
  ResetObjects();
  ClearAlphaFades();
  ResetSimpleGroups();
  RestoreObjects();
  ApplyGroups(1);
  SetRender2DAll(1);
  mHintName.clear();
  if (mAmbientSound2) mAmbientSound2->Reset();
  if (mAmbientSound1) mAmbientSound1->Reset();
  if (mSound) mSound->Reset();
  mNamedFloats.clear();
  RunBackAction(L"a_global_ambient", AC_RUN, nullptr, -1);
  if (flags & 4) {
    for (SBackObject& r : mObjects) {
      if (r.mLayer == 0) r.mLayer = 2;
    }
  }
  if (flags & 1) {
    RunBackAction(L"a_back_start", AC_RUN, nullptr, -1);
    // The first-entry mark is cleared only if the action returned non-zero; otherwise the action
    // is tried again at the next start with bit 1.
    if (gUser.mEpisodeState.IsBackBeg(GetName()) && RunBackAction(L"a_back_beg", AC_RUN, nullptr, -1) != 0) {
      gUser.mEpisodeState.ClearBackBeg(GetName());
    }
  }
  PlacePortals();
  mMorfEffectOn = 0;
  // ResetRuntime emptied the list of appearing objects, so this concerns entries added by the
  // actions above.
  SetAppearAlpha(1);
  return 1;
}

// ---- per frame ----

void CBaseBack::UpdateWait(float dt) {
  if (GetMode() != BM_WAIT) return;
  if (mWaits.empty()) return PopMode(0);
  SWait& wait = mWaits.front();
  // With 0.05 left and frames of 0.016, the wait ends on the fourth frame, at -0.014.
  wait.mLeft -= dt;
  if (wait.mLeft > 0) return;
  // The id and the action are copied because the action may clear the waits, which would leave the
  // reference dangling.
  const unsigned id = mModeIds.front();
  const std::wstring action = wait.mAction;
  if (!action.empty()) RunAction(action);
  // The action may have ended this wait itself.
  if (!mModeIds.empty() && mModeIds.front() == id) PopMode(0);
}

void CBaseBack::UpdateMiniGame(float dt, qivgame::CMouseCursor* cursor) {
  if (GetMode() != BM_MINIGAME) return;
  if (!mMiniGame) return PopMode(0);
  // Escape belongs to the game's menu: the mini-game never sees it.
  if (qivcore::CInputSystem* input = GetGameCore() ? GetGameCore()->GetInput() : nullptr) {
    if (input->IsVKey(kEscapeKey, qivcore::CInputSystem::kWentDown)) input->ClearStateButtons();
  }
  mMiniGame->Update(dt, cursor);
  if (!mMiniGame->IsFinished()) return;
  // Kept in a local because the actions below can reset the back and with it mMiniGame, while the
  // game is still needed for its sound and unloading.
  CBaseMiniGame* game = mMiniGame;
  if (game->IsWin()) OnMiniGameWon(game->GetName());
  else RunAction(L"close_mini_" + game->GetName(), AC_RUN, nullptr, -1);
  if (game->HasOwnSound()) ResumeAmbient2();
  game->UnLoad(3);
  mMiniGame = nullptr;  // so that the mode's end does not close it a second time
  PopMode(0);
}

void CBaseBack::RenderMiniGame() {
  if (GetMode() == BM_MINIGAME && mMiniGame) mMiniGame->Render();
}

void CBaseBack::OnMiniGameWon(const std::wstring& name) { RunAction(L"end_mini_" + name, AC_RUN, nullptr, -1); }

void CBaseBack::UpdateSounds(float dt) {
  if (mAmbientSound2) mAmbientSound2->Update(dt);
  for (SRandomSound& s : mRandomSounds) {
    s.mElapsed += dt;
    if (s.mPause >= s.mElapsed) continue;
    // Scales the random number between the two limits: with 2 and 6, a draw of 0 gives 2 and a
    // draw of 32767 gives 6.
    s.mPause = s.mMinPause + (s.mMaxPause - s.mMinPause) * static_cast<float>(qivcore::Rand()) / 32767.0f;
    s.mElapsed = 0;
    if (s.mVariants > 0) {
      // Variants count from 1 and are written with two digits: with 3 variants a draw of 7 gives 7
      // % 3 + 1 = 2, so the sound name ends in _02.
      const int variant = qivcore::Rand() % s.mVariants + 1;
      PlaySound(fmt::sprintf(L"%s_%.2d", s.mName, variant), s.mVolume, 0.0f, 1);
    }
  }
}

void CBaseBack::UpdateObjects(float dt) {
  for (SBackObject& r : mObjects) {
    // A hidden or stopped record is neither turned nor updated, so its animation stands still
    // meanwhile.
    if (!r.mVisible || !r.mObject || !r.mUpdate) continue;
    if (r.mRotateSpeed != 0) {
      if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) g->RotateAxisY(r.mRotateSpeed * dt);
    }
    r.mObject->Update(dt, nullptr);
  }
}

void CBaseBack::SetWorldMatrixAll() {
  for (SBackObject& r : mObjects) {
    // Objects that come from the form are passed over here; the form itself gets the matrix below.
    if (!r.mFromForm) {
      if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) g->SetWorldMatrix3D(mWorldMatrix);
    }
    if (r.mTriangle) r.mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
  if (mForm) mForm->SetWorldMatrix3D(mWorldMatrix);
}

// The lighter form that ApplyZoomMatrix calls on every zoom step: only records marked to follow
// the back are moved, along with the form.
void CBaseBack::SetWorldMatrixMoving() {
  for (SBackObject& r : mObjects) {
    if (!r.mFollowBackMatrix) continue;
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) g->SetWorldMatrix3D(mWorldMatrix);
    if (r.mTriangle) r.mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
  if (mForm) mForm->SetWorldMatrix3D(mWorldMatrix);
}

void CBaseBack::SetRender2DAll(int value) {
  for (SBackObject& r : mObjects) {
    if (!r.mRender2D) continue;
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) g->SetRender2D(value);
  }
}

void CBaseBack::SetRecordRender2D(int record, int value) {
  if (auto* g = GetGeometry(record)) g->SetRender2D(value);
}

void CBaseBack::RenderLayer(int top) {
  // The blend-off flag of the back switches the device's blending off around its records once the render
  // system offers that switch; no step sets the flag yet.
  qivcore::CRenderSystem* render = GetRenderSystem();
  // Records are drawn in list order. The depth test is switched off again after each record that
  // asks for it, so that it does not carry over to the next.
  for (SBackObject& r : mObjects) {
    if (!r.mVisible || !r.mObject) continue;
    if (r.mDepthTest && render) render->SetZEnable(1);
    RenderRecord(r, top);
    if (r.mDepthTest && render) render->SetZEnable(0);
  }
}

void CBaseBack::RenderRecord(SBackObject& r, int top) {
  if (gUser.mDifficulty == 2) {
    for (const wchar_t* hidden : kExpertHidden) {
      if (r.mNameModel == hidden) return;
    }
  }
  // Layers 2 and 3 belong to the top pass and all others to the bottom pass, so one full picture
  // takes a call with 0 and a call with 1.
  const bool topLayer = r.mLayer == 2 || r.mLayer == 3;
  if (topLayer != (top != 0)) return;
  if (r.mCustomRender) return RenderObject(r);
  // An attached object (a model or a 3D-package animation) is drawn first, with the depth test on.
  qivgame::CBaseObject* attached = r.mAttachedAnim ? static_cast<qivgame::CBaseObject*>(r.mAttachedAnim)
                                                   : r.mAttachedModel;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (attached) {
    if (render) render->SetZEnable(1);
    attached->Render();
    r.mObject->Render();
    if (render) render->SetZEnable(0);
  } else {
    r.mObject->Render();
  }
}

void CBaseBack::RenderObject(SBackObject& r) {
  // Layers 1 and 3 are the glowing counterparts of the bottom and top layers. This applies to
  // records with custom rendering; RenderRecord draws the others plainly whatever their layer.
  if (r.mLayer == 1 || r.mLayer == 3) RenderGlow(r);
  else if (r.mObject) r.mObject->Render();
}


void CBaseBack::PauseVideo() {
  for (SBackObject& r : mObjects) {
    if (r.mIsVideo && r.mObject) r.mObject->Pause();
  }
}

void CBaseBack::UnPauseVideo() {
  for (SBackObject& r : mObjects) {
    if (r.mIsVideo && r.mObject) r.mObject->UnPause();
  }
}

// ---- paths ----

void CBaseBack::ApplyPathSettings(const SPathObject& path, bool atEnd) {
  for (const SPathObjectLink& l : path.mLinks) {
    SBackObject* r = GetRecord(l.mIndex);
    if (!r) continue;
    const int visible = atEnd ? l.mEndVisible : l.mStartVisible;
    // Any value other than 0 or 1 leaves the record as it is. A change of visibility also goes to
    // the saved state, while the smoothing below does not.
    if (visible == 0 || visible == 1) {
      r->mVisible = visible;
      SetSaveVisible(l.mIndex, visible);
    }
    const int smooth = atEnd ? l.mEndSmooth : l.mStartSmooth;
    if (smooth == 0 || smooth == 1) SetRecordRender2D(l.mIndex, smooth);
    if (!atEnd && l.mLoadTransf == 1) {
      if (auto* g = GetGeometry(l.mIndex)) {
        g->LoadTransformForMesh();
        g->SetWorldMatrix3D(mWorldMatrix);
      }
    }
    if (atEnd && l.mSaveEndPos == 1) SetSavePosition(l.mIndex);
  }
}

int CBaseBack::StartPathObject(const std::wstring& name, const std::wstring& endAction, int wait) {
  int index = -1;
  for (size_t i = 0; i < mPathObjects.size() && index < 0; ++i) {
    if (mPathObjects[i].mName == name) index = static_cast<int>(i);
  }
  if (index < 0) {
    QIV_ERROR(L"StartPathObject: No find path object %s", name);
    return 0;
  }
  if (wait) {
    // Stored before the push, since PushMode may start the path at once and OnModeStart reads the
    // request.
    mPathRequests.push_back({index, endAction});
    PushMode(BM_PATH, 0);
    return 1;
  }
  SPathObject& path = mPathObjects[index];
  for (SRunningPath& running : mRunningPaths) {
    if (running.mIndex != index) continue;
    // Starting a path that is already running restarts it with the new end action. The old action
    // still runs, but last, because it may change the list this reference points into.
    const std::wstring old = running.mEndAction;
    running.mEndAction = endAction;
    ApplyPathSettings(path, false);
    if (path.mPath) path.mPath->Start();
    if (!old.empty()) RunAction(old, AC_RUN, nullptr, -1);
    return 1;
  }
  ApplyPathSettings(path, false);
  if (path.mPath) path.mPath->Start();
  mRunningPaths.push_back({index, endAction, false});
  return 1;
}

void CBaseBack::UpdatePaths(float dt) {
  // End actions may start or stop paths, so they are collected and run after the loop, when the
  // list is no longer being walked.
  std::vector<std::wstring> ended;
  bool firstWaiting = true;
  for (size_t i = 0; i < mRunningPaths.size();) {
    SRunningPath running = mRunningPaths[i];
    bool advance = !running.mWaiting;
    if (running.mWaiting) {
      // Only the first waiting path in the list may move, and only during a path mode; a waiting
      // path started by the pop below stands until the next update.
      advance = firstWaiting && GetMode() == BM_PATH;
      firstWaiting = false;
    }
    SPathObject* path = running.mIndex < static_cast<int>(mPathObjects.size()) ? &mPathObjects[running.mIndex]
                                                                              : nullptr;
    if (!advance || !path || !path->mPath || !path->mPath->Update(dt)) {
      ++i;
      continue;
    }
    if (!running.mEndAction.empty()) ended.push_back(running.mEndAction);
    ApplyPathSettings(*path, true);
    // The next path slides into this place, so i is not advanced.
    mRunningPaths.erase(mRunningPaths.begin() + static_cast<long>(i));
    if (running.mWaiting) {
      // The finished request goes before the pop, because the pop may start the next path mode,
      // which reads the front request.
      if (!mPathRequests.empty()) mPathRequests.pop_front();
      PopMode(0);
    }
  }
  for (const std::wstring& action : ended) RunAction(action, AC_RUN, nullptr, -1);
}

bool CBaseBack::StopPath(const std::wstring& name, int runAction) {
  for (size_t i = 0; i < mRunningPaths.size(); ++i) {
    const SRunningPath running = mRunningPaths[i];
    // A path the queue waits for cannot be stopped by name, since its mode would then never be
    // popped by UpdatePaths.
    if (running.mWaiting || running.mIndex >= static_cast<int>(mPathObjects.size())) continue;
    SPathObject& path = mPathObjects[running.mIndex];
    if (path.mName != name) continue;
    ApplyPathSettings(path, true);
    if (path.mPath) path.mPath->Stop();
    // Removed before the end action runs, so that the action can start the same path afresh.
    mRunningPaths.erase(mRunningPaths.begin() + static_cast<long>(i));
    if (runAction == 1 && !running.mEndAction.empty()) RunAction(running.mEndAction, AC_RUN, nullptr, -1);
    return true;
  }
  return false;
}

// Completes at most one path per call. With all set, it takes the first path that is waited for or
// does not loop forever; with zero, only a waiting path during a path mode. Neither the mode nor
// its request is removed here.
void CBaseBack::FinishPaths(int all) {
  for (size_t i = 0; i < mRunningPaths.size(); ++i) {
    const SRunningPath running = mRunningPaths[i];
    if (running.mIndex >= static_cast<int>(mPathObjects.size())) continue;
    SPathObject& path = mPathObjects[running.mIndex];
    const bool loops = path.mPath && path.mPath->IsLoopForever();
    const bool qualifies = all ? (running.mWaiting || !loops) : (running.mWaiting && GetMode() == BM_PATH);
    if (!qualifies) continue;
    // The jump comes first, because the end settings may save the position the object has at that
    // moment.
    if (path.mPath && path.mPath->GoesToEnd()) path.mPath->GoToEnd();
    ApplyPathSettings(path, true);
    mRunningPaths.erase(mRunningPaths.begin() + static_cast<long>(i));
    if (!running.mEndAction.empty()) RunAction(running.mEndAction, AC_RUN, nullptr, -1);
    return;
  }
}
