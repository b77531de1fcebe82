// The modifier base (common keys, time window, copy) and the collection an emitter runs.
#include <algorithm>

#include "ModifierCommon.h"
#include "flickerix/Modifiers.h"
#include "qivcore/Log.h"

namespace Flickerix {

CModifier::~CModifier() = default;

int CModifier::LoadContent(TiXmlElement* element) {
  mNode = element;
  xml::KeyText(element, "ModifierName", mName);
  xml::KeyBool(element, "Enabled", mEnabled);
  xml::KeyFloat(element, "StartTime", mStartTime);
  xml::KeyFloat(element, "EndTime", mEndTime);
  return 1;
}

bool CModifier::CorrectTime(float& dt, float& timeInWindow, float& windowLength, CParticle* particle) {
  return Window(dt, timeInWindow, windowLength, particle);
}

void CModifier::CloneBaseSettings(CModifier* target) {
  if (!target) return;
  target->mName = mName;
  target->mEnabled = mEnabled;
  target->mType = mType;
  target->mStartTime = mStartTime;
  target->mEndTime = mEndTime;
}

void CModifier::UpdateTextureCadr(int) {}

void CModifier::ProcessAll(float dt, CParticle* const* particles, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Process(dt, particles[i]);
}

bool CModifier::HasStreamsStep() const { return false; }

// The streams steps of the classes that have one built for both lane widths.
FLICKERIX_STREAMS_STEPS(FLICKERIX_STREAMS_STEP)

void CModifier::ProcessStreams(float, const SStreamsView&) {}

float EvaluateSpline(const SplinePoints& curve, float f) {
  if (curve.empty()) return 0;
  if (f < curve.front().mX) return curve.front().mY;
  for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
    const Vector2& p = curve[i];
    const Vector2& q = curve[i + 1];
    if (p.mX <= f && f < q.mX) return p.mY + (f - p.mX) * (q.mY - p.mY) / (q.mX - p.mX);
  }
  return curve.back().mY;
}

ModifierCollection::~ModifierCollection() {
  for (CModifier* m : mModifiers) delete m;
  mModifiers.clear();
}

void ModifierCollection::Add(CModifier* modifier) {
  if (modifier) mModifiers.push_back(modifier);
}

void ModifierCollection::Remove(CModifier* modifier) {
  if (!modifier) return;
  const auto end = std::remove(mModifiers.begin(), mModifiers.end(), modifier);
  if (end == mModifiers.end()) {
    // Not ours to delete: whoever holds it still owns it.
    QIV_WARN(L"Flickerix: modifier %s is not in the emitter's list; it is not removed", modifier->mName);
    return;
  }
  mModifiers.erase(end, mModifiers.end());
  delete modifier;
}

void ModifierCollection::RunProcessors(float dt, CParticle* particle) {
  for (CModifier* m : mModifiers) m->Process(dt, particle);
}

void ModifierCollection::RunProcessorsAll(float dt, CParticle* const* particles, std::size_t count) {
  for (CModifier* m : mModifiers) m->ProcessAll(dt, particles, count);
}

void ModifierCollection::RunProcessorsStreams(float dt, SParticleStreams& s, const ParticleCollection& pool,
                                              CParticle* const* records, std::size_t count) {
  // From the first modifier without a streams step to the last one, all run on the records: one copy of the
  // particles to the records and back, however the two kinds alternate.
  const std::size_t n = mModifiers.size();
  std::size_t first = n, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (mModifiers[i]->HasStreamsStep()) continue;
    first = std::min(first, i);
    last = i;
  }
  const SStreamsView all = s.View(0, s.Slots());
  for (std::size_t i = 0; i < std::min(first, n); ++i) mModifiers[i]->ProcessStreams(dt, all);
  if (first == n) return;
  // The copies run in slot order, which reads the streams in memory order.
  const std::size_t slots = s.Slots();
  auto record = [&](std::size_t k) -> CParticle& { return *pool[static_cast<std::size_t>(s.mRecord[k])]; };
  for (std::size_t k = 0; k < slots; ++k)
    if (s.mState[k] == SParticleStreams::kSlotLive) s.Store(k, record(k));
  for (std::size_t i = first; i <= last; ++i) mModifiers[i]->ProcessAll(dt, records, count);
  for (std::size_t k = 0; k < slots; ++k)
    if (s.mState[k] == SParticleStreams::kSlotLive) s.Load(k, record(k));
  // Loading may have given a shared part its own place in every slot.
  const SStreamsView loaded = s.View(0, s.Slots());
  for (std::size_t i = last + 1; i < n; ++i) mModifiers[i]->ProcessStreams(dt, loaded);
}

bool ModifierCollection::AllHaveStreamsSteps() const {
  for (const CModifier* m : mModifiers)
    if (!m->HasStreamsStep()) return false;
  return true;
}

bool ModifierCollection::AnyStreamsStepChangesScale() const {
  for (const CModifier* m : mModifiers)
    if (m->HasStreamsStep() && m->StreamsStepChangesScale()) return true;
  return false;
}

void ModifierCollection::UpdateModifierTextureCadr(int frames) {
  for (CModifier* m : mModifiers) m->UpdateTextureCadr(frames);
}

}  // namespace Flickerix
