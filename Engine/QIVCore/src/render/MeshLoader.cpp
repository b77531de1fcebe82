// Model files: glTF 2.0 JSON parsed by tinygltf, kept in a small cache because a scene loads many models of
// one file. A model is a node found by name; its world matrix places it; its primitives become sub-meshes
// (triangles) or points (POINTS). Every index and size read from the file is checked, so a broken file
// fails its load with a logged reason instead of reading out of bounds.
#include <tiny_gltf.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <unordered_map>

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/MemoryReport.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Result.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {

using qivmath::Mat4;
using qivmath::Vec3;

// Where a model file lies, for the cache.
struct SModelPlace {
  std::string mWhere;  // the disk file made absolute (a pack's, then "|" and the entry); empty: not known
  std::string mDisk;   // that disk file
  int64_t mSize = -1, mTime = -1;  // its size and modification time (ns) when it was read
};

struct SModelFile {
  std::wstring mKey;    // the name as asked, lower case with "\" (what the memory report names)
  SModelPlace mPlace;   // where it was found
  // The name as given was looked up with these game files (GameFilesGeneration) from this working folder.
  std::wstring mAsked;
  uint64_t mGeneration = 0;
  std::string mFolderAsked;
  std::wstring mFolder;  // the file's folder with a trailing "\" (empty when none)
  tinygltf::Model mModel;
  std::vector<Mat4> mWorld;  // per node
  std::unordered_map<std::wstring, int> mByName;  // lower-case node name to its first node
  size_t mFileBytes = 0;
};

// The most nodes a model file may have: the game's largest holds a few hundred. More are refused (logged), so that
// a hostile file cannot make every load of its models slow.
constexpr size_t kMaxModelNodes = 20000;

constexpr size_t kCacheSize = 8;
std::list<std::shared_ptr<const SModelFile>>& Cache() {
  static std::list<std::shared_ptr<const SModelFile>> cache;
  return cache;
}

// The size and modification time of a disk file; false when it is gone.
bool StatDisk(const std::string& disk, int64_t& size, int64_t& time) {
  struct stat st {};
  if (::stat(disk.c_str(), &st) != 0) return false;
  size = static_cast<int64_t>(st.st_size);
  time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Where a model file lies: its place on disk made absolute (a pack's, with the entry's name), with that disk
// file's size and time, so that two files asked by one name from two folders, or a file written anew at
// the same place, are never taken for one another. An empty place when the file source cannot say where
// the file lies: such a file is read afresh at every load.
SModelPlace FindModelPlace(const std::wstring& file) {
  SModelPlace place;
  const std::string where = LocateGameFile(file);
  if (where.empty()) return place;
  const size_t bar = where.find('|');
  // Absolute by the working folder (one call; resolving links would cost a call per folder).
  std::error_code error;
  const std::filesystem::path disk = std::filesystem::absolute(where.substr(0, bar), error).lexically_normal();
  if (error || !StatDisk(disk.string(), place.mSize, place.mTime)) return place;
  place.mDisk = disk.string();
  place.mWhere = place.mDisk + (bar == std::string::npos ? std::string() : where.substr(bar));
  return place;
}

// The disk file of a place is as it was when the place was found.
bool Unchanged(const SModelPlace& place) {
  int64_t size = 0, time = 0;
  return !place.mWhere.empty() && StatDisk(place.mDisk, size, time) && size == place.mSize && time == place.mTime;
}

bool IsPictureName(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "tga" || ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "dds";
}

// File access for tinygltf: external buffers through the game's file source; pictures are never read here
// (textures load by name on their own).
bool FsFileExists(const std::string& path, void*) { return !IsPictureName(path) && GameFileExists(FromUtf8(path)); }
std::string FsExpand(const std::string& path, void*) { return path; }
bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  if (IsPictureName(path)) return false;
  std::vector<uint8_t> data;
  if (!ReadGameFile(FromUtf8(path), data)) {
    if (err) *err += "cannot read " + path + "\n";
    return false;
  }
  out->assign(data.begin(), data.end());
  return true;
}
bool FsWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
bool NoImageDecode(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

Mat4 NodeLocal(const tinygltf::Node& node) {
  Mat4 m;
  if (node.matrix.size() == 16) {
    // glTF stores column-major for column vectors; that is exactly row-major for our row vectors.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
    return m;
  }
  Mat4 s, r, t;
  if (node.scale.size() == 3) s = Mat4::Scaling(float(node.scale[0]), float(node.scale[1]), float(node.scale[2]));
  if (node.rotation.size() == 4) {
    const float x = float(node.rotation[0]), y = float(node.rotation[1]), z = float(node.rotation[2]),
                w = float(node.rotation[3]);
    // Quaternion to matrix, row-vector form.
    r.m[0][0] = 1 - 2 * (y * y + z * z); r.m[0][1] = 2 * (x * y + z * w);     r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);     r.m[1][1] = 1 - 2 * (x * x + z * z); r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);     r.m[2][1] = 2 * (y * z - x * w);     r.m[2][2] = 1 - 2 * (x * x + y * y);
  }
  if (node.translation.size() == 3) {
    t = Mat4::Translation(float(node.translation[0]), float(node.translation[1]), float(node.translation[2]));
  }
  return s * r * t;
}

// Each node's world matrix from its parent's, each computed once: a file whose nodes form one long chain costs
// as much as one whose nodes all hang from the root. A node reached twice keeps its first parent; a cycle in a
// broken file is cut where it closes.
void ComputeWorld(SModelFile& f) {
  const auto& nodes = f.mModel.nodes;
  const int count = static_cast<int>(nodes.size());
  std::vector<int> parent(nodes.size(), -1);
  for (int i = 0; i < count; ++i) {
    for (int c : nodes[i].children) {
      if (c >= 0 && c < count && parent[c] < 0 && c != i) parent[c] = i;
    }
  }
  enum : uint8_t { kTodo, kOnPath, kDone };
  std::vector<uint8_t> state(nodes.size(), kTodo);
  f.mWorld.assign(nodes.size(), Mat4{});
  std::vector<int> path;
  for (int i = 0; i < count; ++i) {
    // Up from the node to the first ancestor done already (or the root), then down again.
    for (int n = i; n >= 0 && state[n] == kTodo; n = parent[n]) {
      state[n] = kOnPath;
      path.push_back(n);
    }
    while (!path.empty()) {
      const int n = path.back();
      path.pop_back();
      const int p = parent[n];
      f.mWorld[n] = p >= 0 && state[p] == kDone ? NodeLocal(nodes[n]) * f.mWorld[p] : NodeLocal(nodes[n]);
      state[n] = kDone;
    }
  }
  // Names to nodes: a scene loads its models one by one by name.
  f.mByName.reserve(nodes.size());
  for (int i = 0; i < count; ++i) f.mByName.emplace(ToLower(FromUtf8(nodes[i].name)), i);
}

std::shared_ptr<const SModelFile> OpenModelFile(const std::wstring& file) {
  std::wstring key = ToLower(file);
  std::replace(key.begin(), key.end(), L'/', L'\\');
  auto& cache = Cache();
  const uint64_t generation = GameFilesGeneration();
  std::error_code error;
  const std::string folderAsked = std::filesystem::current_path(error).string();
  const auto hit = [&](std::list<std::shared_ptr<const SModelFile>>::iterator it) {
    cache.splice(cache.begin(), cache, it);
    return cache.front();
  };
  // The same name asked again with the same game files from the same folder names the same place: one
  // look at the disk file tells whether it is still what was read (a search for the name costs many).
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    const SModelFile& f = **it;
    if (f.mAsked == file && f.mGeneration == generation && f.mFolderAsked == folderAsked && Unchanged(f.mPlace))
      return hit(it);
  }
  SModelPlace place = FindModelPlace(file);
  for (auto it = cache.begin(); !place.mWhere.empty() && it != cache.end(); ++it) {
    const SModelPlace& p = (*it)->mPlace;
    if (p.mWhere == place.mWhere && p.mSize == place.mSize && p.mTime == place.mTime) return hit(it);
  }
  std::vector<uint8_t> data;
  if (!ReadGameFile(file, data)) {
    QIV_ERROR(L"Load model file %s: %s", file, GameFileReadFailure(file));
    return nullptr;
  }
  auto f = std::make_shared<SModelFile>();
  f->mKey = key;
  f->mAsked = file;
  f->mPlace = std::move(place);
  f->mGeneration = generation;
  f->mFolderAsked = folderAsked;
  f->mFileBytes = data.size();
  const size_t slash = file.find_last_of(L"\\/");
  if (slash != std::wstring::npos) f->mFolder = file.substr(0, slash + 1);
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&NoImageDecode, nullptr);
  tinygltf::FsCallbacks fs{&FsFileExists, &FsExpand, &FsRead, &FsWrite, nullptr};
  loader.SetFsCallbacks(fs);
  std::string err, warn;
  std::string base = ToNativeSeparators(f->mFolder);
  if (!base.empty() && base.back() == '/') base.pop_back();
  const bool ok = loader.LoadASCIIFromString(&f->mModel, &err, &warn, reinterpret_cast<const char*>(data.data()),
                                             static_cast<unsigned int>(data.size()), base);
  if (!ok) {
    if (!err.empty() && err.back() == '\n') err.pop_back();
    QIV_ERROR(L"Load model file %s: %s", file, FromUtf8(err.empty() ? "not a model file" : err));
    return nullptr;
  }
  if (f->mModel.nodes.size() > kMaxModelNodes) {
    QIV_ERROR(L"Load model file %s: %i nodes, more than the %i a model file may have", file,
              static_cast<int>(f->mModel.nodes.size()), static_cast<int>(kMaxModelNodes));
    return nullptr;
  }
  ComputeWorld(*f);
  if (f->mPlace.mWhere.empty()) return f;
  cache.push_front(f);
  if (cache.size() > kCacheSize) cache.pop_back();
  return f;
}

int FindNode(const SModelFile& f, const std::wstring& name) {
  const auto it = f.mByName.find(ToLower(name));
  return it == f.mByName.end() ? -1 : it->second;
}

// Reads an accessor as `components` floats per element (float or normalised integer data). False when the
// accessor does not fit its buffer.
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int components, std::vector<float>& out) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return false;
  const auto& a = m.accessors[accessorIndex];
  if (tinygltf::GetNumComponentsInType(a.type) != components) return false;
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const auto& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
  const auto& buffer = m.buffers[view.buffer].data;
  const int compSize = tinygltf::GetComponentSizeInBytes(a.componentType);
  if (compSize <= 0) return false;
  const size_t elemSize = static_cast<size_t>(compSize) * components;
  const size_t stride = view.byteStride ? view.byteStride : elemSize;
  const size_t start = view.byteOffset + a.byteOffset;
  if (a.count == 0) {
    out.clear();
    return true;
  }
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) return false;
  if (stride < elemSize || a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < elemSize) return false;
  if ((a.count - 1) > (view.byteLength - a.byteOffset - elemSize) / stride) return false;
  out.resize(a.count * components);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = buffer.data() + start + i * stride;
    for (int c = 0; c < components; ++c) {
      float v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + c * 4, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = p[c] / 255.0f; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s; std::memcpy(&s, p + c * 2, 2); v = s / 65535.0f; break;
        }
        default: return false;
      }
      out[i * components + c] = v;
    }
  }
  return true;
}

bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return false;
  const auto& a = m.accessors[accessorIndex];
  if (a.type != TINYGLTF_TYPE_SCALAR) return false;
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const auto& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
  const auto& buffer = m.buffers[view.buffer].data;
  const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  if (size != 1 && size != 2 && size != 4) return false;
  const size_t stride = view.byteStride ? view.byteStride : size;
  if (a.count == 0) {
    out.clear();
    return true;
  }
  if (stride < static_cast<size_t>(size) || view.byteOffset > buffer.size() ||
      view.byteLength > buffer.size() - view.byteOffset || a.byteOffset + size > view.byteLength ||
      (a.count - 1) > (view.byteLength - a.byteOffset - size) / stride) {
    return false;
  }
  out.resize(a.count);
  const unsigned char* base = buffer.data() + view.byteOffset + a.byteOffset;
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = base + i * stride;
    if (size == 1) out[i] = p[0];
    else if (size == 2) { uint16_t v; std::memcpy(&v, p, 2); out[i] = v; }
    else std::memcpy(&out[i], p, 4);
  }
  return true;
}

std::string ExtraString(const tinygltf::Value& extras, const char* key) {
  if (!extras.IsObject() || !extras.Has(key)) return {};
  const auto& v = extras.Get(key);
  return v.IsString() ? v.Get<std::string>() : std::string{};
}

// Triangle lists from a primitive's mode; false for a mode that is not made of triangles.
bool ToTriangleList(int mode, std::vector<uint32_t>& indices) {
  if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1) {
    indices.resize(indices.size() / 3 * 3);
    return true;
  }
  if (mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) return false;
  std::vector<uint32_t> list;
  for (size_t i = 2; i < indices.size(); ++i) {
    if (mode == TINYGLTF_MODE_TRIANGLE_FAN) list.insert(list.end(), {indices[0], indices[i - 1], indices[i]});
    else if (i % 2 == 0) list.insert(list.end(), {indices[i - 2], indices[i - 1], indices[i]});
    else list.insert(list.end(), {indices[i - 1], indices[i - 2], indices[i]});
  }
  indices.swap(list);
  return true;
}

}  // namespace

class CMeshLoader {
public:
  static int LoadMesh(CMesh& mesh, const std::wstring& file, const std::wstring* name, int index);
  static int LoadPoints(CMeshPoint& points, const std::wstring& file, const std::wstring* name, int index);
  static bool LoadTexture(CSubMesh& sub, const SModelFile& f, const std::wstring& modelName);
};

namespace {

// The node of a load by name or by index; -1 (logged) when there is none.
int ResolveNode(const SModelFile& f, const std::wstring& file, const std::wstring* name, int index) {
  if (name) {
    const int n = FindNode(f, *name);
    if (n < 0) QIV_ERROR(L"Load model %s from %s: no such model", *name, file);
    return n;
  }
  if (index < 0 || index >= static_cast<int>(f.mModel.nodes.size())) {
    QIV_ERROR(L"Load model %i from %s: no such model", index, file);
    return -1;
  }
  return index;
}

// The node of a load and its mesh's index, checked; -1 (logged) when the file, the node or its mesh is missing.
// `what` names the load in the log ("model", "points") and `part` what the node lacks ("mesh", "points").
int ResolveMeshNode(const std::shared_ptr<const SModelFile>& f, const std::wstring& file, const std::wstring* name,
                    int index, const wchar_t* what, const wchar_t* part) {
  if (!f) return -1;
  const int n = ResolveNode(*f, file, name, index);
  if (n < 0) return -1;
  const tinygltf::Node& node = f->mModel.nodes[n];
  if (node.mesh < 0 || node.mesh >= static_cast<int>(f->mModel.meshes.size())) {
    QIV_ERROR(L"Load %s %s from %s: the model has no %s", std::wstring(what), FromUtf8(node.name), file,
              std::wstring(part));
    return -1;
  }
  return n;
}

}  // namespace

bool CMeshLoader::LoadTexture(CSubMesh& sub, const SModelFile& f, const std::wstring& modelName) {
  if (sub.mTextureName.empty()) return true;
  std::wstring path = sub.mTextureName;
  if (!GameFileExists(path) && !f.mFolder.empty() && GameFileExists(f.mFolder + path)) path = f.mFolder + path;
  CRenderSystem* render = CRenderSystem::GetCurrent();
  CTexture texture;
  if (render) {
    render->GetTextureManager().SetOwner(f.mKey);  // the memory report counts the picture to this file
    const bool loaded = !Failed(render->LoadTexture(path, texture));
    render->GetTextureManager().SetOwner({});
    if (!loaded) {
      QIV_ERROR(L"Load model %s: texture %s not loaded", modelName, sub.mTextureName);
      return false;
    }
  } else {
    texture.SetData(path, nullptr);
    if (Failed(texture.Load())) {
      QIV_ERROR(L"Load model %s: texture %s not loaded", modelName, sub.mTextureName);
      return false;
    }
  }
  sub.mTextures[0] = texture;
  return true;
}

int CMeshLoader::LoadMesh(CMesh& mesh, const std::wstring& file, const std::wstring* name, int index) {
  mesh.Release();
  auto f = OpenModelFile(file);
  const int n = ResolveMeshNode(f, file, name, index, L"model", L"mesh");
  if (n < 0) return E_FAIL;
  const tinygltf::Model& m = f->mModel;
  const tinygltf::Node& node = m.nodes[n];
  const std::wstring nodeName = FromUtf8(node.name);
  CRenderSystem* render = CRenderSystem::GetCurrent();
  for (const auto& prim : m.meshes[node.mesh].primitives) {
    if (prim.mode == TINYGLTF_MODE_POINTS || prim.mode == TINYGLTF_MODE_LINE || prim.mode == TINYGLTF_MODE_LINE_STRIP ||
        prim.mode == TINYGLTF_MODE_LINE_LOOP) {
      continue;
    }
    const auto pos = prim.attributes.find("POSITION");
    std::vector<float> positions, normals, uvs;
    if (pos == prim.attributes.end() || !ReadFloats(m, pos->second, 3, positions)) {
      QIV_ERROR(L"Load model %s from %s: broken vertex positions", nodeName, file);
      mesh.Release();
      return E_FAIL;
    }
    const size_t count = positions.size() / 3;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
      if (!ReadFloats(m, it->second, 3, normals) || normals.size() != positions.size()) normals.clear();
    }
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
      if (!ReadFloats(m, it->second, 2, uvs) || uvs.size() != count * 2) uvs.clear();
    }
    std::vector<uint32_t> indices;
    if (prim.indices >= 0) {
      if (!ReadIndices(m, prim.indices, indices)) {
        QIV_ERROR(L"Load model %s from %s: broken indices", nodeName, file);
        mesh.Release();
        return E_FAIL;
      }
    } else {
      indices.resize(count);
      for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
    }
    if (!ToTriangleList(prim.mode, indices)) continue;
    if (std::any_of(indices.begin(), indices.end(), [count](uint32_t i) { return i >= count; })) {
      QIV_ERROR(L"Load model %s from %s: an index points past the vertices", nodeName, file);
      mesh.Release();
      return E_FAIL;
    }
    if (count == 0 || indices.empty()) continue;

    auto sub = std::make_unique<CSubMesh>();
    (void)sub->mVertices->Create(static_cast<uint32_t>(count * sizeof(SMeshVertex)), sizeof(SMeshVertex),
                                D3DFVF_XYZ | D3DFVF_NORMAL);
    (void)sub->mTexCoords->Create(static_cast<uint32_t>(count * 8), 8, D3DFVF_TEX1);
    void* vp = nullptr;
    void* tp = nullptr;
    if (sub->mVertices->Lock(0, 0, &vp) > 0 && sub->mTexCoords->Lock(0, 0, &tp) > 0) {
      auto* v = static_cast<SMeshVertex*>(vp);
      auto* t = static_cast<float*>(tp);
      for (size_t i = 0; i < count; ++i) {
        v[i].mPosition = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
        v[i].mNormal = normals.empty() ? Vec3{0, 1, 0} : Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
        t[i * 2] = uvs.empty() ? 0.0f : uvs[i * 2];
        t[i * 2 + 1] = uvs.empty() ? 0.0f : uvs[i * 2 + 1];
      }
      sub->mVertices->Unlock();
      sub->mTexCoords->Unlock();
    }
    sub->mIndices = std::move(indices);

    std::string setingName = ExtraString(prim.extras, "renderSetting");
    if (prim.material >= 0 && prim.material < static_cast<int>(m.materials.size())) {
      const auto& mat = m.materials[prim.material];
      const auto& pbr = mat.pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4) {
        const qivmath::Color c{float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                               float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
        sub->mMaterial.mDiffuse = c;
        sub->mMaterial.mAmbient = {c.r, c.g, c.b, 1};
      }
      if (mat.emissiveFactor.size() == 3) {
        sub->mMaterial.mEmissive = {float(mat.emissiveFactor[0]), float(mat.emissiveFactor[1]),
                                    float(mat.emissiveFactor[2]), 1};
      }
      const int tex = pbr.baseColorTexture.index;
      if (tex >= 0 && tex < static_cast<int>(m.textures.size())) {
        const int source = m.textures[tex].source;
        if (source >= 0 && source < static_cast<int>(m.images.size())) {
          const auto& image = m.images[source];
          const std::string& picture = !image.uri.empty() && image.uri.rfind("data:", 0) != 0 ? image.uri : image.name;
          sub->mTextureName = FromUtf8(picture);
        }
      }
      if (setingName.empty()) setingName = ExtraString(mat.extras, "renderSetting");
    }
    if (!setingName.empty()) {
      sub->mRenderSetingName = FromUtf8(setingName);
      if (render) {
        sub->mRenderSeting = render->GetRenderSetingID(sub->mRenderSetingName);
        if (sub->mRenderSeting < 0) {
          QIV_WARN(L"Load model %s from %s: no render setting %s", nodeName, file, sub->mRenderSetingName);
        }
      }
    }
    LoadTexture(*sub, *f, nodeName);
    mesh.mSubMeshes.push_back(std::move(sub));
  }
  if (mesh.mSubMeshes.empty()) {
    QIV_ERROR(L"Load model %s from %s: the model has no triangles", nodeName, file);
    return E_FAIL;
  }
  mesh.mTransform = f->mWorld[n];
  mesh.mName = nodeName;
  mesh.mFile = file;
  mesh.UpdateBox();
  return 1;
}

int CMeshLoader::LoadPoints(CMeshPoint& points, const std::wstring& file, const std::wstring* name, int index) {
  points.Release();
  auto f = OpenModelFile(file);
  const int n = ResolveMeshNode(f, file, name, index, L"points", L"points");
  if (n < 0) return E_FAIL;
  const tinygltf::Model& m = f->mModel;
  const tinygltf::Node& node = m.nodes[n];
  const std::wstring nodeName = FromUtf8(node.name);
  // POINTS primitives first; a model without any gives its vertices instead.
  for (int pass = 0; pass < 2 && points.mPoints.empty(); ++pass) {
    for (const auto& prim : m.meshes[node.mesh].primitives) {
      if ((pass == 0) != (prim.mode == TINYGLTF_MODE_POINTS)) continue;
      const auto pos = prim.attributes.find("POSITION");
      std::vector<float> positions;
      if (pos == prim.attributes.end() || !ReadFloats(m, pos->second, 3, positions)) {
        QIV_ERROR(L"Load points %s from %s: broken positions", nodeName, file);
        points.Release();
        return E_FAIL;
      }
      for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        points.mPoints.push_back({positions[i], positions[i + 1], positions[i + 2]});
      }
    }
  }
  if (points.mPoints.empty()) {
    QIV_ERROR(L"Load points %s from %s: the model has no points", nodeName, file);
    return E_FAIL;
  }
  points.mTransform = f->mWorld[n];
  points.mName = nodeName;
  return 1;
}

int CMesh::Load(const std::wstring& file, const std::wstring& name) { return CMeshLoader::LoadMesh(*this, file, &name, -1); }
int CMesh::LoadByIndex(const std::wstring& file, int index) { return CMeshLoader::LoadMesh(*this, file, nullptr, index); }
int CMeshPoint::Load(const std::wstring& file, const std::wstring& name) {
  return CMeshLoader::LoadPoints(*this, file, &name, -1);
}
int CMeshPoint::LoadByIndex(const std::wstring& file, int index) {
  return CMeshLoader::LoadPoints(*this, file, nullptr, index);
}

int GetModelCount(const std::wstring& file) {
  auto f = OpenModelFile(file);
  return f ? static_cast<int>(f->mModel.nodes.size()) : E_FAIL;
}

int GetModelTransform(const std::wstring& file, const std::wstring& name, qivmath::Mat4& out) {
  auto f = OpenModelFile(file);
  if (!f) return E_FAIL;
  const int n = ResolveNode(*f, file, &name, -1);
  if (n < 0) return E_FAIL;
  out = f->mWorld[n];
  return 1;
}

int GetModelBox(const std::wstring& file, const std::wstring& name, qivmath::AABBox& out) {
  auto f = OpenModelFile(file);
  if (!f) return E_FAIL;
  const int n = ResolveNode(*f, file, &name, -1);
  if (n < 0) return E_FAIL;
  const tinygltf::Model& m = f->mModel;
  const int meshIndex = m.nodes[n].mesh;
  bool any = false;
  qivmath::AABBox box;
  if (meshIndex >= 0 && meshIndex < static_cast<int>(m.meshes.size())) {
    for (const auto& prim : m.meshes[meshIndex].primitives) {
      const auto pos = prim.attributes.find("POSITION");
      std::vector<float> p;
      if (pos == prim.attributes.end() || !ReadFloats(m, pos->second, 3, p)) continue;
      for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const Vec3 v{p[i], p[i + 1], p[i + 2]};
        if (!any) box.min = box.max = v;
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
        any = true;
      }
    }
  }
  out = box;
  return 1;
}

void ClearModelCache() { Cache().clear(); }

size_t GetModelCacheBytes() {
  size_t bytes = 0;
  for (const auto& f : Cache()) {
    bytes += f->mFileBytes + f->mWorld.size() * sizeof(Mat4);
    for (const auto& b : f->mModel.buffers) bytes += b.data.size();
  }
  return bytes;
}

}  // namespace qivcore
