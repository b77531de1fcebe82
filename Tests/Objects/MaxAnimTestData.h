// Builders of the two animation forms for the tests: a binary twin from its fields and a small XML export.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace animtest {

inline void PutInt(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void PutFloat(std::vector<uint8_t>& out, float f) {
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  PutInt(out, bits);
}

// Frame i stands at x = i, alpha 1, scale 1; `vertices` positions per frame when given.
inline std::vector<uint8_t> Binary(int frames, int rate = 10, int ticks = 160, int tex = 0, float duration = -1,
                                   int vertices = -1) {
  std::vector<uint8_t> out;
  PutInt(out, frames);
  PutInt(out, rate);
  PutInt(out, ticks);
  PutInt(out, tex);
  PutFloat(out, duration >= 0 ? duration : float(frames - 1) / float(rate));
  for (int i = 0; i < frames; ++i) {
    const float fields[16] = {float(i), 0, 0, 0, -1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0.1f * i, 0};
    for (int k = 0; k < 16; ++k) {
      if (k == 13) PutInt(out, 0x12345678);  // a stored pointer: ignored
      else PutFloat(out, fields[k]);
    }
  }
  PutInt(out, vertices >= 0 ? 1 : 0);
  if (vertices >= 0) {
    PutInt(out, vertices);
    for (int f = 0; f < frames; ++f)
      for (int v = 0; v < vertices * 3; ++v) PutFloat(out, float(f));
  }
  return out;
}

// Node Box01 with `frames` samples moving along the package's x (x = 10 i), parent Root holding a Visibility
// controller; ticks 160, frame rate 10.
inline std::string Xml(int frames = 11, const std::string& controllers = "", const std::string& parent = "Root") {
  std::string s = "<MaxAnimation><SceneInfo frameRate=\"10\" ticksPerFrame=\"160\"/>";
  s += "<Node name=\"" + parent + "\"><Controller name=\"Root Scale\"><Keys count=\"2\">"
       "<K t=\"0\" v=\"1 1 1\"/><K t=\"1600\" v=\"2 3 4\"/></Keys></Controller></Node>";
  s += "<Node name=\"Box01\" parentNode=\"" + parent + "\"><Samples count=\"" + std::to_string(frames) + "\">";
  for (int i = 0; i < frames; ++i) {
    s += "<S v=\"1 0 0  0 1 0  0 0 1  " + std::to_string(10 * i) + " 0 5\"/>";
  }
  s += "</Samples>" + controllers + "</Node></MaxAnimation>";
  return s;
}

}  // namespace animtest
