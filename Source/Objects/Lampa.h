// CLampa ("LAMPA"): one mesh of the scene (a lamp's glow or light cone) whose alpha runs an endless cycle
// of a lit and a dark phase, each of a fixed or random length and level, joined by linear ramps or by
// jumps softened with a short fade: a flicker, a blink or a slow pulse.
#pragma once
#include "qivcore/Mesh.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CLampa : public qivgame::CBaseGeometryObject {
 public:
  enum EState { kDark = 0, kSwitchingOn = 1, kLit = 2, kSwitchingOff = 3 };

  explicit CLampa(qivgame::CGameCore* core);
  ~CLampa() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system, element or "NameModel" (logged); a mesh that does not load is logged
  // and leaves a lamp that never changes.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return mObjectAlpha; }
  void SetRender2D(int render2D) override;

  int GetState() const { return mState; }
  float GetAlphaNow() const { return mAlphaNow; }

 private:
  float LitLength();
  float DarkLength();
  float LitAlpha();
  float DarkAlpha();
  float OnRamp();
  float OffRamp();
  void EndPhase();
  void Blend(float u);
  void ApplyAlpha();

  qivcore::CMesh mMesh;
  float mTimeVis = 0, mTimeUnVis = 0, mMinAlpha = 0, mMaxAlpha = 0;
  int mRandTVis = 0, mRandTUnVis = 0, mRandAlphaV = 0, mRandAlphaUnV = 0;
  float mTimeAddAlpha = 0, mTimeSubAlpha = 0, mAddTime = 0, mSubTime = 0, mFadeIn = 0, mFadeOut = 0;
  float mMinTimeVis = 0, mMaxTimeVis = 0, mMinTimeUnVis = 0, mMaxTimeUnVis = 0;
  int mRandomTimeVis = 0, mRandomTimeUnVis = 0;
  float mAlphaFrom = 0, mAlphaTo = 0;
  int mState = kDark;
  float mDuration = 0, mTime = 0, mAlphaNow = 0;
  float mObjectAlpha = 1.0f;
};
