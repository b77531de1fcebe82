// The animation files exported from the 3D package: an XML form ("MaxAnimation") with sampled transforms
// and key controllers, and its binary twin (".anim") holding the same animation sampled frame by frame. Both
// readers fill one sample table; the XML reader also bakes the controllers' keys into it. Neither form is
// trusted: counts are checked against what the file really holds before anything is allocated.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qivmath/Math.h"

class TiXmlElement;

// One frame of the animation.
struct SMaxAnimSample {
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mDirection{};
  qivmath::Vec3 mUp{};
  qivmath::Vec3 mScale{};
  float mAlpha = 0;
  std::vector<qivmath::Vec3> mVertices;  // this frame's vertex positions; empty when it has none
  float mU = 0;
  float mV = 0;
};

// Out-of-range modes of a controller, before its first and after its last key.
enum EOutOfRange { OOR_NONE = 0, OOR_CONSTANT = 1, OOR_OSCILLATE = 2, OOR_LOOP = 3, OOR_LINEAR = 4,
                   OOR_RELATIVE_REPEAT = 5 };

struct SMaxAnimKey {
  int mFrame = 0;
  float mValue = 0;
  qivmath::Vec3 mVector{};
  int mBefore = OOR_NONE;  // on the first key only
  int mAfter = OOR_NONE;   // on the last key only
  float mUv[2] = {0, 0};
};

// What a load gives: the sample table with its timing, and the key tables of the XML form.
struct SMaxAnimData {
  int mFrameRate = 30;
  int mTicksPerFrame = 160;
  int mTexAnim = 0;
  int mVertexAnim = 0;
  float mDuration = 1.0f;
  std::vector<SMaxAnimSample> mSamples;
  std::vector<SMaxAnimKey> mAlphaKeys, mScaleKeys, mUKeys, mVKeys;
};

class CMaxAnimFile {
public:
  // The twin of an XML file for a node: the path up to its first "." (empty pieces skipped), then
  // "." node ".anim" (Anim\Wave.xml and Flag give Anim\Wave.Flag.anim).
  static std::wstring TwinPath(const std::wstring& fileAnim, const std::wstring& nameAnim);

  // Reads the binary twin from its bytes. False (and `out` untouched) when the bytes are not a whole,
  // sane animation: at least one frame, flags 0 or 1, a positive frame rate and ticks, a finite duration,
  // every count within the file's size.
  [[nodiscard]] static bool ReadBinary(std::span<const uint8_t> bytes, SMaxAnimData& out);

  // Reads the node `nameAnim` of the XML form at `path` (with its parent's controllers) and bakes its keys.
  // `meshVertices`: the positions of the own model's first part, for vertex controllers (null: none). False
  // only when the document cannot be loaded; a file without the root or the node loads without samples.
  [[nodiscard]] static bool ReadXml(const std::wstring& path, const std::wstring& nameAnim,
                                    const std::vector<qivmath::Vec3>* meshVertices, SMaxAnimData& out);
  // The same on text in memory.
  [[nodiscard]] static bool ReadXmlText(std::string_view text, const std::wstring& nameAnim,
                                        const std::vector<qivmath::Vec3>* meshVertices, SMaxAnimData& out);

  // The whole load: the twin when it exists and reads, else the XML form. False when neither loads.
  [[nodiscard]] static bool Load(const std::wstring& fileAnim, const std::wstring& nameAnim,
                                 const std::vector<qivmath::Vec3>* meshVertices, SMaxAnimData& out);
};
