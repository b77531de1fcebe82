// A particle effect: the object the game creates, loads from an effect folder, then updates and draws once
// per frame. It owns an ordered list of emitters and has its own clock, an alpha that fades all its
// particles, an emission gate, a speed factor and an "infinity" flag that protects looping effects from the
// ordinary stop requests.
//
// Results: LoadEffect returns 1 when the effect loaded and 0 when it did not; Load from a scene element
// returns 1 or E_FAIL (negative). Callers test a result of 0 or less as failure, which reads both alike.
#pragma once
#include <string>
#include <vector>

#include "flickerix/Emitters.h"
#include "flickerix/Export.h"
#include "flickerix/Modifiers.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivmath/Math.h"

namespace Flickerix {

inline constexpr const wchar_t* kEffectFileName = L"SettingsParticleEffect.xml";

class FLICKERIX_API CEmitterCollection : public qivgame::CBaseGeometryObject {
public:
  explicit CEmitterCollection(qivgame::CGameCore* core = nullptr);
  // Frees the list only; the effect deletes the emitters.
  ~CEmitterCollection() override;
  CEmitterCollection(const CEmitterCollection&) = delete;
  CEmitterCollection& operator=(const CEmitterCollection&) = delete;

  qivgame::HRESULT Render() override = 0;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override = 0;

  // The index of the first emitter whose name equals name exactly; -1 when none.
  virtual int IndexOf(const std::wstring& name);
  // The emitter whose name equals name exactly; null when none.
  virtual CBasicEmitter* ObjectOf(const std::wstring& name);
  // Takes every entry of a listed emitter out of the list and deletes it once. An emitter the list does not
  // hold is left to its owner (a warning is logged); null does nothing.
  virtual void Remove(CBasicEmitter* emitter);
  virtual void MoveUp(CBasicEmitter* emitter);
  virtual void MoveDown(CBasicEmitter* emitter);
  virtual void MoveTop(CBasicEmitter* emitter);
  virtual void MoveBottom(CBasicEmitter* emitter);
  virtual int Count();
  virtual void AddEmitter(CBasicEmitter* emitter);
  // No range check: callers stay below Count.
  virtual CBasicEmitter*& operator[](int index);

  std::vector<CBasicEmitter*> mEmitters;
};

class FLICKERIX_API CParticleEffect : public CEmitterCollection {
public:
  CParticleEffect();
  explicit CParticleEffect(qivgame::CGameCore* core);
  ~CParticleEffect() override;

  using qivgame::CBaseGeometryObject::Load;
  // Re-creates the emitters' resources and pre-warms an infinite effect. Returns 1.
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Draws every emitter; 1 when the effect has finished (nothing drawn), else 0.
  qivgame::HRESULT Render() override;
  // Advances the effect; 1 when it had already finished (nothing done), else 0.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override;
  // 0 and 1 clear live particles at once, 2 and 3 let them live out; an infinite effect ignores 0 and 2.
  void Stop(int mode) override;
  void UpdateTempMatrix() override;
  // Moving the effect leaves released particles where they are in the world.
  void SetPosition3D(const qivmath::Vec3& position) override;
  void SetPositionX3D(float x) override;
  void SetPositionY3D(float y) override;
  void SetPositionZ3D(float z) override;
  void AddEmitter(CBasicEmitter* emitter) override;

  virtual void Initialize();
  // Loads the effect file `file` of `folder`: 1 loaded, 0 failed (emitters read so far stay).
  virtual int LoadEffect(const std::wstring& folder, const std::wstring& file, int infinity,
                         const qivmath::Mat4* matrix, unsigned long flags);
  // The same with the file "SettingsParticleEffect.xml".
  virtual int LoadEffect(const std::wstring& folder, int infinity, const qivmath::Mat4* matrix, unsigned long flags);
  // 1 when the emitter was built and added, 0 otherwise.
  virtual int LoadEmmiter(TiXmlElement* element, unsigned long flags);
  // The new, loaded modifier, or null for an element without a known type.
  virtual CModifier* LoadModifier(TiXmlElement* element);
  // A new emitter of the kind with a pool of poolSize particles (none for 0 or less); null for an unknown
  // kind or a pool size above kMaxPoolSize.
  virtual CBasicEmitter* GetEmitterInstance(EmitterTypes type, int poolSize);
  virtual CModifier* GetModifierInstance(ModifierTypes type);
  // Loads from a scene object element ("Path", "Infinity", "FileObjTransform", "NameObjTransform"):
  // 1, or E_FAIL; the flags are not used (the effect always loads everything, 11).
  virtual qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* file, unsigned long flags);
  virtual void Start(int clearParticles);
  virtual bool IsEffectWorkEnd();
  virtual void SetStartMatrix(qivmath::Mat4 matrix);
  virtual void SetCamera(qivgame::CCamera* camera);
  virtual void SetGameCore(qivgame::CGameCore* core);
  virtual void Clear();
  virtual CParticleEffect* Clone();
  virtual qivmath::Mat4 GetStartMatrix();
  virtual qivgame::CCamera* GetCamera();
  virtual void SetSinhronizeUpdateRender(bool on);

  // How many pre-warm steps the last Load(flags) ran (tests, benchmarks).
  int PreWarmSteps() const { return mPreWarmSteps; }
  int IsInfinity() const { return mIsInfinity; }
  float GetTime() const { return mTime; }
  float GetKoefSpeedTime() const { return mKoefSpeedTime; }
  void SetKoefSpeedTime(float k) { mKoefSpeedTime = k; }
  const std::wstring& GetEffectName() const { return mEffectName; }

  qivmath::Mat4 mStartMatrix;
  float mAlpha = 1;
  qivgame::CGameCore* mGameCore = nullptr;
  qivgame::CCamera* mCamera = nullptr;
  bool mIsWorkEnd = false;
  int mIsInfinity = 0;
  qivmath::Mat4 mLocationMatrix;
  bool mIsEmit = true;
  std::wstring mFolder;
  std::wstring mEffectName;
  std::wstring mAuthor;
  std::wstring mDescription;
  float mTime = 0;
  float mKoefSpeedTime = 1;
  bool mSinhronizeUpdateRender = false;
  qivmath::Mat4 mRenderMatrix;

private:
  int mPreWarmSteps = 0;
};

}  // namespace Flickerix
