// The passes over the particle streams built for processors with AVX2 (the emitter's frame pass and the
// modifiers' steps, eight lanes at a time), in a file of their own compiled for them. They are called only
// where WideStreams() is true.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Flickerix {

// The modifier classes with a step over the streams, and the name of the step (Modifiers/ModifierSteps.inc).
#define FLICKERIX_STREAMS_STEPS(X) \
  X(CColorModifier, ColorStreams) \
  X(CColorInterpolatorModifier, ColorInterpolatorStreams) \
  X(CColorMergeModifier, ColorMergeStreams) \
  X(COpacityModifier, OpacityStreams) \
  X(COpacityInterpolatorModifier, OpacityInterpolatorStreams) \
  X(CScaleModifier, ScaleStreams) \
  X(CScaleInterpolatorModifier, ScaleInterpolatorStreams) \
  X(CScaleMergeModifier, ScaleMergeStreams) \
  X(CRotationModifier, RotationStreams) \
  X(CRotationRateModifier, RotationRateStreams) \
  X(CDampingModifier, DampingStreams) \
  X(CLinearGravityModifier, LinearGravityStreams) \
  X(CRadialForceModifier, RadialForceStreams) \
  X(CRadialGravityModifier, RadialGravityStreams) \
  X(CRectangleForceModifier, RectangleForceStreams) \
  X(CSpeedClampModifier, SpeedClampStreams)

struct SStreamsView;
#define FLICKERIX_DECLARE_CLASS(Class, Step) class Class;
FLICKERIX_STREAMS_STEPS(FLICKERIX_DECLARE_CLASS)
#undef FLICKERIX_DECLARE_CLASS

// What a frame pass over the streams found: the particles whose life ended, and whether an overlay is drawn.
struct SAdvanced {
  bool overlay = false;
  std::size_t died = 0;
};

// What the quads of one frame share (the emitter's drawing settings and its locked streams).
struct SQuadBatch {
  float* vertices = nullptr;   // 30 floats a quad: six vertices of position and texture coordinates
  uint32_t* colors = nullptr;  // six colours a quad
  uint32_t* overlay = nullptr;
  float halfWidth = 0, halfHeight = 0;
  float pivotX = 0, pivotY = 0;
  int frames = 1;
  bool speedDirection = false;
  bool flip = false;
};

// Whether the passes run eight lanes at a time: the processor (and its system) runs AVX2 code, the build has
// the AVX2 file, and UseWideStreams has not turned it off.
bool WideStreams();

// AdvanceStreams<retire, step> (Emitters/AdvanceKernel.inc) with eight lanes.
SAdvanced AdvanceStreamsAvx2(bool retire, bool step, const SStreamsView& view, float dt, float alpha);
// The quads of the live slots of the view, eight slots at a time in slot order: the k-th live slot takes quad
// firstQuad + k (none from `capacity` on) at `depth` plus k hundredths (added one at a time), bit for bit as the
// emitter's own quad writer gives it. Returns the number of quads written; `depth` becomes the next quad's.
std::size_t WriteQuadsAvx2(const SQuadBatch& q, const SStreamsView& view, std::size_t firstQuad, std::size_t capacity,
                           float& depth);
// The modifiers' steps with eight lanes: Step##Avx2(modifier, dt, view).
#define FLICKERIX_DECLARE_STEP(Class, Step) \
  void Step##Avx2(const Class& m, float dt, const SStreamsView& view);
FLICKERIX_STREAMS_STEPS(FLICKERIX_DECLARE_STEP)
#undef FLICKERIX_DECLARE_STEP

}  // namespace Flickerix
