// The small interface every render device fills: create on a window, clear, draw triangle / line / point
// lists of one simple vertex shape, present, read the back buffer. The front end (RenderSystem.cpp) has
// already decided everything else: transforms, colours, texture coordinates, render settings.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "qivcore/RenderSettings.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Texture.h"
#include "qivmath/Math.h"

namespace qivcore {

// One vertex as the devices draw it: position, colour, and the coordinates of texture stages 0 and 1.
struct SDrawVertex {
  float x, y, z;
  uint32_t color;  // 0xAARRGGBB
  float u, v;
  float u1 = 0, v1 = 0;
};
static_assert(sizeof(SDrawVertex) == 32);

struct SDrawCall {
  int mPrimitive = D3DPT_TRIANGLELIST;  // D3DPT_TRIANGLELIST, D3DPT_LINELIST or D3DPT_POINTLIST
  const SDrawVertex* mVertices = nullptr;
  uint32_t mVertexCount = 0;
  qivmath::Mat4 mTransform;  // vertex position to clip space (row vectors, depth 0..1)
  STextureData* mTexture = nullptr;  // null: untextured
  STextureData* mTexture1 = nullptr;  // stage 1, multiplied over stage 0; null: none
  // Shadow: the colour comes from the vertex alone and only the alpha from the texture.
  bool mShadow = false;
  SRenderState mSeting;      // blend, alpha test, depth, cull, sampling (already merged with overrides)
  uint32_t mGeneration = 0;  // the device generation texture handles must belong to
};

class IRenderDevice {
public:
  virtual ~IRenderDevice() = default;
  virtual const char* GetName() const = 0;
  // Creates the device on a native window (null on headless) with a back buffer of that size.
  virtual HRESULT Init(void* nativeWindow, int width, int height) = 0;
  virtual HRESULT Resize(int width, int height) = 0;
  virtual void Release() = 0;
  // The back buffer's real size (the window may differ from what was asked).
  virtual void GetBackBufferSize(int& width, int& height) const = 0;
  virtual void GetDesktopSize(int& width, int& height) const = 0;
  virtual void GetDisplayModes(SModeList& modes) const = 0;
  // The largest texture the device takes, on a side (once Init has succeeded).
  virtual int GetMaxTextureSize() const = 0;

  virtual HRESULT Clear(uint32_t flags, D3DCOLOR color, float z) = 0;
  virtual HRESULT BeginFrame() = 0;
  virtual HRESULT Present() = 0;
  virtual void Draw(const SDrawCall& call) = 0;
  // One logical draw (a mesh, a primitive batch, a text) for the device's own record.
  virtual void Record(const SDrawRecord& record) {}
  virtual void DestroyTexture(uint32_t handle) {}
  // The back buffer as RGBA rows from the top. False when the device has no pixels.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;

  // The recorded draws (headless); null when the device keeps none.
  virtual const std::vector<SDrawRecord>* GetLastFrame() const { return nullptr; }
  virtual const std::vector<SDrawRecord>* GetCurrentFrame() const { return nullptr; }
};

std::unique_ptr<IRenderDevice> CreateHeadlessRenderDevice();
std::unique_ptr<IRenderDevice> CreateGlRenderDevice();

// Frees a texture's device handle when the device that made it still runs.
void ReleaseDeviceTexture(uint32_t generation, uint32_t handle);

// Sizes a display offers, from the desktop down (shared by both devices' mode lists).
void AddStandardModes(int desktopWidth, int desktopHeight, SModeList& modes);

}  // namespace qivcore
