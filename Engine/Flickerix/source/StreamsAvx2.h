// The passes over the particle streams built for wider lanes (the emitter's frame pass, its quad writer and the
// modifiers' steps): eight lanes for processors with AVX2 and sixteen for those with AVX-512, each in a file of
// its own compiled for them (StreamsAvx2.cpp, StreamsAvx512.cpp). They are called only where StreamsLanes()
// gives their width.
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
  uint32_t* overlay = nullptr;  // six colours a quad; none while the overlay is not drawn (left as it was)
  float halfWidth = 0, halfHeight = 0;
  float pivotX = 0, pivotY = 0;
  int frames = 1;
  bool speedDirection = false;
  bool flip = false;
  // depths[k] is quad k's depth: the frame's start plus k hundredths, added one at a time (k up to the capacity).
  const float* depths = nullptr;
};

// How many lanes the passes run at a time: 16 where the processor (and its system) runs AVX-512 (F, BW, DQ and
// VL) code and the build has that file, else 8 where it runs AVX2 code, else 4 (Lanes.h); at most what
// UseStreamsLanes allows.
std::size_t StreamsLanes();

// AdvanceStreams<retire, step> (Emitters/AdvanceKernel.inc) with eight lanes.
SAdvanced AdvanceStreamsAvx2(bool retire, bool step, const SStreamsView& view, float dt, float alpha);
// The quads of the live slots of the view, eight slots at a time in slot order: the k-th live slot takes quad
// firstQuad + k (none from `capacity` on) at depth q.depths[firstQuad + k], bit for bit as the emitter's own
// quad writer gives it. Returns the number of quads written; `depth` becomes the next quad's.
std::size_t WriteQuadsAvx2(const SQuadBatch& q, const SStreamsView& view, std::size_t firstQuad, std::size_t capacity,
                           float& depth);
// The same with sixteen lanes (the streams' groups are sixteen slots).
SAdvanced AdvanceStreamsAvx512(bool retire, bool step, const SStreamsView& view, float dt, float alpha);
std::size_t WriteQuadsAvx512(const SQuadBatch& q, const SStreamsView& view, std::size_t firstQuad,
                             std::size_t capacity, float& depth);
// The modifiers' steps with eight and sixteen lanes: Step##Avx2(modifier, dt, view), Step##Avx512.
#define FLICKERIX_DECLARE_STEP(Class, Step) \
  void Step##Avx2(const Class& m, float dt, const SStreamsView& view); \
  void Step##Avx512(const Class& m, float dt, const SStreamsView& view);
FLICKERIX_STREAMS_STEPS(FLICKERIX_DECLARE_STEP)
#undef FLICKERIX_DECLARE_STEP

}  // namespace Flickerix
