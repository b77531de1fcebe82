// CROAnimModelLoop ("ANIM_MODEL_LOOP"): a flip-book of whole models. Up to 60 models of one file, named
// NameModel01, NameModel02, ... (NameModel alone for one frame), are shown one at a time in a loop at a
// number of frames per second, forward or backward, with an optional pause between cycles (fixed or random)
// during which nothing or the end frame is shown, and an optional additive look. The diary builds these
// from its own file; scripts start them with Play.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/StaticObject3D.h"

class CROAnimModelLoop : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxFrames = 60;

  explicit CROAnimModelLoop(qivgame::CGameCore* core);
  ~CROAnimModelLoop() override;

  // The names of the frame models (their meshes' names), which the scene then leaves to this object.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds: frames that do not load leave gaps in which nothing is drawn.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  // 1: stopped. Every mode puts the phase back to 0; mode 0 also restores the loaded play state and
  // direction (the scene's reset), and a loop loaded with "Infinity" 0 falls to stopped.
  void Stop(int mode) override;
  void Pause() override { mPlay = 0; }

  // Plays forward, or backward when `reverse` is non-zero, from where the phase stands.
  void Play(int reverse);

  int GetCountKadr() const { return mCountKadr; }
  int GetPlay() const { return mPlay; }
  int GetNapr() const { return mNapr; }
  float GetPhase() const { return mPhase; }
  float GetTimeStop() const { return mTimeStop; }
  float GetSpeed() const { return mSpeed; }
  // The frame Render would draw now, or -1 when it draws nothing (the pause without "StopRender").
  int GetCurrentFrame() const;
  const qivgame::CStaticObject3D* GetFrame(int index) const;

 protected:
  void UpdateTempMatrix() override;

 private:
  void NewPause();

  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kMaxFrames> mFrames;
  float mTimeStop = 0, mTimeStop1 = 0, mTimeStop2 = 0;
  int mCountKadr = 0;
  int mStopRender = 0;
  float mSpeed = 1.0f;
  float mPhase = 0;
  float mLoopAlpha = 1.0f;
  int mPlay = 1;
  int mNapr = 1;
  int mInfinity = 1;
  int mOverlay = 0;
  int mLoadedPlay = 1, mLoadedNapr = 1;
};
