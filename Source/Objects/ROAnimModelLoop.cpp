/*
 * Shows a row of separately loaded models one at a time, as if they were one animated object.
 * Loading fills the row and turns the timing attributes into cycles; each update moves a phase,
 * the phase is turned into a frame index, and only that frame is drawn. The phase counts cycles,
 * not frames: 0 to 1 forward, 0 down to -1 backward, and beyond those ends the loop is in its
 * pause. All loaded frames receive the same world matrix, so switching frames needs no placement
 * work. A frame that failed to load stays a null slot, which every walk over the row has to skip.
 */
#include "Objects/ROAnimModelLoop.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Objects/KindContract.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Mesh.h"
#include "qivxml/Xml.h"

CROAnimModelLoop::CROAnimModelLoop(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(nullptr, nullptr) {
  SetGameCore(core);
}

CROAnimModelLoop::~CROAnimModelLoop() { CROAnimModelLoop::Release(0); }

// The list is emptied first and gaps are skipped, so it can be shorter than mCountKadr.
void CROAnimModelLoop::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  for (int i = 0; i < mCountKadr; ++i) {
    if (mFrames[i]) names->push_back(kindmodel::MeshName(mFrames[i].get()));
  }
}

qivgame::HRESULT CROAnimModelLoop::Load(qivgame::DWORD flags) {
  for (auto& frame : mFrames) {
    if (frame) frame->Load(flags);
  }
  return 1;
}

qivgame::HRESULT CROAnimModelLoop::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  Release(0);
  std::wstring nameModel;
  const bool named = qivxml::GetAttribute(element, L"NameModel", nameModel) && !nameModel.empty();
  const std::wstring file = kindmodel::ModelFile(element, L"FileModel", modelFile);
  // The clamp keeps every later index inside the fixed array of kMaxFrames slots.
  mCountKadr = std::clamp(qivxml::AttributeInt(element, L"CountKadr", 0), 0, kMaxFrames);
  float framesPerSecond = 0;
  // The speed is in cycles per second: 24 frames per second over 12 frames gives 2. The count
  // check prevents a division by zero.
  if (qivxml::GetAttribute(element, L"CountKadrSek", framesPerSecond) && mCountKadr > 0)
    mSpeed = framesPerSecond / static_cast<float>(mCountKadr);
  qivxml::GetAttribute(element, L"Napr", mNapr);
  qivxml::GetAttribute(element, L"Play", mPlay);
  qivxml::GetAttribute(element, L"Infinity", mInfinity);
  // This must follow the reading of "Play", because "Infinity" 0 overrides it.
  if (mInfinity == 0) mPlay = 2;
  qivxml::GetAttribute(element, L"Overlay", mOverlay);
  const float napr = static_cast<float>(mNapr);
  float seconds = 0;
  // Pauses are kept in phase units with the sign of the direction: half a second at 2 cycles per
  // second is 1 going forward and -1 going backward. Speed and direction must therefore be read
  // before this.
  if (qivxml::GetAttribute(element, L"TimeStop", seconds)) mTimeStop = mSpeed * seconds * napr;
  if (qivxml::GetAttribute(element, L"TimeStop1", seconds)) mTimeStop1 = mSpeed * seconds * napr;
  if (qivxml::GetAttribute(element, L"TimeStop2", seconds)) mTimeStop2 = mSpeed * seconds * napr;
  qivxml::GetAttribute(element, L"Alpha", mLoopAlpha);
  qivxml::GetAttribute(element, L"StopRender", mStopRender);
  NewPause();
  // Without a base name no frame can be looked up, so the row is left empty.
  if (!named) mCountKadr = 0;
  for (int i = 0; i < mCountKadr; ++i) {
    std::wstring name = nameModel;
    if (mCountKadr > 1) {
      wchar_t number[16];
      // Numbers start at 1 and have at least two digits, so index 0 gives 01 and index 11 gives
      // 12.
      std::swprintf(number, 16, L"%.2d", i + 1);
      name += number;
    }
    mFrames[i] = kindmodel::LoadModel(GetGameCore(), file, name, flags | 8, flags2);
    if (!mFrames[i]) continue;
    mFrames[i]->SetRender2D(0);
    if (qivcore::CMesh* mesh = mFrames[i]->GetMesh()) mesh->SetAllSmooth(0);
  }
  mPhase = 0;
  // Stop with mode 0 returns to these values after Play or Pause has changed the current ones.
  mLoadedPlay = mPlay;
  mLoadedNapr = mNapr;
  UpdateTempMatrix();
  return 0;
}

void CROAnimModelLoop::NewPause() {
  // The random pause applies only when the second bound is above 0.1 cycles; otherwise the fixed
  // mTimeStop stays.
  if (mTimeStop2 > 0.1f) mTimeStop = kindrand::Between(mTimeStop1, mTimeStop2);
}

int CROAnimModelLoop::GetCurrentFrame() const {
  if (mCountKadr <= 0) return -1;
  // A phase outside -1 to 1 means the pause. With mStopRender set it goes on to the clamp below,
  // which holds the end frame.
  if ((mPhase < -1.0f || mPhase > 1.0f) && mStopRender == 0) return -1;
  const float a = std::clamp(mPhase, -1.0f, 1.0f);
  // Slightly less than the count, so that a phase of exactly 1 still gives the last frame: with 12
  // frames, 11.999 truncates to 11. Going backward, phase 0 gives 11, -0.25 gives 8 and -1 gives
  // 0.
  const float n = static_cast<float>(mCountKadr) - 0.001f;
  const int index = mNapr == -1 ? static_cast<int>((a + 1.0f) * n) : static_cast<int>(a * n);
  // A forward loop made to run backward by Play keeps a positive phase for a moment: the index stays in
  // the row.
  return std::clamp(index, 0, mCountKadr - 1);
}

const qivgame::CStaticObject3D* CROAnimModelLoop::GetFrame(int index) const {
  return index >= 0 && index < kMaxFrames ? mFrames[index].get() : nullptr;
}

qivgame::HRESULT CROAnimModelLoop::Render() {
  const int index = GetCurrentFrame();
  if (index < 0 || !mFrames[index]) return 0;
  qivgame::CStaticObject3D& frame = *mFrames[index];
  if (!mOverlay) return frame.Render();
  // mLoopAlpha has an effect only in overlay mode; the plain path above draws with the frame's own
  // alpha.
  const float alpha = frame.GetAlpha() * mLoopAlpha;
  frame.RenderAsOverlay(alpha);
  frame.RenderAsOverlay(alpha);
  return 0;
}

qivgame::HRESULT CROAnimModelLoop::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  // Any play state other than 1 freezes the phase, but Render keeps drawing the frame it stands
  // on.
  if (mPlay != 1 || mCountKadr <= 0) return 0;
  const float x = mPhase + mSpeed * dt * static_cast<float>(mNapr);
  mPhase = x;
  // A cycle ends after the pause, not at 1. With a pause of 0.5, a phase of 1.52 becomes 0.02, so
  // the overshoot carries into the next cycle, and whole extra cycles from a long dt are dropped.
  // The old pause must be subtracted before NewPause draws another.
  if (mNapr == 1 && x > mTimeStop + 1.0f) {
    const float t = x - mTimeStop;
    mPhase = t - std::trunc(t);
    NewPause();
  } else if (mNapr == -1 && mPhase < mTimeStop - 1.0f) {
    const float t = mTimeStop - mPhase;
    mPhase = -(t - std::trunc(t));
    NewPause();
  }
  return 0;
}

qivgame::HRESULT CROAnimModelLoop::Release(int flags) {
  for (auto& frame : mFrames) frame.reset();
  mCountKadr = 0;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROAnimModelLoop::UnLoad(qivgame::DWORD flags) {
  for (auto& frame : mFrames) {
    if (frame) frame->UnLoad(flags);
  }
  return 1;
}

// Each frame's own location is reset, then the first frame's transform is loaded and handed to
// this object. If the first slot is a gap, nothing is adopted.
qivgame::HRESULT CROAnimModelLoop::LoadTransformForMesh() {
  for (auto& frame : mFrames) {
    if (frame) frame->SetLocationMatrix3D(qivmath::Mat4());
  }
  if (mFrames[0]) {
    mFrames[0]->LoadTransformForMesh();
    kindmodel::Adopt(*this, *mFrames[0]);
  }
  return 1;
}

void CROAnimModelLoop::SetAlpha(float alpha) {
  for (auto& frame : mFrames) {
    if (frame && frame->GetMesh()) frame->GetMesh()->SetAlphaAll(alpha);
  }
}

void CROAnimModelLoop::Stop(int mode) {
  if (mode == 1) mPlay = 2;
  if (mode == 0) {
    mPlay = mLoadedPlay;
    mNapr = mLoadedNapr;
  }
  mPhase = 0;
  // Needed after an explicit Play, which sets mPlay to 1 even on a loop loaded with "Infinity" 0.
  if (mInfinity == 0) mPlay = 2;
}

void CROAnimModelLoop::Play(int reverse) {
  mPlay = 1;
  mNapr = reverse ? -1 : 1;
}

void CROAnimModelLoop::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  // The frames follow the object: its whole transform, with the placement it took from the first frame.
  for (auto& frame : mFrames) {
    if (frame) frame->SetWorldMatrix3D(GetTempMatrix3D());
  }
}
