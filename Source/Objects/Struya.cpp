/*
 * Runs a stream as a small state machine. SetState chooses a phase, and Update changes mLength,
 * mWidth and mFade over time and moves on to the next phase. Apply turns these values into
 * mRenderMatrix and the material's alpha, which Render then uses for each layer. Whatever changes
 * a size, the alpha or a matrix has to reach Apply, or the picture keeps the old values.
 */
#include "Objects/Struya.h"

#include <algorithm>

#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

CStruya::CStruya(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CStruya::~CStruya() { CStruya::Release(0); }

// Load comes through here by way of Release, so durations missing from the element stay 0, and a
// phase of no duration is passed over.
void CStruya::ResetValues() {
  mFlowTime = mTimeBegin = mTimeEnd = mTimeScale = mTime = 0;
  mLength = mWidth = 1;
  mState = mLoadedState = kHidden;
  mKeepFlowing = 0;
  mFade = 0;
  mStreamAlpha = 1.0f;
}

qivgame::HRESULT CStruya::Load(qivgame::DWORD flags) {
  mMesh.Load(flags);
  return 1;
}

qivgame::HRESULT CStruya::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                               qivgame::DWORD flags2) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system");
    return qivcore::E_FAIL;
  }
  if (!element) {
    QIV_ERROR(L"Null xml element.");
    return qivcore::E_FAIL;
  }
  const std::wstring file = kindmodel::ModelFile(element, L"NameFile", modelFile);
  std::wstring name;
  if (!qivxml::GetAttribute(element, L"NameModel", name)) {
    QIV_ERROR(L"No find attribute  NameModel");
    return qivcore::E_FAIL;
  }
  if (render->LoadMesh(file, mMesh, name, static_cast<int>(flags), static_cast<int>(flags2)) < 0) {
    QIV_ERROR(L"Load struya model.");
    return 0;
  }
  qivxml::GetAttribute(element, L"TimeBegin", mTimeBegin);
  qivxml::GetAttribute(element, L"Time", mTime);
  qivxml::GetAttribute(element, L"TimeEnd", mTimeEnd);
  qivxml::GetAttribute(element, L"TimeScale", mTimeScale);
  int state = kHidden;
  qivxml::GetAttribute(element, L"State", state);
  // Only hidden to kFlow can be a starting phase; a State of 3, the ending, counts as hidden.
  mLoadedState = state >= kHidden && state <= kFlow ? state : kHidden;
  mState = kHidden;
  for (const TiXmlElement* s = qivxml::FirstChild(element, L"Struya"); s; s = qivxml::NextSibling(s, L"Struya")) {
    SStruyaLayer layer;
    layer.mOffset = qivxml::AttributeFloat(s, L"dv", 0);
    layer.mSpeed = qivxml::AttributeFloat(s, L"Speed", 0);
    // For two-component texture coordinates the third row is the shift, so this element moves v.
    layer.mTextureMatrix.m[2][1] = layer.mOffset;
    mLayers.push_back(layer);
  }
  mBaseMatrix = mMesh.GetTransform();
  mRenderMatrix = mBaseMatrix * GetTempMatrix3D();
  mMaterial = mMesh.GetD3DMaterial(0);
  mRenderSeting = render->GetRenderSetingID(L"MT_STRUYA");
  // A stream visible from the start gets keepFlowing 1 and so flows on until Stop or another
  // SetState.
  if (mLoadedState != kHidden) SetState(1, mLoadedState, 1);
  return 0;
}

// A forced call or a hidden stream jumps to the phase with its starting sizes. A running stream is
// not interrupted: it can only be told to end, or be called back while ending. A hidden stream
// ignores an unforced kEnd.
void CStruya::SetState(int keepFlowing, int state, int force) {
  mKeepFlowing = keepFlowing;
  const bool fresh = force != 0 || mState == kHidden;
  if (fresh) {
    switch (state) {
      case kBegin:
        mState = kBegin;
        mLength = 0.2f;
        mWidth = 0.5f;
        mFade = 0;
        break;
      case kWiden:
        mState = kWiden;
        mLength = 1;
        mWidth = 0.5f;
        mFade = 1;
        break;
      case kFlow:
        mState = kFlow;
        mLength = mWidth = mFade = 1;
        break;
      case kEnd:
        if (!force) return;
        mState = kEnd;
        mLength = mWidth = mFade = 1;
        break;
      default:
        break;
    }
  } else if (state >= kBegin && state <= kFlow) {
    // The sizes are kept, so an ending stream grows back from its present width instead of
    // jumping.
    if (mState == kEnd) mState = kBegin;
  } else if (state == kEnd) {
    mState = kEnd;
  }
  // Asking a flowing stream to flow again therefore restarts its flow period.
  mFlowTime = 0;
  Apply();
}

void CStruya::Apply() {
  qivmath::Mat4 scaled = mBaseMatrix;
  // Scaling rows 0 and 2 stretches the model along its own x and z axes before the object's matrix
  // is applied; the translation row stays, so the origin does not move.
  for (int j = 0; j < 4; ++j) {
    scaled.m[0][j] *= mWidth;
    scaled.m[2][j] *= mLength;
  }
  mRenderMatrix = scaled * GetTempMatrix3D();
  mMaterial.mDiffuse.a = mMaterial.mAmbient.a = mStreamAlpha * mFade;
  // UpdateTempMatrix can lead here before a mesh is loaded.
  if (!mMesh.Empty()) mMesh.SetD3DMaterial(0, mMaterial);
}

qivgame::HRESULT CStruya::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (mState == kHidden) return 0;
  switch (mState) {
    case kBegin:
      if (mTimeBegin > 0) {
        // Length starts at 0.2, so with TimeBegin 2 it is full after 1.6, while the fade, five
        // times as fast, is full after 0.4.
        const float d = dt / mTimeBegin;
        mLength += d;
        // Without a widening time the width has to grow here, alongside the length.
        if (mTimeScale == 0) mWidth = std::min(1.0f, mWidth + d);
        if (mLength >= 1) {
          mLength = 1;
          mState = kWiden;
          mFade = 1;
        }
        mFade = std::min(1.0f, mFade + 5 * d);
      } else {
        mFlowTime = 0;
        mLength = mFade = 1;
        mState = kWiden;
        if (mTimeScale == 0) {
          mWidth = 1;
          mState = kFlow;
        }
      }
      break;
    case kWiden:
      if (mTimeScale > 0) mWidth += dt / mTimeScale;
      if (mTimeScale <= 0 || mWidth >= 1) {
        mWidth = 1;
        mState = kFlow;
        mFlowTime = 0;
      }
      break;
    case kFlow:
      mFlowTime += dt;
      // Only a keepFlowing of exactly 1 renews the period; otherwise the stream starts to end.
      if (mFlowTime >= mTime) {
        mFlowTime = 0;
        if (mKeepFlowing != 1) mState = kEnd;
      }
      break;
    case kEnd:
      if (mTimeEnd > 0) {
        const float d = dt / mTimeEnd;
        // The fade waits until the width is down to 0.2 and then runs ten times as fast as the
        // thinning, so it reaches 0 about when the width reaches 0.1 and the stream is hidden.
        if (mWidth <= 0.2f) mFade = std::max(0.0f, mFade - 10 * d);
        mWidth -= d;
      }
      if (mTimeEnd <= 0 || mWidth <= 0.1f) {
        mWidth = 0.1f;
        mState = kHidden;
        mFlowTime = 0;
        mFade = 0;
      }
      break;
    default:
      break;
  }
  for (SStruyaLayer& layer : mLayers) {
    layer.mOffset -= layer.mSpeed * dt;
    // Adding one whole texture keeps the offset small: -1.05 becomes -0.05.
    if (layer.mOffset <= -1) layer.mOffset += 1;
    layer.mTextureMatrix.m[2][1] = layer.mOffset;
  }
  Apply();
  return 0;
}

qivgame::HRESULT CStruya::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (mState == kHidden || !render || mMesh.Empty()) return 0;
  render->SetTransform(qivcore::D3DTS_WORLD, mRenderMatrix);
  render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  for (const SStruyaLayer& layer : mLayers) {
    render->SetTransform(qivcore::D3DTS_TEXTURE0, layer.mTextureMatrix);
    render->BindRenderSeting(mRenderSeting, 1, 0, 1);
    render->RenderMeshEx(mMesh, 0, 1, 1, 1, 1);
  }
  // The identity matrix and the disabled transform keep the scrolling from reaching whatever is
  // drawn next on this stage.
  render->SetTransform(qivcore::D3DTS_TEXTURE0, qivmath::Mat4());
  render->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_DISABLE);
  return 0;
}

qivgame::HRESULT CStruya::Release(int flags) {
  mLayers.clear();
  mMesh.Release(flags);
  ResetValues();
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CStruya::UnLoad(qivgame::DWORD flags) {
  mMesh.UnLoad(flags);
  return 1;
}

qivgame::HRESULT CStruya::LoadTransformForMesh() {
  qivgame::CBaseGeometryObject::LoadTransformForMesh();
  if (!mMesh.Empty()) {
    // The base is read anew from the mesh, and Apply puts the current width and length back on it.
    mBaseMatrix = mMesh.GetTransform();
    Apply();
  }
  return 1;
}

void CStruya::SetAlpha(float alpha) {
  mStreamAlpha = std::clamp(alpha, 0.0f, 1.0f);
  // The zero step scrolls nothing but reaches Apply. A hidden stream returns early and only keeps
  // the value for later.
  Update(0, nullptr);
}

void CStruya::Stop(int mode) {
  mKeepFlowing = 0;
  if (mode != 0) return;
  // The scene's reset: the stream as it was loaded.
  mState = kHidden;
  if (mLoadedState != kHidden) SetState(1, mLoadedState, 1);
}

void CStruya::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  Apply();
}
