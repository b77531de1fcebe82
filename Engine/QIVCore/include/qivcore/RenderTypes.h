// Values and small records of the render system. The game passes transform, render-state, primitive and
// vertex-format values by the desktop graphics API's numbers, so they are kept here under those names.
#pragma once
#include <cstdint>
#include <vector>

#include "qivmath/Math.h"

namespace qivcore {

// Transform states (SetTransform / GetTransform).
inline constexpr int D3DTS_VIEW = 2;
inline constexpr int D3DTS_PROJECTION = 3;
inline constexpr int D3DTS_TEXTURE0 = 16;
inline constexpr int D3DTS_TEXTURE1 = 17;
inline constexpr int D3DTS_WORLD = 256;

// Render states (SetRenderState).
inline constexpr int D3DRS_ZENABLE = 7;
inline constexpr int D3DRS_ZWRITEENABLE = 14;
inline constexpr int D3DRS_SPECULARENABLE = 29;
inline constexpr int D3DRS_LIGHTING = 137;
inline constexpr int D3DRS_AMBIENT = 139;

// Texture stage states (SetTextureStageState) and their values.
inline constexpr int D3DTSS_TEXCOORDINDEX = 11;
inline constexpr int D3DTSS_TEXTURETRANSFORMFLAGS = 24;
inline constexpr uint32_t D3DTSS_TCI_PASSTHRU = 0;
// Texture coordinate index: the vertex's coordinate set in the low bits, or a generated set.
inline constexpr uint32_t D3DTSS_TCI_PASSTHRU_MASK = 0xFFFF;
inline constexpr uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;  // the vertex's position in camera space
// Texture transform flags: how many of the transformed coordinates the stage reads (0: no transform).
inline constexpr uint32_t D3DTTFF_DISABLE = 0;
inline constexpr uint32_t D3DTTFF_COUNT1 = 1;
inline constexpr uint32_t D3DTTFF_COUNT2 = 2;
inline constexpr uint32_t D3DTTFF_COUNT3 = 3;

// Primitive types (DrawPrimitive...).
inline constexpr int D3DPT_POINTLIST = 1;
inline constexpr int D3DPT_LINELIST = 2;
inline constexpr int D3DPT_LINESTRIP = 3;
inline constexpr int D3DPT_TRIANGLELIST = 4;
inline constexpr int D3DPT_TRIANGLESTRIP = 5;
inline constexpr int D3DPT_TRIANGLEFAN = 6;

// Flexible vertex format flags: the vertex layout of a buffer, fields in this order.
inline constexpr uint32_t D3DFVF_XYZ = 0x002;       // 3 floats
inline constexpr uint32_t D3DFVF_XYZRHW = 0x004;    // 4 floats, already in pixels
inline constexpr uint32_t D3DFVF_NORMAL = 0x010;    // 3 floats
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x040;   // 32-bit ARGB
inline constexpr uint32_t D3DFVF_SPECULAR = 0x080;  // 32-bit ARGB
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;      // 2 floats
inline constexpr uint32_t D3DFVF_TEX2 = 0x200;      // 2 x 2 floats
// Size in bytes of one vertex of a format (0 for an empty format).
int FvfStride(uint32_t fvf);

// Texture formats and pools (CreateTexture, CreateVertexBuffer). Textures hold 32-bit 0xAARRGGBB texels;
// X8R8G8B8 ignores the top byte (drawn opaque). A8 (one alpha byte a texel, drawn white) is the font atlases' own.
inline constexpr int D3DFMT_UNKNOWN = 0;
inline constexpr int D3DFMT_A8R8G8B8 = 21;
inline constexpr int D3DFMT_X8R8G8B8 = 22;
inline constexpr int D3DFMT_A8 = 28;
inline constexpr int D3DPOOL_DEFAULT = 0;
inline constexpr int D3DPOOL_MANAGED = 1;
inline constexpr int D3DPOOL_SYSTEMMEM = 2;
// Bytes per texel of a format the render system can create, 0 for any other.
int TextureFormatBytes(int format);

// Buffer usage and lock flags (CreateVertexBuffer, CVertexBuffer::Lock, CTexture::LockRect). Memory is
// ordinary memory here, so they change nothing but are accepted.
inline constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
inline constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;
inline constexpr uint32_t D3DLOCK_READONLY = 0x10;     // the pixels are not changed: nothing to upload
inline constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
inline constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

// Clear flags.
inline constexpr uint32_t D3DCLEAR_TARGET = 1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 2;

// A colour as 0xAARRGGBB.
using D3DCOLOR = uint32_t;
inline constexpr D3DCOLOR MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
qivmath::Color ColorFromArgb(D3DCOLOR argb);
D3DCOLOR ArgbFromColor(const qivmath::Color& c);  // channels clamped to 0..1

// A surface material, as lit meshes use it.
struct SMaterial {
  qivmath::Color mDiffuse{1, 1, 1, 1};
  qivmath::Color mAmbient{1, 1, 1, 1};
  qivmath::Color mSpecular{0, 0, 0, 1};
  qivmath::Color mEmissive{0, 0, 0, 1};
  float mPower = 0;
};

// A light. Type 1 point, 2 spot, 3 directional; only directional lights and the ambient render state light
// the scene.
struct SLight {
  int mType = 3;
  qivmath::Color mDiffuse{1, 1, 1, 1};
  qivmath::Color mSpecular{1, 1, 1, 1};
  qivmath::Color mAmbient{0, 0, 0, 1};
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mDirection{0, -1, 0};
  float mRange = 1000;
  float mFalloff = 0;
  float mAttenuation0 = 1, mAttenuation1 = 0, mAttenuation2 = 0;
  float mTheta = 0, mPhi = 0;
};

// The render parameter block handed to Init / ReInit (nine 32-bit fields, 36 bytes).
struct SDevInitParams {
  int mDeviceType = 1;     // always 1
  int mFullScreen = 0;     // 1 full screen, 0 windowed
  int mWidth = 0;          // back buffer, pixels
  int mHeight = 0;
  int mRefreshRate = 0;    // Hz
  int mFormat = D3DFMT_X8R8G8B8;
  int mAntialiasing = 0;   // samples, 0 none
  int mWide = 0;           // 1: the interface keeps to the design width on wide screens
  int mFlags = 0;          // always 0
};
static_assert(sizeof(SDevInitParams) == 36);

// What FindMode looks for.
struct SFindModeParams {
  int mAdapter = 1;
  int mDeviceType = 1;
  int mDisplayFormat = D3DFMT_X8R8G8B8;
  int mBitsPerPixel = 32;
  int mMinWidth = 800;
  int mMinHeight = 600;
  int mMinRefreshRate = 0;
  int mFullScreen = 1;
  std::vector<int> mFormats;
  void PushFormat(int format) { mFormats.push_back(format); }
};

// One display size with its refresh rates (ascending, so the last is the highest).
struct SModeInfo {
  int mWidth = 0;
  int mHeight = 0;
  std::vector<int> mRefreshRates;
};
using SModeList = std::vector<SModeInfo>;

}  // namespace qivcore
