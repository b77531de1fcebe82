// Readers of the 3D package's animation files and the baking of the XML form's keys into samples.
#include "Objects/MaxAnimFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace {

using qivmath::Vec3;

// One stored sample: four vectors of 12 bytes and four 4-byte words, 48 + 16 = 64. ReadBinary must
// read exactly this much per sample.
constexpr size_t kSampleBytes = 64;

// Reads little-endian fields one after another; a read past the end marks the reader failed.
class CByteReader {
public:
  explicit CByteReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}
  bool Read(void* out, size_t size) {
    // mAt stays within the size, so the difference cannot wrap. A failed read takes nothing and
    // the mark stays set, which lets callers do many reads and check once.
    if (mBytes.size() - mAt < size) {
      mFailed = true;
      return false;
    }
    std::memcpy(out, mBytes.data() + mAt, size);
    mAt += size;
    return true;
  }
  // Put together byte by byte, so the host's byte order does not matter: 2C 01 00 00 gives 300. A
  // failed read gives 0.
  int32_t Int() {
    uint8_t b[4] = {};
    Read(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  float Float() {
    const int32_t bits = Int();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  Vec3 Vector() {
    // Declared one after another because that fixes the order of the three reads; as arguments of
    // a call they could happen in a different one.
    const float x = Float(), y = Float(), z = Float();
    return {x, y, z};
  }
  size_t Left() const { return mBytes.size() - mAt; }
  bool Failed() const { return mFailed; }

private:
  std::span<const uint8_t> mBytes;
  size_t mAt = 0;
  bool mFailed = false;
};

// Numbers of a list split at spaces (runs count as one), read as the C runtime reads them.
std::vector<float> Numbers(const char* text) {
  std::vector<float> out;
  if (!text) return out;
  const char* p = text;
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    out.push_back(std::strtof(std::string(p, end).c_str(), nullptr));
    p = end;
  }
  return out;
}

// A three-number value of the package (Z up) in the game's order: (a, b, c) becomes (a, c, b). Missing
// numbers read as 0.
Vec3 Swapped(const std::vector<float>& n) {
  auto at = [&](size_t i) { return i < n.size() ? n[i] : 0.0f; };
  return {at(0), at(2), at(1)};
}

bool AttributeIs(const TiXmlElement* element, std::wstring_view name, const std::string& value) {
  const char* text = qivxml::FindAttribute(element, name);
  return text && value == text;
}

int CountChildren(const TiXmlElement* parent, std::wstring_view name) {
  int n = 0;
  for (const TiXmlElement* e = qivxml::FirstChild(parent, name); e; e = qivxml::NextSibling(e, name)) ++n;
  return n;
}

enum class EController { None, Alpha, Scale, U, V };

// mVertex is decided apart from mKind: a vertex controller's last word can be something that names
// no kind.
struct SControllerKind {
  EController mKind = EController::None;
  bool mVertex = false;
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Decides by the last two words. "Box Scale" is Scale while "Box X Scale" is None; "U Offset" is U
// and a lone "Offset" None. "Vertex 7" is None with mVertex set.
SControllerKind KindOfName(const char* name) {
  SControllerKind kind;
  if (!name) return kind;
  const std::vector<std::string> words = Words(name);
  if (words.empty()) return kind;
  const std::string& last = words.back();
  const std::string before = words.size() >= 2 ? words[words.size() - 2] : std::string();
  const bool hasBefore = words.size() >= 2;
  if (last == "Visibility") {
    kind.mKind = EController::Alpha;
  } else if (last == "Scale" && (!hasBefore || (before != "X" && before != "Y" && before != "Z"))) {
    kind.mKind = EController::Scale;
  } else if (last == "Offset" && before == "U") {
    kind.mKind = EController::U;
  } else if (last == "Offset" && before == "V") {
    kind.mKind = EController::V;
  }
  kind.mVertex = hasBefore && before == "Vertex";
  return kind;
}

// An unknown or missing word means OOR_NONE, for which BakeKeys leaves the frames outside the keys
// as they were.
int OutOfRange(const char* word) {
  if (!word) return OOR_NONE;
  const std::string w = word;
  if (w == "constant") return OOR_CONSTANT;
  if (w == "oscillate") return OOR_OSCILLATE;
  if (w == "loop" || w == "cycle") return OOR_LOOP;
  if (w == "linear") return OOR_LINEAR;
  if (w == "relativeRepeat") return OOR_RELATIVE_REPEAT;
  return OOR_NONE;
}

// The key's frame from its ticks, kept inside the table (with the controller's warning when it was not).
int KeyFrame(int ticks, const SMaxAnimData& data, const wchar_t* warning) {
  // Integer division drops part frames: with 160 ticks a frame, 4880 gives 30. ReadDocument keeps
  // the divisor above 0.
  const int frame = ticks / data.mTicksPerFrame;
  const int last = static_cast<int>(data.mSamples.size()) - 1;
  if (frame > last) {
    QIV_WARN(std::wstring_view(warning));
    return std::max(last, 0);
  }
  if (frame < 0) {
    QIV_WARN(std::wstring_view(warning));
    return 0;
  }
  return frame;
}

// Reads a controller's "Keys": at most the smaller of its "count" and the key elements present.
std::vector<SMaxAnimKey> ReadKeys(const TiXmlElement* controller, const SMaxAnimData& data, std::wstring_view keyName,
                                  bool vector, int uv, const wchar_t* warning, bool* hasCount) {
  std::vector<SMaxAnimKey> keys;
  const TiXmlElement* list = qivxml::FirstChild(controller, L"Keys");
  if (!list) return keys;
  int count = 0;
  const bool counted = qivxml::GetAttribute(list, L"count", count);
  if (hasCount) *hasCount = counted;
  // A declared 5 with 3 elements present gives 3, and a missing or negative count gives none.
  count = std::clamp(count, 0, CountChildren(list, keyName));
  keys.resize(static_cast<size_t>(count));
  int i = 0;
  for (const TiXmlElement* k = qivxml::FirstChild(list, keyName); k && i < count;
       k = qivxml::NextSibling(k, keyName), ++i) {
    SMaxAnimKey& key = keys[static_cast<size_t>(i)];
    int ticks = 0;
    if (qivxml::GetAttribute(k, L"t", ticks)) key.mFrame = KeyFrame(ticks, data, warning);
    const std::vector<float> n = Numbers(qivxml::FindAttribute(k, L"v"));
    if (vector) {
      if (qivxml::HasAttribute(k, L"v")) key.mVector = Swapped(n);
    } else {
      key.mValue = n.empty() ? 0.0f : n[0];
      if (uv == 1) key.mUv[0] = key.mValue;
      // V keys are kept with the opposite sign: 0.25 becomes -0.25. BakeAll reads mUv, while
      // mValue keeps the number as written.
      if (uv == 2) key.mUv[1] = -key.mValue;
    }
  }
  // The modes matter only from two keys on, as BakeKeys ignores shorter lists. The one before is
  // kept on the first key and the one after on the last, where BakeKeys looks for them.
  if (count >= 2) {
    keys.front().mBefore = OutOfRange(qivxml::FindAttribute(controller, L"outOfRangeBefore"));
    keys.back().mAfter = OutOfRange(qivxml::FindAttribute(controller, L"outOfRangeAfter"));
  }
  return keys;
}

// Bakes one kind of keys into the samples: the field accessor gives component c of a sample and of a key.
template <typename SampleField, typename KeyField>
void BakeKeys(std::vector<SMaxAnimSample>& samples, const std::vector<SMaxAnimKey>& keys, int components,
              SampleField field, KeyField keyValue) {
  const int n = static_cast<int>(samples.size());
  // One key or none changes nothing, so the sampled values stay.
  if (keys.size() < 2 || n == 0) return;
  // Frames are clamped here, so steps such as f0 + 1 or fl - 1 below stay inside the table even
  // when the keys touch its ends.
  auto v = [&](int f, int c) -> float& { return field(samples[static_cast<size_t>(std::clamp(f, 0, n - 1))], c); };
  const int last = static_cast<int>(keys.size()) - 1;
  const int f0 = std::clamp(keys.front().mFrame, 0, n - 1);
  const int fl = std::clamp(keys.back().mFrame, 0, n - 1);
  for (int c = 0; c < components; ++c) {
    for (int k = 0; k < last; ++k) {
      // Both ends are written, so neighbouring stretches meet on the key they share. Keys of 0 at
      // frame 10 and 1 at frame 20 give 0.5 at frame 15. A pair in falling order writes nothing.
      const int a = keys[static_cast<size_t>(k)].mFrame, b = keys[static_cast<size_t>(k + 1)].mFrame;
      const float ka = keyValue(keys[static_cast<size_t>(k)], c), kb = keyValue(keys[static_cast<size_t>(k + 1)], c);
      for (int f = a; f <= b; ++f) {
        // Two keys on one frame: the later key's value.
        const float s = b == a ? 1.0f : static_cast<float>(f - a) / static_cast<float>(b - a);
        v(f, c) = (1 - s) * ka + s * kb;
      }
    }
    // The modes below extend the baked stretch f0 to fl outwards and read frames from it, so they
    // must come after the loop above.
    const float firstValue = keyValue(keys.front(), c), lastValue = keyValue(keys.back(), c);
    switch (keys.front().mBefore) {
      case OOR_CONSTANT:
        for (int f = f0 - 1; f >= 0; --f) v(f, c) = firstValue;
        break;
      case OOR_OSCILLATE: {
        // s walks back and forth between the end keys. With f0 = 10 and fl = 12, frames 9, 8, 7, 6
        // and 5 take frames 11, 12, 11, 10 and 11.
        int s = f0 + 1, d = 1;
        for (int f = f0 - 1; f >= 0; --f) {
          v(f, c) = v(s, c);
          if (s >= fl) d = -1;
          if (s <= f0) d = 1;
          s += d;
        }
        break;
      }
      case OOR_LOOP: {
        int s = fl;
        for (int f = f0 - 1; f >= 0; --f) {
          v(f, c) = v(s, c);
          s = s <= f0 ? fl - 1 : s - 1;
        }
        break;
      }
      case OOR_LINEAR: {
        // The slope is that of the first baked step: values 5 and 7 at f0 and f0 + 1 give 3 and
        // then 1 going back.
        const float slope = v(f0 + 1, c) - v(f0, c);
        for (int f = f0 - 1; f >= 0; --f) v(f, c) = v(f + 1, c) - slope;
        break;
      }
      case OOR_RELATIVE_REPEAT: {
        const float offset = lastValue - firstValue;
        int s = fl - 1;
        for (int f = f0 - 1; f >= 0; --f) {
          v(f, c) = v(s, c) - offset;
          s = s <= f0 ? fl - 2 : s - 1;
        }
        break;
      }
      default:
        break;
    }
    switch (keys.back().mAfter) {
      case OOR_CONSTANT:
        for (int f = fl; f < n; ++f) v(f, c) = lastValue;
        break;
      case OOR_OSCILLATE: {
        int s = fl - 1, d = -1;
        for (int f = fl + 1; f < n; ++f) {
          v(f, c) = v(s, c);
          if (s <= f0) d = 1;
          if (s >= fl) d = -1;
          s += d;
        }
        break;
      }
      case OOR_LOOP: {
        // With f0 = 0 and fl = 3, frames 4 to 8 take frames 0, 1, 2, 3 and 1: rounds after the
        // first enter at f0 + 1.
        int s = f0;
        for (int f = fl + 1; f < n; ++f) {
          v(f, c) = v(s, c);
          s = s >= fl ? f0 + 1 : s + 1;
        }
        break;
      }
      case OOR_LINEAR: {
        const float slope = v(fl, c) - v(fl - 1, c);
        for (int f = fl + 1; f < n; ++f) v(f, c) = v(f - 1, c) + slope;
        break;
      }
      case OOR_RELATIVE_REPEAT: {
        const float offset = lastValue - firstValue;
        int s = f0;
        for (int f = fl + 1; f < n; ++f) {
          v(f, c) = v(s, c) + offset;
          s = s >= fl ? f0 + 1 : s + 1;
        }
        break;
      }
      default:
        break;
    }
  }
}

void BakeAll(SMaxAnimData& data) {
  // Called for the node and then for its parent. Key lists the parent did not replace still hold
  // the node's keys and are baked again; replaced ones write over the node's values.
  BakeKeys(data.mSamples, data.mAlphaKeys, 1, [](SMaxAnimSample& s, int) -> float& { return s.mAlpha; },
           [](const SMaxAnimKey& k, int) { return k.mValue; });
  BakeKeys(data.mSamples, data.mScaleKeys, 3,
           [](SMaxAnimSample& s, int c) -> float& { return c == 0 ? s.mScale.x : c == 1 ? s.mScale.y : s.mScale.z; },
           [](const SMaxAnimKey& k, int c) { return c == 0 ? k.mVector.x : c == 1 ? k.mVector.y : k.mVector.z; });
  BakeKeys(data.mSamples, data.mUKeys, 1, [](SMaxAnimSample& s, int) -> float& { return s.mU; },
           [](const SMaxAnimKey& k, int) { return k.mUv[0]; });
  BakeKeys(data.mSamples, data.mVKeys, 1, [](SMaxAnimSample& s, int) -> float& { return s.mV; },
           [](const SMaxAnimKey& k, int) { return k.mUv[1]; });
}

// A vertex controller moves every vertex of the own model that sits on its first key's point.
void ApplyVertexController(const TiXmlElement* controller, const std::vector<Vec3>* mesh, SMaxAnimData& data) {
  // Without an own model there is nothing to match, and the samples carry no vertices.
  if (!mesh || data.mSamples.empty()) return;
  // The first vertex controller gives the samples the model's resting positions, so vertices that
  // no controller touches stay in place.
  if (!data.mVertexAnim) {
    if (!mesh->empty()) {
      for (SMaxAnimSample& s : data.mSamples) {
        if (s.mVertices.empty()) s.mVertices = *mesh;
      }
    }
    data.mVertexAnim = 1;
  }
  const std::vector<SMaxAnimKey> keys =
      ReadKeys(controller, data, L"K", true, 0, L"AnimKeyVertex out of range", nullptr);
  if (keys.empty()) return;
  for (size_t i = 0; i < mesh->size(); ++i) {
    const Vec3 d = (*mesh)[i] - keys.front().mVector;
    // The squared distance is compared, so a vertex less than one unit away matches: (10.5, 0, 0)
    // for a key at (10, 0, 0) gives 0.25. Several vertices can match, and they then move to the
    // same point.
    if (qivmath::Dot(d, d) >= 1.0f) continue;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
      // KeyFrame has put the key times inside the table. The out-of-range modes are not applied to
      // vertices, so frames outside the keys keep what they held.
      const int a = keys[k].mFrame, b = keys[k + 1].mFrame;
      for (int f = a; f <= b; ++f) {
        const float s = b == a ? 1.0f : static_cast<float>(f - a) / static_cast<float>(b - a);
        std::vector<Vec3>& frame = data.mSamples[static_cast<size_t>(f)].mVertices;
        if (frame.empty()) frame.assign(mesh->size(), Vec3{});
        frame[i] = keys[k].mVector * (1 - s) + keys[k + 1].mVector * s;
      }
    }
  }
}

void ReadControllers(const TiXmlElement* node, const std::vector<Vec3>* mesh, SMaxAnimData& data) {
  // Without samples there are no frames to bake into.
  if (data.mSamples.empty()) return;
  for (const TiXmlElement* c = qivxml::FirstChild(node, L"Controller"); c; c = qivxml::NextSibling(c, L"Controller")) {
    const SControllerKind kind = KindOfName(qivxml::FindAttribute(c, L"name"));
    bool hasCount = false;
    switch (kind.mKind) {
      case EController::Alpha:
        // The list is replaced, so of two controllers of one kind the later counts.
        data.mAlphaKeys = ReadKeys(c, data, L"Key", false, 0, L"AnimKeyAlpha out of range", nullptr);
        break;
      case EController::Scale:
        data.mScaleKeys = ReadKeys(c, data, L"K", true, 0, L"AnimKeyScale out of range", nullptr);
        break;
      case EController::U:
        data.mUKeys = ReadKeys(c, data, L"Key", false, 1, L"AnimKeyU out of range", &hasCount);
        // A "count" attribute is enough to turn scrolling on, whatever its number; a later
        // controller without one does not clear the flag.
        if (hasCount) data.mTexAnim = 1;
        break;
      case EController::V:
        data.mVKeys = ReadKeys(c, data, L"Key", false, 2, L"AnimKeyV out of range", &hasCount);
        if (hasCount) data.mTexAnim = 1;
        break;
      case EController::None:
        break;
    }
    if (kind.mVertex) ApplyVertexController(c, mesh, data);
  }
  BakeAll(data);
}

void ReadSamples(const TiXmlElement* node, SMaxAnimData& data) {
  const TiXmlElement* samples = qivxml::FirstChild(node, L"Samples");
  if (!samples) return;
  int count = 0;
  qivxml::GetAttribute(samples, L"count", count);
  count = std::clamp(count, 0, CountChildren(samples, L"S"));
  data.mSamples.assign(static_cast<size_t>(count), SMaxAnimSample{});
  // Duration counts the steps between samples: 31 samples at 30 a second last 1 s. No samples give
  // a negative duration, which CMaxAnim::Update treats as no length.
  data.mDuration = static_cast<float>(count - 1) / static_cast<float>(data.mFrameRate);
  size_t at = 0;
  for (const TiXmlElement* s = qivxml::FirstChild(samples, L"S"); s && at < data.mSamples.size();
       s = qivxml::NextSibling(s, L"S")) {
    // Skipped before a slot is taken, so the filled samples stay together and the unused ones at
    // the end keep their defaults.
    if (!qivxml::HasAttribute(s, L"v")) continue;
    std::vector<float> n = Numbers(qivxml::FindAttribute(s, L"v"));
    // A row is four groups of three, and short rows are filled with zeros. The first group is not
    // used; the last two numbers of the others change places as in Swapped, so 1 2 3 in the fourth
    // group is position (1, 3, 2).
    n.resize(12, 0.0f);
    SMaxAnimSample& out = data.mSamples[at++];
    out.mPosition = {n[9], n[11], n[10]};
    out.mDirection = {n[3], n[5], n[4]};
    out.mUp = {n[6], n[8], n[7]};
    out.mScale = {1, 1, 1};
    out.mAlpha = 1;
  }
}

const TiXmlElement* FindNode(const TiXmlElement* root, const std::string& name) {
  for (const TiXmlElement* n = qivxml::FirstChild(root, L"Node"); n; n = qivxml::NextSibling(n, L"Node")) {
    if (AttributeIs(n, L"name", name)) return n;
  }
  return nullptr;
}

bool ReadDocument(const TiXmlDocument& doc, const std::wstring& nameAnim, const std::vector<Vec3>* mesh,
                  SMaxAnimData& out) {
  // Filled aside and moved into out at the end, so out keeps no leftovers of an earlier animation.
  SMaxAnimData data;
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"MaxAnimation");
  // A document without the root or the node is not a failure: the caller gets an animation without
  // samples, on which CMaxAnim::ApplyFrame does nothing.
  if (!root) {
    out = std::move(data);
    return true;
  }
  if (const TiXmlElement* info = qivxml::FirstChild(root, L"SceneInfo")) {
    int rate = data.mFrameRate, ticks = data.mTicksPerFrame;
    qivxml::GetAttribute(info, L"frameRate", rate);
    qivxml::GetAttribute(info, L"ticksPerFrame", ticks);
    // Key times and play time divide by these: a file's 0 or less keeps the defaults.
    if (rate > 0) {
      data.mFrameRate = rate;
    } else {
      QIV_WARN(L"Bad frameRate %i in animation, using %i", rate, data.mFrameRate);
    }
    if (ticks > 0) {
      data.mTicksPerFrame = ticks;
    } else {
      QIV_WARN(L"Bad ticksPerFrame %i in animation, using %i", ticks, data.mTicksPerFrame);
    }
  }
  const TiXmlElement* node = FindNode(root, qivcore::ToUtf8(nameAnim));
  if (!node) {
    out = std::move(data);
    return true;
  }
  // Samples come first, because controllers are baked into them and are ignored while there are
  // none.
  ReadSamples(node, data);
  ReadControllers(node, mesh, data);
  const char* parent = qivxml::FindAttribute(node, L"parentNode");
  // One level up only; the parent's own parent is not followed.
  if (parent && std::strlen(parent) >= 2 && std::string(parent) != "Scene Root") {
    // The parent's controllers act on the node's samples after its own (the same document holds it).
    if (const TiXmlElement* parentNode = FindNode(root, parent)) ReadControllers(parentNode, mesh, data);
  }
  out = std::move(data);
  return true;
}

}  // namespace

std::wstring CMaxAnimFile::TwinPath(const std::wstring& fileAnim, const std::wstring& nameAnim) {
  std::wstring first;
  size_t at = 0;
  // Finds the first piece between dots that is not empty: "run.max.xml" with "Jump" gives
  // "run.Jump.anim". A path with no such piece gives ".Jump.anim".
  while (at <= fileAnim.size()) {
    const size_t dot = fileAnim.find(L'.', at);
    const size_t end = dot == std::wstring::npos ? fileAnim.size() : dot;
    if (end > at) {
      first = fileAnim.substr(at, end - at);
      break;
    }
    if (dot == std::wstring::npos) break;
    at = dot + 1;
  }
  return first + L"." + nameAnim + L".anim";
}

// Layout: five header words, the samples, a vertex flag and, when it is 1, a vertex count with
// that many positions for each sample. out is written only on success, so Load can turn to the XML
// after a failure.
bool CMaxAnimFile::ReadBinary(std::span<const uint8_t> bytes, SMaxAnimData& out) {
  CByteReader in(bytes);
  SMaxAnimData data;
  const int32_t frames = in.Int();
  data.mFrameRate = in.Int();
  data.mTicksPerFrame = in.Int();
  data.mTexAnim = in.Int();
  data.mDuration = in.Float();
  // CMaxAnim::ApplyFrame divides by the frame rate, and the comparisons in its Update need a
  // finite duration.
  if (in.Failed() || frames < 1 || data.mFrameRate < 1 || data.mTicksPerFrame < 1 ||
      (data.mTexAnim != 0 && data.mTexAnim != 1) || !std::isfinite(data.mDuration)) {
    return false;
  }
  // The samples and the vertex flag must be there before anything is allocated for them.
  const uint64_t sampleBytes = static_cast<uint64_t>(frames) * kSampleBytes;
  // The product is 64 bits wide, so the largest frame count times 64 still fits. The 4 is the
  // vertex flag.
  if (in.Left() < sampleBytes + 4) return false;
  data.mSamples.resize(static_cast<size_t>(frames));
  for (SMaxAnimSample& s : data.mSamples) {
    s.mPosition = in.Vector();
    s.mDirection = in.Vector();
    s.mUp = in.Vector();
    s.mScale = in.Vector();
    s.mAlpha = in.Float();
    (void)in.Int();  // the stored pointer word means nothing on disk
    s.mU = in.Float();
    s.mV = in.Float();
  }
  data.mVertexAnim = in.Int();
  if (data.mVertexAnim != 0 && data.mVertexAnim != 1) return false;
  if (data.mVertexAnim) {
    const int32_t vertices = in.Int();
    if (in.Failed() || vertices < 0) return false;
    // Divides the bytes left instead of multiplying counts: 2400 bytes for 10 frames allow 2400 /
    // 12 / 10 = 20 vertices.
    if (in.Left() / 12 / static_cast<uint64_t>(frames) < static_cast<uint64_t>(vertices)) return false;
    for (SMaxAnimSample& s : data.mSamples) {
      s.mVertices.resize(static_cast<size_t>(vertices));
      for (Vec3& v : s.mVertices) v = in.Vector();
    }
  }
  if (in.Failed()) return false;
  out = std::move(data);
  return true;
}

bool CMaxAnimFile::ReadXmlText(std::string_view text, const std::wstring& nameAnim, const std::vector<Vec3>* mesh,
                               SMaxAnimData& out) {
  TiXmlDocument doc;
  if (!qivxml::ParseDocument(doc, text)) return false;
  return ReadDocument(doc, nameAnim, mesh, out);
}

bool CMaxAnimFile::ReadXml(const std::wstring& path, const std::wstring& nameAnim, const std::vector<Vec3>* mesh,
                           SMaxAnimData& out) {
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) return false;
  return ReadDocument(doc, nameAnim, mesh, out);
}

bool CMaxAnimFile::Load(const std::wstring& fileAnim, const std::wstring& nameAnim, const std::vector<Vec3>* mesh,
                        SMaxAnimData& out) {
  const std::wstring twin = TwinPath(fileAnim, nameAnim);
  std::vector<uint8_t> bytes;
  // The binary twin is tried first and holds its vertices ready made, so mesh is used only by the
  // XML way. A twin that is missing or rejected falls through to it.
  if (qivcore::GameFileExists(twin) && qivcore::ReadGameFile(twin, bytes) && ReadBinary(bytes, out)) return true;
  return ReadXml(fileAnim, nameAnim, mesh, out);
}
