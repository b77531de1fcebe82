/*
 * Drifts a fixed number of leaves across the picture, using a handful of shared models. Each leaf
 * carries its own path, swing and clock, plus a plain pointer to one of the models owned here.
 * Launch draws a leaf's random values, Update moves it until its life runs out and then launches
 * it again, and Render poses the shared model for one leaf after another, drawing at once. Leaves
 * must never outlive the models, so both are released together.
 */
#include "Objects/ROListopad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Objects/KindContract.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"
#include "qivxml/Xml.h"

namespace {

// The picture is centred on the origin in the x and z plane, so its borders lie at half these
// sizes.
constexpr float kScreenWidth = 1024, kScreenHeight = 768;
constexpr float kCameraHeight = 1010;  // the scene camera's height above the picture's plane
constexpr float kEdgeFade = 30;        // scene units inside the picture's border over which a leaf fades out

// Turned about the y axis: x' = cos(a) x - sin(a) z, z' = cos(a) z + sin(a) x.
qivmath::Vec3 TurnY(const qivmath::Vec3& v, float a) {
  return {std::cos(a) * v.x - std::sin(a) * v.z, v.y, std::cos(a) * v.z + std::sin(a) * v.x};
}

}  // namespace

CROListopad::CROListopad(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr), mCore(core) {}

CROListopad::~CROListopad() { CROListopad::Release(0); }

qivgame::HRESULT CROListopad::Load(qivgame::DWORD flags) {
  for (auto& model : mModels) {
    if (model) model->Load(flags);
  }
  return 1;
}

qivgame::HRESULT CROListopad::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  Release(0);
  mModelCount = 0;
  const int num = qivxml::AttributeInt(element, L"Num", 100);
  qivxml::GetAttribute(element, L"Scale", mScaleBase);
  qivxml::GetAttribute(element, L"AddScale", mAddScale);
  qivxml::GetAttribute(element, L"R", mSwingRadius);
  qivxml::GetAttribute(element, L"AddR", mAddSwingRadius);
  qivxml::GetAttribute(element, L"Margin", mMargin);
  qivxml::GetAttribute(element, L"Razmah", mRazmah);
  qivxml::GetAttribute(element, L"Rot3D", mRot3D);
  qivxml::GetAttribute(element, L"Alpha", mModelAlpha);
  const float vx = qivxml::AttributeFloat(element, L"vx", 0);
  // The "vy" attribute goes into z, the picture's vertical axis; the default of -100 moves toward
  // negative z.
  const float vz = qivxml::AttributeFloat(element, L"vy", -100);
  const float spread = qivxml::AttributeFloat(element, L"dAngle", 1.0f);
  // The spread is the whole fan, half to each side. With the defaults the two edge velocities are
  // about (-48, -88) and (48, -88) in x and z.
  mVelocity1 = TurnY({vx, 0, vz}, -spread / 2);
  mVelocity2 = TurnY({vx, 0, vz}, spread / 2);
  const std::wstring file = kindmodel::ModelFile(element, L"File", modelFile);
  if (file.empty()) return qivcore::E_FAIL;
  for (int k = 1; k <= kMaxModels; ++k) {
    std::wstring name;
    // The models must be numbered without gaps from M1; the first missing number ends the list.
    if (!qivxml::GetAttribute(element, L"M" + std::to_wstring(k), name)) break;
    kindmodel::TModel model = kindmodel::LoadModel(mCore, file, name, flags | 8, flags2);
    if (!model) {
      QIV_WARN(L"ROListopad failed load model %s", name);
      // One failed model fails the whole load, and those already loaded are released first.
      Release(0);
      return qivcore::E_FAIL;
    }
    model->SetRender2D(0);
    model->SetAlpha(mModelAlpha);
    mModels[mModelCount++] = std::move(model);
  }
  // Leaves need a model to show; a kind without models keeps none.
  if (num > kMaxLeaves) QIV_WARN(L"ROListopad: %i leaves asked for, %i kept", num, kMaxLeaves);
  // No models means no leaves, which Launch depends on: it takes a random number modulo
  // mModelCount.
  if (num > 0 && mModelCount > 0) mLeaves.resize(static_cast<size_t>(std::min(num, kMaxLeaves)));
  for (SLeaf& leaf : mLeaves) Launch(leaf, true);
  return 0;
}

void CROListopad::Launch(SLeaf& leaf, bool atLoad) {
  // Multiplying two fractions favours small additions: 0.5 and 0.5 add only a quarter of
  // mAddScale.
  const float scale = mScaleBase + mAddScale * kindrand::Fraction() * kindrand::Fraction();
  leaf.mScale = scale;
  leaf.mModel = mModels[qivcore::Rand() % mModelCount].get();
  leaf.mSwingRadius = (mSwingRadius + mAddSwingRadius * kindrand::Fraction()) * scale;
  leaf.mSwingAmplitude = mRazmah + kindrand::Fraction() * 0.2f;
  leaf.mTurnAmplitude = kindrand::Fraction() + 0.5f;
  const float frequency = kindrand::Fraction();
  // Either -1 or 1, so leaves start their swing to different sides.
  const float sign = static_cast<float>(2 * (qivcore::Rand() % 2) - 1);
  leaf.mFrequency = frequency * sign * 2;
  const float w = kindrand::Fraction();
  // A blend of the two edge velocities. In the middle of the default fan this gives a speed of
  // about 88, against 100 at its edges.
  leaf.mVelocity = mVelocity1 * w + mVelocity2 * (1 - w);
  const float ax = std::fabs(leaf.mVelocity.x), az = std::fabs(leaf.mVelocity.z);
  // A leaf without speed never crosses: it gets no life, is not drawn, and is tried again next update.
  if (az < ax) {
    // Life is the time to cross the picture plus a margin on both sides, along the faster axis.
    // With a margin of 50 and a z speed of 100 that is 868 / 100, or 8.68 seconds. In this branch
    // x cannot be 0, as it is the larger of the two.
    leaf.mLife = std::fabs((2 * mMargin + kScreenWidth) / leaf.mVelocity.x);
  } else {
    leaf.mLife = az > 0 ? std::fabs((2 * mMargin + kScreenHeight) / leaf.mVelocity.z) : 0;
  }
  const float r = kindrand::Fraction();
  // The entry edge is chosen in proportion to the speeds: for (30, -90), three leaves in four
  // enter over the horizontal edge and the rest from the side. The sum is tested first to avoid 0
  // / 0.
  if (ax + az > 0 && r > ax / (ax + az)) {
    leaf.mStart.x = (0.5f - kindrand::Fraction()) * kScreenWidth;
    leaf.mStart.z = mMargin + kScreenHeight / 2 + mSwingRadius;
  } else {
    leaf.mStart.x = mMargin + kScreenWidth / 2;
    leaf.mStart.z = (0.5f - kindrand::Fraction()) * kScreenHeight + mSwingRadius;
  }
  leaf.mStart.y = 0;
  // The start was placed for movement toward negative x and z; a positive component mirrors it to
  // the opposite edge.
  if (leaf.mVelocity.z > 0) leaf.mStart.z = -leaf.mStart.z;
  if (leaf.mVelocity.x > 0) leaf.mStart.x = -leaf.mStart.x;
  // At load the leaves are scattered along their paths so that the picture is already filled; a
  // relaunched leaf begins at the edge.
  leaf.mTime = atLoad ? kindrand::Fraction() * leaf.mLife : 0;
  leaf.mTurn = 0;
  leaf.mPosition = leaf.mStart + leaf.mVelocity * leaf.mTime;
}

qivgame::HRESULT CROListopad::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  for (SLeaf& leaf : mLeaves) {
    if (leaf.mLife > leaf.mTime) {
      leaf.mTime += dt;
      // One sine drives both the turn and the swing, so they stay in step.
      const float p = std::sin(leaf.mTime * leaf.mFrequency);
      leaf.mTurn = p * leaf.mTurnAmplitude;
      const float theta = p * leaf.mSwingAmplitude;
      // An arc like a pendulum's: the leaf is displaced sideways and lifted in z at both ends. A
      // radius of 20 at an angle of 0.5 gives about 9.6 and 2.4.
      const qivmath::Vec3 swing{leaf.mSwingRadius * std::sin(theta), 0,
                                leaf.mSwingRadius * (1 - std::cos(theta))};
      // Computed afresh from the start and the time, so rounding errors do not build up.
      leaf.mPosition = leaf.mStart + leaf.mVelocity * leaf.mTime + swing;
    } else {
      Launch(leaf, false);
    }
  }
  return 0;
}

float CROListopad::PictureFade(const qivmath::Vec3& centre, float reach) {
  // A leaf above the plane looks larger and further out: the camera's view scales it by k.
  const float k = centre.y < kCameraHeight - 1 ? kCameraHeight / (kCameraHeight - centre.y) : 1e6f;
  // The distance from the leaf's outermost reach to the nearest border; negative once any part
  // could cross it.
  const float inside = std::min(kScreenWidth / 2 / k - std::fabs(centre.x), kScreenHeight / 2 / k - std::fabs(centre.z)) - reach;
  // Written as a negation so that a NaN also counts as outside.
  if (!(inside > 0)) return 0;
  // A leaf 15 units inside is drawn at half strength, and from 30 on at full.
  return std::min(1.0f, inside / kEdgeFade);
}

qivgame::HRESULT CROListopad::Render() {
  const qivmath::Vec3 offset{mLocationMatrix.m[3][0], mLocationMatrix.m[3][1], mLocationMatrix.m[3][2]};
  bool faded = false;
  for (const SLeaf& leaf : mLeaves) {
    if (!(leaf.mLife > leaf.mTime) || !leaf.mModel) continue;
    // The same halved scale is used for the clip test and the drawing, so the two must change
    // together.
    const float s = leaf.mScale / 2;
    if (mPictureClip) {
      // The farthest a corner of the model's box reaches from its centre, whichever way the leaf turns, and
      // the height of its highest point (a leaf above the plane looks further out).
      const qivmath::AABBox box = leaf.mModel->GetAABBox(0);
      const float rx = std::max(std::fabs(box.min.x), std::fabs(box.max.x));
      const float rz = std::max(std::fabs(box.min.z), std::fabs(box.max.z));
      qivmath::Vec3 centre = offset + leaf.mPosition;
      centre.y += std::max(std::fabs(box.min.y), std::fabs(box.max.y)) * s;
      const float fade = PictureFade(centre, std::hypot(rx, rz) * s);
      if (fade <= 0) continue;
      // This changes a model that other leaves share, so the flag records that its alpha has to be
      // restored after the loop.
      leaf.mModel->SetAlpha(mModelAlpha * mAlphaFactor * fade);
      faded = true;
    }
    // The tilt follows the turn by the factor mRot3D; at 0 the matrix is a plain turn about y.
    const float a = leaf.mTurn, b = mRot3D * a;
    qivmath::Mat4 turn;
    turn.m[0][0] = std::cos(a);
    turn.m[0][1] = 0;
    turn.m[0][2] = std::sin(a);
    turn.m[1][0] = 0;
    turn.m[1][1] = std::cos(b);
    turn.m[1][2] = std::sin(b);
    turn.m[2][0] = -std::sin(a);
    turn.m[2][1] = 0;
    turn.m[2][2] = std::cos(a) * std::cos(b);
    // Orientation, scale and position are all set again before every draw, since the previous leaf
    // may have used the same model.
    leaf.mModel->SetOrientationMatrix3D(turn);
    leaf.mModel->SetScale({s, s, s});
    leaf.mModel->SetPosition3D(offset + leaf.mPosition);
    leaf.mModel->Render();
  }
  if (faded) SetAlpha(mAlphaFactor);
  return 0;
}

qivgame::HRESULT CROListopad::Release(int flags) {
  for (auto& model : mModels) model.reset();
  mModelCount = 0;
  mLeaves.clear();
  return qivgame::CBaseGeometryObject::Release(flags) < 0 ? -1 : 0;
}

qivgame::HRESULT CROListopad::UnLoad(qivgame::DWORD flags) {
  for (auto& model : mModels) {
    if (model) model->UnLoad(flags);
  }
  return 1;
}

void CROListopad::SetAlpha(float alpha) {
  // Kept because Render multiplies it into the fade of each leaf.
  mAlphaFactor = alpha;
  for (auto& model : mModels) {
    if (model) model->SetAlpha(mModelAlpha * alpha);
  }
}

// Goes straight to the models; the leaves' own positions are set on top of it in Render.
void CROListopad::SetWorldMatrix3D(const qivmath::Mat4& m) {
  for (auto& model : mModels) {
    if (model) model->SetWorldMatrix3D(m);
  }
}
