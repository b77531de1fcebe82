// glTF model files read with tinygltf: node world matrices, positions and indices of every primitive, the
// texture and render-setting names. Every offset is checked, so a truncated or hostile file fails cleanly.
#include "objects/ModelFile.h"

#include <tiny_gltf.h>

#include <cstring>
#include <functional>

#include "qivcore/FileSource.h"
#include "qivcore/Strings.h"

namespace qivgame {

namespace {

// Textures are the render system's business; the model reader keeps only their names.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // The true result tells tinygltf that the image was handled; a false one would make the whole
  // load fail over pixels that are not wanted here.
  return true;
}

// The node's transform relative to its parent, in row-vector form. A full 16-number matrix wins
// and the separate scale, rotation and translation are then ignored; otherwise each of the three
// that is absent keeps the value a new Mat4 starts with.
qivmath::Mat4 LocalMatrix(const tinygltf::Node& node) {
  qivmath::Mat4 m;
  if (node.matrix.size() == 16) {
    // glTF stores column-major matrices for column vectors; read in order they are our row-vector matrix.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
    return m;
  }
  qivmath::Mat4 s, r, t;
  if (node.scale.size() == 3) {
    s = qivmath::Mat4::Scaling(float(node.scale[0]), float(node.scale[1]), float(node.scale[2]));
  }
  if (node.rotation.size() == 4) {
    // The quaternion is taken as unit length and is not normalised here. A quarter turn about z,
    // (0, 0, 0.7071, 0.7071), gives m[0][1] = 1 and m[1][0] = -1, so the row vector (1, 0, 0)
    // becomes (0, 1, 0).
    const float x = float(node.rotation[0]), y = float(node.rotation[1]), z = float(node.rotation[2]),
                w = float(node.rotation[3]);
    // The transpose of the usual column-vector rotation.
    r.m[0][0] = 1 - 2 * (y * y + z * z); r.m[0][1] = 2 * (x * y + z * w);     r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);     r.m[1][1] = 1 - 2 * (x * x + z * z); r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);     r.m[2][1] = 2 * (y * z - x * w);     r.m[2][2] = 1 - 2 * (x * x + y * y);
  }
  if (node.translation.size() == 3) {
    t = qivmath::Mat4::Translation(float(node.translation[0]), float(node.translation[1]),
                                   float(node.translation[2]));
  }
  // With row vectors the leftmost factor acts first. With scale 2 and translation 10, x = 1
  // becomes 12; translating first would give 22.
  return s * r * t;
}

// The bytes of an accessor's elements: false when any element would lie outside its buffer.
bool AccessorSpan(const tinygltf::Model& model, int index, size_t elementSize, const uint8_t*& first,
                  size_t& stride, size_t& count) {
  // Shared by the position and index readers. The index is followed from accessor to view to
  // buffer, each link being range-checked before it is used, and first, stride and count may be
  // relied on only after a true result.
  if (index < 0 || size_t(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[index];
  if (a.bufferView < 0 || size_t(a.bufferView) >= model.bufferViews.size()) return false;
  const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) return false;
  const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
  // A stride of zero means the elements are tightly packed, so one element's own size is the step.
  stride = view.byteStride ? view.byteStride : elementSize;
  count = a.count;
  // A stride below the element size would overlap elements, and the upper limit keeps the
  // multiplication further down bounded.
  if (stride < elementSize || stride > 256) return false;
  // Subtracting from the size, after checking that the offset does not exceed it, avoids a sum of
  // offset and length that could wrap around.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return false;
  if (a.byteOffset > view.byteLength) return false;
  if (count > 0) {
    if (count > view.byteLength) return false;  // keeps the product below from overflowing
    // The last element needs only its own bytes, not a full stride. Three 12-byte elements with
    // stride 16 need 2 * 16 + 12 = 44 bytes, not 48.
    const size_t last = (count - 1) * stride + elementSize;
    if (last > view.byteLength - a.byteOffset) return false;
  }
  const size_t start = view.byteOffset + a.byteOffset;
  first = data.data() + start;
  return true;
}

bool ReadPositions(const tinygltf::Model& model, int index, std::vector<qivmath::Vec3>& out) {
  if (index < 0 || size_t(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[index];
  // The 12 bytes copied per element below are three 4-byte floats, so other component types and
  // shapes are refused rather than converted.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3) return false;
  const uint8_t* p = nullptr;
  size_t stride = 0, count = 0;
  if (!AccessorSpan(model, index, 12, p, stride, count)) return false;
  out.resize(count);
  // Elements are copied one at a time because the stride may leave gaps between them, and by
  // memcpy because the source bytes need not be aligned for floats.
  for (size_t i = 0; i < count; ++i) std::memcpy(&out[i], p + i * stride, 12);
  return true;
}

bool ReadIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out) {
  if (index < 0 || size_t(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& a = model.accessors[index];
  if (a.type != TINYGLTF_TYPE_SCALAR) return false;
  size_t size = 0;
  // Indices may be stored in 1, 2 or 4 bytes and are all widened to 32 bits, so the callers handle
  // a single type. The size chosen here is also the element size for the bounds check.
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
    default: return false;
  }
  const uint8_t* p = nullptr;
  size_t stride = 0, count = 0;
  if (!AccessorSpan(model, index, size, p, stride, count)) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = p + i * stride;
    if (size == 1) out[i] = e[0];
    else if (size == 2) { uint16_t v; std::memcpy(&v, e, 2); out[i] = v; }
    else std::memcpy(&out[i], e, 4);
  }
  return true;
}

std::wstring ExtrasString(const tinygltf::Value& extras, const char* key) {
  // A missing key, extras that are not an object and a value that is not a string all give an
  // empty string, which ReadNode takes as "not set" and goes on to its next source.
  if (!extras.IsObject() || !extras.Has(key)) return {};
  const tinygltf::Value& v = extras.Get(key);
  return v.IsString() ? qivcore::FromUtf8(v.Get<std::string>()) : std::wstring();
}

std::wstring TextureName(const tinygltf::Model& model, int material) {
  // Follows material to base-colour texture to image. A broken or absent link gives an empty name
  // and not an error, so an untextured primitive still loads.
  if (material < 0 || size_t(material) >= model.materials.size()) return {};
  const int texture = model.materials[material].pbrMetallicRoughness.baseColorTexture.index;
  if (texture < 0 || size_t(texture) >= model.textures.size()) return {};
  const int image = model.textures[texture].source;
  if (image < 0 || size_t(image) >= model.images.size()) return {};
  const tinygltf::Image& img = model.images[image];
  // An image stored inside the file may have no uri, and its name then stands in.
  return qivcore::FromUtf8(img.uri.empty() ? img.name : img.uri);
}

bool ReadNode(const tinygltf::Model& model, const tinygltf::Node& node, const qivmath::Mat4& world,
              SModelNode& out, std::wstring& error) {
  out.mName = qivcore::FromUtf8(node.name);
  out.mWorld = world;
  // A node without a mesh is still a valid result, with a name and world matrix but no parts and
  // no box; its children may carry the geometry.
  if (node.mesh < 0) return true;
  if (size_t(node.mesh) >= model.meshes.size()) {
    error = L"node " + out.mName + L" names a missing mesh";
    return false;
  }
  for (const tinygltf::Primitive& prim : model.meshes[node.mesh].primitives) {
    SModelPart part;
    part.mMode = prim.mode;
    auto pos = prim.attributes.find("POSITION");
    // The world matrix is stored beside the positions and not applied to them, so they and the box
    // stay in the node's own space.
    if (pos == prim.attributes.end() || !ReadPositions(model, pos->second, part.mPositions)) {
      error = L"node " + out.mName + L" has unreadable positions";
      return false;
    }
    if (prim.indices >= 0) {
      if (!ReadIndices(model, prim.indices, part.mIndices)) {
        error = L"node " + out.mName + L" has unreadable indices";
        return false;
      }
      // Once this passes, users of the part can look up positions by index without checking again.
      // With 4 positions, index 3 is accepted and index 4 fails the whole file.
      for (uint32_t i : part.mIndices) {
        if (i >= part.mPositions.size()) {
          error = L"node " + out.mName + L" has an index beyond its positions";
          return false;
        }
      }
    }
    part.mTexture = TextureName(model, prim.material);
    part.mRenderSetting = ExtrasString(prim.extras, "renderSetting");
    // The most specific setting wins: the primitive's own, then its material's, then the node's.
    if (part.mRenderSetting.empty() && prim.material >= 0 && size_t(prim.material) < model.materials.size()) {
      part.mRenderSetting = ExtrasString(model.materials[prim.material].extras, "renderSetting");
    }
    if (part.mRenderSetting.empty()) part.mRenderSetting = ExtrasString(node.extras, "renderSetting");
    for (const qivmath::Vec3& p : part.mPositions) {
      // The first position of the node seeds the box, so the default corners never widen it. The
      // flag lives on the node, so later primitives extend the same box.
      if (!out.mHasBox) {
        out.mBox.min = out.mBox.max = p;
        out.mHasBox = true;
      }
      out.mBox.min = {std::min(out.mBox.min.x, p.x), std::min(out.mBox.min.y, p.y), std::min(out.mBox.min.z, p.z)};
      out.mBox.max = {std::max(out.mBox.max.x, p.x), std::max(out.mBox.max.y, p.y), std::max(out.mBox.max.z, p.z)};
    }
    out.mParts.push_back(std::move(part));
  }
  return true;
}

}  // namespace

const SModelNode* SModelFileData::Find(const std::wstring& name) const {
  auto it = mByName.find(name);
  // The pointer leads into mNodes, so it is valid only while this file data is alive and its node
  // list is unchanged.
  return it == mByName.end() ? nullptr : &mNodes[it->second];
}

std::shared_ptr<SModelFileData> ParseModelFile(const std::string& text, const std::wstring& path,
                                               std::wstring& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  std::string baseDir = qivcore::GameFileNativePath(path);
  const size_t slash = baseDir.find_last_of('/');
  // The directory part is where tinygltf looks for external buffers named by relative uri:
  // "a/b/c.qivm" gives "a/b", and a path with no slash gives the current directory.
  baseDir = slash == std::string::npos ? std::string(".") : baseDir.substr(0, slash);
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.c_str(), static_cast<unsigned int>(text.size()),
                                  baseDir)) {
    error = qivcore::FromUtf8(err.empty() ? "not a glTF file" : err);
    return nullptr;
  }
  auto data = std::make_shared<SModelFileData>();
  data->mPath = path;
  // Walk the hierarchy from the roots so that each node gets its world matrix; a node reached twice (a
  // broken hierarchy) is read once.
  std::vector<char> seen(model.nodes.size(), 0), isChild(model.nodes.size(), 0);
  // Every child is marked before any visit, so that the unmarked nodes are known to be roots.
  // Child indices out of range are passed over here and reported by the visit.
  for (const tinygltf::Node& n : model.nodes) {
    for (int c : n.children) {
      if (c >= 0 && size_t(c) < model.nodes.size()) isChild[c] = 1;
    }
  }
  // Held in a std::function so that the lambda can call itself. Callers must pass a valid index,
  // since it is used unchecked; a false result stops the whole walk with the reason in error.
  std::function<bool(int, const qivmath::Mat4&)> visit = [&](int index, const qivmath::Mat4& parent) {
    if (seen[index]) return true;
    seen[index] = 1;
    const tinygltf::Node& node = model.nodes[index];
    // Local first, then parent, as row vectors require. Passing this product down accumulates the
    // transforms of all ancestors.
    const qivmath::Mat4 world = LocalMatrix(node) * parent;
    SModelNode out;
    if (!ReadNode(model, node, world, out, error)) return false;
    // The size before the push is the index this node is about to get, so this must come before
    // the push, which also moves the name away. Of several nodes with one name the first visited
    // is the one Find returns; the others stay in mNodes.
    if (!out.mName.empty() && !data->mByName.count(out.mName)) data->mByName[out.mName] = data->mNodes.size();
    data->mNodes.push_back(std::move(out));
    for (int c : node.children) {
      if (c < 0 || size_t(c) >= model.nodes.size()) {
        error = L"a node names a missing child";
        return false;
      }
      if (!visit(c, world)) return false;
    }
    return true;
  };
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    if (!isChild[i] && !visit(int(i), qivmath::Mat4::Identity())) return nullptr;
  }
  return data;
}

std::shared_ptr<const SModelFileData> CModelFileCache::Get(const std::wstring& path, std::wstring& error) {
  // The lower-case key lets different spellings of one path share an entry.
  const std::wstring key = qivcore::ToLower(path);
  for (size_t i = 0; i < mFiles.size(); ++i) {
    if (mFiles[i].mKey == key) {
      // Copied before the erase, which would otherwise destroy or shift the entry. Moving it to
      // the back keeps the vector ordered from least to most recently used.
      SEntry entry = mFiles[i];
      mFiles.erase(mFiles.begin() + long(i));
      mFiles.push_back(entry);
      return entry.mData;
    }
  }
  std::vector<uint8_t> bytes;
  if (!qivcore::ReadGameFile(path, bytes)) {
    error = L"file not found";
    return nullptr;
  }
  auto data = ParseModelFile(std::string(bytes.begin(), bytes.end()), path, error);
  // Failures are not kept, so the next request reads the file again.
  if (!data) return nullptr;
  constexpr size_t kKeptFiles = 8;
  // The front entry is the one unused for longest. Dropping it releases only the cache's share;
  // callers holding the pointer keep their data.
  if (mFiles.size() >= kKeptFiles) mFiles.erase(mFiles.begin());
  mFiles.push_back({key, data});
  return data;
}

}  // namespace qivgame
