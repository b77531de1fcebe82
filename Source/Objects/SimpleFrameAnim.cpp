/*
 * Plays a list of models as an animation. The mode and the phase are the state: the play and stop
 * calls set them, Update moves the phase and turns it into mFrame, and Render and IsHit look only
 * at mFrame. Frames come either from an element or from an animation file, and only the file
 * brings hit models. mFrames and mBaseScales run in parallel, index by index, so frames must be
 * added through AddFrame and dropped through ClearFrames. Placement, scale and alpha go to all
 * frames, not just the one on show.
 */
#include "Objects/SimpleFrameAnim.h"

#include <algorithm>
#include <cwchar>

#include <tinyxml.h>

#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace {

// GetPosition3D and GetScale return references to these when there are no frames, so they have to
// outlive the call.
const qivmath::Vec3 kZero{};
const qivmath::Vec3 kOne{1, 1, 1};

// The file's own names are compared with their exact case.
const char* ExactAttribute(const TiXmlElement* e, const char* name) { return e ? e->Attribute(name) : nullptr; }

const TiXmlElement* ExactChild(const TiXmlNode* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

}  // namespace

CSimpleFrameAnim::CSimpleFrameAnim(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CSimpleFrameAnim::~CSimpleFrameAnim() { CSimpleFrameAnim::ClearFrames(); }

// Update puts a finished play back to kStopped, so a further call then rewinds and plays again.
void CSimpleFrameAnim::Play() {
  if (mMode == kForward) return;
  mMode = kForward;
  mPhase = 0;
}

void CSimpleFrameAnim::PlayBack() {
  if (mMode == kBackward) return;
  mMode = kBackward;
  mPhase = 1;
}

void CSimpleFrameAnim::StopAt(int where) {
  if (where == 1) {
    StopAtEnd();
  } else if (where == 2) {
    StopAtStart();
  } else {
    mMode = kStopped;
  }
}

// Only the phase moves here. The picture follows at the next Update, which picks the frame even
// while stopped.
void CSimpleFrameAnim::StopAtStart() {
  mMode = kStopped;
  mPhase = 0;
}

void CSimpleFrameAnim::StopAtEnd() {
  mMode = kStopped;
  mPhase = 1;
}

// Multiplies by the base scale so that a mirrored frame stays mirrored: s = 2 gives it -2 in x and
// 2 in z. The y scale is left alone.
void CSimpleFrameAnim::SetFrameScale(float s) {
  for (size_t i = 0; i < mFrames.size(); ++i) {
    if (!mFrames[i]) continue;
    mFrames[i]->SetScaleX(s * mBaseScales[i].x);
    mFrames[i]->SetScaleZ(s * mBaseScales[i].z);
  }
}

// The hit model is taken by the number of the frame on show; a frame with no entry in the hit list
// answers 0. After a load from an element the list is empty, so nothing is hit.
int CSimpleFrameAnim::IsHit(const qivmath::Vec3& point) {
  if (mFrame < 0 || mFrame >= static_cast<int>(mHitFrames.size()) || !mHitFrames[mFrame]) return 0;
  float depth = 0;
  return mHitFrames[mFrame]->PickOrthoPointY(point, depth) != 0 ? 1 : 0;
}

void CSimpleFrameAnim::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  for (const auto& frame : mFrames) {
    if (frame && frame->GetMesh()) names->push_back(frame->GetMesh()->GetName());
  }
}

// Scale and frame are pushed together, which keeps the two lists at the same length for the scale
// setters.
void CSimpleFrameAnim::AddFrame(std::unique_ptr<qivgame::CStaticObject3D> frame, bool flip) {
  if (flip) frame->SetScaleX(-1);
  mBaseScales.push_back(flip ? qivmath::Vec3{-1, 1, 1} : kOne);
  mFrames.push_back(std::move(frame));
}

// Appends without clearing, so callers empty the lists first. Each child element counts as a frame
// whatever its tag, and one without ModelName or whose model does not load is skipped.
void CSimpleFrameAnim::LoadFrames(const TiXmlElement* frames) {
  const char* file = ExactAttribute(frames, "FileName");
  if (!file) return;
  const std::wstring fileName = qivcore::FromUtf8(file);
  for (const TiXmlElement* e = frames->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* model = ExactAttribute(e, "ModelName");
    if (!model) continue;
    auto frame = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
    if (frame->LoadModel(fileName.c_str(), qivcore::FromUtf8(model).c_str(), 9, 0) <= 0) continue;
    // The presence of FlipX is what counts, not its value; Smooth below works the same way.
    AddFrame(std::move(frame), ExactAttribute(e, "FlipX") != nullptr);
  }
  if (ExactAttribute(frames, "Smooth")) {
    for (const auto& frame : mFrames) frame->SetRender2D(0);
  }
  UpdateTempMatrix();
}

// The old frames go before the file is read, so a failed load leaves nothing to draw. mStartMode
// is kept, and a later Stop returns to it.
void CSimpleFrameAnim::LoadAnimationFile(const wchar_t* path) {
  ClearFrames();
  TiXmlDocument doc;
  if (!path || !qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load %s", path ? path : L"");
  } else {
    const TiXmlElement* root = doc.RootElement();
    // Any other root element leaves the lists empty without a log entry.
    if (root && std::string(root->Value()) == "Animation") {
      if (const TiXmlElement* frames = ExactChild(root, "Frames")) LoadFrames(frames);
      const TiXmlElement* hits = ExactChild(root, "hitFrames");
      const char* file = ExactAttribute(hits, "FileName");
      if (file) {
        const std::wstring fileName = qivcore::FromUtf8(file);
        for (const TiXmlElement* e = hits->FirstChildElement(); e; e = e->NextSiblingElement()) {
          const char* model = ExactAttribute(e, "ModelName");
          if (!model) continue;
          auto hit = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
          if (hit->LoadModel(fileName.c_str(), qivcore::FromUtf8(model).c_str(), 9, 0) <= 0) continue;
          if (ExactAttribute(e, "FlipX")) hit->SetScaleX(-1);
          mHitFrames.push_back(std::move(hit));
        }
      }
    }
  }
  mPhase = 0;
  mMode = kStopped;
  mFrame = 0;
  mUpwards = 1;
}

void CSimpleFrameAnim::ClearFrames() {
  mFrames.clear();
  mHitFrames.clear();
  mBaseScales.clear();
}

qivgame::HRESULT CSimpleFrameAnim::Load(qivgame::DWORD flags) {
  for (const auto& frame : mFrames) frame->Load(flags);
  return 1;
}

// A Frames child takes precedence over the numbered models of TemplateModelName. The frames have
// to be in place before the Smooth step and the final Load, as both run over mFrames.
qivgame::HRESULT CSimpleFrameAnim::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                        qivgame::DWORD flags2) {
  ClearFrames();
  mMode = kStopped;
  mStartMode = -1;
  mPhase = 0;
  mFrame = 0;
  mUpwards = 1;
  if (const TiXmlElement* frames = qivxml::FirstChild(element, L"Frames")) {
    LoadFrames(frames);
  } else {
    const std::wstring name = qivxml::AttributeText(element, L"TemplateModelName");
    // Each frame named is looked up in the model file: a count past any model file's stalls the load.
    constexpr int kMaxTemplateFrames = 1000;
    const int count = qivxml::AttributeInt(element, L"NumOfFrames", 0);
    if (count > kMaxTemplateFrames) QIV_WARN(L"SimpleFrameAnim: NumOfFrames %i is cut to %i", count, kMaxTemplateFrames);
    for (int i = 1; i <= std::min(count, kMaxTemplateFrames) && !name.empty() && modelFile; ++i) {
      wchar_t number[16];
      // Numbers are padded to two digits: the template "run" gives run01, run02 and so on, and
      // run100 for the hundredth. A number whose model does not load leaves no gap, as later
      // frames move up.
      std::swprintf(number, 16, L"%.2d", i);
      auto frame = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
      if (frame->LoadModel(modelFile, (name + number).c_str(), 9, flags2) <= 0) continue;
      AddFrame(std::move(frame), false);
    }
    UpdateTempMatrix();
  }
  // The attribute's name is found in any letter case, as every attribute of the Properties element; the
  // play words themselves are the file's own and keep their case.
  if (const char* onStart = qivxml::FindAttribute(element, L"OnStart")) {
    // Once OnStart is present, Infinity is not read, even if the word is unknown; the animation
    // then stays stopped.
    const std::string start = onStart;
    if (start == "Play") {
      Play();
      mStartMode = kForward;
    } else if (start == "PlayBack") {
      PlayBack();
      mStartMode = kBackward;
    } else if (start == "PlayLoop") {
      PlayLoop();
      mStartMode = kLoop;
    } else if (start == "PlayLoopUpDown") {
      PlayLoopUpDown();
      mStartMode = kUpDown;
    } else {
      mStartMode = -1;
    }
  } else {
    // Infinity 1 loops and 2 goes forward and back; other values leave the animation stopped.
    int infinity = 0;
    if (!qivxml::GetAttribute(element, L"Infinity", infinity)) {
      mStartMode = -1;
    } else if (infinity == 1) {
      PlayLoop();
      mStartMode = kLoop;
    } else if (infinity == 2) {
      PlayLoopUpDown();
      mStartMode = kUpDown;
    }
  }
  float speed = 0;
  if (qivxml::GetAttribute(element, L"SetFactorSpeed", speed)) SetFactorSpeed(speed);
  if (qivxml::HasAttribute(element, L"Smooth")) {
    for (const auto& frame : mFrames) frame->SetRender2D(0);
  }
  float overlay = 0;
  // An overlay of 0 means ordinary drawing in Render.
  if (qivxml::GetAttribute(element, L"Overlay", overlay)) mOverlay = std::clamp(overlay, 0.0f, 1.0f);
  Load(flags | 8);
  return 0;
}

qivgame::HRESULT CSimpleFrameAnim::Render() {
  // With no frames mFrame is still 0, so the upper bound has to be checked too.
  if (mFrame < 0 || mFrame >= static_cast<int>(mFrames.size()) || !mFrames[mFrame]) return 0;
  if (mOverlay > 0) {
    mFrames[mFrame]->RenderAsOverlay(mOverlay);
  } else {
    mFrames[mFrame]->Render();
  }
  return 0;
}

// The speed is phase per unit of dt: the default 0.66 runs through all frames in about 1.5 units,
// however many there are.
qivgame::HRESULT CSimpleFrameAnim::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  switch (mMode) {
    case kForward:
      mPhase += mSpeed * dt;
      if (mPhase > 1) {
        mPhase = 1;
        mMode = kStopped;
      }
      break;
    case kBackward:
      mPhase -= mSpeed * dt;
      if (mPhase < 0) {
        mPhase = 0;
        mMode = kStopped;
      }
      break;
    case kLoop:
      mPhase += mSpeed * dt;
      // The negative result is raised to 0 by the clamp below, so a new round starts at the first
      // frame: 1.1 becomes -0.1, then 0.
      if (mPhase > 1) mPhase = 1 - mPhase;
      break;
    case kUpDown:
      mPhase += mUpwards ? mSpeed * dt : -mSpeed * dt;
      if (mPhase > 1) {
        // The overshoot is reflected, so the turn loses no time: 1.1 becomes 0.9 going down, and
        // below -0.1 becomes 0.1 going up.
        mPhase = 2 - mPhase;
        mUpwards = !mUpwards;
      } else if (mPhase < 0) {
        mPhase = -mPhase;
        mUpwards = !mUpwards;
      }
      break;
    default:
      break;
  }
  // A step long enough to overshoot even after reflection is caught here: 2.5 reflects to -0.5 and
  // ends at 0.
  mPhase = std::clamp(mPhase, 0.0f, 1.0f);
  const int count = static_cast<int>(mFrames.size());
  // Rounds to the nearest frame: with 5 frames, phase 0.6 gives 2.4 and frame 2, phase 0.65 gives
  // 2.6 and frame 3. Phase 1 gives exactly the last index, so the rounding cannot run past the
  // end.
  const float v = mPhase * static_cast<float>(std::max(0, count - 1));
  const int i = static_cast<int>(v);
  mFrame = v - static_cast<float>(i) >= 0.5f ? i + 1 : i;
  return 0;
}

qivgame::HRESULT CSimpleFrameAnim::UnLoad(qivgame::DWORD flags) {
  for (const auto& frame : mFrames) frame->UnLoad(flags);
  return 1;
}

void CSimpleFrameAnim::SetAlpha(float alpha) {
  for (const auto& frame : mFrames) frame->SetAlpha(alpha);
}

void CSimpleFrameAnim::Stop(int /*mode*/) {
  mPhase = 0;
  mMode = mStartMode == -1 ? kStopped : mStartMode;
  // A step of zero moves nothing but recomputes mFrame, so the first frame is on show at once.
  Update(0, nullptr);
}

// The hit models move along, so that the click zones stay on the picture.
void CSimpleFrameAnim::SetPosition3D(const qivmath::Vec3& position) {
  for (const auto& frame : mFrames) frame->SetPosition3D(position);
  for (const auto& hit : mHitFrames) hit->SetPosition3D(position);
}

void CSimpleFrameAnim::SetPositionX3D(float x) {
  for (const auto& frame : mFrames) frame->SetPositionX3D(x);
  for (const auto& hit : mHitFrames) hit->SetPositionX3D(x);
}

void CSimpleFrameAnim::SetDirection3D(const qivmath::Vec3& direction) {
  for (const auto& frame : mFrames) frame->SetDirection3D(direction);
}

void CSimpleFrameAnim::SetUp3D(const qivmath::Vec3& up) {
  for (const auto& frame : mFrames) frame->SetUp3D(up);
}

// Stands for all frames in the getters, since the setters give each frame the same position.
const qivgame::CStaticObject3D* CSimpleFrameAnim::FirstFrame() const {
  return mFrames.empty() ? nullptr : mFrames.front().get();
}

const qivmath::Vec3& CSimpleFrameAnim::GetPosition3D() const {
  return FirstFrame() ? FirstFrame()->GetPosition3D() : kZero;
}

void CSimpleFrameAnim::SetScale(const qivmath::Vec3& s) {
  for (size_t i = 0; i < mFrames.size(); ++i) {
    mFrames[i]->SetScaleX(s.x * mBaseScales[i].x);
    mFrames[i]->SetScaleZ(s.z * mBaseScales[i].z);
  }
}

const qivmath::Vec3& CSimpleFrameAnim::GetScale() const { return FirstFrame() ? FirstFrame()->GetScale() : kOne; }

// Frames not on show get the matrix as well, so a change of frame needs no further placing.
void CSimpleFrameAnim::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (const auto& frame : mFrames) frame->SetWorldMatrix3D(GetTempMatrix3D());
}
