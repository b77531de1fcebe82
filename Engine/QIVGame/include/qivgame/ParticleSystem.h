// CParticleSystem: the engine's own small particle system, the one scenes use for sparkles over click zones
// and the burst over a found object, and the scene object kind "PARTICLE". One system holds a fixed pool
// of particles (Init) shared by its emitters; each emitter is described by a parameter block
// (CBaseParamInitEmiter) that says where particles are born and how they are drawn, and takes their
// behaviour from the engine's emitter table (Data\Particles\Emiters.xml) by the block's emitter name.
//
// Particles live in the system's own space (the system's position, orientation and scale, then its world
// matrix, apply when they are drawn, so a zoom moves them with the scene). They are squares facing the
// camera (the plane X-Z; Y is their height toward the camera), drawn per emitter with its texture and
// render setting from one dynamic vertex buffer. After Init and the emitters' creation a frame allocates
// nothing. Every draw is recorded in the frame trace as kind "particles" with the emitter's name.
//
// Emitter states (SetEmiterState): 0 idle (no more births; living particles finish their lives), 1 emitting
// (a looping emitter until told otherwise, else for its duration), 3 ended (removed: with parameter 0 once
// its last particle has died, with any other value at once with its particles).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qivcore/Texture.h"
#include "qivcore/VertexBuffer.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/GeometryRegion3D.h"
#include "qivgame/ParticleEmiterStateManager.h"

namespace qivgame {

// Where an emitter's particles are born (CBaseParamInitEmiter::mArea). The rectangle is added to the chosen
// point in every case, so a point emitter with a rectangle is a rectangle emitter.
enum EEmiterArea {
  EA_POSITION = 0,  // the emitter's position
  EA_RECT = 1,      // the emitter's position (with its rectangle)
  EA_POINTS = 2,    // a random point of the first point list (the position when it is empty)
  EA_REGION = 5,    // a random point of the region, at the position's height (the position when empty)
};

enum EEmiterState { ES_IDLE = 0, ES_EMIT = 1, ES_END = 3 };

// What happens to an emitter once it is idle with no particle left (CBaseParamInitEmiter::mEndMode).
enum EEmiterEnd { EE_KEEP = 1, EE_REMOVE = 2 };

// A rectangle in the plane X-Z relative to the emitter's position: x0, y0, x1, y1 are corners (y along Z),
// width and height the size (used, centred, when the corners coincide), and both scales multiply it.
struct SEmiterRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width = 0, height = 0;
  float scaleX = 1, scaleY = 1;
  SEmiterRect() = default;
  // From four corner values: width = |x1 - x0|, height = |y1 - y0|, both scales 1.
  SEmiterRect(float cx0, float cy0, float cx1, float cy1);
};

// The parameter block of one emitter. The program fills one (normally on the stack) and hands it to
// CParticleSystem::AddEmiter, which copies what it needs.
class CBaseParamInitEmiter {
public:
  CBaseParamInitEmiter() { CBaseParamInitEmiter::Reset(); }
  virtual ~CBaseParamInitEmiter() = default;
  CBaseParamInitEmiter(const CBaseParamInitEmiter&) = default;
  CBaseParamInitEmiter& operator=(const CBaseParamInitEmiter&) = default;

  // Puts every field back to its default.
  virtual void Reset();
  virtual void AddPoint(const qivmath::Vec3& point) { mPoints.push_back(point); }
  virtual void AddPoint2(const qivmath::Vec3& point) { mPoints2.push_back(point); }
  virtual void ClearPoints() { mPoints.clear(); }
  virtual void ClearPoints2() { mPoints2.clear(); }

  std::vector<qivmath::Vec3> mPoints;   // birth points of EA_POINTS
  std::vector<qivmath::Vec3> mPoints2;  // a second list, kept for emitter types of the game's own
  CGeometryRegion3D mRegion;            // birth area of EA_REGION
  std::wstring mMaterial;               // render setting the particles are drawn with ("": the table's,
                                        // else "MT_PARTICLE")
  std::wstring mTexts[8];               // free texts for emitter types of the game's own; not read here
  std::wstring mTextureFile;            // the particles' picture ("": the table's)
  int mTextureFrame = -1;               // -1: the strip's frames play over the life; else always that frame
  qivcore::CTexture mTexture;           // a picture already loaded: used instead of mTextureFile
  int mMaxParticles = 0;                // the most alive at once (0: the table's)
  std::wstring mType;                   // emitter type; "TBaseEmiter" is the one this system has
  std::wstring mName;                   // emitter name: the entry of the emitter table it behaves by
  qivmath::Vec3 mPosition{};            // in the system's space
  qivmath::Vec3 mDirection{0, 0, 1};    // birth direction (up the screen)
  qivmath::Vec3 mUp{0, 1, 0};           // the axis the birth direction spreads about (toward the camera)
  SEmiterRect mRect;                    // added to every birth point
  int mArea = EA_POSITION;              // EEmiterArea
  int mSeed = -1;                       // -1: the system's random numbers; else the emitter's own, from it
  int mLoop = 0;                        // 1: emits until set idle; 0: for its duration after each start
  int mRender2D = 0;                    // 1: drawn in the 2D interface space
  int mEndMode = EE_KEEP;               // EEmiterEnd
  int mFlags = 0;                       // reserved
};

class CParticleSystem : public CBaseGeometryObject {
public:
  explicit CParticleSystem(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CParticleSystem() override;

  // Sets up a pool of `maxParticles` particles (0: the default pool of 256) with its vertex buffer; drops
  // every emitter and particle held before. Returns 1, or E_FAIL (logged) for a negative count or more than
  // 100000.
  HRESULT Init(int maxParticles);
  // Adds an emitter; `time` > 0 starts it at once (a non-looping emitter then emits for `time` seconds),
  // 0 leaves it idle. The behaviour comes from the emitter table entry of block.mName (defaults, with a
  // warning, for a name the table lacks). Returns the emitter's id (0 or more; ids are never reused), or
  // -1 (logged) when the system has no pool or the block's type is not one this system has. A texture or
  // render setting that cannot be found is logged; the emitter is drawn without it / with "MT_PARTICLE".
  int AddEmiter(const CBaseParamInitEmiter& block, float time);
  // The same with the behaviour given instead of the table's.
  int AddEmiter(const CBaseParamInitEmiter& block, float time, const SEmiterParams& params);
  // Sets an emitter's state (EEmiterState) with its parameter (see the file's head). Returns 1, or E_FAIL
  // for an unknown id (an emitter removed already counts as unknown) or state.
  HRESULT SetEmiterState(int id, int state, int param);
  // The emitter's state: ES_IDLE, ES_EMIT, ES_END while it waits for its last particles; -1 when unknown.
  int GetEmiterState(int id) const;
  // Moves an emitter (its later births); E_FAIL for an unknown id.
  HRESULT SetEmiterPosition(int id, const qivmath::Vec3& position);

  // Removes every emitter and particle; the pool stays.
  void Reset();
  // Drops the living particles; the emitters stay as they are.
  void ClearParticles();
  // Every emitter starts (state 1); with `loop` 1 each emits until stopped, with 0 as its block says.
  void Play(int loop);
  // Every emitter goes idle; with `flags` 0 the living particles finish their lives, otherwise they go too.
  // An infinite system ignores Stop(0), the stop a scene gives all its objects when it starts.
  void Stop(int flags) override;
  // An infinite system runs for as long as it lives, as ambient particle effects do ("Infinity" of the
  // properties).
  void SetInfinite(bool infinite) { mInfinite = infinite; }
  bool IsInfinite() const { return mInfinite; }
  void Pause() override { mPaused = true; }
  void UnPause() override { mPaused = false; }
  bool IsPaused() const { return mPaused; }

  // The world matrix particles are drawn through (the scene's), as SetWorldMatrix3D.
  void SetWorldMatrix(const qivmath::Mat4& world) { SetWorldMatrix3D(world); }

  // Ages, moves and gives birth to particles; removes emitters that are done. dt in seconds (clamped to
  // 0.1; 0 or less does nothing). Returns 0.
  HRESULT Update(float dt, CMouseCursor* cursor) override;
  // Draws the living particles when visible (inside a render-system frame) and records the draws in the
  // trace. Returns 0, or a negative result when the vertex buffer cannot be written (logged).
  HRESULT Render() override;
  // The scene object kind "PARTICLE": Init from "MaxParticles" (default 256), the system's place from "X",
  // "Y", "Z", one emitter per child "Emiter" (see ParticleSystem.cpp for its attributes), all started at
  // once when "Play" is 1 (the default), infinite with "Infinity" 1 (else a scene script starts it with
  // its step "Run" "Particle"). Negative (logged) when the element is missing or no emitter could
  // be added.
  HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, DWORD flags, DWORD flags2) override;
  // Frees the pool, the emitters and the vertex buffer and puts the object back as constructed. Returns 1.
  HRESULT Release(int flags) override;

  int GetMaxParticles() const { return mPoolSize; }
  int GetParticleCount() const { return mAlive; }
  // The particles alive of one emitter (0 for an unknown id).
  int GetParticleCount(int id) const;
  // The emitters held (idle ones included, ended ones until they are removed).
  int GetEmiterCount() const;

  struct SParticle;
  struct SEmiter;

private:
  void FreePool();
  SEmiter* Find(int id);
  const SEmiter* Find(int id) const;
  void Start(SEmiter& e, float time);
  void Spawn(SEmiter& e, int count);
  void Kill(int index);
  void Remove(SEmiter& e);
  float Random();

  std::vector<SParticle> mParticles;  // the pool; [0, mAlive) live, in no order
  int mPoolSize = 0;
  int mAlive = 0;
  std::vector<SEmiter> mEmiters;      // slots; a free slot has id -1
  int mNextId = 0;
  uint32_t mRandom = 1;
  bool mPaused = false;
  bool mInfinite = false;
  qivcore::CVertexBuffer mVertices;
  int mDeclaration = -2;  // -2: not looked up yet; -1: none (the vertex format is used)
};

}  // namespace qivgame
