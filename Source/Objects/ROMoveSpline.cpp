/*
 * Moves a model, or an attached object, along the points of a spline while the model's frames or
 * textures cycle. mPoint and mSegmentPos give the place: the segment from mPoint to NextIndex and
 * the part of it covered. mState is 2 for running on, 1 for a run that stops at the path's end or
 * at a pause, and 0 for standing still. Update derives position, heading and scale from these, and
 * Render draws the result, or nothing during a pause. Load calls Release, which drops the attached
 * object, so AttachObject has to come after Load.
 */
#include "Objects/ROMoveSpline.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Objects/KindContract.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace {

float LengthXZ(const qivmath::Vec3& d) { return std::sqrt(d.x * d.x + d.z * d.z); }

// A zero vector comes back unchanged instead of causing a division by zero, for instance when two
// path points differ only in height.
qivmath::Vec3 NormalizeOrZero(const qivmath::Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? v * (1 / length) : v;
}

}  // namespace

CROMoveSpline::CROMoveSpline(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROMoveSpline::~CROMoveSpline() { CROMoveSpline::Release(0); }

void CROMoveSpline::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  names->clear();
  for (int i = 0; i < std::min(mCountKadr, kMaxFrames); ++i) {
    if (mFrames[i]) names->push_back(kindmodel::MeshName(mFrames[i].get()));
  }
}

qivgame::HRESULT CROMoveSpline::Load(qivgame::DWORD flags) {
  for (auto& frame : mFrames) {
    if (frame) frame->Load(flags);
  }
  if (mTextureMode && (flags & 2)) {
    for (int i = 0; i < std::min(mCountKadr, kMaxFrames); ++i) (void)mTextures[i].Load();
  }
  if (mAttached) mAttached->Load(flags);
  return 1;
}

qivgame::HRESULT CROMoveSpline::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                     qivgame::DWORD flags2) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (render) mRenderSeting = render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_CULL_NONE");
  std::wstring fileModel = modelFile ? modelFile : L"";
  std::wstring modelName, splineName, fileSpline;
  if (const TiXmlElement* model = qivxml::FirstChild(element, L"Model")) {
    qivxml::GetAttribute(model, L"Model", modelName);
    qivxml::GetAttribute(model, L"FileModel", fileModel);
    splineName = qivxml::AttributeText(model, L"Spline", modelName);
    fileSpline = fileModel;
    // By default the spline file is the model file with its last character replaced by P;
    // FileSpline overrides this.
    if (!fileSpline.empty()) fileSpline.back() = L'P';
    qivxml::GetAttribute(model, L"FileSpline", fileSpline);
    // The slot tables hold 40 frames.
    mCountKadr = std::clamp(qivxml::AttributeInt(model, L"CountKadr", 1), 0, kMaxFrames);
    float timeAnim = 1;
    if (qivxml::GetAttribute(model, L"TimeAnim", timeAnim)) {
      // The speed is in cycles per unit of time: TimeAnim 2 gives 0.5. A zero or negative time
      // gives 0, which holds the first frame.
      mAnimSpeed = timeAnim > 0 ? 1 / timeAnim : 0;
    }
    qivxml::GetAttribute(model, L"Alpha", mSplineAlpha);
    qivxml::GetAttribute(model, L"zEnable", mZEnable);
    std::wstring texture;
    if (qivxml::GetAttribute(model, L"Texture", texture) && render) {
      mTextureMode = 1;
      // Texture files are numbered from 1 without padding while slots start at 0, so file 1 goes
      // to slot 0.
      for (int i = 1; i <= mCountKadr; ++i)
        (void)render->LoadTexture(texture + std::to_wstring(i) + L".tga", mTextures[i - 1], (flags & 2) != 0, false);
    }
  }
  if (const TiXmlElement* move = qivxml::FirstChild(element, L"Move")) {
    // TimeMove is the time for one segment, not for the whole path: 0.2 gives 5 segments per unit
    // of time.
    if (qivxml::GetAttribute(move, L"TimeMove", mTimeMove)) mMoveSpeed = mTimeMove > 0 ? 1 / mTimeMove : 0;
    qivxml::GetAttribute(move, L"Loop", mLoop);
    qivxml::GetAttribute(move, L"Rand", mRand);
    qivxml::GetAttribute(move, L"MaxScale", mMaxScale);
    qivxml::GetAttribute(move, L"MinScale", mMinScale);
    qivxml::GetAttribute(move, L"TimeStop1", mTimeStop1);
    qivxml::GetAttribute(move, L"TimeStop2", mTimeStop2);
    qivxml::GetAttribute(move, L"SmoothDir", mSmoothDir);
    qivxml::GetAttribute(move, L"UpKoef", mUpKoef);
    qivxml::GetAttribute(move, L"Infinity", mInfinity);
  }
  // In texture mode a single mesh shows all the pictures, so only one is loaded.
  const int frames = mTextureMode ? std::min(1, mCountKadr) : mCountKadr;
  for (int i = 0; i < frames && !modelName.empty(); ++i) {
    std::wstring name = modelName;
    // With several frames the mesh names end in a two-digit number from 01; a single frame uses
    // the bare name.
    if (mCountKadr > 1 && !mTextureMode) {
      wchar_t number[16];
      std::swprintf(number, 16, L"%.2d", i + 1);
      name += number;
    }
    mFrames[i] = kindmodel::LoadModel(GetGameCore(), fileModel, name, flags | 8, flags2);
    if (!mFrames[i]) continue;
    mFrames[i]->SetRender2D(0);
    if (qivcore::CMesh* mesh = mFrames[i]->GetMesh()) {
      mesh->SetAllSmooth(0);
      mesh->SetAlphaAll(mSplineAlpha);
    }
  }
  if (!fileSpline.empty() && !splineName.empty()) {
    // This object is only a source of points and goes away at the end of the block, after they are
    // copied into mPoints.
    qivgame::CPointObject3D spline(GetGameCore());
    if (spline.LoadModel(fileSpline.c_str(), splineName.c_str(), flags | 9, flags2) > 0) {
      for (int i = 0; i < spline.GetCountPoint(); ++i) mPoints.push_back(spline.GetPoint(i, true));
    }
  }
  // Done before the early return, so that the frames get their matrix even without a usable path.
  UpdateTempMatrix();
  const int n = GetCountPoints();
  // A path needs two points to have a way to go.
  if (n < 2) {
    // Play tests only for an empty list, so a lone point has to go too.
    mPoints.clear();
    return 1;
  }
  mMaxY = mMinY = mPoints[0].y;
  for (const auto& p : mPoints) {
    mMaxY = std::max(mMaxY, p.y);
    mMinY = std::min(mMinY, p.y);
  }
  mFrame = 0;
  mAnimTime = 0;
  mPoint = 0;
  mSegmentPos = 0;
  mDir = 1;
  if (mRand) NewDirection();
  // This must precede NewPause: with both limits at 0, a looping path draws a pause of 0.
  if (mLoop) mTimeStop1 = mTimeStop2 = 0;
  NewPause();
  // The random start covers one pause and n segment times. With 5 points, TimeMove 0.2 and pause
  // 1, t lies between 0 and 2: 1.5 skips the pause and gives 0.5 / 0.2, so point 2, while 0.6
  // gives a negative value, clamped to 0, and the pause is waited out.
  const float t = kindrand::Fraction() * (static_cast<float>(n) * mTimeMove + mPause);
  if (t > mPause) mPauseTime = mPause;
  mPoint = mTimeMove > 0 ? static_cast<int>((t - mPause) / mTimeMove) : 0;
  mPoint = std::clamp(mPoint, 0, n - 1);
  // The start needs a segment ahead of it in the direction of travel, so an end point is moved one
  // step inwards.
  if (mPoint <= 0 && mDir == -1) mPoint = 1;
  if (mPoint >= n - 1 && mDir == 1) mPoint = n - 2;
  // Negative lengths mark that no segment lies behind, so Update begins at the plain speed.
  mPrevLength = mCurLength = -1;
  Update(0, nullptr);
  return 0;
}

void CROMoveSpline::NewDirection() {
  // The remainder 0 or 1 becomes -1 or 1, and travel starts from the end of the path that suits
  // it.
  mDir = 2 * (qivcore::Rand() % 2) - 1;
  mPoint = mDir == 1 ? 0 : GetCountPoints() - 1;
}

void CROMoveSpline::NewPause() {
  mPause = kindrand::Between(mTimeStop1, mTimeStop2);
  mPauseTime = 0;
}

qivmath::Vec3 CROMoveSpline::PointAt(int index) const {
  const int n = GetCountPoints();
  return n > 0 ? mPoints[static_cast<size_t>(std::clamp(index, 0, n - 1))] : qivmath::Vec3{};
}

// With 5 points and mPoint 4 going forward, the next index is 0 on a loop and stays 4 otherwise.
int CROMoveSpline::NextIndex() const {
  const int n = GetCountPoints();
  const int next = mPoint + mDir;
  if (next >= 0 && next < n) return next;
  if (mLoop) return next < 0 ? n - 1 : 0;
  return std::clamp(next, 0, n - 1);
}

// The scale follows the height between the path's lowest and highest point: heights 0 to 100,
// scales 1 to 2 and a y of 25 give 1.25. A nearly flat path uses the mean, which avoids dividing
// by almost zero.
qivmath::Vec3 CROMoveSpline::ScaleVector() const {
  float s = (mMinScale + mMaxScale) / 2;
  if (mMaxY - mMinY > 0.01f) {
    const float f = std::clamp((mPosition.y - mMinY) / (mMaxY - mMinY), 0.0f, 1.0f);
    s = (1 - f) * mMinScale + f * mMaxScale;
  }
  return {s, 1, s};
}

qivmath::Vec3 CROMoveSpline::UpVector() const {
  const float up = static_cast<float>(mUpKoef);
  return {0, mDir == -1 ? -up : up, 0};
}

qivgame::CStaticObject3D* CROMoveSpline::CurrentFrame() const {
  return mFrame >= 0 && mFrame < kMaxFrames ? mFrames[static_cast<size_t>(mFrame)].get() : nullptr;
}

void CROMoveSpline::PlaceCurrent() {
  if (qivgame::CStaticObject3D* frame = CurrentFrame()) {
    frame->SetPosition3D(mPosition);
    if (mSmoothDir) frame->SetDirection3D(mDirection);
    frame->SetUp3D(UpVector());
  }
}

// Starts a run that ends by itself. Mode 2 goes on from the present place; other modes rewind to
// the first point and go forward.
void CROMoveSpline::Play(int mode) {
  mState = 1;
  if (mode == 2 || mPoints.empty()) return;
  mSegmentPos = 0;
  mPoint = 0;
  mDir = 1;
  mPosition = PointAt(0);
  qivmath::Vec3 d = PointAt(NextIndex()) - mPosition;
  d.y = 0;
  mCurLength = LengthXZ(d);
  mDirection = NormalizeOrZero(d);
  mFrame = 0;
  mAnimTime = 0;
  if (mFrames[0]) mFrames[0]->SetScale(ScaleVector());
  PlaceCurrent();
  if (mAttached) {
    mAttached->SetScale(ScaleVector());
    mAttached->SetPosition3D(mPosition);
    if (mSmoothDir) mAttached->SetDirection3D(mDirection);
    mAttached->SetUp3D(UpVector());
  }
  // The pause must count as over, because Update ends a run in state 1 as soon as it meets a
  // pause.
  mPauseTime = mPause + 0.001f;
}

qivgame::HRESULT CROMoveSpline::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mState == 0) return 0;
  // In state 2 the pause is waited out, and the step that completes it goes on to move by its
  // whole dt.
  if (!mLoop && mPause > mPauseTime) {
    mPauseTime += dt;
    if (mState == 1) {
      mState = 0;
      return 0;
    }
    if (mPause > mPauseTime) return 0;
  }
  mAnimTime += mAnimSpeed * dt;
  mAnimTime = mAnimTime > 1 ? mAnimTime - std::floor(mAnimTime) : mAnimTime;
  // The 0.001 keeps a time of exactly 1 inside the table: with 4 frames, 3.999 becomes frame 3,
  // not 4. At time 0 the small negative value truncates to 0.
  mFrame = std::clamp(static_cast<int>(static_cast<float>(mCountKadr) * mAnimTime - 0.001f), 0, kMaxFrames - 1);
  if (mTextureMode) {
    qivcore::CMesh* mesh = mFrames[0] ? mFrames[0]->GetMesh() : nullptr;
    if (mesh && mFrame < mCountKadr) {
      (void)mTextures[static_cast<size_t>(mFrame)].Load();
      mesh->SetTexture(0, 0, mTextures[static_cast<size_t>(mFrame)]);
    }
    // Only slot 0 holds a mesh in this mode, so CurrentFrame has to look there.
    mFrame = 0;
  }
  const int n = GetCountPoints();
  if (n >= 2) {
    float rate = mMoveSpeed;
    // Segments take equal time, so the speed would jump where their lengths differ. The old pace
    // is carried over, capped at double, and eased out over the first 0.4 of the segment: with
    // mMoveSpeed 5 and lengths 10 then 20, the rate starts at 2.5, is 3.75 at 0.2 and 5 from 0.4
    // on.
    if (mPrevLength > 0.1f) {
      const float v = std::min(2 * mMoveSpeed, mCurLength > 0.1f ? mMoveSpeed * mPrevLength / mCurLength : mMoveSpeed);
      const float q = std::min(mSegmentPos / 0.4f, 1.0f);
      rate = (1 - q) * v + q * mMoveSpeed;
    }
    mSegmentPos += rate * dt;
    if (mSegmentPos > 1) {
      // Length and heading of the finished segment are saved here, before the code below
      // overwrites them for the new one.
      mPrevLength = mCurLength;
      mPrevDir = mDirection;
      mPoint += mDir;
      mSegmentPos -= 1;
      if (!mLoop) {
        if (mPoint <= 0 || mPoint >= n - 1) {
          if (mState == 1) {
            mState = 0;
            mPoint = std::clamp(mPoint, 0, n - 1);
            mPosition = mPoints[static_cast<size_t>(mPoint)];
            return 0;
          }
          mPoint = 0;
          // Zero lengths and a fresh mPrevDir cut the tie to the finished run, so the next one
          // takes over neither its pace nor its heading.
          mCurLength = mPrevLength = 0;
          if (mRand) NewDirection();
          NewPause();
          mPrevDir = NormalizeOrZero(PointAt(NextIndex()) - PointAt(mPoint));
        }
      } else if (mPoint >= n || mPoint < 0) {
        // The segment between last and first point has already been travelled through NextIndex,
        // so the wrap makes no jump. In state 1 the run ends after this lap.
        mPoint = mPoint >= n ? 0 : n - 1;
        if (mState == 1) mState = 0;
      }
    }
    // Long frames cannot carry the place beyond the segment's end.
    const float f = std::min(mSegmentPos, 1.0f);
    const qivmath::Vec3 a = PointAt(mPoint), b = PointAt(NextIndex());
    mPosition = a * (1 - f) + b * f;
    const qivmath::Vec3 d{b.x - a.x, 0, b.z - a.z};
    // The heading turns from the previous one to this segment's as f goes from 0 to 1; height is
    // left out of the segment's part.
    mDirection = NormalizeOrZero(d) * f + mPrevDir * (1 - f);
    mCurLength = LengthXZ(d);
    if (qivgame::CStaticObject3D* frame = CurrentFrame()) frame->SetScale(ScaleVector());
    if (mAttached) mAttached->SetScale(ScaleVector());
  }
  PlaceCurrent();
  if (mAttached) mAttached->SetPosition3D(mPosition);
  return 0;
}

void CROMoveSpline::DrawFrame(qivgame::CStaticObject3D& model) {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || !model.GetMesh()) return;
  // The mesh is drawn directly with this object's render setting, so its world matrix has to be
  // set here first.
  render->SetTransform(qivcore::D3DTS_WORLD, model.GetTempMatrix3D());
  render->BindRenderSeting(mRenderSeting, 1, 0, 1);
  render->RenderMeshEx(*model.GetMesh(), 0, 1, 1, 1, 1);
}

qivgame::HRESULT CROMoveSpline::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mState != 0 && InPause()) return 0;
  if (mZEnable && render) render->SetZEnable(1);
  if (mAttached) {
    // In state 0 no position is written, so the object stays where it was last put.
    if (mState != 0) mAttached->SetPosition3D(mPosition);
    mAttached->Render();
  } else if (qivgame::CStaticObject3D* frame = CurrentFrame()) {
    if (mState != 0) frame->SetPosition3D(mPosition);
    DrawFrame(*frame);
  }
  if (mZEnable && render) render->SetZEnable(0);
  return 0;
}

qivgame::HRESULT CROMoveSpline::Release(int flags) {
  // The attached object is borrowed: the pointer is dropped and nothing is deleted, so its owner
  // must keep it alive while attached.
  mAttached = nullptr;
  for (auto& frame : mFrames) frame.reset();
  for (auto& texture : mTextures) texture.Release();
  mPoints.clear();
  mCountKadr = 1;
  mTimeMove = 0.2f;
  mMoveSpeed = mAnimSpeed = 1.0f;
  mLoop = 0;
  mRand = 1;
  mMaxScale = mMinScale = mTimeStop1 = mTimeStop2 = 1;
  mSmoothDir = 0;
  mUpKoef = 1;
  mTextureMode = mZEnable = 0;
  mState = 2;
  mInfinity = 1;
  mSplineAlpha = 1.0f;
  mPause = 1.0f;
  mPauseTime = 0;
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROMoveSpline::UnLoad(qivgame::DWORD flags) {
  if (mTextureMode && (flags & 2)) {
    for (auto& texture : mTextures) texture.UnLoad();
  }
  for (auto& frame : mFrames) {
    if (frame) frame->UnLoad(flags);
  }
  if (mAttached) mAttached->UnLoad(flags);
  return 1;
}

qivgame::HRESULT CROMoveSpline::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (mAttached) mAttached->LoadTransformForMesh();
  return 1;
}

void CROMoveSpline::SetAlpha(float alpha) {
  for (int i = 0; i < std::min(mCountKadr, kMaxFrames); ++i) {
    // The element's Alpha multiplies the given one: 0.5 and 0.5 give 0.25.
    if (mFrames[i] && mFrames[i]->GetMesh()) mFrames[i]->GetMesh()->SetAlphaAll(mSplineAlpha * alpha);
  }
  if (mAttached) mAttached->SetAlpha(mSplineAlpha * alpha);
}

void CROMoveSpline::Stop(int mode) {
  // Mode 1 stops at once; other modes do so only when Infinity is 0, and it defaults to 1.
  if (mode == 1 || mInfinity == 0) mState = 0;
}

void CROMoveSpline::AttachObject(qivgame::CBaseGeometryObject* object) {
  mAttached = object;
  if (object) object->SetRender2D(0);
}

void CROMoveSpline::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  for (auto& frame : mFrames) {
    // Frames get the world matrix, not the temp matrix; their place on the path is set separately
    // by PlaceCurrent.
    if (frame) frame->SetWorldMatrix3D(GetWorldMatrix3D());
  }
  if (mAttached) mAttached->SetWorldMatrix3D(GetWorldMatrix3D());
}
