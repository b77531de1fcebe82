/*
 * Bends a wrapped model by rewriting its vertex buffer. Load copies the x of each vertex of the
 * first part into mBaseX as the rest shape; Update advances the phase and, at a fixed interval,
 * has RewriteVertices set x to the rest value plus a sine of z and phase. Since each write starts
 * from the rest shape, the shifts do not add up over time.
 */
#include "Objects/ROOtragenie.h"

#include <algorithm>
#include <cmath>

#include "qivcore/Mesh.h"
#include "qivxml/Xml.h"

namespace {

constexpr float kRewriteTime = 0.033f;

}  // namespace

CROOtragenie::CROOtragenie(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CROOtragenie::~CROOtragenie() { CROOtragenie::Release(0); }

qivgame::HRESULT CROOtragenie::Load(qivgame::DWORD flags) { return mModel ? mModel->Load(flags) : 1; }

qivgame::HRESULT CROOtragenie::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                                    qivgame::DWORD flags2) {
  // Release drops the model only, so the values derived from its vertices are cleared here as
  // well.
  Release(0);
  // A second load starts from the new model's own vertices.
  mBaseX.clear();
  mVertexCount = 0;
  mPhase = mTimer = 0;
  mModel = kindmodel::LoadWrapped(GetGameCore(), element, modelFile, flags | 1, flags2);
  qivcore::CMesh* mesh = mModel ? mModel->GetMesh() : nullptr;
  if (mModel) {
    mModel->SetRender2D(0);
    if (mesh) mesh->SetAllSmooth(0);
  }
  qivcore::CSubMesh part;
  if (mesh && mesh->GetSubMesh(0, part) >= 0) {
    qivcore::CVertexBuffer& buffer = part.GetVertexBuffer();
    void* data = nullptr;
    // Each vertex is read as an SMeshVertex, so a smaller stride would read past its end. If this
    // check or the lock fails, mVertexCount stays 0 and no vertex is shifted later.
    if (buffer.GetStride() >= sizeof(qivcore::SMeshVertex) && buffer.Lock(0, 0, &data) >= 0 && data) {
      mVertexCount = static_cast<int>(buffer.GetVertexCount());
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (int i = 0; i < mVertexCount; ++i) {
        mBaseX.push_back(reinterpret_cast<const qivcore::SMeshVertex*>(bytes + i * buffer.GetStride())->mPosition.x);
      }
      buffer.Unlock();
    }
  }
  if (mModel) kindmodel::Adopt(*this, *mModel);
  qivxml::GetAttribute(element, L"Amplituda", mAmplituda);
  float percent = 0;
  if (qivxml::GetAttribute(element, L"StopProcent", percent)) mStopProcent = percent / 100;
  qivxml::GetAttribute(element, L"Skorost", mSkorost);
  qivxml::GetAttribute(element, L"KoefSdvigAmplituda", mKoefSdvigAmplituda);
  // Release does not reset this alpha, so the default is set again before the attribute is read.
  mRippleAlpha = 0.85f;
  qivxml::GetAttribute(element, L"Alpha", mRippleAlpha);
  if (mesh) mesh->SetAlphaAll(mRippleAlpha);
  UpdateTempMatrix();
  return 0;
}

qivgame::HRESULT CROOtragenie::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  if (!mModel) return 0;
  // The sine repeats after one turn, so cutting the phase there changes nothing visible and keeps
  // the float small and precise.
  mPhase = std::fmod(mPhase + mSkorost * dt, 6.28318531f);
  mTimer += dt;
  if (mTimer > kRewriteTime) {
    // Subtracting keeps the remainder for the next interval. At most one rewrite happens per
    // update: a dt of 0.1 brings one and leaves 0.067 for the following updates.
    mTimer -= kRewriteTime;
    RewriteVertices();
  }
  return 0;
}

// Relies on Update having checked mModel. A missing part, a flat box or a failed lock returns
// early and is not counted in mRewrites.
void CROOtragenie::RewriteVertices() {
  qivcore::CMesh* mesh = mModel->GetMesh();
  // The mesh's own part, not a copy: a copy would allocate on every rewrite.
  qivcore::CSubMesh* part = mesh ? mesh->GetSubMesh(0) : nullptr;
  if (!part) return;
  const qivmath::AABBox box = mesh->GetBox();
  const float height = box.max.z - box.min.z;
  // A model flat in z has no wave to run along it.
  if (!(height > 0)) return;
  // Finer models get more waves: 60 vertices give 60 / 6 + 3 = 13 half waves over the height. With
  // height 130 and mKoefSdvigAmplituda 1, a half wave is 10 long and k is pi / 10.
  const float waves = static_cast<float>(mVertexCount) / 6 + 3;
  const float k = 3.14159265f / (height / waves) * mKoefSdvigAmplituda;
  qivcore::CVertexBuffer& buffer = part->GetVertexBuffer();
  void* data = nullptr;
  if (buffer.Lock(0, 0, &data) < 0 || !data) return;
  // Keeps the index inside both mBaseX and the buffer as it is now.
  const int count = std::min(mVertexCount, static_cast<int>(buffer.GetVertexCount()));
  auto* bytes = static_cast<unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    auto* vertex = reinterpret_cast<qivcore::SMeshVertex*>(bytes + i * buffer.GetStride());
    const float z = vertex->mPosition.z;
    float w = 1;
    if (mStopProcent > 1) w = std::min(1.0f, (-z / height) / mStopProcent);
    // In that example, with phase 0 and w 1, a vertex at z = 5 has sin(pi / 2) = 1 and moves by
    // the full mAmplituda. Only x is written, so z stays a fixed input to the wave.
    vertex->mPosition.x = mBaseX[i] + std::sin(z * k + mPhase) * mAmplituda * w;
  }
  buffer.Unlock();
  ++mRewrites;
}

qivgame::HRESULT CROOtragenie::Render() {
  if (mModel) mModel->Render();
  return 0;
}

qivgame::HRESULT CROOtragenie::Release(int flags) {
  mModel.reset();
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROOtragenie::UnLoad(qivgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

qivgame::HRESULT CROOtragenie::LoadTransformForMesh() {
  if (!mModel) return 1;
  mModel->LoadTransformForMesh();
  kindmodel::Adopt(*this, *mModel);
  return 1;
}

void CROOtragenie::SetAlpha(float alpha) {
  // The scene's fade and reset scale the loaded alpha; a reset does not lose it.
  if (mModel && mModel->GetMesh()) mModel->GetMesh()->SetAlphaAll(mRippleAlpha * alpha);
}

void CROOtragenie::UpdateTempMatrix() {
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  if (mModel) mModel->SetWorldMatrix3D(GetTempMatrix3D());
}
