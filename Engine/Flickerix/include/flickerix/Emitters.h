// Emitters: a point emitter releases particles from its emission point in ticks, gives each its start
// values (setting plus random variation), and every frame advances, ages and retires its live particles,
// runs its modifiers and writes the quads of texture particles. The line and spline emitters change only
// where new particles start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flickerix/Export.h"
#include "flickerix/Modifiers.h"
#include "flickerix/Particle.h"
#include "flickerix/Values.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivmath/Math.h"

namespace Flickerix {

class IParticleModel;

enum EmitterTypes { BasicEmitterType = 0, LineEmitterType = 1, SplineEmitterType = 2 };
enum ParticleTypes { ModelParticleType = 0, TextureParticleType = 1 };

// Resource kinds of Load / UnLoad / InitializeParticlesBuffer.
inline constexpr unsigned long kResourceParticles = 1;
inline constexpr unsigned long kResourceTexture = 2;
inline constexpr unsigned long kResourceAll = 11;

// One vertex of the position stream (stream 0): position and one texture coordinate pair.
struct SParticleVertex {
  float x, y, z, u, v;
};
static_assert(sizeof(SParticleVertex) == 20);
inline constexpr int kVerticesPerQuad = 6;

// The most particles emitters may run their passes over at a time: 16 (the default) lets them use sixteen
// where the processor has AVX-512 and eight where it has AVX2; 8 at most eight; 4 (or less) four. The results
// are the same bit for bit at every width; tests compare them.
FLICKERIX_API void UseStreamsLanes(int lanes);

class FLICKERIX_API CBasicEmitter : public qivgame::CBaseGeometryObject {
public:
  CBasicEmitter(qivgame::CGameCore* core, int poolSize);
  ~CBasicEmitter() override;
  CBasicEmitter(const CBasicEmitter&) = delete;
  CBasicEmitter& operator=(const CBasicEmitter&) = delete;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  qivgame::HRESULT Render() override;
  // The engine's two-argument update does nothing here (E_FAIL); the effect calls the three-argument one.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void Stop(int clear) override;

  virtual void NextParticleParameters(CParticle* particle);
  virtual void ReleaseParticle(CParticle* particle, float ageOffset);
  virtual void InitParticlePreUpdate(CParticle* particle);
  virtual void TickEmitter(float ageOffset);
  virtual void InitParticleType(ParticleTypes type);
  // Writes one particle's quad; nothing for a null particle or a quad index at or past the capacity.
  virtual void setNewPos(CParticle* particle, int& quadIndex, float& depth);
  virtual bool NeedOpacityOverlayToRender();
  virtual bool NeedOpacityNormalToRender();
  // (per-tick value + variation) * ticks per second * (life + variation), truncated, + 2.
  virtual int GetCalculateMaxCountParticles();
  virtual void ReCalculateNewCountParticles();
  virtual void SetCamera(qivgame::CCamera* camera);
  virtual CBasicEmitter* Clone();
  virtual void CloneBaseSettings(CBasicEmitter* target);
  // Reads the emitter keys of its element, then builds its particles and buffers. 1, or 0 on failure.
  virtual int LoadContent(TiXmlElement* element, unsigned long flags);
  virtual void SetNewParticlesCount(int count);
  virtual int LoadModel(const std::wstring& file, const std::wstring& model, unsigned long flags);
  // Builds the pool, texture or model and vertex buffers from the settings. 1, or 0 on failure (logged).
  virtual int InitializeParticlesBuffer(unsigned long flags);
  virtual void Clear();
  virtual void ClearParticle();
  virtual void SetIsWorkEnd(bool end);
  virtual bool GetIsWorkEnd();
  virtual void SetParticleType(ParticleTypes type);
  virtual void SetGameCore(qivgame::CGameCore* core);
  virtual int ParticlesCount();
  // One frame: emission window, ticks, velocity sampling, then every live particle. Always 0.
  virtual qivgame::HRESULT Update(float dt, float& depth, qivgame::CMouseCursor* cursor);
  virtual float GetMaxLifeParticle();
  virtual void AddPosition3DParticle(qivmath::Vec3& v);
  virtual void AddPositionX3DParticle(float& v);
  virtual void AddPositionY3DParticle(float& v);
  virtual void AddPositionZ3DParticle(float& v);
  virtual void Start(int clear);
  virtual void UpdateModifierTextureCadr();
  virtual void SetTextureCadr(int count);

  // Read access for the game, tests and tools. The particle records that LiveParticles and Pool hand out hold
  // the live particles' current values and may be changed: the emitter reads them back before it next uses
  // its streams.
  std::size_t LiveCount() const { return mLiveSlots.size(); }
  const std::vector<CParticle*>& LiveParticles();
  ParticleCollection& Pool();
  ModifierCollection& Modifiers() { return *mModifiers; }
  int VertexBuffer() const { return mVertexBuffer; }
  int ColorBuffer() const { return mColorBuffer; }
  int OverlayColorBuffer() const { return mOverlayColorBuffer; }
  int TextureHandle() const { return mTexture; }
  IParticleModel* ParticleModel() const { return mParticleModel.get(); }

  qivgame::CCamera* mCamera = nullptr;
  bool mIsWorkEnd = false;
  std::unique_ptr<IParticleModel> mParticleModel;
  float mEffectAlpha = 1;
  std::wstring mName, mAuthor, mDescription;
  ParticleTypes mParticleType = ModelParticleType;
  bool mEnabled = true;
  bool mIsEffectEmit = true;
  CVariableFloat mParticleLiveTime{3, 0};
  qivmath::Vec3 mOffsetStartPosition{0, 0, 0};
  bool mSpeedDirection = false;
  CVariableFloat mReleaseOpacityNormal{1, 0};
  CVariableFloat mReleaseOpacityOverlay{0, 0};
  bool mSmoothing = true;
  CVariableColor mReleaseMaskColor = CVariableColor::Zero();
  CVariableFloat3Extend mReleaseImpulse;
  CVariableFloat3Extend mReleaseSpeed;
  qivmath::Vec3 mEmitterSpeed{0, 0, 0};
  float mSpeedSampleTime = 0;
  CVariableFloat mReleaseResistance{0, 0};
  CVariableStepsFloat mReleaseRotation;
  CVariableFloat mRotationVector{0, 0};
  bool mIsRotationBilateral = false;
  CVariableFloat3 mReleaseScale = CVariableFloat3::One();
  std::wstring mFileName, mModelName;
  CVariableInt mParticlesPerTick{1, 0};
  float mTicksPerSecond = 20;
  float mEmitStartTime = 0, mEmitLiveTime = 0;
  float mEmitterTime = 0;
  bool mIsEmitNow = true;
  float mTickTime = 0;
  std::unique_ptr<ParticleCollection> mParticles;
  // The live list: the streams slots of the live particles in release order (which is slot order), and their
  // records (brought up to date with the list when the records are handed out).
  std::vector<int32_t> mLiveSlots;
  // The slots from here on have never been given out since the gaps were last closed.
  std::size_t mTail = 0;
  std::vector<CParticle*> mLiveParticles;
  std::unique_ptr<ModifierCollection> mModifiers;
  qivgame::CGameCore* mGameCore;
  qivmath::Vec3 mEmitterPosition{0, 0, 0};
  qivmath::Vec3 mPrevPosition{0, 0, 0};
  float mParticleInertionPercent = 0;
  int mVertexBuffer = -1, mColorBuffer = -1, mOverlayColorBuffer = -1;
  int mTexture = -1;
  int mTextureCadr = 1;
  CVariableInt mParticleCadr{0, 0};
  int mDeclarationID = -1, mRenderSetingID = -1, mRenderSetingOverlayID = -1;
  Vector2 mOpornPoint;
  float mCadrWidth = 0, mCadrHeight = 0;
  bool mFlipTexture = false;

protected:
  // The quad of one particle into locked streams (the hot loop calls it inline).
  void WriteQuad(const CParticle& p, std::size_t quad, float depth);
  int CreateBuffers();
  void ReleaseBuffers();
  void FillPool();
  // The point where new particles come from, in effect space plus the emitter's own position.
  qivmath::Vec3 EmissionPoint() const { return mPosition + mEmitterPosition; }
  // The live particles' values move between the pool's streams, where the frame's passes work, and the
  // particle records: SyncStreams reads back records that were handed out, SyncRecords brings the records up
  // to date.
  void SyncStreams();
  void SyncRecords();
  // Lists the live particles' records in mLiveParticles, in the order of mLiveSlots.
  void ListRecords();
  void RestoreIdleListed();
  // Moves the listed particles down to the first slots, in list order, when the slots have run out.
  void CloseGaps();
  void MoveLiveParticles(float x, float y, float z);
  bool AnyLiveOpacityAbove(SParticleStreams::EField opacity, float limit);
  // The depths of the frame's first `quads` + 1 quads from `start` (each a hundredth past the one before, added
  // one at a time), as a table that is kept from frame to frame while the start stays the same.
  const float* QuadDepths(float start, std::size_t quads);
  // The overlay colours of the live particles' quads, in quad order, to the locked overlay stream.
  void WriteOverlayColors(uint32_t* overlay);

  // The streams while they are locked in Update.
  SParticleVertex* mLockedVertices = nullptr;
  uint32_t* mLockedColors = nullptr;
  uint32_t* mLockedOverlay = nullptr;
  // The overlay colours are written with the quads only while the overlay is drawn: a frame writes them if the
  // one before drew it, and fills them in after its quads if it draws it after all (as drawing does if the
  // opacities changed after a frame that drew none).
  bool mOverlayDrawn = true;
  bool mWarnedTicks = false;
  bool mRecordsCurrent = true;  // the live particles' records hold what the streams hold
  bool mRecordsLent = false;    // records were handed out since the streams last read them
  // A particle in the live list is not live (its record said so): the frame leaves it as it was, which the
  // passes over the streams do not, so its slot is read back from its record after them.
  bool mIdleListed = false;
  std::vector<float> mQuadDepths;  // QuadDepths' table, one more than the capacity
  std::size_t mQuadDepthsKnown = 0;
};

class FLICKERIX_API CLineEmitter : public CBasicEmitter {
public:
  CLineEmitter(qivgame::CGameCore* core, int poolSize);
  qivgame::HRESULT Render() override;
  ~CLineEmitter() override;
  void NextParticleParameters(CParticle* particle) override;
  CBasicEmitter* Clone() override;
  int LoadContent(TiXmlElement* element, unsigned long flags) override;
  qivgame::HRESULT Update(float dt, float& depth, qivgame::CMouseCursor* cursor) override;
  using CBasicEmitter::Update;
  virtual void Length(float length);
  virtual float Length();
  virtual void Angle(float angle);
  virtual float Angle();

  float mHalfLength = 100;
  float mAngleCos = 1;
  float mAngleSin = 0;
  bool mRectilinear = false;
  bool mEmitBothWays = false;
};

class FLICKERIX_API CSplineEmitter : public CBasicEmitter {
public:
  CSplineEmitter(qivgame::CGameCore* core, int poolSize);
  ~CSplineEmitter() override;
  void NextParticleParameters(CParticle* particle) override;
  CBasicEmitter* Clone() override;
  int LoadContent(TiXmlElement* element, unsigned long flags) override;
  int InitializeParticlesBuffer(unsigned long flags) override;

  std::vector<qivmath::Vec3> mSplinePoints;
  std::wstring mSplineFileName;
  std::wstring mSplineName;
  bool mFromPoints = true;
  bool mClosedSpline = false;
};

}  // namespace Flickerix
