// The level's regions (binding, opening, the region modes, closing and the finished report), the object
// operations it forwards to them, its portals with their camera zones, and its update and render.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "qivgame/ParticleSystem.h"
#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Roliki/BaseRolik.h"
#include "qivgame/DialogManager.h"
#include "Profiles/UserInfo.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

// ---- life cycle ----

qivgame::HRESULT CBaseLevel::Release(int /*flags*/) {
  // The regions come from gLogic as plain pointers, so clearing the map only forgets them and
  // deletes none.
  mRegions.clear();
  mPortalCameras.clear();
  mPortals.clear();
  mOpenRegion = nullptr;
  return 0;
}

qivgame::HRESULT CBaseLevel::UnLoad(qivgame::DWORD flags) {
  // The qualified call runs the base unloading directly, even if a region overrides UnLoad.
  // UpdateRegion unloads a closed region the same way.
  for (auto& [name, region] : mRegions) region->CBaseBack::UnLoad(3);
  // The ghost's catch sound does not outlast its scene: it fades out over two seconds.
  if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
    if (sound->GetState(L"I_Vzyatie_prizrachnogo_obekta") == qivgame::SS_PLAYING) {
      sound->Stop(L"I_Vzyatie_prizrachnogo_obekta", 2.0f);
    }
  }
  return CBaseBack::UnLoad(flags);
}

int CBaseLevel::LoadInfo(const TiXmlElement* level) {
  const int result = CBaseBack::LoadInfo(level);
  mPortalCameras.clear();
  if (!result) return result;
  // A portal named "door" gets the triangle "TPOC_door" as its camera zone, stored under the
  // portal's record index. A portal without such a triangle gets no entry, and RunClickChain then
  // starts no zoom for it.
  if (auto it = mSimpleGroups.find(L"portal"); it != mSimpleGroups.end()) {
    for (const SInfoObject& o : it->second) {
      const int zone = GetTriangleIndex(L"TPOC_" + o.mName);
      if (zone >= 0) mPortalCameras[o.mInd] = zone;
    }
  }
  return result;
}

int CBaseLevel::ReInit() {
  for (auto& [name, region] : mRegions) region->ReInit();
  return CBaseBack::ReInit();
}

void CBaseLevel::ReLoadTexts() {
  for (auto& [name, region] : mRegions) region->ReLoadTexts();
  CBaseBack::ReLoadTexts();
}

int CBaseLevel::Init(CBaseEpisod* episod, CBaseBack* parent) {
  if (!CBaseBack::Init(episod, parent)) return 0;
  // Nothing is reset when the base Init fails. After that the map is emptied before it is filled
  // again, because ReInitBack runs this method on a level that may already hold regions.
  mClickedRegionObject.clear();
  mMiniGame = nullptr;
  mOpenRegion = nullptr;
  mRegions.clear();
  if (!gLogic) return 0;
  SBackCounterInfo* counters = nullptr;
  if (!gUser.mEpisodeState.FindBackCounters(GetName(), counters)) {
    QIV_ERROR(L"No find info sadanies back %s", GetName());
    return 0;
  }
  // The saved episode state decides which regions belong to this level. A name that gLogic does
  // not know is skipped, so mRegions holds no null pointers and the loops over it need no check.
  for (const auto& [name, end] : counters->mRegionEnd) {
    CBaseRegion* region = gLogic->FindRegion(name);
    if (!region) continue;
    region->Init(episod, this);
    mRegions[name] = region;
  }
  return 1;
}

int CBaseLevel::ReInitBack(CBaseEpisod* episod, CBaseBack* parent) { return Init(episod, parent); }

void CBaseLevel::ResetPanel() {
  if (gGamePanel) gGamePanel->SetCursorMode(0, nullptr, nullptr);
}

void CBaseLevel::ResetRegionPanel() {
  if (mOpenRegion) mOpenRegion->ResetRegionPanel();
}

int CBaseLevel::Start(int flags) {
  if (gDialogManager) gDialogManager->Stop();
  mClickedRegionObject.clear();
  mHintMenu = gHintMenu;
  if (mHintMenu) mHintMenu->Close(true, 0);
  // The particle pointers are dropped first, so without a game panel the level has none. With a
  // panel either of the two may still be null, hence the check in the loop.
  SetParticles(nullptr, nullptr);
  if (gGamePanel) {
    gGamePanel->ResetPanel();
    SetParticles(gGamePanel->GetLevelParticles(), gGamePanel->GetLevelFindParticles());
    for (qivgame::CParticleSystem* p : {mEffectParticles, mFindParticles}) {
      if (p) p->Reset();
    }
    if (mFindParticles) mFindParticles->SetWorldMatrix(qivmath::Mat4());
  }
  mMiniGame = nullptr;
  mOpenRegion = nullptr;
  mPortals.clear();
  if (!CBaseBack::Start(flags)) return 0;
  for (auto& [name, region] : mRegions) {
    if (!region->Start(0)) return 0;
  }
  // This has to follow the start of the regions, because it counts the work left in them to decide
  // which sparkles stay.
  RefreshRegionObjects();
  if (auto it = mSimpleGroups.find(L"portal"); it != mSimpleGroups.end()) {
    for (const SInfoObject& o : it->second) {
      // Only portals whose record is in state 1 become active here. The rest join mPortals later,
      // through AddSimpleObject.
      if (const SBackObject* r = GetRecord(o.mInd); r && r->mState == 1) AddPortal(o.mInd);
    }
  }
  // Camera zones only supply a position for the zoom in RunClickChain, so both their record and
  // their triangle are hidden.
  for (const auto& [portal, zone] : mPortalCameras) {
    if (SBackObject* r = GetRecord(zone)) r->mVisible = r->mTriangleVisible = 0;
  }
  mRolikFade = 1.0f;
  return 1;
}

int CBaseLevel::ReInitObjects() {
  if (!CBaseBack::ReInitObjects()) return 0;
  for (auto& [name, region] : mRegions) {
    if (!region->ReInitObjects()) return 0;
  }
  return 1;
}

// ---- regions ----

bool CBaseLevel::IsRegionMode() const {
  const int mode = GetMode();
  // The two closing modes count as well, so the region is still updated and drawn until its
  // closing animation ends.
  return mode == BM_REGION || mode == BM_REGION_CLOSING || mode == BM_REGION_DONE;
}

int CBaseLevel::OpenRegion(const std::wstring& name, int frameVisible, int drawOnTop, int fromClick) {
  // One region can be open at a time, so a second request returns 0 and changes nothing. This
  // method only prepares the region; OnModeStart starts it once BM_REGION is the front mode.
  if (mOpenRegion) return 0;
  CBaseRegion* region = FindRegion(name);
  if (!region) return 0;
  mOpenRegion = region;
  region->Load(1);
  region->SetRegionObject(mClickedRegionObject);
  region->SetFrameVisible(frameVisible);
  region->SetDrawOnTop(drawOnTop);
  // The close-up gets the position of the clicked object's triangle as its open target. Without a
  // click, or when the object has no triangle, no target is set here.
  if (fromClick && !mClickedRegionObject.empty()) {
    if (const SInfoObject* o = FindSimpleObject(L"region", mClickedRegionObject)) {
      if (const SBackObject* r = GetRecord(o->mInd); r && r->mTriangle) {
        const qivmath::Vec3 p = r->mTriangle->GetPosition3D();
        region->SetOpenTarget(p.x, p.y, p.z);
      }
    }
  }
  if (gGamePanel) gGamePanel->StopHintEffects();
  // A tips balloon spoke of the scene that now dims behind the close-up; it would stay drawn over the
  // close-up, bright, until its time ran out. The close-up's own tips start with it, after this.
  if (gDialogManager) {
    gDialogManager->Stop();
    gDialogManager->ClearListEvent();
  }
  return 1;
}

void CBaseLevel::OnModeStart(int param) {
  if (mModes.empty() || mModes.front() != BM_REGION) return CBaseBack::OnModeStart(param);
  mWrongPredmet = 0;
  // The count goes up before the two early pops below, because OnModeEnd takes one off for any
  // region mode, including one that never started its region.
  ++mInputBlockCount;
  if (param != 0) return PopMode(param);
  if (!mOpenRegion) return PopMode(0);
  // The panel's type and parameter must be noted before the region starts, since the region may
  // set its own. CloseRegionAction compares against them and puts them back.
  if (gGamePanel) {
    mPanelTypeBeforeRegion = gGamePanel->GetBackType();
    mPanelParamBeforeRegion = gGamePanel->GetBackParam();
  }
  mOpenRegion->Start(1);
  // The click that opened the region must not reach it.
  if (qivcore::CInputSystem* input = GetGameCore() ? GetGameCore()->GetInput() : nullptr) input->ClearStateButton(0, qivcore::CInputSystem::kWentDown | qivcore::CInputSystem::kReleased);
  StartDim(0.7f);
}

void CBaseLevel::OnModeEnd(int param) {
  if (!IsRegionMode()) return CBaseBack::OnModeEnd(param);
  // The count is held at zero or above, so an end without a matching start cannot make it
  // negative.
  mInputBlockCount = std::max(0, mInputBlockCount - 1);
  // This covers a finished region whose mode is ended from elsewhere with a nonzero parameter.
  // UpdateRegion deletes the object itself and clears mOpenRegion before it pops, so the deletion
  // is not repeated here.
  if (param != 0 && GetMode() == BM_REGION_DONE && mOpenRegion && mEpisod) {
    mEpisod->DeleteSimpleObject(L"region", mOpenRegion->GetRegionObject());
  }
  mOpenRegion = nullptr;
}

void CBaseLevel::CloseRegionAction(CBaseRegion* region) {
  // The panel is read before and after the close action. Say the level had A and the region left
  // B: if the action keeps B, A is restored; if it sets C, C stays; if the region left A, nothing
  // is set. An action that sets B again counts as having chosen nothing.
  const std::wstring leftType = gGamePanel ? gGamePanel->GetBackType() : std::wstring();
  const std::wstring leftParam = gGamePanel ? gGamePanel->GetBackParam() : std::wstring();
  RunBackAction(L"close_region_" + region->GetName(), AC_RUN, nullptr, -1);
  // A region closed by its cross runs none of its own closing steps: the panel would go on showing the
  // region's puzzle tips over the level. Unless the close action chose a panel of its own, the level gets
  // back the panel it had.
  if (!gGamePanel || mPanelTypeBeforeRegion.empty()) return;
  const bool untouched = gGamePanel->GetBackType() == leftType && gGamePanel->GetBackParam() == leftParam;
  const bool changed = leftType != mPanelTypeBeforeRegion || leftParam != mPanelParamBeforeRegion;
  if (untouched && changed) gGamePanel->SetBackType(mPanelTypeBeforeRegion, mPanelParamBeforeRegion);
}

void CBaseLevel::UpdateRegion(float dt, qivgame::CMouseCursor* cursor) {
  if (!IsRegionMode()) return;
  CBaseRegion* region = mOpenRegion;
  if (!region) return PopMode(0);
  if (GetMode() == BM_REGION) {
    // A nonzero result refreshes the sparkles, and its value picks the way out: 1 closes with the
    // animation, 2 closes at once, 3 closes with the animation as finished. With 0 the region
    // stays open.
    const int r = region->Update(dt, cursor);
    if (r != 0) RefreshRegionObjects();
    if (r == 1) {
      // If BeginClose refuses, the mode stays BM_REGION and the region goes on as before.
      // Otherwise the front mode is overwritten rather than popped, so the input block and
      // mOpenRegion last through the animation.
      if (region->BeginClose(0)) {
        region->FadeOutAmbient2();
        region->FadeOutAmbient1();
        EndDim(0);
        mModes.front() = BM_REGION_CLOSING;
      }
    } else if (r == 2) {
      // There is no closing animation here to fade the dim, so it is switched off at once. The
      // close action must also run here, since the code at the end of this method is reached only
      // in the two closing modes.
      mDimState = 0;
      if (mDimScreen) mDimScreen->SetAlpha(0);
      CloseRegionAction(region);
      region->FadeOutAmbient2();
      region->FadeOutAmbient1();
      if (gGamePanel && gGamePanel->HasCursorPredmet()) gGamePanel->DropCursorPredmet(1);
      PopMode(0);
    } else if (r == 3) {
      if (region->BeginClose(1)) {
        region->FadeOutAmbient2();
        region->FadeOutAmbient1();
        EndDim(1);
        mModes.front() = BM_REGION_DONE;
      }
    }
    return;
  }
  // A nonzero result means the animation is still running, and everything below waits for the
  // frame in which it ends.
  if (region->UpdateOpenClose(dt, cursor)) return;
  // The close action runs once, here at the end of the closing animation.
  const bool done = GetMode() == BM_REGION_DONE;
  CloseRegionAction(region);
  // The object's name is taken from the region before the region is unloaded.
  if (done && mEpisod) mEpisod->DeleteSimpleObject(L"region", region->GetRegionObject());
  region->CBaseBack::UnLoad(3);
  // The pointer is cleared before the pop so that OnModeEnd finds no region and does not delete
  // its object a second time.
  mOpenRegion = nullptr;
  if (gGamePanel) gGamePanel->ClearMoveTexts();
  PopMode(0);
}

void CBaseLevel::RenderOpenRegion() {
  if (IsRegionMode() && mOpenRegion) mOpenRegion->Render();
}

void CBaseLevel::RenderOpenRegionTop() {
  // Render draws the region in two passes: RenderOpenRegion comes before the panel, and this one
  // after the level's upper layer and the item menu.
  if (IsRegionMode() && mOpenRegion) mOpenRegion->RenderRegion();
}

void CBaseLevel::ResetModes() {
  if (gUser.mExtrasPlay) return;
  // A local copy is kept because ending the modes in the base call can clear mOpenRegion, while
  // the region is still needed after it.
  CBaseRegion* region = mOpenRegion;
  bool wasOpen = false;
  if (region && !mModes.empty()) {
    region->ResetModes();
    const int mode = GetMode();
    if (IsRegionMode()) {
      CloseRegionAction(region);
      region->ResetModes();
      // The mode was read before the close action ran. A region already in BM_REGION_DONE is left
      // out of the check below.
      wasOpen = mode != BM_REGION_DONE;
    }
  }
  CBaseBack::ResetModes();
  if (wasOpen && region) {
    region->ResetModes();
    // The object goes only if the region is marked complete and its three counts add up to 0. A
    // single push task left, 0 + 1 + 0, keeps it on the level.
    if (gUser.mEpisodeState.IsRegionComplete(GetName(), region->GetName()) && mEpisod &&
        region->CountMouseTasks(0) + region->CountPushTasks() + region->CountFindTasks() == 0) {
      mEpisod->DeleteSimpleObject(L"region", region->GetRegionObject());
    }
  }
}

void CBaseLevel::Close() {
  CBaseBack::Close();
  if (mOpenRegion) mOpenRegion->BeginClose(0);
  mOpenRegion = nullptr;
}

// ---- region objects and portals ----

void CBaseLevel::AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                                 int mark) {
  // Region and portal objects are records of the level itself, so they are not passed on to the
  // regions, and the appear name is not used for them. Any other group goes to the base and then
  // to each region.
  if (group == L"region" || group == L"portal") {
    // The episode is marked dirty even when the name turns out to be unknown.
    if (mEpisod) mEpisod->SetDirty();
    const SInfoObject* o = FindSimpleObject(group, name);
    if (!o) return;
    const bool region = group == L"region";
    ShowRecord(o->mInd, region ? 1 : 0, 1, mark, true);
    if (region) AddSparkle(o->mInd, 0);
    else AddPortal(o->mInd);
    return;
  }
  CBaseBack::AddSimpleObject(group, name, appear, mark);
  for (auto& [n, region] : mRegions) region->AddSimpleObject(group, name, appear, mark);
}

void CBaseLevel::AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                                  int mark) {
  CBaseBack::AddComplexObject(group, name, appear, mark);
  for (auto& [n, region] : mRegions) region->AddComplexObject(group, name, appear, mark);
}

void CBaseLevel::DeleteSimpleObject(const std::wstring& group, const std::wstring& name) {
  if (group == L"portal") {
    // The portal leaves mPortals before the base deletes its object, while the name still leads to
    // its record. SetGroupCursor then no longer shows the portal cursor for it.
    if (const SInfoObject* o = FindSimpleObject(group, name)) RemovePortal(o->mInd);
    return CBaseBack::DeleteSimpleObject(group, name);
  }
  CBaseBack::DeleteSimpleObject(group, name);
  for (auto& [n, region] : mRegions) region->DeleteSimpleObject(group, name);
}

void CBaseLevel::DeleteComplexObject(const std::wstring& group, const std::wstring& name) {
  CBaseBack::DeleteComplexObject(group, name);
  for (auto& [n, region] : mRegions) region->DeleteComplexObject(group, name);
}

void CBaseLevel::SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                        const std::wstring& appear, int reloadTransform) {
  // The caller's appear name goes to the regions only; the level's own objects are switched
  // without it.
  CBaseBack::SetSimpleObjectVisible(group, name, visible, L"", reloadTransform);
  for (auto& [n, region] : mRegions) region->SetSimpleObjectVisible(group, name, visible, appear, reloadTransform);
}

void CBaseLevel::SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                         const std::wstring& appear, int reloadTransform) {
  CBaseBack::SetComplexObjectVisible(group, name, visible, L"", reloadTransform);
  for (auto& [n, region] : mRegions) region->SetComplexObjectVisible(group, name, visible, appear, reloadTransform);
}

void CBaseLevel::FillComplexTask(const std::wstring& group, SSadanieComplexInfo& task) {
  // One task passes through the level and then each region, so its objects may be spread over all
  // of them.
  CBaseBack::FillComplexTask(group, task);
  for (auto& [n, region] : mRegions) region->FillComplexTask(group, task);
}

void CBaseLevel::ClearSave() {
  for (auto& [n, region] : mRegions) region->ClearSave();
  CBaseBack::ClearSave();
}

void CBaseLevel::ResetSave() {
  for (auto& [n, region] : mRegions) region->ResetSave();
  CBaseBack::ResetSave();
}

int CBaseLevel::CountFindable(int any) {
  // Closed regions count too: 2 on the level and 1 in a region that is not open give 3.
  int n = CBaseBack::CountFindable(any);
  for (auto& [name, region] : mRegions) n += region->CountFindable(any);
  return n;
}

int CBaseLevel::CountPushTasks() {
  int n = CBaseBack::CountPushTasks();
  for (auto& [name, region] : mRegions) n += region->CountPushTasks();
  return n;
}

bool CBaseLevel::HasTriangleVisible(const std::wstring& name) const {
  if (IsTriangleVisible(name)) return true;
  return std::any_of(mRegions.begin(), mRegions.end(),
                     [&](const auto& entry) { return entry.second->IsTriangleVisible(name); });
}

void CBaseLevel::HideSimpleSelection(const std::wstring& group, const SInfoObject& object) {
  if (group != L"region") return CBaseBack::HideSimpleSelection(group, object);
  if (const SBackObject* r = GetRecord(object.mInd); r && r->mTriangle && r->mTriangle->HasRegion()) {
    r->mTriangle->CreateRegion();
  }
}

void CBaseLevel::AddPortal(int record) {
  const SBackObject* r = GetRecord(record);
  // A record without a triangle cannot be a portal. The search below keeps an index from being
  // listed twice when Start and AddSimpleObject both add it.
  if (!r || !r->mTriangle) return;
  if (std::find(mPortals.begin(), mPortals.end(), record) == mPortals.end()) mPortals.push_back(record);
}

void CBaseLevel::RemovePortal(int record) { mPortals.erase(std::remove(mPortals.begin(), mPortals.end(), record), mPortals.end()); }

bool CBaseLevel::RegionHasWork(const std::wstring& object, int clickable) {
  // The probe runs are read for the region name they leave in mProbeRegion, so a name from an
  // earlier probe must be cleared first. For the object "box" the action "mc_region_box" is tried,
  // and "del_region_box" only if the first names no region.
  mProbeRegion.clear();
  RunAction(L"mc_region_" + object, AC_PROBE, nullptr, -1);
  if (mProbeRegion.empty()) RunAction(L"del_region_" + object, AC_PROBE, nullptr, -1);
  if (mProbeRegion.empty()) return false;
  CBaseRegion* region = FindRegion(mProbeRegion);
  if (!region) return false;
  return region->CountMouseTasks(clickable) + region->CountFindable(1) + region->CountPushTasks() > 0;
}

void CBaseLevel::RefreshRegionObjects() {
  auto it = mSimpleGroups.find(L"region");
  if (it == mSimpleGroups.end()) return;
  // The list is copied because RegionHasWork runs actions inside the loop, and the loop must stay
  // valid if the group changes meanwhile.
  const std::vector<SInfoObject> objects = it->second;
  for (const SInfoObject& o : objects) {
    SSadanieInfo* task = nullptr;
    // Only objects whose task is in state 1 and has no text are checked. This method takes
    // sparkles away and does not bring one back.
    if (!gUser.mEpisodeState.FindSadanie(L"region", o.mName, task) || task->mState != 1 || !task->mText.empty()) {
      continue;
    }
    if (!RegionHasWork(o.mName, 1)) RemoveSparkle(o.mInd, 0);
  }
}

int CBaseLevel::RunHoverChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) {
  // Hovering forgets the last clicked object, so a region opened from a hover chain is not tied to
  // an older click.
  mClickedRegionObject.clear();
  return CBaseBack::RunHoverChain(record, kind, group, name);
}

int CBaseLevel::RunClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) {
  mClickedRegionObject.clear();
  const bool named = kind && group && name;
  // The name is stored before the chain runs, because a step of the chain may open a region and
  // OpenRegion reads it.
  if (named && std::wstring(group) == L"region") mClickedRegionObject = name;
  const int result = CBaseBack::RunClickChain(record, kind, group, name);
  // This is tested after the chain, since the chain's own steps can make the mini-game pending.
  if (named && std::wstring(group) == L"portal" && mEpisod && mEpisod->IsMiniGamePending()) {
    PlaySound(L"I_Perehod_na_bek", 1.0f, 0.0f, 1);
    auto camera = mPortalCameras.find(record);
    // A zoom already running is not restarted. The portal's camera action runs first, and the zoom
    // starts only if that returns nonzero and the zone has a triangle to aim at.
    if (mZoomState == 0 && camera != mPortalCameras.end()) {
      const SBackObject* zone = GetRecord(camera->second);
      if (mEpisod->RunAction(std::wstring(L"beg_camera_portal_") + name, AC_RUN, nullptr, -1) != 0 && zone &&
          zone->mTriangle) {
        StartZoom(zone->mTriangle->GetPosition3D(), 1.5f, 1.5f, 0.5f, 0);
      }
    }
    if (gGamePanel) gGamePanel->SetCursorMode(0, nullptr, nullptr);
  }
  return result;
}

void CBaseLevel::SetGroupCursor(const std::wstring& group, int record) {
  if (!gGamePanel) return;
  if (group == L"region") return gGamePanel->SetCursorMode(4, nullptr, nullptr);
  if (group == L"portal") {
    // A portal that is not active leaves the cursor as it is. For an active one the cast gives
    // null when its object is not a geometry object.
    if (std::find(mPortals.begin(), mPortals.end(), record) == mPortals.end()) return;
    const SBackObject* r = GetRecord(record);
    gGamePanel->SetCursorMode(6, dynamic_cast<qivgame::CBaseGeometryObject*>(r ? r->mObject : nullptr),
                              r ? r->mTriangle : nullptr);
    return;
  }
  CBaseBack::SetGroupCursor(group, record);
}

// ---- delegation to the open region ----

bool CBaseLevel::OpenPredmetMenu(const std::wstring& item) {
  if (GetMode() == BM_REGION && mOpenRegion) return mOpenRegion->OpenPredmetMenu(item);
  return CBaseBack::OpenPredmetMenu(item);
}

float CBaseLevel::GetNamedFloat(const std::wstring& name) const {
  if (GetMode() == BM_REGION && mOpenRegion) {
    const float v = mOpenRegion->GetNamedFloat(name);
    // A negative answer such as -1 means the region does not know the name, and the level is asked
    // instead. A real 0 passes the test and is returned.
    if (v > -0.5f) return v;
  }
  return CBaseBack::GetNamedFloat(name);
}

bool CBaseLevel::IsFree() const {
  // With no mode the level is free when nothing is busy. In BM_REGION the region decides, and any
  // other mode, the closing ones included, counts as not free.
  if (mModes.empty()) return mBusyCount == 0;
  if (GetMode() == BM_REGION) return mOpenRegion && mOpenRegion->IsFree();
  return false;
}

bool CBaseLevel::IsPredmetMenu() const {
  if (GetMode() == BM_PREDMET_MENU) return true;
  if (GetMode() == BM_REGION) return mOpenRegion && mOpenRegion->IsPredmetMenu();
  return false;
}

bool CBaseLevel::CanLeave() const {
  if (IsRegionMode()) return mOpenRegion ? mOpenRegion->CanLeave() : true;
  return CBaseBack::CanLeave();
}

bool CBaseLevel::IsBusy(const std::wstring& name, qivmath::Vec3* place) const {
  // The search stops at the first region that says yes, so later regions cannot overwrite the
  // place it reported. The level's own objects are not asked.
  return std::any_of(mRegions.begin(), mRegions.end(),
                     [&](const auto& entry) { return entry.second->IsBusy(name, place); });
}

void CBaseLevel::OnPredmetCleared(const std::wstring& item) {
  for (auto& [name, region] : mRegions) region->OnPredmetCleared(item);
}

// The qualified base call is needed because the methods below override the very names they pass
// in; without it each would call itself. The macro expands to two statements, so it must stand
// inside braces.
#define QIV_LEVEL_AND_REGION(call)                          \
  CBaseBack::call();                                        \
  if (IsRegionMode() && mOpenRegion) mOpenRegion->call()

void CBaseLevel::PauseSounds() { QIV_LEVEL_AND_REGION(PauseSounds); }
void CBaseLevel::UnPauseSounds() { QIV_LEVEL_AND_REGION(UnPauseSounds); }
void CBaseLevel::StopSounds() { QIV_LEVEL_AND_REGION(StopSounds); }
void CBaseLevel::StopAmbient1() { QIV_LEVEL_AND_REGION(StopAmbient1); }
void CBaseLevel::StopAmbient2() { QIV_LEVEL_AND_REGION(StopAmbient2); }
void CBaseLevel::FadeOutAmbient1() { QIV_LEVEL_AND_REGION(FadeOutAmbient1); }
void CBaseLevel::FadeOutAmbient2() { QIV_LEVEL_AND_REGION(FadeOutAmbient2); }
void CBaseLevel::PauseVideo() { QIV_LEVEL_AND_REGION(PauseVideo); }
void CBaseLevel::UnPauseVideo() { QIV_LEVEL_AND_REGION(UnPauseVideo); }

// ---- frame ----

bool CBaseLevel::IsRolikKept() const {
  // While the episode is leaving for a cut-scene, the kept one is neither updated nor drawn by the
  // level.
  return gHideOnLevelRolik && !(mEpisod && mEpisod->GetMode() == EM_LEAVE_FOR_ROLIK);
}

void CBaseLevel::OnUpdate(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (IsRolikKept()) {
    // The cut-scene kept over the scene fades out over its time to hide, then twice as slowly to -1 (a time
    // of 0 or less ends the first fade at once); below -1 it goes.
    const float hide = gHideOnLevelRolik->GetTimeToHide();
    // With a time to hide of 2, a step of 0.1 takes 0.05 off, so the fade goes from 1 to 0 in 2
    // seconds. The way down to -1 takes 2 more, during which RenderOverlay draws it at alpha 0.
    if (mRolikFade > 0) mRolikFade = hide > 0 ? mRolikFade - dt / hide : 0.0f;
    else mRolikFade -= 0.5f * dt;
    (void)gHideOnLevelRolik->Update(dt, nullptr);
    if (mRolikFade < -1) {
      (void)gHideOnLevelRolik->UnLoad(3);
      gHideOnLevelRolik = nullptr;
    }
  }
  if (mEffectParticles) mEffectParticles->Update(dt, nullptr);
  if (mFindParticles) mFindParticles->Update(dt, nullptr);
}

void CBaseLevel::OnUpdateFadeIn(float dt) { UpdateObjects(dt); }

void CBaseLevel::UpdateFadeOut(float dt, int panelFlag) {
  UpdateObjects(dt);
  OnUpdate(dt, nullptr);
  UpdateZoom(dt, 1);
  if (gGamePanel) gGamePanel->UpdateAnimation(dt, panelFlag);
}

void CBaseLevel::UpdateBackground(float dt) {
  if (IsRegionMode() && mOpenRegion) mOpenRegion->UpdateBackground(dt);
  UpdateSounds(dt);
  UpdateAmbient1(dt);
}

void CBaseLevel::RenderBackground() {
  // The flag makes Render leave out the panel and the overlay. It must be cleared afterwards, or
  // normal frames would lose them too.
  mRenderBehind = 1;
  Render();
  mRenderBehind = 0;
}

void CBaseLevel::RenderFadeIn() {
  RenderLayer(0);
  if (gGamePanel) {
    gGamePanel->Render();
    gGamePanel->RenderHintsAndPredmets();
  }
}

void CBaseLevel::PickObjects(float dt, qivgame::CMouseCursor* cursor) {
  Pick(dt, cursor, gGamePanel && gGamePanel->IsDialogPlaying() ? 1 : 0);
}

qivgame::HRESULT CBaseLevel::Update(float dt, qivgame::CMouseCursor* cursor) {
  // An active mini-game takes the whole frame: picking, sounds, panel and dialogs of the level
  // stand still. The same holds below for a mini-game inside the open region.
  if (GetMode() == BM_MINIGAME && mMiniGame && mMiniGame->IsActive()) {
    UpdateMiniGame(dt, cursor);
    return 0;
  }
  if (GetMode() == BM_REGION && mOpenRegion && mOpenRegion->IsMiniGameRunning()) {
    UpdateRegion(dt, cursor);
    return 0;
  }
  // The cursor is reset before picking, so a shape set by last frame's hover does not linger once
  // the mouse has moved off.
  ResetPanel();
  UpdateDelayedSteps(dt);
  UpdateSparkles(dt);
  PickObjects(dt, cursor);
  OnUpdate(dt, cursor);
  UpdateZoom(dt, 0);
  UpdateAlphaFades(dt, 1.0f);
  UpdateWait(dt);
  UpdatePaths(dt);
  UpdateDim(dt);
  UpdateMiniGame(dt, cursor);
  UpdateRegion(dt, cursor);
  UpdateFade(dt);
  UpdateGlows(dt);
  UpdateSounds(dt);
  UpdateAmbient1(dt);
  UpdateSoundManager();
  UpdateHint(dt, cursor);
  UpdatePredmetMenu(dt, cursor);
  // The panel stands still as long as a kept cut-scene exists, while dialogs go on.
  if (gGamePanel && !gHideOnLevelRolik) gGamePanel->Update(dt, cursor);
  if (gDialogManager) gDialogManager->Update(dt, cursor);
  return 0;
}

void CBaseLevel::RenderOverlay() {
  if (IsRolikKept()) {
    // The fade value runs below 0, so it is clamped for drawing. The alpha is put back to 1
    // afterwards, so the cut-scene does not keep the faded value.
    gHideOnLevelRolik->SetAlpha(std::clamp(mRolikFade, 0.0f, 1.0f));
    (void)gHideOnLevelRolik->Render();
    gHideOnLevelRolik->SetAlpha(1);
  }
  if (gGamePanel && GetMode() != BM_MINIGAME) gGamePanel->RenderCursorPredmet();
}

qivgame::HRESULT CBaseLevel::Render() {
  if (GetMode() == BM_MINIGAME && mMiniGame && mMiniGame->IsActive()) {
    RenderMiniGame();
    return 0;
  }
  if (GetMode() == BM_REGION && mOpenRegion && mOpenRegion->IsMiniGameRunning()) {
    RenderOpenRegion();
    return 0;
  }
  RenderLayer(0);
  // Each effect switches itself off: once the panel's call returns false, the flag drops and the
  // effect is not drawn again until something sets it.
  if (mHintEffectOn && gGamePanel) mHintEffectOn = gGamePanel->RenderHintEffects(mWorldMatrix);
  if (mMorfEffectOn && gGamePanel) mMorfEffectOn = gGamePanel->RenderMorfEffect();
  // At difficulty 2 the particles are not drawn, though OnUpdate still advances them.
  if (gUser.mDifficulty != 2) {
    if (mFindParticles) mFindParticles->Render();
    if (mEffectParticles) mEffectParticles->Render();
  }
  // The dim comes after the level's lower layer and particles but before the region, so it darkens
  // the scene and leaves the close-up bright.
  RenderDim();
  RenderZoom();
  RenderOpenRegion();
  if (gGamePanel && !mRenderBehind) gGamePanel->Render();
  RenderLayer(1);
  RenderPredmetMenu();
  RenderOpenRegionTop();
  if (gGamePanel && !mRenderBehind) gGamePanel->RenderHintsAndPredmets();
  if (gDialogManager) gDialogManager->Render();
  RenderHint();
  RenderFade();
  if (!mRenderBehind) RenderOverlay();
  RenderMiniGame();
  return 0;
}
