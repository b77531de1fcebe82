// What every modifier class file shares: the loop over a run of particles that calls the class's own step
// without a virtual call, and the copy that drops the loading pointers.
#pragma once
#include "../Lanes.h"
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

// The common start of a step over four slots, as CModifier::Begin gives it for each: `on` holds in the lanes
// that are live and inside the window; there dt is the part of the step inside the window, timeInWindow the
// age since the window opened and windowLength its length.
struct SLaneWindow {
  lanes::M on;
  lanes::F dt, timeInWindow, windowLength;
};

[[gnu::always_inline]] inline SLaneWindow LaneWindow(const CModifier& m, float dt, const float* g,
                                                     const int32_t* state) {
  using namespace lanes;
  using S = SParticleStreams;
  const F a = Get(g, S::kAge);
  const F end = a + Splat(dt);
  const F start = Splat(m.mStartTime);
  M on = AndNot(Equal(state, S::kSlotLive), start > end);
  F to = end;
  F length = Get(g, S::kLifeTime) - start;
  if (m.mEndTime > 0) {
    on = AndNot(on, Splat(m.mEndTime) < a);
    to = Min(end, Splat(m.mEndTime));
  }
  if (m.mEndTime != 0) length = Splat(m.mEndTime - m.mStartTime);
  return {on, to - Max(a, start), Max(a - start, Splat(0.0f)), length};
}

// The life fraction of the window, 1 for a window of no length.
[[gnu::always_inline]] inline lanes::F LaneFraction(const SLaneWindow& w) {
  using namespace lanes;
  return Select(w.windowLength > Splat(0.0f), w.timeInWindow / w.windowLength, Splat(1.0f));
}

// a + f * (b - a), lane by lane.
[[gnu::always_inline]] inline lanes::F LaneLine(float a, float b, lanes::F f) {
  using namespace lanes;
  return Splat(a) + f * Splat(b - a);
}

// Runs step(group, window) for every group of four slots below `slots` with a lane on, when the modifier is
// on.
template <class Step>
[[gnu::always_inline]] inline void ForLiveGroups(const CModifier& m, float dt, SParticleStreams& s,
                                                 std::size_t slots, Step step) {
  static_assert(SParticleStreams::kGroup % lanes::kWidth == 0);
  if (!m.mEnabled) return;
  for (std::size_t i = 0; i < slots; i += lanes::kWidth) {
    const SLaneWindow w = LaneWindow(m, dt, s.Group(i), s.mState + i);
    if (lanes::Any(w.on)) step(s.Group(i), w);
  }
}

}  // namespace Flickerix
