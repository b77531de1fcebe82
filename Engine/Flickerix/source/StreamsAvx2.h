// The passes over the particle streams built for processors with AVX2 (the emitter's frame pass and the
// modifiers' steps, eight lanes at a time), in a file of their own compiled for them. They are called only
// where WideStreams() is true.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Flickerix {

class CColorModifier;
class COpacityModifier;
class CScaleModifier;
class CLinearGravityModifier;

// What a frame pass over the streams found: the particles whose life ended, and whether an overlay is drawn.
struct SAdvanced {
  bool overlay = false;
  std::size_t died = 0;
};

// Whether the passes run eight lanes at a time: the processor (and its system) runs AVX2 code, the build has
// the AVX2 file, and UseWideStreams has not turned it off.
bool WideStreams();

// AdvanceStreams<retire, step> (Emitters/AdvanceKernel.inc) with eight lanes.
SAdvanced AdvanceStreamsAvx2(bool retire, bool step, float* floats, int32_t* state, std::size_t slots, float dt,
                             float alpha);
// The modifiers' steps (Modifiers/ModifierSteps.inc) with eight lanes.
void ColorStreamsAvx2(const CColorModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots);
void OpacityStreamsAvx2(const COpacityModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots);
void ScaleStreamsAvx2(const CScaleModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots);
void LinearGravityStreamsAvx2(const CLinearGravityModifier& m, float dt, float* floats, const int32_t* state,
                              std::size_t slots);

}  // namespace Flickerix
