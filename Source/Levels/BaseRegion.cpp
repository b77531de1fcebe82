// The region's action table, its close request and its frame.
#include "Levels/BaseRegion.h"

#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"

// Runs a region of a level: its actions are looked up under the parent level's name and its own,
// and their steps run at once or are queued.
CBaseRegion::CBaseRegion(qivgame::CGameCore* core) : CBaseBack(core) {}

bool CBaseRegion::FindAction(const std::wstring& name, SAction*& out) {
  if (!mParent) return false;
  return gUser.mEpisodeState.FindRegionAction(mParent->GetName(), GetName(), name, out);
}

int CBaseRegion::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (call != AC_RUN) return CBaseBack::ExecuteStep(step, call, randomize);
  // With mTime 1, mTimeRange 2 and a random factor of 0.5 the delay is 2.
  if (randomize) step.mDelay = step.mTimeRange * RandFloat() + step.mTime;
  if (step.mDelay > 0) {
    QueueDelayedStep(step);
    return 1;
  }
  // The first close step wins while a request is set. A parameter of 0 is stored as 1, because 0
  // stands for no request.
  if (step.mName == AN_CLOSE && step.mType == AT_REGION && mCloseRequest == 0) {
    mCloseRequest = step.mParI1 != 0 ? step.mParI1 : 1;
  }
  return CBaseBack::ExecuteStep(step, AC_RUN, 0);
}

void CBaseRegion::Start(int flags) {
  mCloseRequest = 0;
  CBaseBack::Start(flags);
}

void CBaseRegion::OnUpdate(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) {}

qivgame::HRESULT CBaseRegion::Update(float dt, qivgame::CMouseCursor* cursor) {
  UpdateDelayedSteps(dt);
  OnUpdate(dt, cursor);
  UpdateAlphaFades(dt, 1);
  UpdateWait(dt);
  UpdatePaths(dt);
  UpdateDim(dt);
  UpdateMiniGame(dt, cursor);
  UpdateFade(dt);
  UpdateSounds(dt);
  UpdateObjects(dt);
  return 1;
}

qivgame::HRESULT CBaseRegion::Render() {
  RenderLayer(0);
  RenderDim();
  RenderLayer(1);
  RenderFade();
  RenderMiniGame();
  return 1;
}
