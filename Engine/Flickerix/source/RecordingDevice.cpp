// The built-in particle device: what the headless device does for the library. Textures are sized from
// their file headers, vertex buffers live in memory, draw calls are counted and the first ones kept,
// models load when their file exists, point objects are read from glTF point files.
#include <cstring>

#include <tiny_gltf.h>

#include "flickerix/ParticleDevice.h"
#include "qivcore/FileSource.h"
#include "qivcore/Strings.h"

namespace Flickerix {

// Carries out the particle device's calls in memory, without drawing. Textures and vertex buffers
// are slots in vectors and a handle is the slot's index, so a released handle can later name
// another resource. Bind calls change one current state, which each kept draw copies together with
// the world matrix. A single shared instance serves all callers of GetRecordingParticleDevice, and
// the records pile up until ClearRecords.
IParticleModel::~IParticleModel() = default;
IParticleDevice::~IParticleDevice() = default;

namespace {

// Limits the kept draws, not the count: after 1500 draws mDrawCalls is 1500 and mDraws holds the
// first 1024. The constructor reserves this many, so recording does not reallocate.
constexpr std::size_t kKeptDraws = 1024;

// Width and height from a TGA or PNG header; false for anything else.
bool PictureSize(const std::vector<uint8_t>& d, int& w, int& h) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach just past the width and height, which follow the signature and the first
  // chunk's length and type.
  if (d.size() >= 24 && std::memcmp(d.data(), kPng, 8) == 0) {
    // PNG stores the high byte first: 00 00 01 00 is 256.
    w = d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19];
    h = d[20] << 24 | d[21] << 16 | d[22] << 8 | d[23];
    return w > 0 && h > 0;
  }
  // TGA has no signature at its start, so the image type byte decides: plain or run-length coded,
  // in true colour or grey. Other types are refused.
  if (d.size() >= 18 && (d[2] == 2 || d[2] == 3 || d[2] == 10 || d[2] == 11)) {
    // The low byte comes first here: 00 01 is 256.
    w = d[12] | d[13] << 8;
    h = d[14] | d[15] << 8;
    return w > 0 && h > 0;
  }
  return false;
}

// Draws nothing and reports each render to the device's counter, whether or not a file was found.
// It holds the device by reference, so the device must outlive it.
class CRecordingModel : public IParticleModel {
public:
  explicit CRecordingModel(CRecordingParticleDevice& device) : mDevice(device) {}
  int LoadModel(const std::wstring& file, const std::wstring&, unsigned long) override {
    mLoaded = !file.empty() && qivcore::GameFileExists(file);
    return mLoaded ? 1 : 0;
  }
  int Load(unsigned long) override { return 1; }
  int UnLoad(unsigned long) override { return 1; }
  void SetWorldMatrix3D(const qivmath::Mat4& world) override { mWorld = world; }
  void Place(const qivmath::Vec3&, const qivmath::Vec3&, float, float, float, bool) override {}
  void SetAlpha(float) override {}
  void Render() override { mDevice.CountModelDraw(); }
  void RenderAsOverlay(float) override { mDevice.CountModelDraw(); }

private:
  CRecordingParticleDevice& mDevice;
  qivmath::Mat4 mWorld;
  bool mLoaded = false;
};

}  // namespace

CRecordingParticleDevice& GetRecordingParticleDevice() {
  // Built on the first call and kept until the program ends.
  static CRecordingParticleDevice device;
  return device;
}

CRecordingParticleDevice::CRecordingParticleDevice() { mDraws.reserve(kKeptDraws); }
CRecordingParticleDevice::~CRecordingParticleDevice() = default;

// On failure returns -1 and leaves the handle untouched. Loading the same file twice gives two
// separate handles, and only successful loads are counted.
int CRecordingParticleDevice::LoadTexture(const std::wstring& name, int& handle) {
  std::vector<uint8_t> data;
  STexture t;
  if (name.empty() || !qivcore::ReadGameFile(name, data) || !PictureSize(data, t.width, t.height)) return -1;
  t.name = name;
  t.loaded = true;
  ++mTextureLoads;
  for (std::size_t i = 0; i < mTextures.size(); ++i) {
    // An empty name marks a free slot, which works because empty names are refused above. An
    // unloaded texture keeps its name and so its slot.
    if (mTextures[i].name.empty()) {
      mTextures[i] = t;
      handle = static_cast<int>(i);
      return 1;
    }
  }
  handle = static_cast<int>(mTextures.size());
  mTextures.push_back(t);
  return 1;
}

// Keeps the name and size, so the handle stays valid for ReLoadTexture and the size queries.
void CRecordingParticleDevice::UnLoadTexture(int handle) {
  if (handle >= 0 && static_cast<std::size_t>(handle) < mTextures.size()) mTextures[handle].loaded = false;
}

void CRecordingParticleDevice::ReleaseTexture(int handle) {
  // Clearing the name is what frees the slot for the next LoadTexture.
  if (handle >= 0 && static_cast<std::size_t>(handle) < mTextures.size()) mTextures[handle] = STexture{};
}

// Does not read the file again: the size found by LoadTexture stands, but the load counter still
// goes up.
int CRecordingParticleDevice::ReLoadTexture(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= mTextures.size()) return -1;
  mTextures[handle].loaded = true;
  ++mTextureLoads;
  return 1;
}

int CRecordingParticleDevice::TextureWidth(int handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < mTextures.size() ? mTextures[handle].width : 0;
}
int CRecordingParticleDevice::TextureHeight(int handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < mTextures.size() ? mTextures[handle].height : 0;
}

// The ids are fixed and reach the draw records through the bind calls; an unknown name gives -1.
int CRecordingParticleDevice::GetDeclarationID(const std::wstring& name) {
  return name == L"XYZTex1_Diffuse" ? 3 : -1;
}
int CRecordingParticleDevice::GetRenderSetingID(const std::wstring& name) {
  if (name == L"MT_PARTICLE") return 7;
  if (name == L"MT_PARTICLE_OVERLAY") return 8;
  return -1;
}

int CRecordingParticleDevice::CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t, uint32_t, uint32_t,
                                                 int& handle) {
  // Refused before a slot is taken, with the handle left as it was.
  if (length == 0 || stride == 0) return -1;
  SBuffer b;
  b.data.assign(length, 0);
  b.stride = stride;
  b.live = true;
  for (std::size_t i = 0; i < mBuffers.size(); ++i) {
    if (!mBuffers[i].live) {
      // Moved, so that the zero-filled storage is not copied.
      mBuffers[i] = std::move(b);
      handle = static_cast<int>(i);
      return 1;
    }
  }
  handle = static_cast<int>(mBuffers.size());
  mBuffers.push_back(std::move(b));
  return 1;
}

// Hands out the buffer's own storage, so what is written shows in BufferData at once, even before
// Unlock. Locks are not counted: a second Lock succeeds and one Unlock ends both.
int CRecordingParticleDevice::Lock(int buffer, void** data) {
  if (buffer < 0 || static_cast<std::size_t>(buffer) >= mBuffers.size() || !mBuffers[buffer].live) return -1;
  mBuffers[buffer].locked = true;
  *data = mBuffers[buffer].data.data();
  return 1;
}

int CRecordingParticleDevice::Unlock(int buffer) {
  if (buffer < 0 || static_cast<std::size_t>(buffer) >= mBuffers.size() || !mBuffers[buffer].locked) return -1;
  mBuffers[buffer].locked = false;
  return 1;
}

void CRecordingParticleDevice::Release(int buffer) {
  if (buffer < 0 || static_cast<std::size_t>(buffer) >= mBuffers.size()) return;
  // Drops the storage, so pointers obtained from Lock or BufferData must not be used afterwards.
  mBuffers[buffer] = SBuffer{};
}

void CRecordingParticleDevice::BindDeclaration(int id) { mState.declaration = id; }
void CRecordingParticleDevice::BindRenderSeting(int id, int, int, int) { mState.renderSeting = id; }
// Streams 0 and 1 are recorded and others ignored. A binding stays in the state for later draws
// until it is replaced.
void CRecordingParticleDevice::SetVertexBuffer(int stream, int buffer, int) {
  if (stream == 0) mState.stream0 = buffer;
  if (stream == 1) mState.stream1 = buffer;
}
void CRecordingParticleDevice::SetRenderState(int, int) {}
void CRecordingParticleDevice::BindTexture(int stage, int texture) {
  if (stage == 0) mState.texture = texture;
}

int CRecordingParticleDevice::DrawPrimitive(int, int startVertex, int primitiveCount) {
  ++mDrawCalls;
  if (mDraws.size() < kKeptDraws) {
    // A copy, so later bind calls do not alter draws already recorded.
    SParticleDraw d = mState;
    d.startVertex = startVertex;
    d.primitiveCount = primitiveCount;
    d.world = mWorld;
    mDraws.push_back(d);
  }
  return 1;
}

qivmath::Mat4 CRecordingParticleDevice::GetTransform(int kind) {
  // Only the world matrix is stored; other kinds read as identity even after SetTransform was
  // called for them.
  return kind == kTransformWorld ? mWorld : qivmath::Mat4::Identity();
}
void CRecordingParticleDevice::SetTransform(int kind, const qivmath::Mat4& matrix) {
  if (kind == kTransformWorld) mWorld = matrix;
}

std::unique_ptr<IParticleModel> CRecordingParticleDevice::CreateModel() {
  return std::make_unique<CRecordingModel>(*this);
}

// Takes the first point primitive with positions in a matching node. Returns 0 on failure, with
// the caller's points unchanged, since they are cleared only after all checks have passed.
int CRecordingParticleDevice::LoadPointObject(const std::wstring& file, const std::wstring& name, unsigned long,
                                              std::vector<qivmath::Vec3>& points) {
  std::vector<uint8_t> data;
  if (file.empty() || !qivcore::ReadGameFile(file, data)) return 0;
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  const std::string text(data.begin(), data.end());
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.c_str(), static_cast<unsigned>(text.size()), ""))
    return 0;
  const std::string wanted = qivcore::ToUtf8(name);
  for (const tinygltf::Node& node : model.nodes) {
    // An empty name accepts any node that has a mesh; otherwise the node's name must match,
    // ignoring case.
    if (node.mesh < 0 || (!wanted.empty() && !qivcore::EqualsNoCase(node.name, wanted))) continue;
    const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
    for (const tinygltf::Primitive& prim : mesh.primitives) {
      auto it = prim.attributes.find("POSITION");
      // A primitive of another kind is passed over, whereas a point primitive in an unsupported
      // format ends the whole search with 0.
      if (prim.mode != TINYGLTF_MODE_POINTS || it == prim.attributes.end()) continue;
      const tinygltf::Accessor& acc = model.accessors[static_cast<std::size_t>(it->second)];
      if (acc.type != TINYGLTF_TYPE_VEC3 || acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || acc.bufferView < 0)
        return 0;
      const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(acc.bufferView)];
      const tinygltf::Buffer& buf = model.buffers[static_cast<std::size_t>(view.buffer)];
      // A stride of zero means tightly packed positions, three floats of 4 bytes each.
      const std::size_t stride = view.byteStride ? view.byteStride : 12;
      const std::size_t start = view.byteOffset + acc.byteOffset;
      // The last point needs only its own 12 bytes, not a full stride: 10 points at stride 16 from
      // offset 0 need 16 * 9 + 12 = 156 bytes. Zero points are tested first because count - 1
      // would wrap around.
      if (acc.count == 0 || start + stride * (acc.count - 1) + 12 > buf.data.size()) return 0;
      // Only the node's own translation is added to the points; its rotation, scale and parents
      // are not read.
      qivmath::Vec3 t{0, 0, 0};
      if (node.translation.size() == 3)
        t = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
             static_cast<float>(node.translation[2])};
      points.clear();
      for (std::size_t i = 0; i < acc.count; ++i) {
        float xyz[3];
        // Copied bytewise because the offset and stride need not align the data for floats.
        std::memcpy(xyz, buf.data.data() + start + i * stride, 12);
        points.push_back(qivmath::Vec3{xyz[0], xyz[1], xyz[2]} + t);
      }
      return 1;
    }
  }
  return 0;
}

int CRecordingParticleDevice::GetMatrixTransform(const std::wstring&, qivmath::Mat4&, const std::wstring&,
                                                 const std::wstring&) {
  return 0;
}

// The pointer leads into the buffer list, so it can become invalid when CreateVertexBuffer makes
// that list grow.
const BufferBytes* CRecordingParticleDevice::BufferData(int buffer) const {
  if (buffer < 0 || static_cast<std::size_t>(buffer) >= mBuffers.size() || !mBuffers[buffer].live) return nullptr;
  return &mBuffers[buffer].data;
}
uint32_t CRecordingParticleDevice::BufferStride(int buffer) const {
  return buffer >= 0 && static_cast<std::size_t>(buffer) < mBuffers.size() ? mBuffers[buffer].stride : 0;
}
int CRecordingParticleDevice::LiveBufferCount() const {
  int n = 0;
  for (const SBuffer& b : mBuffers) n += b.live ? 1 : 0;
  return n;
}
// Clears the records and counters alone; bindings, world matrix, textures and buffers stay.
void CRecordingParticleDevice::ClearRecords() {
  mDraws.clear();
  mDrawCalls = 0;
  mModelDraws = 0;
  mTextureLoads = 0;
}

}  // namespace Flickerix
