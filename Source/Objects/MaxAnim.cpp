// CMaxAnim: the scene object that plays a 3D package animation on a model.
#include "Objects/MaxAnim.h"

#include <algorithm>
#include <cmath>

#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;
using qivmath::Vec3;

namespace {

// The positions of a mesh's first part (its vertex buffer holds position and normal, 24 bytes a vertex).
std::vector<Vec3> FirstPartPositions(qivgame::CStaticObject3D* model) {
  // Stays empty without a model, a mesh or a first part. The order is that of the vertex buffer,
  // and ApplyFrame relies on it when it writes animated vertices back by index.
  std::vector<Vec3> out;
  qivcore::CMesh* mesh = model ? model->GetMesh() : nullptr;
  qivcore::CSubMesh* part = mesh ? mesh->GetSubMesh(0) : nullptr;
  if (!part) return out;
  const qivcore::CVertexBuffer& buffer = part->GetVertexBuffer();
  const uint32_t count = buffer.GetVertexCount();
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto* vertex = reinterpret_cast<const qivcore::SMeshVertex*>(buffer.GetBytes() + size_t(i) * buffer.GetStride());
    out[i] = vertex->mPosition;
  }
  return out;
}

}  // namespace

CMaxAnim::CMaxAnim(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CMaxAnim::~CMaxAnim() { Release(0); }

HRESULT CMaxAnim::Load(DWORD flags) { return mTarget ? mTarget->Load(flags) : 1; }

HRESULT CMaxAnim::Load(TiXmlElement* properties, const wchar_t* modelFile, DWORD flags, DWORD flags2) {
  Release(0);
  if (!properties) return qivcore::E_FAIL;
  std::wstring nameModel;
  if (qivxml::GetAttribute(properties, L"NameModel", nameModel)) {
    // The caller's file is the default and a "FileModel" attribute replaces it. A model that fails
    // to load leaves mTarget null, but the animation is still read, so SetModel can supply a
    // target later.
    std::wstring file = modelFile ? modelFile : L"";
    qivxml::GetAttribute(properties, L"FileModel", file);
    auto model = std::make_unique<qivgame::CStaticObject3D>(mGameCore);
    if (model->LoadModel(file.c_str(), nameModel.c_str(), flags | 9, flags2) > 0) {
      model->SetRender2D(0);
      if (qivcore::CMesh* mesh = model->GetMesh()) mesh->SetAllSmooth(0);
      mModel = std::move(model);
      mTarget = mModel.get();
    }
  }
  const TiXmlElement* anim = qivxml::FirstChild(properties, L"Anim");
  if (!anim) return 0;
  const std::wstring fileAnim = qivxml::AttributeText(anim, L"FileAnim");
  const std::wstring nameAnim = qivxml::AttributeText(anim, L"NameAnim");
  mSpeed = qivxml::AttributeFloat(anim, L"Speed", 1.0f);
  mRotate = qivxml::AttributeInt(anim, L"Rotate", 1);
  mAlwaysVisible = qivxml::AttributeInt(anim, L"AlwaysVisible", 0);
  mOverlayAlpha = qivxml::AttributeFloat(anim, L"OverlayAlpha", 0.0f);
  mOverlayWithNormal = qivxml::AttributeInt(anim, L"OverlayWithNormal", 0);

  const std::vector<Vec3> positions = FirstPartPositions(mModel.get());
  // Positions go in only with an own model, since vertex controllers are matched against them;
  // null makes the reader skip those controllers.
  if (!CMaxAnimFile::Load(fileAnim, nameAnim, mModel ? &positions : nullptr, mAnim)) return qivcore::E_FAIL;
  // Scrolling moves coordinates outside 0 to 1, where a clamped texture would only smear its edge.
  if (mModel && mAnim.mTexAnim) {
    if (qivcore::CMesh* mesh = mModel->GetMesh()) mesh->SetAllTextureClamp(false);
  }
  return 0;
}

HRESULT CMaxAnim::Release(int flags) {
  // mTarget may point at mModel, so it is cleared before the model is destroyed. A target from
  // SetModel is only let go here, not released.
  mTarget = nullptr;
  mModel.reset();
  mAnim = SMaxAnimData();
  mState = MAS_IDLE;
  mTime = 0;
  mAnimAlpha = 1.0f;
  mTexOffsetU = mTexOffsetV = 0;
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

HRESULT CMaxAnim::UnLoad(DWORD flags) { return mTarget ? mTarget->UnLoad(flags) : 1; }

HRESULT CMaxAnim::LoadTransformForMesh() {
  const HRESULT result = qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (mTarget) mTarget->LoadTransformForMesh();
  return result;
}

void CMaxAnim::SetAlpha(float alpha) {
  mAlpha = alpha;
  // The sample's own visibility stays in the product: 0.5 from the caller with 0.8 from the
  // animation gives 0.4. ApplySample forms the same product.
  if (mTarget) mTarget->SetAlpha(alpha * mAnimAlpha);
}

void CMaxAnim::SetRender2D(int render2D) {
  qivgame::CBaseGeometryObject::SetRender2D(render2D);
  if (mTarget) mTarget->SetRender2D(render2D);
}

void CMaxAnim::Stop(int) { Reset(); }

void CMaxAnim::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mTarget) mTarget->SetWorldMatrix3D(mTemp);
}

void CMaxAnim::Play(int mode) {
  switch (mode) {
    case 0: PlayOnce(); break;
    case 1: PlayLoop(); break;
    case 2: PlayHold(); break;
    case 3: ShowLastFrame(); break;
    default: break;
  }
}

void CMaxAnim::Start(int state) {
  mTime = 0;
  mState = state;
  // A step of 0 puts frame 0 on the target at once. With MAS_HOLD_LAST Update returns early, so
  // ShowLastFrame applies its sample itself.
  Update(0, nullptr);
}

void CMaxAnim::PlayOnce() { Start(MAS_PLAY_ONCE); }
void CMaxAnim::PlayLoop() { Start(MAS_LOOP); }
void CMaxAnim::PlayHold() { Start(MAS_PLAY_HOLD); }

void CMaxAnim::ShowLastFrame() {
  Start(MAS_HOLD_LAST);
  if (mAnim.mSamples.empty() || !mTarget) return;
  // The last frame sets direction and up whatever "Rotate" says.
  ApplySample(mAnim.mSamples.back(), true);
}

void CMaxAnim::Reset() {
  // Frame 0 goes onto the target whatever it is, so that every scene entry starts from the first pose.
  mTime = 0;
  // Update does nothing while idle, so a playing state is set just for this call and taken back
  // after it.
  mState = MAS_PLAY_ONCE;
  Update(0, nullptr);
  mState = MAS_IDLE;
}

void CMaxAnim::SetModel(qivgame::CBaseGeometryObject* object) {
  // The object must outlive its use here. The own model is kept: vertices, the overlay and the cut
  // drawing still go to it, while pose and alpha go to the new target.
  mTarget = object;
  if (mTarget) mTarget->SetRender2D(0);
}

HRESULT CMaxAnim::Update(float dt, qivgame::CMouseCursor*) {
  dt *= mSpeed;
  if (mState == MAS_IDLE || mState == MAS_HOLD_LAST) return 0;
  mTime += dt;
  const float duration = mAnim.mDuration;
  if (mTime >= duration) {
    if (duration <= 0 || mState == MAS_PLAY_ONCE) {
      // Played once, or an animation of no length: back to frame 0 and idle (nothing to loop over).
      mState = MAS_IDLE;
      mTime = 0;
    } else if (mState == MAS_PLAY_HOLD) {
      // The nested Start calls Update again, which returns early in MAS_HOLD_LAST. Returning here
      // too keeps ApplyFrame from putting frame 0, mTime being 0 now, over the last pose.
      ShowLastFrame();
      return 0;
    } else {
      // The overrun is carried into the next round: 2.3 s in an animation of 2 s goes on at 0.3 s.
      // The negated test below is also true for NaN.
      mTime = std::fmod(mTime, duration);
      if (!(mTime >= 0 && mTime < duration)) mTime = 0;
    }
  }
  // Also reached on the step that goes idle, which returns the target to its first pose.
  ApplyFrame();
  SetRender2D(0);
  return 0;
}

void CMaxAnim::ApplyFrame() {
  const int n = static_cast<int>(mAnim.mSamples.size());
  if (n == 0) return;
  const float rate = static_cast<float>(mAnim.mFrameRate);
  // The small bias takes a time exactly on a frame as the end of the interval before it: at 30
  // frames a second, 0.1 s gives i = 2 and f = 1, which is sample 3. Time 0 truncates to i = 0.
  const int i = std::clamp(static_cast<int>(mTime * rate - 0.001f), 0, n - 1);
  const float f = std::clamp((mTime - static_cast<float>(i) / rate) * rate, 0.0f, 1.0f);
  // A stored duration longer than the samples stays on the last one.
  const SMaxAnimSample& a = mAnim.mSamples[static_cast<size_t>(i)];
  const SMaxAnimSample& b = mAnim.mSamples[static_cast<size_t>(std::min(i + 1, n - 1))];
  SMaxAnimSample s;
  s.mPosition = a.mPosition * (1 - f) + b.mPosition * f;
  s.mDirection = a.mDirection * (1 - f) + b.mDirection * f;
  s.mUp = a.mUp * (1 - f) + b.mUp * f;
  s.mScale = a.mScale * (1 - f) + b.mScale * f;
  s.mAlpha = f * b.mAlpha + (1 - f) * a.mAlpha;
  mTexOffsetU = f * b.mU + (1 - f) * a.mU;
  mTexOffsetV = f * b.mV + (1 - f) * a.mV;
  ApplySample(s, mRotate != 0);

  if (a.mVertices.empty() || !mModel) return;
  qivcore::CMesh* mesh = mModel->GetMesh();
  qivcore::CSubMesh* part = mesh ? mesh->GetSubMesh(0) : nullptr;
  if (!part) return;
  qivcore::CVertexBuffer& buffer = part->GetVertexBuffer();
  void* data = nullptr;
  if (buffer.Lock(0, 0, &data) < 0) return;
  // Frames with different vertex counts are not mixed; the current one is held. The count below is
  // limited by the buffer as well, so that a file with more vertices than the model stays inside
  // it.
  const std::vector<Vec3>& bv = b.mVertices.size() == a.mVertices.size() ? b.mVertices : a.mVertices;
  const size_t count = std::min<size_t>(a.mVertices.size(), buffer.GetVertexCount());
  for (size_t j = 0; j < count; ++j) {
    auto* vertex = reinterpret_cast<qivcore::SMeshVertex*>(static_cast<uint8_t*>(data) + j * buffer.GetStride());
    vertex->mPosition = a.mVertices[j] * (1 - f) + bv[j] * f;
  }
  buffer.Unlock();
}

void CMaxAnim::ApplySample(const SMaxAnimSample& s, bool rotate) {
  if (!mTarget) return;
  mTarget->SetPosition3D(s.mPosition);
  if (rotate) {
    mTarget->SetDirection3D(s.mDirection);
    mTarget->SetUp3D(s.mUp);
  }
  mTarget->SetScale(s.mScale);
  mTarget->SetAlpha(mAlpha * s.mAlpha);
  mAnimAlpha = s.mAlpha;
}

HRESULT CMaxAnim::Render() {
  if (mState == MAS_IDLE && !mAlwaysVisible) return 0;
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mAnim.mTexAnim && render) {
    qivmath::Mat4 shift;
    // For two-number coordinates the third row is an offset, so this adds mTexOffsetU to u and
    // mTexOffsetV to v.
    shift.m[2][0] = mTexOffsetU;
    shift.m[2][1] = mTexOffsetV;
    render->SetTransform(qivcore::D3DTS_TEXTURE0, shift);
    render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  }
  if (mOverlayAlpha > 0.01f && mModel) {
    if (mOverlayWithNormal && mTarget) mTarget->Render();
    mModel->RenderAsOverlay(mAnimAlpha * mAlpha * mOverlayAlpha);
  } else if (mTarget) {
    mTarget->Render();
  }
  if (mAnim.mTexAnim && render) {
    // Later draws share stage 0 and would scroll too if the matrix and flag were left set.
    render->SetTransform(qivcore::D3DTS_TEXTURE0, qivmath::Mat4());
    render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_DISABLE);
  }
  return 0;
}

HRESULT CMaxAnim::RenderTruncateTexture() {
  if ((mState != MAS_IDLE || mAlwaysVisible) && mModel) return mModel->RenderTruncateTexture();
  return 0;
}
