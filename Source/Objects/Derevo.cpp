/*
 * Builds a tree of hinged branches from XML and model data, then swings each one by integrating a
 * turning speed about the y axis. Loading recurses through the elements, places the branches once
 * and then files them by height in a draw list of plain pointers into the hierarchy. On every
 * update the wind is worked out first, the speeds and rotations follow from parent to child, and
 * the world matrices are rebuilt last. Rendering, alpha and mesh loading walk the draw list, while
 * motion and name searches walk the hierarchy, so both must be filled and emptied together.
 */
#include "Objects/Derevo.h"

#include <algorithm>
#include <cmath>

#include "Objects/KindContract.h"
#include "Objects/KindMath.h"
#include "Objects/WrappedModel.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

namespace {

constexpr float kPi = 3.1415927f;

// A vector as a row through the 3 x 3 part of a matrix.
qivmath::Vec3 Turn(const qivmath::Vec3& v, const qivmath::Mat4& m) {
  // The fourth row is left out, so a direction is turned but not moved.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

qivmath::Vec3 ReadDir(const TiXmlElement* parent) {
  const TiXmlElement* dir = qivxml::FirstChild(parent, L"Dir");
  return {qivxml::AttributeFloat(dir, L"x", 0), qivxml::AttributeFloat(dir, L"y", 0),
          qivxml::AttributeFloat(dir, L"z", 0)};
}

}  // namespace

// A fixed range gives its minimum without using up a random number.
float CDerevo::SRange::Draw() const { return mRandom ? kindrand::Between(mMin, mMax) : mMin; }

CDerevo::CDerevo(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

// During destruction a virtual call cannot reach a further derived override, so the class is named
// outright.
CDerevo::~CDerevo() { CDerevo::Release(0); }

// Clears the wind settings together with the running gust. mKoefSopr is not touched, which lets
// Load read it before calling this.
void CDerevo::ResetWind() {
  mDTime = mTimeSila = mSila = SRange{};
  mWindDir = mPritDir = {};
  mGust = mGustElapsed = mGustInterval = mGustLeft = mGustTime = mValueReverse = 0;
  mPritValue = 0;
}

// Reloads only the meshes; hierarchy, rotations and speeds stay as they are. UnLoad is the
// counterpart.
qivgame::HRESULT CDerevo::Load(qivgame::DWORD flags) {
  for (SDerevoBranch* b : mDrawList) b->mMesh.Load(flags);
  return 1;
}

qivgame::HRESULT CDerevo::Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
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
  mKoefSopr = qivxml::AttributeFloat(element, L"KoefSopr", 0);
  ResetWind();
  auto readRange = [](const TiXmlElement* e, const wchar_t* min, const wchar_t* max, SRange& range) {
    qivxml::GetAttribute(e, min, range.mMin);
    qivxml::GetAttribute(e, max, range.mMax);
    // A negative minimum becomes 0 and a maximum below the minimum is raised to it. So -2 to 5
    // becomes a random 0 to 5, while 3 to 1 becomes a fixed 3.
    range.mMin = std::max(0.0f, range.mMin);
    if (range.mMax < range.mMin) range.mMax = range.mMin;
    range.mRandom = range.mMax != range.mMin ? 1 : 0;
  };
  if (const TiXmlElement* wind = qivxml::FirstChild(element, L"Veter")) {
    readRange(wind, L"MinDTime", L"MaxDTime", mDTime);
    readRange(wind, L"MinTimeSila", L"MaxTimeSila", mTimeSila);
    readRange(wind, L"MinSila", L"MaxSila", mSila);
    qivxml::GetAttribute(wind, L"ValueReverse", mValueReverse);
    mWindDir = ReadDir(wind);
  }
  if (const TiXmlElement* pull = qivxml::FirstChild(element, L"SilaPrit")) {
    qivxml::GetAttribute(pull, L"Value", mPritValue);
    mPritDir = ReadDir(pull);
  }
  const TiXmlElement* roots = qivxml::FirstChild(element, L"Korni");
  for (const TiXmlElement* k = qivxml::FirstChild(roots, L"Koren"); k; k = qivxml::NextSibling(k, L"Koren")) {
    std::wstring name;
    if (!qivxml::GetAttribute(k, L"NameModel", name)) {
      QIV_ERROR(L"No find attribute  NameModel");
      continue;
    }
    SDerevoRoot root;
    if (render->GetMatrixTransform(root.mMatrix, file, name) < 0) {
      QIV_ERROR(L"LoadDerevo. Load koren transform file = %s model = %s", file, name);
      continue;
    }
    root.mBranch = std::make_unique<SDerevoBranch>();
    // The root hangs on its own placement, so its pivot is the translation of the matrix that
    // UpdateMatrices later passes in as its parent.
    const qivmath::Vec3 pivot{root.mMatrix.m[3][0], root.mMatrix.m[3][1], root.mMatrix.m[3][2]};
    if (LoadBranch(file, *root.mBranch, k, pivot, flags, flags2)) mRoots.push_back(std::move(root));
  }
  // The world matrices must exist before the draw list is built, because AddToDrawList sorts by
  // their height. The pointers it stores stay good when mRoots grows, since each branch has its
  // own heap allocation.
  UpdateMatrices();
  for (SDerevoRoot& root : mRoots) AddToDrawList(*root.mBranch);
  return 0;
}

// Fills one branch and then its children recursively. The pivot is the origin of the parent model,
// or the root placement for a root; false tells the caller to drop the branch.
bool CDerevo::LoadBranch(const std::wstring& file, SDerevoBranch& b, const TiXmlElement* element,
                         const qivmath::Vec3& pivot, qivgame::DWORD flags, qivgame::DWORD flags2) {
  std::wstring name;
  if (!qivxml::GetAttribute(element, L"NameModel", name)) {
    QIV_ERROR(L"No find attribute  NameModel");
    return false;
  }
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (render->LoadMesh(file, b.mMesh, name, static_cast<int>(flags), static_cast<int>(flags2)) < 0) {
    QIV_ERROR(L"LoadDerevo. Load model file = %s model = %s", file, name);
    return false;
  }
  b.mName = name;
  qivxml::GetAttribute(element, L"KoefUprugosti", b.mKoefUprugosti);
  qivxml::GetAttribute(element, L"SilaUprugosti", b.mSilaUprugosti);
  qivxml::GetAttribute(element, L"NapravlDir", b.mNapravlDir);
  qivxml::GetAttribute(element, L"NapravlRight", b.mNapravlRight);
  const qivmath::Mat4& own = b.mMesh.GetTransform();
  const qivmath::Vec3 origin{own.m[3][0], own.m[3][1], own.m[3][2]};
  b.mPivot = qivmath::Mat4();
  // Only the offset between the two origins is kept. With the parent at (0, 10, 0) and this model
  // at (2, 15, 0), mPivot moves by (-2, -5, 0) and its inverse mToParent by (2, 5, 0).
  b.mPivot.SetTranslation(pivot - origin);
  b.mRotation = qivmath::Mat4();
  kindmath::MatrixInverse(b.mToParent, b.mPivot);
  b.mFromPivot = b.mToParent;
  const qivmath::AABBox box = b.mMesh.GetBox();
  // Length is the farthest reach from the model's origin along z, width the same along x: z from
  // -3 to 1 gives 3. The floor of 0.01 keeps a flat model from losing its leverage entirely.
  b.mLength = std::max(0.01f, std::max(std::fabs(box.min.z), std::fabs(box.max.z)));
  b.mWidth = std::max(0.01f, std::max(std::fabs(box.min.x), std::fabs(box.max.x)));
  for (const TiXmlElement* c = qivxml::FirstChild(element, L"Child"); c; c = qivxml::NextSibling(c, L"Child")) {
    auto child = std::make_unique<SDerevoBranch>();
    // A branch that does not load is left out with everything that would hang on it.
    if (LoadBranch(file, *child, c, origin, flags, flags2)) b.mChildren.push_back(std::move(child));
  }
  return true;
}

void CDerevo::UpdateWind(float dt) {
  float g = 0;
  // One zero maximum is enough to switch gusts off. The branches are still updated below, so
  // springs, pull and kicks keep working in still air.
  if (mSila.mMax > 0 && mDTime.mMax > 0 && mTimeSila.mMax > 0) {
    mGustLeft -= dt;
    if (mGustLeft <= 0) {
      mGust = 0;
    } else if (mGustTime > 0) {
      // Half a sine wave over the gust's life: with a time of 2, strength is 0.71 of the peak at
      // 1.5 left, full at 1 and back to 0 at the end.
      g = std::sin(mGustLeft * kPi / mGustTime) * mGust;
    }
    mGustElapsed += dt;
    // The interval runs from the start of one gust to the start of the next, so a short one cuts
    // off a gust still blowing. It starts at 0, so the first update with a positive dt draws a
    // gust, which begins to push on the following update.
    if (mGustInterval < mGustElapsed) {
      mGust = mSila.Draw();
      mGustTime = mGustLeft = mTimeSila.Draw();
      mGustInterval = mDTime.Draw();
      if (mValueReverse > 0 && kindrand::Fraction() < mValueReverse) mGust = -mGust;
      mGustElapsed = 0;
    }
  }
  // Every branch reads the axes left by the previous matrix pass; rebuilding them only afterwards
  // gives the whole tree one consistent pose.
  for (SDerevoRoot& root : mRoots) UpdateBranch(*root.mBranch, dt, 0, mWindDir, g);
  UpdateMatrices();
}

// Here s is the summed turning speed of all ancestors, w the wind direction and g the current gust
// strength.
void CDerevo::UpdateBranch(SDerevoBranch& b, float dt, float s, const qivmath::Vec3& w, float g) {
  const qivmath::Vec3 x{b.mWorld.m[0][0], b.mWorld.m[0][1], b.mWorld.m[0][2]};
  const qivmath::Vec3 z{b.mWorld.m[2][0], b.mWorld.m[2][1], b.mWorld.m[2][2]};
  float t1 = 0, t2 = 0;
  if (g != 0) {
    t1 = -g * qivmath::Dot(x * b.mNapravlDir, w) * b.mLength;
    t2 = -g * qivmath::Dot(z * b.mNapravlRight, w) * b.mWidth;
  }
  if (mPritValue > 0) t1 -= qivmath::Dot(x * b.mNapravlDir, mPritDir) * mPritValue;
  if (b.mKickForce > 0) {
    b.mKickLeft -= dt;
    // Testing the time left first also covers a kick of zero duration, which ends here before the
    // division by mKickTime.
    if (b.mKickLeft <= 0) {
      b.mKickForce = 0;
    } else {
      // The push grows from 0 and stops at once when time runs out: force 10 over 2 seconds gives
      // 2.5 after half a second.
      const float a = (1 - b.mKickLeft / b.mKickTime) * b.mKickForce;
      t1 -= qivmath::Dot(x * b.mNapravlDir, b.mKickDir) * a * b.mLength;
      t2 -= qivmath::Dot(z * b.mNapravlRight, b.mKickDir) * a * b.mWidth;
    }
  }
  // mDir rests at (0, 0, 1), so its x is, up to sign, the sine of the turn away from rest.
  const float deflection = b.mDir.x;
  const float drive = t1 + t2;
  // mKoefUprugosti scales the spring and also takes its share of the drive: at 0.2, 80 percent of
  // the push gets through, at 1 none.
  const float a = drive - (deflection * b.mKoefUprugosti * b.mSilaUprugosti + drive * b.mKoefUprugosti +
                           b.mLength * b.mAngleSpeed * mKoefSopr + b.mLength * s * mKoefSopr);
  const float dv = a * dt;
  // The step uses the speed after this change: speed 1, acceleration 2 and dt 0.1 give dv 0.2 and
  // a step of 0.12.
  const float step = dt * b.mAngleSpeed + dt * dv;
  qivmath::Mat4 r;
  kindmath::MatrixRotationY(r, -step);
  b.mDir = Turn(b.mDir, r);
  b.mRight = Turn(b.mRight, r);
  kindmath::MatrixMultiply(b.mRotation, b.mRotation, r);
  b.mAngleSpeed += dv;
  for (auto& child : b.mChildren) UpdateBranch(*child, dt, s + b.mAngleSpeed, w, g);
}

void CDerevo::UpdateMatrices() {
  for (SDerevoRoot& root : mRoots) UpdateBranchMatrix(*root.mBranch, root.mMatrix);
}

void CDerevo::UpdateBranchMatrix(SDerevoBranch& b, const qivmath::Mat4& parent) {
  qivmath::Mat4 c;
  kindmath::MatrixMultiply(c, b.mRotation, b.mToParent);
  kindmath::MatrixMultiply(c, c, parent);
  // The object's own matrix goes into mWorld only. Children receive c without it, otherwise it
  // would be applied again at each level.
  kindmath::MatrixMultiply(b.mWorld, c, GetTempMatrix3D());
  for (auto& child : b.mChildren) UpdateBranchMatrix(*child, c);
}

void CDerevo::AddToDrawList(SDerevoBranch& b) {
  const float key = b.mWorld.m[3][1];
  // Goes in before the first higher entry, so equal heights keep their order of insertion. The
  // order is set at load and does not follow later movement.
  auto at = std::find_if(mDrawList.begin(), mDrawList.end(), [&](const SDerevoBranch* e) { return e->mWorld.m[3][1] > key; });
  mDrawList.insert(at, &b);
  for (auto& child : b.mChildren) AddToDrawList(*child);
}

void CDerevo::GetUsedModelNames(std::vector<std::wstring>* names) {
  if (!names) return;
  std::vector<SDerevoBranch*> stack;
  for (SDerevoRoot& root : mRoots) {
    // Depth first, in file order.
    stack.push_back(root.mBranch.get());
    while (!stack.empty()) {
      SDerevoBranch* b = stack.back();
      stack.pop_back();
      names->push_back(b->mMesh.GetName());
      // Pushed last first so that the first child is popped next, and its whole subtree is listed
      // before its sibling.
      for (auto it = b->mChildren.rbegin(); it != b->mChildren.rend(); ++it) stack.push_back(it->get());
    }
  }
}

// Does not test b itself, so callers compare the root first. With duplicate names the first match
// in depth-first order wins.
CDerevo::SDerevoBranch* CDerevo::FindBranchIn(const wchar_t* name, SDerevoBranch& b) {
  for (auto& child : b.mChildren) {
    if (child->mName == name) return child.get();
    if (SDerevoBranch* found = FindBranchIn(name, *child)) return found;
  }
  return nullptr;
}

qivmath::Mat4 CDerevo::GetBranchMatrix(const wchar_t* name) {
  for (SDerevoRoot& root : mRoots) {
    if (root.mBranch->mName == name) return root.mBranch->mWorld;
    if (SDerevoBranch* found = FindBranchIn(name, *root.mBranch)) return found->mWorld;
  }
  return qivmath::Mat4();
}

// A new kick replaces one still running on that branch, and a force of 0 or less has no effect in
// UpdateBranch. The returned pointer belongs to the tree and dies with Release.
CDerevo::SDerevoBranch* CDerevo::Kick(const wchar_t* name, const qivmath::Vec3& dir, float force, float time) {
  SDerevoBranch* found = nullptr;
  for (SDerevoRoot& root : mRoots) {
    found = root.mBranch->mName == name ? root.mBranch.get() : FindBranchIn(name, *root.mBranch);
    if (found) break;
  }
  if (!found) return nullptr;
  found->mKickDir = dir;
  found->mKickForce = force;
  found->mKickTime = found->mKickLeft = time;
  return found;
}

qivgame::HRESULT CDerevo::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) return 0;
  for (SDerevoBranch* b : mDrawList) {
    render->SetTransform(qivcore::D3DTS_WORLD, b->mWorld);
    render->RenderMesh(b->mMesh, 0, 1);
  }
  return 0;
}

qivgame::HRESULT CDerevo::Update(float dt, qivgame::CMouseCursor* /*cursor*/) {
  UpdateWind(dt);
  return 0;
}

qivgame::HRESULT CDerevo::Release(int flags) {
  ResetWind();
  mKoefSopr = 0;
  // The list points into branches owned by mRoots, so it is emptied before they are destroyed.
  mDrawList.clear();
  mRoots.clear();
  return qivgame::CBaseGeometryObject::Release(flags);
}

qivgame::HRESULT CDerevo::UnLoad(qivgame::DWORD flags) {
  for (SDerevoBranch* b : mDrawList) b->mMesh.UnLoad(flags);
  return 1;
}

void CDerevo::SetAlpha(float alpha) {
  for (SDerevoBranch* b : mDrawList) b->mMesh.SetAlphaAll(alpha);
}

void CDerevo::UpdateTempMatrix() {
  // The base call comes first because the branch matrices are built from the matrix it refreshes.
  qivgame::CBaseGeometryObject::UpdateTempMatrix();
  UpdateMatrices();
}
