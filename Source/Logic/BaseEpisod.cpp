// The chapter's forwarding to its scenes and its task-state queries.
#include "Logic/BaseEpisod.h"

#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Strings.h"

namespace {
int TaskState(const std::wstring& group, const std::wstring& name, bool complex) {
  return complex ? gUser.mEpisodeState.GetComplexState(group, name)
                 : gUser.mEpisodeState.GetSadanieState(group, name);
}
bool IsVisibleState(int state) { return state == 1 || state == 2; }
}  // namespace

CBaseBack* CBaseEpisod::FindBack(const std::wstring& name) const {
  for (CBaseBack* back : mBacks) {
    if (back && qivcore::EqualsNoCase(back->GetName(), name)) return back;
  }
  return nullptr;
}

int CBaseEpisod::RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  for (CBaseBack* back : mBacks) {
    if (!back) continue;
    const int result = back->RunAction(name, call, step, mask);
    if (result == 0) return 0;
    if (call == AC_QUERY && step) return 1;
  }
  return 1;
}

int CBaseEpisod::RunSceneAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                int call, const SActionStep* step, int mask) {
  if (scene.empty()) return RunAction(name, call, step, mask);
  CBaseBack* back = FindBack(scene);
  return back ? back->RunRegionAction(region, name, call, step, mask) : 0;
}

int CBaseEpisod::RunSceneBackAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                    int call, const SActionStep* step, int mask) {
  if (scene.empty()) return 1;  // the chapter's own table comes with the chapter
  CBaseBack* back = FindBack(scene);
  return back ? back->RunRegionBackAction(region, name, call, step, mask) : 0;
}

bool CBaseEpisod::IsTriangleVisibleIn(const std::wstring& scene, const std::wstring& region,
                                      const std::wstring& name) {
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsTriangleVisible(name) : back->IsTriangleVisibleIn(region, name);
}
bool CBaseEpisod::IsObjectVisibleIn(const std::wstring& scene, const std::wstring& region,
                                    const std::wstring& name) {
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsObjectVisible(name) : back->IsObjectVisibleIn(region, name);
}
bool CBaseEpisod::IsObjectUpdateIn(const std::wstring& scene, const std::wstring& region,
                                   const std::wstring& name) {
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsObjectUpdate(name) : back->IsObjectUpdateIn(region, name);
}

void CBaseEpisod::SetTriangleVisibleIn(const std::wstring& scene, const std::wstring& region,
                                       const std::wstring& name, int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetTriangleVisible(name, value) : back->SetTriangleVisibleIn(region, name, value);
  }
}
void CBaseEpisod::SetObjectVisibleIn(const std::wstring& scene, const std::wstring& region,
                                     const std::wstring& name, int value, const std::wstring& effect,
                                     int reloadTransform) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetObjectVisible(name, value, effect, reloadTransform)
                   : back->SetObjectVisibleIn(region, name, value, effect, reloadTransform);
  }
}
void CBaseEpisod::SetObjectUpdateIn(const std::wstring& scene, const std::wstring& region,
                                    const std::wstring& name, int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetObjectUpdate(name, value) : back->SetObjectUpdateIn(region, name, value);
  }
}
void CBaseEpisod::SetRender2DIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetRender2D(name, value) : back->SetRender2DIn(region, name, value);
  }
}
void CBaseEpisod::SetTopRenderIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetTopRender(name, value) : back->SetTopRenderIn(region, name, value);
  }
}

bool CBaseEpisod::IsSadanieVisible(const std::wstring& group, const std::wstring& name) const {
  return IsVisibleState(TaskState(group, name, false));
}
bool CBaseEpisod::IsComplexVisible(const std::wstring& group, const std::wstring& name) const {
  return IsVisibleState(TaskState(group, name, true));
}
bool CBaseEpisod::IsSadanieOpen(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, false) == 1;
}
bool CBaseEpisod::IsComplexOpen(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, true) == 1;
}
bool CBaseEpisod::IsSadanieDeleted(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, false) == 3;
}
bool CBaseEpisod::IsComplexDeleted(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, true) == 3;
}
bool CBaseEpisod::IsComplexKuskiLeft(const std::wstring& group, const std::wstring& name, int count) const {
  return IsComplexVisible(group, name) && gUser.mEpisodeState.GetKuskiLeft(group, name) == count;
}

void CBaseEpisod::SetTaskDone(const std::wstring& group, const std::wstring& name, qivgame::CBaseObject* /*object*/) {
  SSadanieInfo* task = nullptr;
  if (gUser.mEpisodeState.FindSadanie(group, name, task)) task->mState = 3;
}
bool CBaseEpisod::TakePredmet(const std::wstring& group, const std::wstring& name, int piece,
                              qivgame::CBaseObject* /*object*/) {
  SSadanieComplexInfo* task = nullptr;
  if (!gUser.mEpisodeState.FindComplexSadanie(group, name, task)) return false;
  for (SKusokInfo& k : task->mKuski) {
    if (k.mNumber == piece && k.mLeft != 0) {
      k.mLeft = 0;
      return true;
    }
  }
  return false;
}
void CBaseEpisod::DecRegionEnd(const std::wstring& scene, const std::wstring& region) {
  if (region.empty()) gUser.mEpisodeState.DecBackEnd(scene);
  else gUser.mEpisodeState.DecRegionEnd(scene, region);
}
void CBaseEpisod::ClearRegionBeg(const std::wstring& scene, const std::wstring& region) {
  if (region.empty()) gUser.mEpisodeState.ClearBackBeg(scene);
  else gUser.mEpisodeState.ClearRegionBeg(scene, region);
}
void CBaseEpisod::SetBackFloat(const std::wstring& name, float value, const std::wstring& scene) {
  if (CBaseBack* back = FindBack(scene)) back->SetNamedFloat(name, value);
}
void CBaseEpisod::RemoveBackFloat(const std::wstring& name, const std::wstring& scene) {
  if (CBaseBack* back = FindBack(scene)) back->RemoveNamedFloat(name);
}
