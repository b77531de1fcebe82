// Model animations: clip indexes and key-frame playback of glTF animation channels on the parts' meshes.
#include "qivgame/ModelAnimation.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/Xml.h"
#include "objects/MeshDraw.h"
#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"

namespace qivgame {

// --- CAnimModelManager ---

int CAnimModelManager::Load(const std::wstring& file) {
  // The lower-case name makes one file in different spellings count once. A repeated load returns
  // 1 without reading.
  const std::wstring key = qivcore::ToLower(file);
  if (std::find(mLoaded.begin(), mLoaded.end(), key) != mLoaded.end()) return 1;
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(file, doc, error)) {
    QIV_ERROR(L"Load animation index %s: %s.", file, error);
    return 0;
  }
  TiXmlElement* root = doc.RootElement();
  // The root's File stands in for animations that name no file of their own.
  const std::wstring defaultFile = xml::GetString(root, "File");
  int count = 0;
  for (TiXmlElement* e = xml::FirstChild(root, "Animation"); e; e = xml::NextSibling(e, "Animation")) {
    SAnimClipInfo clip;
    clip.mName = xml::GetString(e, "Name");
    clip.mFile = xml::GetString(e, "File", defaultFile);
    clip.mClip = xml::GetString(e, "Clip");
    const std::wstring model = xml::GetString(e, "Model");
    // The Model attribute goes before the Part elements, and this order counts: GetPartMatrix uses
    // the first part as the reference of the whole clip.
    if (!model.empty()) clip.mModels.push_back(model);
    for (TiXmlElement* p = xml::FirstChild(e, "Part"); p; p = xml::NextSibling(p, "Part")) {
      const std::wstring part = xml::GetString(p, "Model");
      if (!part.empty()) clip.mModels.push_back(part);
    }
    if (clip.mName.empty() || clip.mFile.empty() || clip.mModels.empty()) {
      QIV_WARN(L"Animation index %s: an animation without Name, File or Model is skipped.", file);
      continue;
    }
    std::wstring name = clip.mName;
    // A later animation of the same name replaces the earlier one, also across index files.
    mClips[name] = std::move(clip);
    ++count;
  }
  // A file without a usable animation fails and is not remembered, so a later call reads it again.
  if (count == 0) {
    QIV_ERROR(L"Load animation index %s: no animations.", file);
    return 0;
  }
  mLoaded.push_back(key);
  return 1;
}

// The name must match exactly, case included. The result points into the manager's own table and
// must not be used after Release.
const SAnimClipInfo* CAnimModelManager::Find(const std::wstring& name) const {
  auto it = mClips.find(name);
  return it == mClips.end() ? nullptr : &it->second;
}

// Both lists go together: with mLoaded kept, Load would report success for a file whose clips are
// gone.
void CAnimModelManager::Release() {
  mClips.clear();
  mLoaded.clear();
}

// --- key frames ---

namespace {

// Reports success without decoding the image, because nodes and key frames are what is read from
// this model.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  return true;
}

// The floats of an accessor (FLOAT components only), checked against its buffer.
bool ReadFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out) {
  if (index < 0 || size_t(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[index];
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
  if (a.bufferView < 0 || size_t(a.bufferView) >= model.bufferViews.size()) return false;
  const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) return false;
  const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
  // Four bytes for a float: 12 for a translation or scale, 16 for a rotation.
  const size_t element = size_t(components) * 4;
  // A stride of zero in glTF means that the elements follow each other without gaps.
  const size_t stride = view.byteStride ? view.byteStride : element;
  // The offset is compared with the size before it is subtracted, because unsigned values would
  // wrap round below zero. The limit on the count is tested before the count is used in a product.
  if (stride < element || view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
      a.byteOffset > view.byteLength || a.count > view.byteLength) {
    return false;
  }
  // The last element needs its own size, not a full stride: 10 elements of 12 bytes at stride 16
  // end at 9 * 16 + 12 = 156. A count of zero is left out because count - 1 would wrap.
  if (a.count > 0 && (a.count - 1) * stride + element > view.byteLength - a.byteOffset) return false;
  out.resize(a.count * size_t(components));
  const unsigned char* p = data.data() + view.byteOffset + a.byteOffset;
  // Copied as bytes, since the data need not be aligned for floats.
  for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * components], p + i * stride, element);
  return true;
}

// Scales, then rotates, then moves. The quaternion is in the order x, y, z, w and must have unit
// length. A quarter turn about z, (0, 0, 0.707, 0.707), gives the first row (0, 1, 0), so the X
// axis goes to Y.
qivmath::Mat4 Trs(const qivmath::Vec3& t, const float r[4], const qivmath::Vec3& s) {
  const float x = r[0], y = r[1], z = r[2], w = r[3];
  qivmath::Mat4 m;  // the row-vector form of the rotation
  m.m[0][0] = 1 - 2 * (y * y + z * z); m.m[0][1] = 2 * (x * y + z * w);     m.m[0][2] = 2 * (x * z - y * w);
  m.m[1][0] = 2 * (x * y - z * w);     m.m[1][1] = 1 - 2 * (x * x + z * z); m.m[1][2] = 2 * (y * z + x * w);
  m.m[2][0] = 2 * (x * z + y * w);     m.m[2][1] = 2 * (y * z - x * w);     m.m[2][2] = 1 - 2 * (x * x + y * y);
  return qivmath::Mat4::Scaling(s.x, s.y, s.z) * m * qivmath::Mat4::Translation(t);
}

qivmath::Mat4 NodeLocal(const tinygltf::Node& n) {
  // A node with a full matrix uses it in place of separate translation, rotation and scale.
  if (n.matrix.size() == 16) {
    qivmath::Mat4 m;
    // glTF lists a matrix by columns for column vectors. Filling rows in the same order transposes
    // it to the row-vector form used here, with values 12 to 14 as the translation in the last
    // row.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(n.matrix[i]);
    return m;
  }
  const qivmath::Vec3 t = n.translation.size() == 3
                              ? qivmath::Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])}
                              : qivmath::Vec3{};
  const qivmath::Vec3 s =
      n.scale.size() == 3 ? qivmath::Vec3{float(n.scale[0]), float(n.scale[1]), float(n.scale[2])} : qivmath::Vec3{1, 1, 1};
  float r[4] = {0, 0, 0, 1};
  if (n.rotation.size() == 4) {
    for (int i = 0; i < 4; ++i) r[i] = float(n.rotation[i]);
  }
  return Trs(t, r, s);
}

}  // namespace

// --- CModelAnimation3D ---

CModelAnimation3D::CModelAnimation3D(CGameCore* core, CGUIBaseObject* parent) : CBaseGeometryObject(core, parent) {}
CModelAnimation3D::~CModelAnimation3D() = default;

int CModelAnimation3D::LoadAnimation(const std::wstring& name, DWORD, DWORD) {
  // The old clip is dropped even if the new one fails to load. The transform, visibility and alpha
  // are reset too, so they must be set after this call.
  Release(0);
  const SAnimClipInfo* clip = mGameCore ? mGameCore->GetAnimModelManager()->Find(name) : nullptr;
  if (!clip) {
    QIV_ERROR(L"Load model animation %s: no such animation is known.", name);
    return 0;
  }
  std::vector<uint8_t> bytes;
  if (!qivcore::ReadGameFile(clip->mFile, bytes)) {
    QIV_ERROR(L"Load model animation %s: file %s not found.", name, clip->mFile);
    return 0;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // The file must be glTF in its JSON text form; buffers kept in separate files are looked up from
  // the current directory.
  if (!loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<unsigned int>(bytes.size()), ".")) {
    QIV_ERROR(L"Load model animation %s from %s: %s.", name, clip->mFile, qivcore::FromUtf8(err));
    return 0;
  }
  const tinygltf::Animation* anim = nullptr;
  for (const tinygltf::Animation& a : model.animations) {
    // Without a clip name the first animation of the file is taken; otherwise the first whose name
    // matches, regardless of case.
    if (clip->mClip.empty() || qivcore::EqualsNoCase(qivcore::FromUtf8(a.name), clip->mClip)) {
      anim = &a;
      break;
    }
  }
  if (!anim) {
    QIV_ERROR(L"Load model animation %s: %s has no animation %s.", name, clip->mFile, clip->mClip);
    return 0;
  }
  // Parents' world matrices, so that a part inside a hierarchy moves in its parent's frame.
  std::vector<qivmath::Mat4> parentWorld(model.nodes.size());
  std::vector<char> seen(model.nodes.size(), 0);
  std::function<void(int, const qivmath::Mat4&)> walk = [&](int i, const qivmath::Mat4& parent) {
    // A node already seen is left alone, so a loop in the hierarchy cannot recurse without end.
    if (i < 0 || size_t(i) >= model.nodes.size() || seen[i]) return;
    seen[i] = 1;
    // The parent's matrix is stored without the node's own transform, because the animation
    // replaces that part.
    parentWorld[i] = parent;
    const qivmath::Mat4 world = NodeLocal(model.nodes[i]) * parent;
    for (int c : model.nodes[i].children) walk(c, world);
  };
  std::vector<char> isChild(model.nodes.size(), 0);
  for (const tinygltf::Node& n : model.nodes) {
    for (int c : n.children) {
      if (c >= 0 && size_t(c) < model.nodes.size()) isChild[c] = 1;
    }
  }
  // The walk starts from nodes that are not listed as a child; the others are reached through
  // their parents.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    if (!isChild[i]) walk(int(i), qivmath::Mat4::Identity());
  }

  for (const std::wstring& partName : clip->mModels) {
    int node = -1;
    for (size_t i = 0; i < model.nodes.size() && node < 0; ++i) {
      if (qivcore::EqualsNoCase(qivcore::FromUtf8(model.nodes[i].name), partName)) node = int(i);
    }
    SPart part;
    part.mModel = partName;
    part.mMesh = std::make_unique<qivcore::CMesh>();
    // One missing node or mesh fails the whole clip, and the parts loaded before it are dropped.
    if (node < 0 || part.mMesh->Load(clip->mFile, partName) <= 0) {
      QIV_ERROR(L"Load model animation %s: model %s is missing from %s.", name, partName, clip->mFile);
      mParts.clear();
      return 0;
    }
    const tinygltf::Node& n = model.nodes[node];
    // The rest values serve twice: PartLocal uses them where a track is absent, and GetPartMatrix
    // takes the clip's origin from those of the first part.
    if (n.translation.size() == 3) part.mRestT = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) part.mRestS = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    if (n.rotation.size() == 4) {
      for (int i = 0; i < 4; ++i) part.mRestR[i] = float(n.rotation[i]);
    }
    part.mParentWorld = parentWorld[node];
    for (const tinygltf::AnimationChannel& ch : anim->channels) {
      // Channels that move other nodes, or that have no valid sampler, do not concern this part.
      if (ch.target_node != node || ch.sampler < 0 || size_t(ch.sampler) >= anim->samplers.size()) continue;
      const tinygltf::AnimationSampler& sampler = anim->samplers[ch.sampler];
      STrack* track = ch.target_path == "translation" ? &part.mT
                      : ch.target_path == "rotation"  ? &part.mR
                      : ch.target_path == "scale"     ? &part.mS
                                                      : nullptr;
      // Other targets, such as morph weights, are ignored.
      if (!track) continue;
      const int components = track == &part.mR ? 4 : 3;
      STrack t;
      std::vector<float> values;
      // The sampler's input holds the key times and its output the values at those times.
      if (!ReadFloats(model, sampler.input, 1, t.mTimes) || !ReadFloats(model, sampler.output, components, values)) {
        QIV_ERROR(L"Load model animation %s: broken key frames of %s.", name, partName);
        mParts.clear();
        return 0;
      }
      const size_t keys = t.mTimes.size();
      // A cubic key holds an in-tangent, a value and an out-tangent, three times the usual floats.
      // For a translation the value of key 2 starts at float (2 * 3 + 1) * 3 = 21.
      if (sampler.interpolation == "CUBICSPLINE" && values.size() == keys * 3 * components) {
        // Keep the key values, between their tangents; the curve is followed linearly.
        t.mValues.resize(keys * components);
        for (size_t k = 0; k < keys; ++k) {
          std::copy_n(values.begin() + long((k * 3 + 1) * components), components, t.mValues.begin() + long(k * components));
        }
      } else {
        t.mValues = std::move(values);
      }
      // Sample relies on this: its binary search needs sorted times, and its copies need a full
      // set of values for each key.
      if (keys == 0 || t.mValues.size() != keys * components || !std::is_sorted(t.mTimes.begin(), t.mTimes.end())) {
        QIV_ERROR(L"Load model animation %s: broken key frames of %s.", name, partName);
        mParts.clear();
        return 0;
      }
      t.mStep = sampler.interpolation == "STEP";
      // The clip lasts as long as its longest track; shorter ones hold their last key until then.
      mDuration = std::max(mDuration, t.mTimes.back());
      *track = std::move(t);
    }
    mParts.push_back(std::move(part));
  }
  // Set after the parts have loaded. Play and the other start methods compare with this name, so a
  // failed load leaves them without effect.
  mClipName = name;
  // Release has set this to 0; DrawParts uses it to choose the world transform for 2D.
  mRender2D = 1;
  return 1;
}

namespace {
// The value of a track at time t (components floats into out); false for an empty track.
bool Sample(const std::vector<float>& times, const std::vector<float>& values, bool step, int components,
            float t, float* out, bool quaternion) {
  if (times.empty()) return false;
  // Finds the first key later than t. With times 0, 1, 2 and t = 1.5 it is key 2, and the value
  // lies halfway between keys 1 and 2.
  size_t k = std::upper_bound(times.begin(), times.end(), t) - times.begin();
  // Before the first key its value holds, and after the last key the last one does. A stepped
  // track keeps the key it has passed.
  if (k == 0 || step || k >= times.size()) {
    const size_t i = k == 0 ? 0 : k - 1;
    std::copy_n(values.begin() + long(i * components), components, out);
    return true;
  }
  const float t0 = times[k - 1], t1 = times[k];
  const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
  const float* a = &values[(k - 1) * components];
  const float* b = &values[k * components];
  float sign = 1.0f;
  if (quaternion) {
    float dot = 0;
    for (int i = 0; i < 4; ++i) dot += a[i] * b[i];
    // A quaternion and its negative are the same rotation. Flipping the second one when the dot
    // product is negative avoids a turn the long way round.
    if (dot < 0) sign = -1.0f;  // the short way round
  }
  for (int i = 0; i < components; ++i) out[i] = a[i] + (sign * b[i] - a[i]) * f;
  if (quaternion) {
    // A straight mix of two unit quaternions is shorter than one: halfway from (0, 0, 0, 1) to (1,
    // 0, 0, 0) the length is 0.707. Trs needs unit length, or the part would be distorted.
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    if (len > 0) {
      for (int i = 0; i < 4; ++i) out[i] /= len;
    }
  }
  return true;
}
}  // namespace

qivmath::Mat4 CModelAnimation3D::PartLocal(const SPart& part) const {
  float t[3] = {part.mRestT.x, part.mRestT.y, part.mRestT.z};
  float s[3] = {part.mRestS.x, part.mRestS.y, part.mRestS.z};
  float r[4] = {part.mRestR[0], part.mRestR[1], part.mRestR[2], part.mRestR[3]};
  // Sample leaves its output alone for an empty track, so the rest value set above stays in use.
  Sample(part.mT.mTimes, part.mT.mValues, part.mT.mStep, 3, mTime, t, false);
  Sample(part.mS.mTimes, part.mS.mValues, part.mS.mStep, 3, mTime, s, false);
  Sample(part.mR.mTimes, part.mR.mValues, part.mR.mStep, 4, mTime, r, true);
  return Trs({t[0], t[1], t[2]}, r, {s[0], s[1], s[2]});
}

qivmath::Mat4 CModelAnimation3D::GetPartMatrix(int index) const {
  // An index out of range gives identity; past this check there is a first part to refer to.
  if (index < 0 || index >= GetCountParts()) return qivmath::Mat4::Identity();
  // The clip is drawn in its own space: relative to where its first part rests in the file; this object's
  // transform places it in the scene.
  const SPart& first = mParts.front();
  qivmath::Mat4 restInverse;
  // A rest pose with a zero scale has no inverse; the clip then keeps its place from the file.
  if (!qivmath::Inverse(Trs(first.mRestT, first.mRestR, first.mRestS) * first.mParentWorld, restInverse)) {
    restInverse = qivmath::Mat4::Identity();
  }
  const SPart& part = mParts[index];
  // From right to left: this object's transform, the shift to the first part's rest pose, the
  // part's parent and its animated pose. With the first part at rest the first three factors
  // cancel out, so it stands exactly at mTemp.
  return PartLocal(part) * part.mParentWorld * restInverse * mTemp;
}

// Starts again from time zero, also when the clip is already playing. Without loaded parts nothing
// happens.
void CModelAnimation3D::Start(bool loop) {
  if (mParts.empty()) return;
  mLoop = loop;
  mTime = 0;
  mState = kPlaying;
}

// Plays the clip once if the name is the one given to LoadAnimation, case included. It does not
// load: another name is ignored.
void CModelAnimation3D::Play(const std::wstring& name, bool, bool, float, void*, void*) {
  if (!name.empty() && name == mClipName) Start(false);
}
void CModelAnimation3D::PlayLoop(const std::wstring& name, bool, bool, float, void*, void*) {
  if (!name.empty() && name == mClipName) Start(true);
}
void CModelAnimation3D::PlayBlend(const std::wstring& name, bool, bool, float, void*, void*) {
  if (!name.empty() && name == mClipName) Start(false);
}
void CModelAnimation3D::PlayBlendLoop(const std::wstring& name, bool, bool, float, void*, void*) {
  if (!name.empty() && name == mClipName) Start(true);
}

void CModelAnimation3D::Stop(int) {
  // The time is kept, so the parts stay in the pose they had. A finished clip remains finished.
  if (mState == kPlaying) mState = kStopped;
}

HRESULT CModelAnimation3D::Update(float dt, CMouseCursor*) {
  if (mState != kPlaying || dt <= 0) return 0;
  mTime += dt;
  if (mTime >= mDuration) {
    if (mLoop && mDuration > 0) {
      // Keeps the overshoot so that the loop runs evenly: with a duration of 2, a time of 2.2 goes
      // on from 0.2.
      mTime = std::fmod(mTime, mDuration);
    } else {
      // Stopping exactly at the end keeps the last pose on screen; the state tells that the clip
      // ran out and was not stopped.
      mTime = mDuration;
      mState = kFinished;
    }
  }
  return 0;
}

HRESULT CModelAnimation3D::DrawParts(float alpha, bool overlay) {
  qivcore::CRenderSystem* render = GetRenderSystem();
  // Drawing outside a frame is skipped without an error.
  if (!mVisible || !render || !render->IsInFrame()) return 0;
  for (int i = 0; i < GetCountParts(); ++i) {
    // Computed from mTime at each draw, so a change of time or transform shows without further
    // calls.
    const qivmath::Mat4 world = GetPartMatrix(i);
    if (mRender2D) render->SetTransform3DWorld2D(world);
    else render->SetTransform(qivcore::D3DTS_WORLD, world);
    DrawMeshWithAlpha(*render, *mParts[i].mMesh, alpha, overlay);
  }
  return 0;
}

HRESULT CModelAnimation3D::Render() { return DrawParts(mAlpha); }
// The alpha passed in is used in place of the object's own; zero or less draws nothing.
HRESULT CModelAnimation3D::RenderAsOverlay(float alpha) { return alpha > 0 ? DrawParts(alpha, true) : 0; }

void CModelAnimation3D::SetRenderSeting(const wchar_t* name, int) {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || !name) return;
  const int id = render->GetRenderSetingID(name);
  // An unknown setting name gives a negative id and leaves the meshes as they are.
  if (id < 0) return;
  for (SPart& part : mParts) {
    // The setting is stored in the meshes, which LoadAnimation creates anew, so it must be given
    // again after each load.
    for (int i = 0; i < part.mMesh->GetSubMeshCount(); ++i) part.mMesh->SetRenderSeting(i, id);
  }
}

// Drops the parts with their meshes and key frames and returns the transform to its defaults; a
// clip must be loaded again before it can play.
HRESULT CModelAnimation3D::Release(int flags) {
  mParts.clear();
  mClipName.clear();
  mTime = mDuration = 0;
  mLoop = false;
  mState = kStopped;
  return CBaseGeometryObject::Release(flags);
}

}  // namespace qivgame
