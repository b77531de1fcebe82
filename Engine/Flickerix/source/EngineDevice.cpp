// The particle device over the engine's render system: what emitters of an effect created with a game core
// draw with. Handles index textures and vertex buffers owned here; particle models are the engine's static
// models and spline points come from its point objects.
#include <memory>
#include <vector>

#include "flickerix/ParticleDevice.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"

namespace Flickerix {

namespace {

// Lets effect emitters load and draw through a render system by way of small integer handles.
// GetParticleDevice picks the device: an installed one first, then the one attached to the core's
// render system, made on first use, and a recording device when there is no render system. Loading
// a texture or creating a buffer puts the object into a slot and gives back the slot's index;
// later calls turn the index into a pointer again, and releasing it empties the slot for reuse.
// Particle models stay outside this scheme: each is a separate object owned by its caller.
class CEngineModel : public IParticleModel {
public:
  explicit CEngineModel(qivgame::CGameCore* core) : mModel(core) {}
  int LoadModel(const std::wstring& file, const std::wstring& model, unsigned long flags) override {
    return mModel.LoadModel(file.c_str(), model.c_str(), static_cast<qivgame::DWORD>(flags), 0);
  }
  int Load(unsigned long flags) override { return mModel.Load(static_cast<qivgame::DWORD>(flags)); }
  int UnLoad(unsigned long flags) override { return mModel.UnLoad(static_cast<qivgame::DWORD>(flags)); }
  void SetWorldMatrix3D(const qivmath::Mat4& world) override { mModel.SetWorldMatrix3D(world); }
  // Sets state on the model without drawing; the placement shows in a later Render or
  // RenderAsOverlay.
  void Place(const qivmath::Vec3& position, const qivmath::Vec3& scale, float angleX, float angleY, float angleZ,
             bool render2D) override {
    mModel.SetPosition3D(position);
    mModel.SetScale(scale);
    mModel.SetAngleAxisX(angleX);
    mModel.SetAngleAxisY(angleY);
    mModel.SetAngleAxisZ(angleZ);
    mModel.SetRender2D(render2D ? 1 : 0);
  }
  void SetAlpha(float alpha) override { mModel.SetAlpha(alpha); }
  void Render() override { mModel.Render(); }
  void RenderAsOverlay(float alpha) override { mModel.RenderAsOverlay(alpha); }

private:
  qivgame::CStaticObject3D mModel;
};

class CEngineParticleDevice : public IParticleDevice, public qivcore::CRenderSystem::IAttachment {
public:
  // The render system is held by reference, so the device must not outlive it. Attaching the
  // device to that same system ensures this.
  CEngineParticleDevice(qivgame::CGameCore* core, qivcore::CRenderSystem& render) : mCore(core), mRender(render) {}

  // The handle is written only when the result is zero or more. On failure the new texture is
  // destroyed here and the caller's handle keeps its old value.
  int LoadTexture(const std::wstring& name, int& handle) override {
    auto texture = std::make_unique<qivcore::CTexture>();
    const int result = mRender.LoadTexture(name, *texture, true, false);
    if (result < 0) return result;
    handle = Store(mTextures, std::move(texture));
    return result;
  }
  // The slot stays occupied, so the handle remains good and ReLoadTexture can load the same object
  // again. ReleaseTexture is the call that gives the handle up.
  void UnLoadTexture(int handle) override {
    if (qivcore::CTexture* t = Get(mTextures, handle)) t->UnLoad();
  }
  // The index becomes free for the next load: with slots 0, 1 and 2 in use, releasing 1 makes the
  // next LoadTexture return 1. A caller must forget the handle here, or it will reach another's
  // texture.
  void ReleaseTexture(int handle) override {
    if (handle >= 0 && static_cast<std::size_t>(handle) < mTextures.size()) mTextures[handle].reset();
  }
  int ReLoadTexture(int handle) override {
    qivcore::CTexture* t = Get(mTextures, handle);
    return t ? t->Load() : -1;
  }
  // An unknown or released handle gives 0, so check before dividing by the size.
  int TextureWidth(int handle) const override {
    const qivcore::CTexture* t = Get(mTextures, handle);
    return t ? t->GetWidth() : 0;
  }
  int TextureHeight(int handle) const override {
    const qivcore::CTexture* t = Get(mTextures, handle);
    return t ? t->GetHeight() : 0;
  }
  int GetDeclarationID(const std::wstring& name) override { return mRender.GetDeclarationID(name); }
  int GetRenderSetingID(const std::wstring& name) override { return mRender.GetRenderSetingID(name); }
  // Buffers are numbered apart from textures, so buffer 0 and texture 0 can exist together.
  // Failure leaves the handle untouched, as in LoadTexture.
  int CreateVertexBuffer(uint32_t length, uint32_t stride, uint32_t usage, uint32_t fvf, uint32_t pool,
                         int& handle) override {
    auto buffer = std::make_unique<qivcore::CVertexBuffer>();
    const int result = mRender.CreateVertexBuffer(length, stride, usage, fvf, static_cast<int>(pool), *buffer);
    if (result < 0) return result;
    handle = Store(mBuffers, std::move(buffer));
    return result;
  }
  // With a bad handle the result is -1 and the data pointer is not written, so test the result
  // before using it.
  int Lock(int buffer, void** data) override {
    qivcore::CVertexBuffer* b = Get(mBuffers, buffer);
    return b ? b->Lock(0, 0, data, 0) : -1;
  }
  int Unlock(int buffer) override {
    qivcore::CVertexBuffer* b = Get(mBuffers, buffer);
    return b ? b->Unlock() : -1;
  }
  void Release(int buffer) override {
    if (buffer >= 0 && static_cast<std::size_t>(buffer) < mBuffers.size()) mBuffers[buffer].reset();
  }
  void BindDeclaration(int id) override { mRender.BindDeclaration(id); }
  void BindRenderSeting(int id, int a, int b, int c) override { mRender.BindRenderSeting(id, a, b, c); }
  // A negative, out-of-range or released handle reaches the render system as a null buffer;
  // BindTexture does the same with textures.
  void SetVertexBuffer(int stream, int buffer, int offset) override {
    mRender.SetVertexBuffer(stream, Get(mBuffers, buffer), static_cast<uint32_t>(offset));
  }
  void SetRenderState(int state, int value) override { mRender.SetRenderState(state, static_cast<uint32_t>(value)); }
  void BindTexture(int stage, int texture) override { mRender.BindTexture(stage, Get(mTextures, texture)); }
  int DrawPrimitive(int type, int startVertex, int primitiveCount) override {
    return mRender.DrawPrimitive(type, static_cast<uint32_t>(startVertex), static_cast<uint32_t>(primitiveCount));
  }
  qivmath::Mat4 GetTransform(int kind) override { return mRender.GetTransform(kind); }
  void SetTransform(int kind, const qivmath::Mat4& matrix) override { mRender.SetTransform(kind, matrix); }
  std::unique_ptr<IParticleModel> CreateModel() override { return std::make_unique<CEngineModel>(mCore); }
  // Loads through a temporary object and copies the points out, so nothing stays in the device.
  // Zero counts as failure here, unlike in LoadTexture, and any positive result becomes 1.
  int LoadPointObject(const std::wstring& file, const std::wstring& name, unsigned long flags,
                      std::vector<qivmath::Vec3>& points) override {
    qivgame::CPointObject3D object(mCore);
    const int result = object.LoadModel(file.c_str(), name.empty() ? nullptr : name.c_str(),
                                        static_cast<qivgame::DWORD>(flags), 0);
    if (result <= 0) return result;
    // Cleared only after a successful load: a failed one leaves the caller's old points, and a
    // repeated one does not append.
    points.clear();
    for (int i = 0; i < object.GetCountPoint(); ++i) {
      qivmath::Vec3 p;
      object.GetPoint(p, i, 0);
      points.push_back(p);
    }
    return 1;
  }
  int GetMatrixTransform(const std::wstring& text, qivmath::Mat4& out, const std::wstring& file,
                         const std::wstring& name) override {
    return mRender.GetMatrixTransform(text, out, file, name) > 0 ? 1 : 0;
  }

private:
  // Takes the lowest empty slot before growing the list. Growth moves the owning pointers but not
  // the objects, so raw pointers from Get survive it.
  template <typename T>
  static int Store(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) {
        list[i] = std::move(item);
        return static_cast<int>(i);
      }
    }
    list.push_back(std::move(item));
    return static_cast<int>(list.size() - 1);
  }
  template <typename T>
  static T* Get(const std::vector<std::unique_ptr<T>>& list, int handle) {
    return handle >= 0 && static_cast<std::size_t>(handle) < list.size() ? list[handle].get() : nullptr;
  }

  qivgame::CGameCore* mCore;
  qivcore::CRenderSystem& mRender;
  // An empty entry is a free slot. Entries must not be erased, since that would shift the later
  // handles.
  std::vector<std::unique_ptr<qivcore::CTexture>> mTextures;
  std::vector<std::unique_ptr<qivcore::CVertexBuffer>> mBuffers;
};

IParticleDevice* gInstalledDevice = nullptr;
// The key a render system keeps its particle device under.
const char gDeviceKey = 0;

}  // namespace

// Ownership stays with the caller, who must keep the device alive while it is installed. Null goes
// back to the engine's choice. Handles from one device mean nothing to another.
void SetParticleDevice(IParticleDevice* device) { gInstalledDevice = device; }

// The result belongs to the caller and is not attached, so its handles are separate from those of
// the device GetParticleDevice finds.
std::unique_ptr<IParticleDevice> MakeEngineParticleDevice(qivgame::CGameCore* core, qivcore::CRenderSystem& render) {
  return std::make_unique<CEngineParticleDevice>(core, render);
}

IParticleDevice& GetParticleDevice(qivgame::CGameCore* core) {
  if (gInstalledDevice) return *gInstalledDevice;
  qivcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
  if (!render) return GetRecordingParticleDevice();
  // One device per render system, which owns it: emitters hold handles into it, and it goes with the
  // textures and buffers it made when the render system goes.
  // Only this file keeps anything under the key, so what is kept there is a device of ours.
  if (auto* device = static_cast<CEngineParticleDevice*>(render->GetAttachment(&gDeviceKey))) return *device;
  return static_cast<CEngineParticleDevice&>(
      render->Attach(&gDeviceKey, std::make_unique<CEngineParticleDevice>(core, *render)));
}

// Follows the same choice as GetParticleDevice without creating anything: false exactly when that
// would fall back to the recording device.
bool HasParticleRenderer(qivgame::CGameCore* core) {
  return gInstalledDevice != nullptr || (core && core->GetRender() != nullptr);
}

}  // namespace Flickerix
