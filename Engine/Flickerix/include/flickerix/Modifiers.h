// Modifiers: each changes live particles of an emitter every update (colour, opacity, scale, rotation,
// velocity or texture frame) within a window of the particle's age. An emitter owns a ModifierCollection and
// runs it over its live particles before their physics step. Every class reads its keys from the child
// elements of its "Modifier" element.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flickerix/Export.h"
#include "flickerix/Particle.h"
#include "flickerix/Values.h"
#include "qivmath/Math.h"

class TiXmlElement;
class TiXmlAttribute;

namespace Flickerix {

enum ModifierTypes {
  ColorModifierType = 0,
  ColorMergeModifierType = 1,
  ColorInterpolatorModifierType = 2,
  NoModifierType3 = 3,
  ColorSplineModifierType = 4,
  OpacityModifierType = 5,
  OpacityInterpolatorModifierType = 6,
  OpacityOscillatorModifierType = 7,
  OpacitySplineModifierType = 8,
  ScaleModifierType = 9,
  ScaleInterpolatorModifierType = 10,
  ScaleOscillatorModifierType = 11,
  ScaleMergeModifierType = 12,
  ScaleFullSplineModifierType = 13,
  ScaleSeparateSplineModifierType = 14,
  RotationModifierType = 15,
  RotationRateModifierType = 16,
  TrajectoryRotationModifierType = 17,
  DampingModifierType = 18,
  LinearGravityModifierType = 19,
  RadialForceModifierType = 20,
  RadialGravityModifierType = 21,
  RectangleForceModifierType = 22,
  SingleForceModifierType = 23,
  SpeedClampModifierType = 24,
  RectangleConstraintModifierType = 25,
  CadrAnimModifierType = 26,
};

// A curve of (life fraction, value) points, in file order.
using SplinePoints = std::vector<Vector2>;
// The value of a curve at f: the first point's value before it, linear between the first enclosing pair in
// list order, the last point's value after.
FLICKERIX_API float EvaluateSpline(const SplinePoints& curve, float f);

class FLICKERIX_API CModifier {
public:
  CModifier() = default;
  virtual ~CModifier();
  // Reads the common keys; each class calls it and then reads its own. Returns 1.
  virtual int LoadContent(TiXmlElement* element);
  // The time window: false when the step lies outside it; otherwise dt becomes the part of the step inside
  // the window, timeInWindow the age since the window opened (at the step's start), windowLength its length.
  virtual bool CorrectTime(float& dt, float& timeInWindow, float& windowLength, CParticle* particle);
  virtual void Process(float dt, CParticle* particle) = 0;
  // A new deep copy, owned by the caller.
  virtual CModifier* Clone() = 0;
  virtual void CloneBaseSettings(CModifier* target);
  virtual void UpdateTextureCadr(int frames);
  // Runs Process over a run of particles; the same result as calling it particle by particle, because a
  // modifier keeps no per-particle state. Every class overrides it with a loop that calls its own step
  // directly.
  virtual void ProcessAll(float dt, CParticle* const* particles, std::size_t count);
  // Whether the class has a step over the particle streams (ProcessStreams); an emitter runs the steps of the
  // others particle by particle on a copy of each particle's fields.
  virtual bool HasStreamsStep() const;
  // Process over every live slot of the streams in `view`, several at a time, with the bits Process gives each
  // particle. Called only for a class whose HasStreamsStep is true; the base class does nothing.
  virtual void ProcessStreams(float dt, const SStreamsView& view);
  // Whether ProcessStreams may change a particle's scale: while no step does, an emitter whose particles all
  // share their release scale keeps one scale for all of them (see SParticleStreams).
  virtual bool StreamsStepChangesScale() const { return true; }

  TiXmlElement* mNode = nullptr;
  TiXmlElement* mChild = nullptr;
  TiXmlAttribute* mAttribute = nullptr;
  std::wstring mName;
  bool mEnabled = true;
  ModifierTypes mType = ColorModifierType;
  float mStartTime = 0;
  float mEndTime = 0;

protected:
  // The window test without a virtual call.
  bool Window(float& dt, float& timeInWindow, float& windowLength, const CParticle* particle) const {
    if (!particle) return false;
    const float a = particle->mAge;
    const float end = a + dt;
    if (mStartTime > end) return false;
    if (mEndTime > 0 && mEndTime < a) return false;
    const float from = std::max(a, mStartTime);
    const float to = mEndTime > 0 ? std::min(end, mEndTime) : end;
    dt = to - from;
    timeInWindow = std::max(a - mStartTime, 0.0f);
    windowLength = mEndTime == 0 ? particle->mLifeTime - mStartTime : mEndTime - mStartTime;
    return true;
  }
  // The common start of every step: enabled, inside the window, alive.
  bool Begin(float& dt, float& timeInWindow, float& windowLength, const CParticle* particle) const {
    if (!mEnabled || !particle) return false;
    if (!Window(dt, timeInWindow, windowLength, particle)) return false;
    return particle->mIsLive;
  }
  // The life fraction; a window of no length counts as complete (fraction 1) instead of dividing by zero.
  static float Fraction(float timeInWindow, float windowLength) {
    return windowLength > 0 ? timeInWindow / windowLength : 1.0f;
  }
};

class FLICKERIX_API ModifierCollection {
public:
  ModifierCollection() = default;
  virtual ~ModifierCollection();
  ModifierCollection(const ModifierCollection&) = delete;
  ModifierCollection& operator=(const ModifierCollection&) = delete;

  void Add(CModifier* modifier);
  // Removes every entry equal to modifier and deletes it once. A modifier the list does not hold is left to
  // its owner (a warning is logged); null does nothing.
  void Remove(CModifier* modifier);
  CModifier*& operator[](int index) { return mModifiers[static_cast<std::size_t>(index)]; }
  int Count() const { return static_cast<int>(mModifiers.size()); }
  void RunProcessors(float dt, CParticle* particle);
  // Every modifier in turn over all the particles (each modifier over the whole run before the next).
  void RunProcessorsAll(float dt, CParticle* const* particles, std::size_t count);
  // Every modifier in turn over the live particles in the streams of `pool`. The modifiers before the first
  // class without a streams step and after the last one run their streams steps over all live slots; those
  // from the first to the last run on the live particles' records (`records`, the live list), which take the
  // streams' values before them and give them back after.
  void RunProcessorsStreams(float dt, SParticleStreams& streams, const ParticleCollection& pool,
                            CParticle* const* records, std::size_t count);
  bool AllHaveStreamsSteps() const;
  // Whether a modifier's step over the streams may change a particle's scale.
  bool AnyStreamsStepChangesScale() const;
  void UpdateModifierTextureCadr(int frames);

  std::vector<CModifier*> mModifiers;
};

// The members every class declares: constructor with its defaults, its keys, its step, its copy.
#define FLICKERIX_MODIFIER_CLASS(Name)                                                 \
public:                                                                                \
  Name();                                                                              \
  int LoadContent(TiXmlElement* element) override;                                     \
  void Process(float dt, CParticle* particle) override;                               \
  CModifier* Clone() override;                                                         \
  void ProcessAll(float dt, CParticle* const* particles, std::size_t count) override;

// ... and, for a class with a step over the streams, that step.
#define FLICKERIX_STREAMS_MODIFIER_CLASS_OF(Name, changesScale)                                  \
  FLICKERIX_MODIFIER_CLASS(Name)                                                                 \
  bool HasStreamsStep() const override { return true; }                                          \
  void ProcessStreams(float dt, const SStreamsView& view) override;                              \
  bool StreamsStepChangesScale() const override { return changesScale; }
#define FLICKERIX_STREAMS_MODIFIER_CLASS(Name) FLICKERIX_STREAMS_MODIFIER_CLASS_OF(Name, false)
// ... for a class whose step changes the scale.
#define FLICKERIX_SCALE_MODIFIER_CLASS(Name) FLICKERIX_STREAMS_MODIFIER_CLASS_OF(Name, true)

class FLICKERIX_API CColorModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CColorModifier)
  CColorFloat3 mInitialColor{0, 0, 0};
  CColorFloat3 mUltimateColor{1, 1, 1};
};

class FLICKERIX_API CColorInterpolatorModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CColorInterpolatorModifier)
  CColorFloat3 mInitialColor{0, 0, 0};
  CColorFloat3 mMiddleColor{1, 1, 1};
  float mMiddlePosition = 0.5f;
  CColorFloat3 mFinalColor{0, 0, 0};
};

class FLICKERIX_API CColorMergeModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CColorMergeModifier)
  CColorFloat3 mMergeColor{1, 1, 1};
};

class FLICKERIX_API CColorSplineModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CColorSplineModifier)
  std::vector<SplinePoints> mSplines;  // red, green, blue
};

class FLICKERIX_API COpacityModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(COpacityModifier)
  float mInitialOpacity = 1, mUltimateOpacity = 0;
  float mInitialOpacityOverlay = 0, mUltimateOpacityOverlay = 0;
};

class FLICKERIX_API COpacityInterpolatorModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(COpacityInterpolatorModifier)
  float mInitialOpacity = 1, mMiddleOpacity = 0, mMiddlePosition = 0.5f, mFinalOpacity = 1;
  float mInitialOpacityOverlay = 0, mMiddleOpacityOverlay = 0, mMiddlePositionOverlay = 0.5f,
        mFinalOpacityOverlay = 0;
};

class FLICKERIX_API COpacityOscillatorModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(COpacityOscillatorModifier)
  float mFrequency = 5, mMinimumOpacity = 0, mMaximumOpacity = 1;
  float mFrequencyOverlay = 5, mMinimumOpacityOverlay = 0, mMaximumOpacityOverlay = 0;
};

class FLICKERIX_API COpacitySplineModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(COpacitySplineModifier)
  std::vector<SplinePoints> mSplines;
  std::vector<SplinePoints> mSplinesOverlay;
};

class FLICKERIX_API CScaleModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleModifier)
  float mInitialScale = 1, mUltimateScale = 0;
};

class FLICKERIX_API CScaleInterpolatorModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleInterpolatorModifier)
  float mInitialScale = 1, mMiddleScale = 0, mMiddlePosition = 0.5f, mFinalScale = 1;
};

class FLICKERIX_API CScaleOscillatorModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleOscillatorModifier)
  float mFrequency = 5, mMinimumScale = 0, mMaximumScale = 1;
};

class FLICKERIX_API CScaleMergeModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleMergeModifier)
  float mMergeScale = 0.3f, mMergeCoefficient = 0.05f;
};

class FLICKERIX_API CScaleFullSplineModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleFullSplineModifier)
  std::vector<SplinePoints> mSplines;
};

class FLICKERIX_API CScaleSeparateSplineModifier : public CModifier {
  FLICKERIX_SCALE_MODIFIER_CLASS(CScaleSeparateSplineModifier)
  std::vector<SplinePoints> mSplines;  // x, then z
};

class FLICKERIX_API CRotationModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CRotationModifier)
  float mRotationRate = 1;
};

class FLICKERIX_API CRotationRateModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CRotationRateModifier)
  float mInitialRate = 0, mFinalRate = 1;
};

class FLICKERIX_API CTrajectoryRotationModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CTrajectoryRotationModifier)
  float mRotationOffset = 1;
};

class FLICKERIX_API CDampingModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CDampingModifier)
  float mDampingCoefficient = 5;
};

class FLICKERIX_API CLinearGravityModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CLinearGravityModifier)
  qivmath::Vec3 mGravity{0, 0, -10};
};

class FLICKERIX_API CRadialForceModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CRadialForceModifier)
  qivmath::Vec3 mPosition{10, 0, 10};
  qivmath::Vec3 mForce{20, 0, 20};
  float mRadius = 20, mStrength = 50;
};

class FLICKERIX_API CRadialGravityModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CRadialGravityModifier)
  qivmath::Vec3 mPosition{10, 0, 10};
  float mRadius = 50, mInnerRadius = 5, mStrength = 50;
};

class FLICKERIX_API CRectangleForceModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CRectangleForceModifier)
  virtual float Left();
  virtual float Right();
  virtual float Top();
  virtual float Bottom();
  qivmath::Vec3 mPosition{10, 0, 10};
  qivmath::Vec3 mForce{20, 0, 20};
  float mWidth = 20, mHeight = 10, mStrength = 50;
};

class FLICKERIX_API CSingleForceModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CSingleForceModifier)
  float mFrequency = 2, mAmplitude = 500, mRotation = 0;
};

class FLICKERIX_API CSpeedClampModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CSpeedClampModifier)
  float mMaximumSpeed = 10;
};

class FLICKERIX_API CCadrAnimModifier : public CModifier {
  FLICKERIX_STREAMS_MODIFIER_CLASS(CCadrAnimModifier)
  void UpdateTextureCadr(int frames) override;
  float mDeltaTimeCadr = 0;
  bool mBLoop = false;
  bool mBReverse = false;
  int mMaxCadr = 0;
};

#undef FLICKERIX_STREAMS_MODIFIER_CLASS
#undef FLICKERIX_MODIFIER_CLASS

}  // namespace Flickerix
