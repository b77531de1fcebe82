// What every modifier class file shares: the loop over a run of particles that calls the class's own step
// without a virtual call, and the copy that drops the loading pointers.
#pragma once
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

// A class's step over the streams: eight lanes where the processor has AVX2, else four.
#define FLICKERIX_STREAMS_STEP(Name, Step)                                                         \
  void Name::ProcessStreams(float dt, SParticleStreams& s, std::size_t slots) {                   \
    if (WideStreams()) Step##Avx2(*this, dt, s.Group(0), s.mState, slots);                         \
    else plain::Step(*this, dt, s.Group(0), s.mState, slots);                                     \
  }

}  // namespace Flickerix
