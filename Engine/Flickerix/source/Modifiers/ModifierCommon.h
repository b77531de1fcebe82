// What every modifier class file shares: the loop over a run of particles that calls the class's own step
// without a virtual call, and the copy that drops the loading pointers.
#pragma once
#include <type_traits>

#include "../Lanes.h"
#include "../StreamsAvx2.h"
#include "../XmlRead.h"
#include "flickerix/Modifiers.h"
#include "flickerix/Random.h"

#define FLICKERIX_MODIFIER_COMMON(Name)                                                 \
  void Name::ProcessAll(float dt, CParticle* const* particles, std::size_t count) {     \
    for (std::size_t i = 0; i < count; ++i) Name::Process(dt, particles[i]);            \
  }                                                                                      \
  CModifier* Name::Clone() {                                                             \
    auto* copy = new Name(*this);                                                        \
    copy->mNode = nullptr;                                                               \
    copy->mChild = nullptr;                                                              \
    copy->mAttribute = nullptr;                                                          \
    return copy;                                                                         \
  }

namespace Flickerix {
namespace {
namespace plain {
using namespace lanes;
#include "ModifierSteps.inc"
}  // namespace plain
}  // namespace

namespace {
// fn(x) and fn(x, y) lane by lane in the lanes of `on` (0 elsewhere), for steps that call the C library or a
// curve: the same calls, so the same results, as the class's Process makes.
template <class Fn>
lanes::F EachLane(lanes::M on, lanes::F x, Fn fn) {
  float in[lanes::kWidth], out[lanes::kWidth] = {};
  lanes::Store(in, x);
  const int bits = lanes::Bits(on);
  for (std::size_t j = 0; j < lanes::kWidth; ++j)
    if (bits >> j & 1) out[j] = fn(in[j]);
  return lanes::Load(out);
}
template <class Fn>
lanes::F EachLane(lanes::M on, lanes::F x, lanes::F y, Fn fn) {
  float a[lanes::kWidth], b[lanes::kWidth], out[lanes::kWidth] = {};
  lanes::Store(a, x);
  lanes::Store(b, y);
  const int bits = lanes::Bits(on);
  for (std::size_t j = 0; j < lanes::kWidth; ++j)
    if (bits >> j & 1) out[j] = fn(a[j], b[j]);
  return lanes::Load(out);
}
}  // namespace

// A class's step over the streams: sixteen lanes where the processor has AVX-512, eight where it has AVX2,
// else four (expanded once, over the list FLICKERIX_STREAMS_STEPS, in Modifier.cpp).
#define FLICKERIX_STREAMS_STEP(Name, Step)                                                         \
  void Name::ProcessStreams(float dt, const SStreamsView& v) {                                   \
    const std::size_t lanes = StreamsLanes();                                                     \
    if (lanes == 16) Step##Avx512(*this, dt, v);                                                  \
    else if (lanes == 8) Step##Avx2(*this, dt, v);                                                \
    else plain::Step(*this, dt, v);                                                               \
  }

}  // namespace Flickerix
