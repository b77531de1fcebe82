// The particle effect: its emitter list, clock, gate, alpha, stop modes, pre-warm and cloning.
#include "flickerix/ParticleEffect.h"

#include <algorithm>

#include "flickerix/ParticleDevice.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"

namespace Flickerix {

namespace {
// Runs a list of emitters as one effect. Update scales the frame time, hands the shared clock,
// emission gate, alpha and position to the emitters and steps them; Render then draws them in list
// order. The list holds raw pointers, which Remove and the effect's destructor delete, and null
// entries are skipped throughout. Once all emitters have ended and no particle is left, Update and
// Render return 1 and do nothing until Start or Clear resets the end flag. Load must follow the
// filling of the list, since its pre-warm steps the emitters already there.
qivmath::Mat4 ZeroMatrix() {
  qivmath::Mat4 m;
  for (auto& row : m.m)
    for (float& v : row) v = 0;
  return m;
}
}  // namespace

// --- emitter list -------------------------------------------------------------------------------------

CEmitterCollection::CEmitterCollection(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}
// Deletes no emitters; the effect's destructor does that for the pointers in the list.
CEmitterCollection::~CEmitterCollection() = default;

int CEmitterCollection::IndexOf(const std::wstring& name) {
  for (std::size_t i = 0; i < mEmitters.size(); ++i)
    if (mEmitters[i] && mEmitters[i]->mName == name) return static_cast<int>(i);
  return -1;
}

CBasicEmitter* CEmitterCollection::ObjectOf(const std::wstring& name) {
  for (CBasicEmitter* e : mEmitters)
    if (e && e->mName == name) return e;
  return nullptr;
}

void CEmitterCollection::Remove(CBasicEmitter* emitter) {
  if (!emitter) return;
  // Takes out every entry equal to the pointer, so an emitter listed twice leaves no dangling
  // entry and is deleted once.
  const auto end = std::remove(mEmitters.begin(), mEmitters.end(), emitter);
  if (end == mEmitters.end()) {
    // Not ours to delete: whoever holds it still owns it.
    QIV_WARN(L"Flickerix: emitter %s is not in the effect's list; it is not removed", emitter->mName);
    return;
  }
  mEmitters.erase(end, mEmitters.end());
  delete emitter;
}

void CEmitterCollection::MoveUp(CBasicEmitter* emitter) {
  auto it = std::find(mEmitters.begin(), mEmitters.end(), emitter);
  // The null test matters even after the search, which would find an empty slot for a null
  // emitter.
  if (!emitter || it == mEmitters.end() || it == mEmitters.begin()) return;
  std::iter_swap(it, it - 1);
}

void CEmitterCollection::MoveDown(CBasicEmitter* emitter) {
  auto it = std::find(mEmitters.begin(), mEmitters.end(), emitter);
  // The end test has to come before it + 1, which may not be formed from the end iterator.
  if (!emitter || it == mEmitters.end() || it + 1 == mEmitters.end()) return;
  std::iter_swap(it, it + 1);
}

void CEmitterCollection::MoveTop(CBasicEmitter* emitter) {
  auto it = std::find(mEmitters.begin(), mEmitters.end(), emitter);
  if (!emitter || it == mEmitters.end()) return;
  // Moves one entry to the front and keeps the order of the rest: with A B C D and C chosen, the
  // list becomes C A B D.
  std::rotate(mEmitters.begin(), it, it + 1);
}

void CEmitterCollection::MoveBottom(CBasicEmitter* emitter) {
  auto it = std::find(mEmitters.begin(), mEmitters.end(), emitter);
  if (!emitter || it == mEmitters.end()) return;
  // The mirror of MoveTop: with A B C D and B chosen, the list becomes A C D B.
  std::rotate(it, it + 1, mEmitters.end());
}

int CEmitterCollection::Count() { return static_cast<int>(mEmitters.size()); }
void CEmitterCollection::AddEmitter(CBasicEmitter* emitter) { mEmitters.push_back(emitter); }
// The index is not checked and must lie in 0..Count()-1. The result is a reference, so a caller
// can replace the pointer in the slot; the emitter it held is not deleted by that.
CBasicEmitter*& CEmitterCollection::operator[](int index) { return mEmitters[static_cast<std::size_t>(index)]; }

// --- effect -------------------------------------------------------------------------------------------

CParticleEffect::CParticleEffect() : CParticleEffect(nullptr) {}

CParticleEffect::CParticleEffect(qivgame::CGameCore* core) : CEmitterCollection(core) {
  mStartMatrix = ZeroMatrix();
  mRenderMatrix = ZeroMatrix();
  Initialize();
  // Has to follow Initialize, which sets the core to null.
  mGameCore = core;
  mCamera = nullptr;
  mLocationMatrix = qivmath::Mat4::Identity();
}

CParticleEffect::~CParticleEffect() {
  for (CBasicEmitter* e : mEmitters) delete e;
  mEmitters.clear();
}

void CParticleEffect::Initialize() {
  mIsEmit = true;
  mAlpha = 1;
  mGameCore = nullptr;
  mTime = 0;
  mIsWorkEnd = false;
  mKoefSpeedTime = 1;
  mIsInfinity = 0;
  mLocationMatrix = qivmath::Mat4::Identity();
  mSinhronizeUpdateRender = false;
}

qivgame::HRESULT CParticleEffect::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mIsWorkEnd) return 1;
  // The speed factor scales both the effect's clock and the emitters' step: dt 0.1 with factor 2
  // advances both by 0.2.
  const float step = dt * mKoefSpeedTime;
  mTime += step;
  float depth = 0;
  const qivmath::Vec3 position = GetPosition3D();
  for (CBasicEmitter* e : mEmitters) {
    if (!e) continue;
    // The shared values are written before the emitter's own Update, so that it works with this
    // frame's gate, alpha, position and time.
    e->mIsEffectEmit = mIsEmit;
    e->mEffectAlpha = mAlpha;
    e->SetPosition3D(position);
    e->mEmitterTime = mTime;
    e->Update(step, depth, cursor);
  }
  // An empty list would otherwise count as finished at once, as no emitter is there to object.
  if (!mEmitters.empty()) {
    bool done = true;
    // An emitter that has ended still holds the effect open while its last particles live.
    for (CBasicEmitter* e : mEmitters)
      if (e && (!e->GetIsWorkEnd() || e->LiveCount() > 0)) done = false;
    if (done) mIsWorkEnd = true;
  }
  // Keeps the matrix of this update, so that moving the effect before Render does not shift what
  // was just computed.
  if (mSinhronizeUpdateRender) mRenderMatrix = GetTempMatrix3D();
  return 0;
}

qivgame::HRESULT CParticleEffect::Render() {
  if (mIsWorkEnd) return 1;
  if (mEmitters.empty()) return 0;
  IParticleDevice& device = GetParticleDevice(mGameCore);
  for (CBasicEmitter* e : mEmitters) {
    if (!e) continue;
    // Set again for each emitter, so that a world matrix left by one does not carry over to the
    // next.
    device.SetTransform(kTransformWorld, mSinhronizeUpdateRender ? mRenderMatrix : GetTempMatrix3D());
    e->Render();
  }
  return 0;
}

void CParticleEffect::Start(int clearParticles) {
  mIsEmit = true;
  mTime = 0;
  mIsWorkEnd = false;
  for (CBasicEmitter* e : mEmitters)
    if (e) e->Start(clearParticles);
}

// Modes 0 and 2 are ignored by an infinite effect, while 1 and other values stop it too. Modes 0
// and 1 pass 1 to the emitters as the clear flag, the others 0. The end flag is left to the next
// Update.
void CParticleEffect::Stop(int mode) {
  if (mIsInfinity && (mode == 0 || mode == 2)) return;
  const int clear = (mode == 0 || mode == 1) ? 1 : 0;
  for (CBasicEmitter* e : mEmitters)
    if (e) e->Stop(clear);
}

// Unlike Start, leaves the emission gate as it is.
void CParticleEffect::Clear() {
  mIsWorkEnd = false;
  mTime = 0;
  for (CBasicEmitter* e : mEmitters)
    if (e) e->Clear();
}

bool CParticleEffect::IsEffectWorkEnd() { return mIsWorkEnd; }

qivgame::HRESULT CParticleEffect::Load(qivgame::DWORD flags) {
  float longest = 0;
  bool any = false;
  for (CBasicEmitter* e : mEmitters) {
    if (!e) continue;
    e->Load(flags);
    longest = any ? std::max(longest, e->GetMaxLifeParticle()) : e->GetMaxLifeParticle();
    any = true;
  }
  mPreWarmSteps = 0;
  // Written as a negation so that a NaN lifetime also skips the pre-warm.
  if (mIsInfinity == 0 || !(longest > 0)) return 1;
  // The cap bounds the loading work to about 100 steps. A life of 0.25 takes three: remaining goes
  // 0.25, 0.15, 0.05 and then below zero.
  float remaining = std::min(longest, 10.0f);
  // Start on screen as if the effect had already run for its longest particle life.
  while (remaining > 0) {
    Update(0.1f, nullptr);
    ++mPreWarmSteps;
    remaining -= 0.1f;
  }
  return 1;
}

qivgame::HRESULT CParticleEffect::UnLoad(qivgame::DWORD flags) {
  for (CBasicEmitter* e : mEmitters)
    if (e) e->UnLoad(flags);
  return 1;
}

qivgame::HRESULT CParticleEffect::LoadTransformForMesh() {
  const qivgame::HRESULT result = qivgame::CBaseGeometryObject::LoadTransformForMesh();
  // Puts the effect's own location matrix back in force after the base has loaded its transform.
  SetLocationMatrix3D(mLocationMatrix);
  return result;
}

void CParticleEffect::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (CBasicEmitter* e : mEmitters)
    if (e && e->ParticleModel()) e->ParticleModel()->SetWorldMatrix3D(mTemp);
}

void CParticleEffect::SetAlpha(float alpha) { mAlpha = alpha; }
float CParticleEffect::GetAlpha() const { return mAlpha; }

void CParticleEffect::SetPosition3D(const qivmath::Vec3& p) {
  // Read before the base setter overwrites the position. The sign is old minus new: going from x =
  // 2 to x = 5 hands the particles -3.
  qivmath::Vec3 delta = GetPosition3D() - p;
  qivgame::CBaseGeometryObject::SetPosition3D(p);
  for (CBasicEmitter* e : mEmitters)
    if (e) e->AddPosition3DParticle(delta);
}

void CParticleEffect::SetPositionX3D(float x) {
  float delta = GetPosition3D().x - x;
  // Calls the base setter by name; the effect's own SetPosition3D would shift the particles a
  // second time.
  qivgame::CBaseGeometryObject::SetPosition3D({x, mPosition.y, mPosition.z});
  for (CBasicEmitter* e : mEmitters)
    if (e) e->AddPositionX3DParticle(delta);
}

void CParticleEffect::SetPositionY3D(float y) {
  float delta = GetPosition3D().y - y;
  qivgame::CBaseGeometryObject::SetPosition3D({mPosition.x, y, mPosition.z});
  for (CBasicEmitter* e : mEmitters)
    if (e) e->AddPositionY3DParticle(delta);
}

void CParticleEffect::SetPositionZ3D(float z) {
  float delta = GetPosition3D().z - z;
  qivgame::CBaseGeometryObject::SetPosition3D({mPosition.x, mPosition.y, z});
  for (CBasicEmitter* e : mEmitters)
    if (e) e->AddPositionZ3DParticle(delta);
}

// The effect takes ownership. The camera is passed on here so that emitters added after SetCamera
// have it too.
void CParticleEffect::AddEmitter(CBasicEmitter* emitter) {
  if (!emitter) return;
  emitter->SetCamera(mCamera);
  CEmitterCollection::AddEmitter(emitter);
}

void CParticleEffect::SetStartMatrix(qivmath::Mat4 matrix) { mStartMatrix = matrix; }
qivmath::Mat4 CParticleEffect::GetStartMatrix() { return mStartMatrix; }

void CParticleEffect::SetCamera(qivgame::CCamera* camera) {
  mCamera = camera;
  for (CBasicEmitter* e : mEmitters)
    if (e) e->SetCamera(camera);
}
qivgame::CCamera* CParticleEffect::GetCamera() { return mCamera; }
// The emitters keep their core.
void CParticleEffect::SetGameCore(qivgame::CGameCore* core) { mGameCore = core; }

void CParticleEffect::SetSinhronizeUpdateRender(bool on) {
  mSinhronizeUpdateRender = on;
  // Gives Render a usable matrix before the next Update; until then it could still be the zero
  // matrix of the constructor.
  if (on) mRenderMatrix = mTemp;
}

// The caller owns the copy. Null entries are dropped, so indices can differ from the source list,
// and fields not assigned here keep the constructor's values.
CParticleEffect* CParticleEffect::Clone() {
  auto* copy = new CParticleEffect(mGameCore);
  copy->mIsEmit = mIsEmit;
  copy->mFolder = mFolder;
  copy->mEffectName = mEffectName;
  copy->mAuthor = mAuthor;
  copy->mDescription = mDescription;
  copy->mTime = mTime;
  for (CBasicEmitter* e : mEmitters)
    if (e) copy->AddEmitter(e->Clone());
  copy->SetAlpha(mAlpha);
  copy->SetStartMatrix(mStartMatrix);
  // Needed after the emitters are added: AddEmitter gave them the copy's camera, which was still
  // null.
  copy->SetCamera(mCamera);
  copy->mSinhronizeUpdateRender = false;
  return copy;
}

}  // namespace Flickerix
