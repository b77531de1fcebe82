// The frame's pass over an emitter's particle streams (AdvanceKernel.inc) built for processors with AVX2, in a
// file of its own compiled for them; the emitter calls it only where the processor has AVX2.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Flickerix {

// What a pass over the streams found: the particles whose life ended, and whether an overlay is drawn.
struct SAdvanced {
  bool overlay = false;
  std::size_t died = 0;
};

// Whether this processor (and its system) runs AVX2 code. False in builds without the AVX2 file.
bool HasAvx2Streams();
// AdvanceStreams<retire, step> with eight lanes.
SAdvanced AdvanceStreamsAvx2(bool retire, bool step, float* floats, int32_t* state, std::size_t slots, float dt,
                             float alpha);

}  // namespace Flickerix
