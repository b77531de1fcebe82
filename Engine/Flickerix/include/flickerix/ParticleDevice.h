// The one place where the particle library meets the engine's render services: textures, vertex buffers,
// declarations, render settings, transforms, the shared model of model particles and the point objects of
// spline emitters. Emitters call only this interface. An effect made with a game core draws through the
// core's render system; without one (tests, benchmarks, tools) the library uses its own recording device,
// which remembers every texture, buffer and draw call and puts no pixel out.
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "flickerix/Export.h"
#include "qivmath/Math.h"

namespace qivgame {
class CGameCore;
}
namespace qivcore {
class CRenderSystem;
}

namespace Flickerix {

inline constexpr int kTransformWorld = 256;
inline constexpr int kRenderStateSpecular = 29;
inline constexpr int kPrimitiveTriangleList = 4;
inline constexpr uint32_t kFvfXyzTex1 = 258;
inline constexpr uint32_t kFvfDiffuse = 64;
inline constexpr uint32_t kPoolManaged = 1;

// The model shared by every model particle of one emitter.
class FLICKERIX_API IParticleModel {
public:
  virtual ~IParticleModel();
  // Loads the named model of a model file; above 0 on success, 0 or negative on failure.
  virtual int LoadModel(const std::wstring& file, const std::wstring& model, unsigned long flags) = 0;
  virtual int Load(unsigned long flags) = 0;
  virtual int UnLoad(unsigned long flags) = 0;
  virtual void SetWorldMatrix3D(const qivmath::Mat4& world) = 0;
  // Places the model for the next draw: position, scale, the three angles, drawn in 2D or 3D.
  virtual void Place(const qivmath::Vec3& position, const qivmath::Vec3& scale, float angleX, float angleY,
                     float angleZ, bool render2D) = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual void Render() = 0;
  virtual void RenderAsOverlay(float alpha) = 0;
};

class FLICKERIX_API IParticleDevice {
public:
  virtual ~IParticleDevice();
  // Textures: handle out; negative on failure. Width and height in texels of a loaded texture.
  virtual int LoadTexture(const std::wstring& name, int& handle) = 0;
  virtual void UnLoadTexture(int handle) = 0;
  virtual int ReLoadTexture(int handle) = 0;
  // Forgets the texture; the handle is free for reuse.
  virtual void ReleaseTexture(int handle) = 0;
  virtual int TextureWidth(int handle) const = 0;
  virtual int TextureHeight(int handle) const = 0;
  // -1 when the name is not defined.
  virtual int GetDeclarationID(const std::wstring& name) = 0;
  virtual int GetRenderSetingID(const std::wstring& name) = 0;
  // Vertex buffers: handle out; negative on failure. Lock gives the data pointer (negative on failure).
  virtual int CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t usage, uint32_t fvf, uint32_t pool,
                                 int& handle) = 0;
  virtual int Lock(int buffer, void** data) = 0;
  virtual int Unlock(int buffer) = 0;
  virtual void Release(int buffer) = 0;
  virtual void BindDeclaration(int id) = 0;
  virtual void BindRenderSeting(int id, int a, int b, int c) = 0;
  virtual void SetVertexBuffer(int stream, int buffer, int offset) = 0;
  virtual void SetRenderState(int state, int value) = 0;
  virtual void BindTexture(int stage, int texture) = 0;
  // Negative on failure.
  virtual int DrawPrimitive(int type, int startVertex, int primitiveCount) = 0;
  virtual qivmath::Mat4 GetTransform(int kind) = 0;
  virtual void SetTransform(int kind, const qivmath::Mat4& matrix) = 0;
  // A new, empty model object.
  virtual std::unique_ptr<IParticleModel> CreateModel() = 0;
  // The points of a point object in a model file, by name or (empty name) the file's object of index 0.
  // Above 0 on success.
  virtual int LoadPointObject(const std::wstring& file, const std::wstring& name, unsigned long flags,
                              std::vector<qivmath::Vec3>& points) = 0;
  // The placement matrix of a named transform; not 0 on success.
  virtual int GetMatrixTransform(const std::wstring& text, qivmath::Mat4& out, const std::wstring& file,
                                 const std::wstring& name) = 0;
};

// Installs the device every emitter uses (not owned); null restores the built-in recording device.
FLICKERIX_API void SetParticleDevice(IParticleDevice* device);
// The device of a game core: an installed device first, else the engine's render system of the core, else the
// built-in recording device (no core, or a core without a render system).
FLICKERIX_API IParticleDevice& GetParticleDevice(qivgame::CGameCore* core);
// True when effects of this core have something to draw with: an installed device or the core's render system.
FLICKERIX_API bool HasParticleRenderer(qivgame::CGameCore* core);

// One draw call as the recording device saw it.
struct FLICKERIX_API SParticleDraw {
  int declaration = -1, renderSeting = -1, texture = -1, stream0 = -1, stream1 = -1;
  int startVertex = 0, primitiveCount = 0;
  qivmath::Mat4 world;
};

// Bytes on a cache line's start, as a device's vertex buffers hold them (the quad writer then stores whole lines).
template <class T>
struct SLineAllocator {
  using value_type = T;
  SLineAllocator() = default;
  template <class U>
  SLineAllocator(const SLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{64})); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
  template <class U>
  bool operator==(const SLineAllocator<U>&) const { return true; }
};
using BufferBytes = std::vector<uint8_t, SLineAllocator<uint8_t>>;

// The built-in device: textures are sized from their file headers (TGA, PNG), buffers live in memory,
// models load when their file exists, point objects are read from glTF point files.
class FLICKERIX_API CRecordingParticleDevice : public IParticleDevice {
public:
  CRecordingParticleDevice();
  ~CRecordingParticleDevice() override;

  int LoadTexture(const std::wstring& name, int& handle) override;
  void UnLoadTexture(int handle) override;
  int ReLoadTexture(int handle) override;
  void ReleaseTexture(int handle) override;
  int TextureWidth(int handle) const override;
  int TextureHeight(int handle) const override;
  int GetDeclarationID(const std::wstring& name) override;
  int GetRenderSetingID(const std::wstring& name) override;
  int CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t usage, uint32_t fvf, uint32_t pool,
                         int& handle) override;
  int Lock(int buffer, void** data) override;
  int Unlock(int buffer) override;
  void Release(int buffer) override;
  void BindDeclaration(int id) override;
  void BindRenderSeting(int id, int a, int b, int c) override;
  void SetVertexBuffer(int stream, int buffer, int offset) override;
  void SetRenderState(int state, int value) override;
  void BindTexture(int stage, int texture) override;
  int DrawPrimitive(int type, int startVertex, int primitiveCount) override;
  qivmath::Mat4 GetTransform(int kind) override;
  void SetTransform(int kind, const qivmath::Mat4& matrix) override;
  std::unique_ptr<IParticleModel> CreateModel() override;
  int LoadPointObject(const std::wstring& file, const std::wstring& name, unsigned long flags,
                      std::vector<qivmath::Vec3>& points) override;
  int GetMatrixTransform(const std::wstring& text, qivmath::Mat4& out, const std::wstring& file,
                         const std::wstring& name) override;

  // Inspection (tests, benchmarks).
  const BufferBytes* BufferData(int buffer) const;
  uint32_t BufferStride(int buffer) const;
  int LiveBufferCount() const;
  int TextureLoadCount() const { return mTextureLoads; }
  int DrawCallCount() const { return mDrawCalls; }
  int ModelDrawCount() const { return mModelDraws; }
  // The first draw calls since the last ClearRecords (at most a fixed number, so that recording never
  // allocates while frames run).
  const std::vector<SParticleDraw>& Draws() const { return mDraws; }
  void ClearRecords();
  void CountModelDraw() { ++mModelDraws; }

private:
  struct STexture {
    std::wstring name;
    int width = 0, height = 0;
    bool loaded = false;
  };
  struct SBuffer {
    BufferBytes data;
    uint32_t stride = 0;
    bool live = false;
    bool locked = false;
  };
  std::vector<STexture> mTextures;
  std::vector<SBuffer> mBuffers;
  std::vector<SParticleDraw> mDraws;
  SParticleDraw mState;
  qivmath::Mat4 mWorld;
  int mTextureLoads = 0;
  int mDrawCalls = 0;
  int mModelDraws = 0;
};

// A device over an engine render system (what GetParticleDevice uses for a core with one); models and point
// objects are made with `core`.
FLICKERIX_API std::unique_ptr<IParticleDevice> MakeEngineParticleDevice(qivgame::CGameCore* core,
                                                                         qivcore::CRenderSystem& render);

// The built-in device (tests reach its records through it).
FLICKERIX_API CRecordingParticleDevice& GetRecordingParticleDevice();

}  // namespace Flickerix
