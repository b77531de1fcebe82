// The back's construction and release, its operations on records by name, the object reset and restore,
// alpha fades and appears, named floats and the dim and fade overlays.
#include "Levels/BaseBack.h"

#include "MiniGame/BaseMiniGame.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

CBaseBack::CBaseBack(qivgame::CGameCore* core) : qivgame::CBaseObject(core), mForm(std::make_unique<CBackForm>(core)) {}

// Release runs while the form still exists, because records marked mFromForm point to objects that
// the records do not own.
CBaseBack::~CBaseBack() {
  Release(0);
  mForm.reset();
}

void LogInvalidCast(const std::wstring& back, const std::wstring& object) {
  QIV_ERROR(L"Invalid dynamic cast.!!! BackName = %s ObjectName = %s", back, object);
}

// Objects marked mFromForm are only forgotten, not deleted. The pointer is cleared either way, so
// a second call does no harm.
void CBaseBack::DestroyRecordObject(SBackObject& record) {
  if (!record.mFromForm) delete record.mObject;
  record.mObject = nullptr;
}

// Frees what the records own and then empties the lists and name maps that refer to records, since
// their indices mean nothing once mObjects is empty. The mini-game pointer is just dropped here:
// Close, which stops and unloads it, has to run earlier.
qivgame::HRESULT CBaseBack::Release(int /*flags*/) {
  for (SBackObject& record : mObjects) {
    DestroyRecordObject(record);
    delete record.mTriangle;
    record.mTriangle = nullptr;
  }
  mObjects.clear();
  mModelIndex.clear();
  mTriangleIndex.clear();
  mSimpleGroups.clear();
  mComplexGroups.clear();
  ClearModes();
  mPathObjects.clear();
  mRunningPaths.clear();
  mPathRequests.clear();
  mAlphaFades.clear();
  mWaits.clear();
  mPredmetMenus.clear();
  mAppears.clear();
  mCameraMoves.clear();
  // The sparkles' emitters live in the panel's particle system, which may be gone already at exit: the
  // lists are only forgotten, the system is not asked.
  mSparkles.clear();
  mGlows.clear();
  mEpisod = nullptr;
  mParent = nullptr;
  mMiniGame = nullptr;
  mZoomOverlay = nullptr;
  mAmbientSound1.reset();
  mAmbientSound2.reset();
  mSound.reset();
  return 0;
}

SBackObject* CBaseBack::GetRecord(int index) { return ValidIndex(index) ? &mObjects[index] : nullptr; }

// Gives null both for an index outside the list and for an object of another type, so callers need
// a single test.
qivgame::CBaseGeometryObject* CBaseBack::GetGeometry(int record) const {
  if (!ValidIndex(record)) return nullptr;
  return dynamic_cast<qivgame::CBaseGeometryObject*>(mObjects[record].mObject);
}

// ---- records by name ----

int CBaseBack::GetObjectIndex(const std::wstring& name) const {
  // Both lookups return -1 for an unknown name; GetRecord and ValidIndex turn that into "no
  // record", which is why the setters below ignore unknown names silently.
  auto it = mModelIndex.find(name);
  return it == mModelIndex.end() ? -1 : it->second;
}

int CBaseBack::GetTriangleIndex(const std::wstring& name) const {
  auto it = mTriangleIndex.find(name);
  return it == mTriangleIndex.end() ? -1 : it->second;
}

// Models are searched before triangles, so a name found in both maps means the model's record.
int CBaseBack::FindRecord(const std::wstring& name) const {
  const int index = GetObjectIndex(name);
  return index >= 0 ? index : GetTriangleIndex(name);
}

qivgame::CBaseObject* CBaseBack::GetObject(const std::wstring& name) const {
  const int index = GetObjectIndex(name);
  return index >= 0 ? mObjects[index].mObject : nullptr;
}

// An unknown name and an object of another class both end in null and a logged error, so use this
// only where a static object is expected.
qivgame::CStaticObject3D* CBaseBack::GetStaticObject(const std::wstring& name) const {
  auto* model = dynamic_cast<qivgame::CStaticObject3D*>(GetObject(name));
  if (!model) {
    QIV_ERROR(L"Модель %s не является CStaticObject3D или не найдена. Для получения указателя на анимационный "
              L"объект используйте метод GetPointObject.",
              name);
  }
  return model;
}

qivgame::CTriangleObject3D* CBaseBack::GetTriangleObject(const std::wstring& name) const {
  const int index = GetTriangleIndex(name);
  return index >= 0 ? mObjects[index].mTriangle : nullptr;
}

// The ...Flag setters, like SetObjectDepthTest and SetObjectRender2DOnly, change the live object
// only. Nothing goes to the save info, so RestoreObjects cannot bring the change back;
// SetObjectVisible, SetObjectUpdate and SetRender2D do save.
void CBaseBack::SetObjectVisibleFlag(const std::wstring& name, int value) {
  if (SBackObject* r = GetRecord(GetObjectIndex(name))) r->mVisible = value;
}
void CBaseBack::SetObjectUpdateFlag(const std::wstring& name, int value) {
  if (SBackObject* r = GetRecord(GetObjectIndex(name))) r->mUpdate = value;
}
void CBaseBack::SetTriangleVisibleFlag(const std::wstring& name, int value) {
  if (SBackObject* r = GetRecord(GetTriangleIndex(name))) r->mTriangleVisible = value;
}
void CBaseBack::SetObjectFlag(const std::wstring& name, int value) {
  if (SBackObject* r = GetRecord(GetObjectIndex(name))) r->mCustomRender = value;
}
void CBaseBack::SetObjectDepthTest(const std::wstring& name, int value) {
  if (SBackObject* r = GetRecord(GetObjectIndex(name))) r->mDepthTest = value;
}
void CBaseBack::SetObjectRender2DOnly(const std::wstring& name, int value) {
  if (auto* g = GetGeometry(GetObjectIndex(name))) g->SetRender2D(value);
}

// Reloads the mesh's own transform and applies the back's world matrix again. Objects that belong
// to the form are left out, but the record's triangle is handled in either case.
void CBaseBack::ResetObjectTransform(const std::wstring& name) {
  SBackObject* r = GetRecord(FindRecord(name));
  if (!r) return;
  if (!r->mFromForm) {
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject)) {
      g->LoadTransformForMesh();
      g->SetWorldMatrix3D(mWorldMatrix);
    }
  }
  if (r->mTriangle) {
    r->mTriangle->LoadTransformForMesh();
    r->mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
}

// Changes the live record and the save info together, so that a later RestoreObjects sets the same
// value.
void CBaseBack::SetObjectUpdate(const std::wstring& name, int value) {
  const int index = GetObjectIndex(name);
  if (!ValidIndex(index)) return;
  mObjects[index].mUpdate = value;
  SetSaveUpdate(index, value);
}

void CBaseBack::SetRender2D(const std::wstring& name, int value) {
  const int index = GetObjectIndex(name);
  if (!ValidIndex(index)) return;
  mObjects[index].mRender2D = value;
  if (auto* g = GetGeometry(index)) g->SetRender2D(value);
  SetSaveRender2D(index, value);
}

void CBaseBack::SetTopRender(const std::wstring& name, int value) {
  const int index = FindRecord(name);
  if (!ValidIndex(index)) return;
  mObjects[index].mLayer = 2;  // whatever the value: only a restore reads it
  SetSaveTopRender(index, value);
}

// The saved value is the final one, even while an effect still runs. Hiding with "alpha-_0.5"
// saves 0 and clears mVisible, then StartAlphaFade sets mVisible to 1 again so the object can be
// seen fading, and the end of the fade clears it after 0.5 seconds.
void CBaseBack::SetObjectVisible(const std::wstring& name, int value, const std::wstring& effect,
                                 int reloadTransform) {
  const int index = FindRecord(name);
  if (!ValidIndex(index)) return;
  SBackObject& r = mObjects[index];
  r.mVisible = value;
  if (!r.mFromForm) {
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) {
      // Without reloadTransform the object keeps its present local transform, for example a
      // position it was moved to.
      if (reloadTransform) g->LoadTransformForMesh();
      g->SetWorldMatrix3D(mWorldMatrix);
    }
  }
  SetSaveVisible(index, value);
  if (effect.empty()) return;
  if (qivcore::EqualsNoCase(effect, L"camera")) AddAppear(L"object", L"", name);
  else StartAlphaFade(index, effect);
}

// Unlike SetObjectVisible this reloads the triangle's transform on every call, which drops a
// position set on it before.
void CBaseBack::SetTriangleVisible(const std::wstring& name, int value) {
  const int index = GetTriangleIndex(name);
  if (!ValidIndex(index)) return;
  SBackObject& r = mObjects[index];
  r.mTriangleVisible = value;
  if (r.mTriangle) {
    r.mTriangle->LoadTransformForMesh();
    r.mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
  SetSaveTriVisible(index, value);
}

// The three queries compare with 1 exactly, so any other nonzero flag value counts as off.
bool CBaseBack::IsObjectUpdate(const std::wstring& name) const {
  const int index = FindRecord(name);
  return ValidIndex(index) && mObjects[index].mUpdate == 1;
}
bool CBaseBack::IsObjectVisible(const std::wstring& name) const {
  const int index = FindRecord(name);
  return ValidIndex(index) && mObjects[index].mVisible == 1;
}
bool CBaseBack::IsTriangleVisible(const std::wstring& name) const {
  // Triangles come first here, the reverse of FindRecord; a name known only as a model is answered
  // from that model's record.
  int index = GetTriangleIndex(name);
  if (index < 0) index = GetObjectIndex(name);
  return ValidIndex(index) && mObjects[index].mTriangleVisible == 1;
}

// The ...In methods address an object in a named region and leave the work to mParent. Without a
// parent the setters do nothing and the queries return false.
void CBaseBack::SetObjectUpdateIn(const std::wstring& region, const std::wstring& name, int value) {
  if (mParent) mParent->SetObjectUpdateIn(region, name, value);
}
void CBaseBack::SetRender2DIn(const std::wstring& region, const std::wstring& name, int value) {
  if (mParent) mParent->SetRender2DIn(region, name, value);
}
void CBaseBack::SetTopRenderIn(const std::wstring& region, const std::wstring& name, int value) {
  if (mParent) mParent->SetTopRenderIn(region, name, value);
}
void CBaseBack::SetObjectVisibleIn(const std::wstring& region, const std::wstring& name, int value,
                                   const std::wstring& effect, int reloadTransform) {
  if (mParent) mParent->SetObjectVisibleIn(region, name, value, effect, reloadTransform);
}
void CBaseBack::SetTriangleVisibleIn(const std::wstring& region, const std::wstring& name, int value) {
  if (mParent) mParent->SetTriangleVisibleIn(region, name, value);
}
bool CBaseBack::IsObjectUpdateIn(const std::wstring& region, const std::wstring& name) const {
  return mParent && mParent->IsObjectUpdateIn(region, name);
}
bool CBaseBack::IsObjectVisibleIn(const std::wstring& region, const std::wstring& name) const {
  return mParent && mParent->IsObjectVisibleIn(region, name);
}
bool CBaseBack::IsTriangleVisibleIn(const std::wstring& region, const std::wstring& name) const {
  return mParent && mParent->IsTriangleVisibleIn(region, name);
}

// Collects the records named prefix + number, in rising order and skipping gaps. With first 1 and
// count 3 it tries 1, 2 and 3, so count is the last number, not an amount. When first is not below
// count, as with 5 and 5, the search runs on to 1000. A negative first becomes 1.
void CBaseBack::CollectNumberedObjects(const std::wstring& prefix, int first, int count,
                                       std::vector<int>& out) const {
  out.clear();
  if (first < 0) first = 1;
  const int last = first >= count ? 1000 : count;
  for (int n = first; n <= last; ++n) {
    const int index = FindRecord(prefix + std::to_wstring(n));
    if (index >= 0) out.push_back(index);
  }
}

// ---- reset and restore ----

void CBaseBack::ResetObjects() {
  // Puts the records back to their defaults: visible, updating, 2D rendering on, opaque, stopped,
  // with the mesh's own transform. It does not read or change the save info; RestoreObjects lays
  // the saved differences over this state.
  const qivmath::Mat4 identity;
  for (SBackObject& r : mObjects) {
    r.mVisible = 1;
    r.mTriangleVisible = 1;
    r.mState = 0;
    r.mDepthTest = 0;
    r.mCustomRender = 0;
    r.mUpdate = 1;
    r.mRender2D = 1;
    r.mMark = 0;
    if (r.mObject) {
      r.mObject->LoadTransformForMesh();
      auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject);
      // Objects of the form get no world matrix of their own here; the form itself is set to
      // identity after the loop.
      if (g && !r.mFromForm) g->SetWorldMatrix3D(identity);
      r.mObject->Stop(0);
      r.mObject->SetAlpha(1.0f);
      if (g) g->SetRender2D(1);
    }
    if (r.mTriangle) {
      r.mTriangle->LoadTransformForMesh();
      r.mTriangle->SetWorldMatrix3D(identity);
    }
  }
  if (mForm) mForm->SetWorldMatrix3D(identity);
}

void CBaseBack::RestoreObjects() {
  if (!HasSaveInfo()) return;
  // A copy: restoring touches nothing in the profile, but the list must not move under the walk.
  const std::vector<SObjSaveInfo> entries = GetSaveInfo().GetObjs();
  // Each getter's result tells whether that field was saved, so a field without a saved value
  // keeps what the record has now. v is shared by the getters and used only after one has returned
  // true.
  for (const SObjSaveInfo& e : entries) {
    int index = GetObjectIndex(e.mName);
    // Remembers which map the name came from, because a saved position goes to the triangle only
    // when the name was not found among the models.
    const bool byTriangle = index < 0;
    if (byTriangle) index = GetTriangleIndex(e.mName);
    SBackObject* r = GetRecord(index);
    // Entries whose name matches no record of this scene are skipped.
    if (!r) continue;
    int v = 0;
    if (e.GetVisible(v)) r->mVisible = v;
    if (e.GetTriVisible(v)) r->mTriangleVisible = v;
    if (e.GetState(v)) r->mState = v;
    qivmath::Vec3 p;
    if (e.GetPosition(p)) {
      if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject)) g->SetPosition3D(p);
      if (byTriangle && r->mTriangle) r->mTriangle->SetPosition3D(p);
    }
    if (e.GetUpdate(v)) r->mUpdate = v;
    if (e.GetRender2D(v)) {
      r->mRender2D = v;
      if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject)) g->SetRender2D(v);
    }
    // Only a nonzero value acts: a saved 0 leaves the layer as it is, and the mark below follows
    // the same rule.
    if (e.GetTopRender(v) && v) r->mLayer = 2;
    if (e.GetMark(v) && v) r->mMark = v;
  }
}

// The groups are applied last, so that ApplyGroups runs on records that already hold their saved
// state.
int CBaseBack::ReInitObjects() {
  ResetSimpleGroups();
  RestoreObjects();
  ApplyGroups(0);
  return 1;
}

void CBaseBack::SetAlpha(float alpha) {
  qivgame::CBaseObject::SetAlpha(alpha);
  // This overwrites the alpha of a record in the middle of its own fade too; the next
  // UpdateAlphaFades writes that fade's value, scaled by its factor, again.
  for (SBackObject& r : mObjects) {
    if (r.mObject) r.mObject->SetAlpha(alpha);
  }
  if (mForm) mForm->SetAlpha(alpha);
  // The sparkles and the found bursts fade with the scene, and so do the highlights drawn over it.
  if (mFindParticles) mFindParticles->SetAlpha(alpha);
  SetGlowAlpha(alpha);
}

// ---- appears and alpha fades ----

int CBaseBack::AddAppear(const std::wstring& kind, const std::wstring& group, const std::wstring& name) {
  // The same kind, group and name is queued once. A repeat returns 0 and does not hide the object
  // again; a new entry returns 1.
  for (const SAppear& a : mAppears) {
    if (a.mKind == kind && a.mGroup == group && a.mName == name) return 0;
  }
  mAppears.push_back({kind, group, name});
  // Hiding means alpha 0, not mVisible 0: the record stays visible by its flag and can be brought
  // in by raising its alpha.
  auto hide = [this](int index) {
    if (SBackObject* r = GetRecord(index); r && r->mObject) r->mObject->SetAlpha(0);
  };
  if (kind == L"simple") {
    if (auto it = mSimpleGroups.find(group); it != mSimpleGroups.end()) {
      for (const SInfoObject& o : it->second) {
        if (o.mName == name) {
          hide(o.mInd);
          break;
        }
      }
    }
  } else if (kind == L"complex") {
    if (auto it = mComplexGroups.find(group); it != mComplexGroups.end()) {
      for (const SInfoComplexObject& o : it->second) {
        if (o.mName != name) continue;
        for (const SInfoPiece& p : o.mPieces) {
          // Pieces that are switched off keep their alpha, so only those now visible take part in
          // the appearance.
          if (SBackObject* r = GetRecord(p.mInd); r && r->mVisible) hide(p.mInd);
        }
        break;
      }
    }
  } else if (kind == L"object") {
    // Only the model map is searched, so for a name known just as a triangle the appear is queued
    // but no alpha changes.
    hide(GetObjectIndex(name));
  }
  return 1;
}

void CBaseBack::StartAlphaFade(int record, const std::wstring& command) {
  if (!ValidIndex(record)) return;
  // A record has at most one fade: the old one is dropped before the new command is read, so even
  // an empty or unknown command cancels it.
  std::erase_if(mAlphaFades, [record](const SAlphaFade& f) { return f.mRecord == record; });
  std::vector<std::wstring> tokens;
  SplitString(command, L"_", tokens);
  std::erase_if(tokens, [](const std::wstring& t) { return t.empty(); });
  if (tokens.empty()) return;
  // The command is a fade name with an optional length in seconds: "alpha+_0.5" fades in over 0.5.
  // Without exactly two tokens the fallback applies. A number that is zero, negative or unreadable
  // becomes 1, which keeps the division by mDuration in UpdateAlphaFades valid.
  auto duration = [&tokens](float fallback) {
    if (tokens.size() != 2) return fallback;
    const float d = static_cast<float>(std::wcstod(tokens[1].c_str(), nullptr));
    return d <= 0 ? 1.0f : d;
  };
  SBackObject& r = mObjects[record];
  SAlphaFade fade;
  fade.mRecord = record;
  const std::wstring& first = tokens[0];
  // A fade-in does not touch mVisible, so the caller must have made the record visible, as
  // SetObjectVisible does with value 1.
  if (first == L"alpha1+" || first == L"alpha2+" || first == L"alpha+") {
    fade.mDirection = 0;
    fade.mAlpha = 0;
    if (r.mObject) r.mObject->SetAlpha(0);
    fade.mDuration = duration(1.0f);
  } else if (first == L"alpha1-" || first == L"alpha2-" || first == L"alpha-") {
    fade.mDirection = 1;
    fade.mAlpha = 1;
    if (r.mObject) r.mObject->SetAlpha(1);
    // A fade-out needs the record visible until it ends, even if the caller has just cleared the
    // flag; UpdateAlphaFades clears it at the end.
    r.mVisible = 1;
    fade.mDuration = duration(first == L"alpha1-" ? 0.7f : 1.0f);
  } else {
    return;
  }
  mAlphaFades.push_back(fade);
}

// Advances each fade by dt and multiplies its alpha by factor. Halfway through a fade-in of 2
// seconds (elapsed 1) with factor 0.8, the object gets 0.5 * 0.8 = 0.4. The index moves on only
// when nothing was erased, otherwise the entry that slid into the gap would be skipped.
void CBaseBack::UpdateAlphaFades(float dt, float factor) {
  for (size_t i = 0; i < mAlphaFades.size();) {
    SAlphaFade& f = mAlphaFades[i];
    if (!ValidIndex(f.mRecord)) {
      mAlphaFades.erase(mAlphaFades.begin() + static_cast<long>(i));
      continue;
    }
    SBackObject& r = mObjects[f.mRecord];
    f.mElapsed += dt;
    bool done = false;
    if (f.mDirection == 0) {
      f.mAlpha = f.mElapsed / f.mDuration;
      if (f.mElapsed >= f.mDuration) {
        f.mAlpha = 1;
        done = true;
      }
      if (r.mObject) r.mObject->SetAlpha(f.mAlpha * factor);
    } else if (f.mElapsed < f.mDuration) {
      f.mAlpha = 1 - f.mElapsed / f.mDuration;
      if (r.mObject) r.mObject->SetAlpha(f.mAlpha * factor);
    } else {
      f.mAlpha = 0;
      // The record is hidden before its alpha returns to 1, so it does not flash up, and a later
      // show without an effect finds it opaque.
      r.mVisible = 0;
      if (r.mObject) r.mObject->SetAlpha(1);
      done = true;
    }
    if (done) mAlphaFades.erase(mAlphaFades.begin() + static_cast<long>(i));
    else ++i;
  }
}

// Ends the running fades at once with opaque objects. mVisible is not changed, so a fade-out that
// is cut short leaves its object shown.
void CBaseBack::ClearAlphaFades() {
  for (const SAlphaFade& f : mAlphaFades) {
    if (SBackObject* r = GetRecord(f.mRecord); r && r->mObject) r->mObject->SetAlpha(1);
  }
  mAlphaFades.clear();
}

// ---- named floats ----

void CBaseBack::SetNamedFloat(const std::wstring& name, float value) {
  // Replaces the value of a known name instead of adding a second entry, so the first match
  // GetNamedFloat finds is the only one.
  for (SNamedFloat& f : mNamedFloats) {
    if (f.mName == name) {
      f.mValue = value;
      return;
    }
  }
  mNamedFloats.push_back({name, value});
}

void CBaseBack::RemoveNamedFloat(const std::wstring& name) {
  std::erase_if(mNamedFloats, [&name](const SNamedFloat& f) { return f.mName == name; });
}

float CBaseBack::GetNamedFloat(const std::wstring& name) const {
  for (const SNamedFloat& f : mNamedFloats) {
    if (f.mName == name) return f.mValue;
  }
  // -1 stands for an unknown name, so a stored -1 cannot be told apart from a missing value.
  return -1;
}

// ---- overlays ----

void CBaseBack::StartDim(float alpha) {
  // mDimState is 0 when off, 1 while darkening, 2 when fully dimmed and -1 while clearing. A start
  // during clearing turns round from the fraction reached, without a jump; in states 1 and 2 the
  // call is ignored, including its new alpha.
  if (mDimState == 0) {
    mDimState = 1;
    if (mDimScreen) mDimScreen->SetAlpha(0);
    mDimFraction = 0;
    mDimAlpha = alpha;
  } else if (mDimState == -1) {
    mDimState = 1;
    mDimAlpha = alpha;
  }
}

void CBaseBack::EndDim(float hold) {
  if (mDimState == 2) {
    mDimState = -1;
    if (mDimScreen) mDimScreen->SetAlpha(mDimAlpha);
    // The fraction falls by 4 a second, so the part above 1 is waiting time. A hold of 0.5 gives
    // 3: half a second to come down to 1, then a quarter of a second to clear.
    mDimFraction = 1 + 4 * hold;
  } else if (mDimState == 1) {
    // A dim still on its way up turns round at once from its present fraction, and hold is not
    // used.
    mDimState = -1;
  }
}

void CBaseBack::UpdateDim(float dt) {
  if (mDimState == 1) {
    mDimFraction += 4 * dt;
    if (mDimFraction >= 1) {
      // The clamp also covers a StartDim during the hold, when the fraction is still above 1: the
      // next update goes straight to the full state.
      mDimFraction = 1;
      mDimState = 2;
    }
    if (mDimScreen) mDimScreen->SetAlpha(mDimAlpha * mDimFraction);
  } else if (mDimState == -1) {
    mDimFraction -= 4 * dt;
    if (mDimFraction <= 0) {
      mDimFraction = 0;
      mDimState = 0;
    }
    // Above 1 the hold is still running and the screen keeps its full dim alpha; scaling by the
    // fraction there would exceed it.
    if (mDimScreen) mDimScreen->SetAlpha(mDimFraction > 1 ? mDimAlpha : mDimFraction * mDimAlpha);
  }
}

void CBaseBack::RenderDim() {
  if (mDimState != 0 && mDimScreen) mDimScreen->Render();
}

// Uses the same four states as the dim, but goes to full alpha and has no hold. A start while the
// fade is clearing continues from the fraction reached.
void CBaseBack::StartFade() {
  if (mFadeState == 0) {
    mFadeState = 1;
    mFadeFraction = 0;
    if (mFadeScreen) mFadeScreen->SetAlpha(0);
  } else if (mFadeState == -1) {
    mFadeState = 1;
  }
}

void CBaseBack::EndFade() {
  if (mFadeState == 2) {
    mFadeState = -1;
    mFadeFraction = 1;
    if (mFadeScreen) mFadeScreen->SetAlpha(1);
  } else if (mFadeState == 1) {
    mFadeState = -1;
  }
}

// A full rise or fall takes a quarter of a second, as the fraction changes by 4 a second.
void CBaseBack::UpdateFade(float dt) {
  if (mFadeState == 1) {
    mFadeFraction += 4 * dt;
    if (mFadeScreen) mFadeScreen->SetAlpha(mFadeFraction >= 1 ? 1 : mFadeFraction);
    if (mFadeFraction >= 1) {
      mFadeFraction = 1;
      mFadeState = 2;
      // A mode is popped at the end of the rise and again at the end of the fall. Code that starts
      // or ends a fade has to keep the mode stack in step with this; a fade turned round midway
      // pops only at the end it finally reaches.
      PopMode(0);
    }
  } else if (mFadeState == -1) {
    mFadeFraction -= 4 * dt;
    if (mFadeScreen) mFadeScreen->SetAlpha(mFadeFraction <= 0 ? 0 : mFadeFraction);
    if (mFadeFraction <= 0) {
      mFadeFraction = 0;
      mFadeState = 0;
      PopMode(0);
    }
  }
}

void CBaseBack::RenderFade() {
  if (mFadeState != 0 && mFadeScreen) mFadeScreen->Render();
}

// Silences the three sound managers and shuts the mini-game down while its pointer is still held.
// Clearing the pointer makes a second Close skip that part; the managers themselves remain until
// Release.
void CBaseBack::Close() {
  StopSounds();
  StopAmbient2();
  StopAmbient1();
  if (mMiniGame) {
    mMiniGame->Stop();
    mMiniGame->UnLoad(3);
    mMiniGame = nullptr;
  }
}

// ---- sound managers ----

void CBaseBack::UpdateAmbient1(float dt) {
  // Release resets the sound managers, so each of these wrappers tests its pointer and does
  // nothing without one.
  if (mAmbientSound1) mAmbientSound1->Update(dt);
}
void CBaseBack::UpdateSoundManager() {
  if (mSound) mSound->Update();
}
void CBaseBack::PlaySound(const std::wstring& name, float volume, float fadeIn, int restart) {
  if (mSound) mSound->Play(name, volume, fadeIn, restart);
}
void CBaseBack::PlayAmbient1(const std::wstring& name, float volume, float fadeIn, int mode, float time,
                             float time2) {
  if (mAmbientSound1) mAmbientSound1->Play(name, volume, fadeIn, mode, time, time2);
}
void CBaseBack::PlayAmbient2(const std::wstring& name, float volume, float fadeIn, int mode, float time,
                             float time2) {
  if (mAmbientSound2) mAmbientSound2->Play(name, volume, fadeIn, mode, time, time2);
}
// Resuming calls Restart on the manager, whereas UnPauseAmbient2 calls UnPause; the two are not
// interchangeable.
void CBaseBack::ResumeAmbient1() {
  if (mAmbientSound1) mAmbientSound1->Restart();
}
void CBaseBack::ResumeAmbient2() {
  if (mAmbientSound2) mAmbientSound2->Restart();
}
// Only stops the named sound with the given fade. It starts no other one, so a replacement needs
// its own PlayAmbient1 call.
void CBaseBack::ChangeAmbient1(const std::wstring& name, float fade) {
  if (mAmbientSound1) mAmbientSound1->Stop(name, fade);
}
void CBaseBack::ChangeAmbient2(const std::wstring& name, float fade) {
  if (mAmbientSound2) mAmbientSound2->Stop(name, fade);
}
void CBaseBack::PauseSounds() {
  if (mSound) mSound->Pause();
}
void CBaseBack::UnPauseSounds() {
  if (mSound) mSound->UnPause();
}
void CBaseBack::StopSounds() {
  if (mSound) mSound->StopAll(0);
}
void CBaseBack::PauseAmbient2() {
  if (mAmbientSound2) mAmbientSound2->Pause();
}
void CBaseBack::UnPauseAmbient2() {
  if (mAmbientSound2) mAmbientSound2->UnPause();
}
void CBaseBack::StopAmbient1() {
  if (mAmbientSound1) mAmbientSound1->StopAll(0);
}
void CBaseBack::StopAmbient2() {
  if (mAmbientSound2) mAmbientSound2->StopAll(0);
}
// Differs from StopAmbient1 only in the argument: StopAll gets 1 here and 0 there. Close uses the
// variant with 0.
void CBaseBack::FadeOutAmbient1() {
  if (mAmbientSound1) mAmbientSound1->StopAll(1);
}
void CBaseBack::FadeOutAmbient2() {
  if (mAmbientSound2) mAmbientSound2->StopAll(1);
}
