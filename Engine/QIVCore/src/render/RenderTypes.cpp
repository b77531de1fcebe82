// Vertex format sizes and colour conversions.
#include "qivcore/RenderTypes.h"

#include <algorithm>
#include <cmath>

namespace qivcore {

// Adds up a vertex's bytes from its format flags, sizes a texel (0 for an unlisted format), and
// converts packed colours to floats and back.
int FvfStride(uint32_t fvf) {
  int size = 0;
  if (fvf & D3DFVF_XYZRHW) size += 16;
  else if (fvf & D3DFVF_XYZ) size += 12;
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  // Bits 8 to 11 count the texture coordinate sets, each taken as two floats: 0x200 adds 16 bytes.
  const int texCount = (fvf >> 8) & 0xF;
  size += texCount * 8;
  return size;
}

int TextureFormatBytes(int format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 0;
}

qivmath::Color ColorFromArgb(D3DCOLOR argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          ((argb >> 24) & 0xFF) / 255.0f};
}

D3DCOLOR ArgbFromColor(const qivmath::Color& c) {
  // Clamped first, so the byte stays within 0 to 255; 0.5 gives 127.5, rounded to 128.
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return MakeArgb(byte(c.a), byte(c.r), byte(c.g), byte(c.b));
}

}  // namespace qivcore
