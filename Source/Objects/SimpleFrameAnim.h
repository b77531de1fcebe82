// CSimpleFrameAnim ("FRAME_ANIM"): a flip-book of whole models, one frame drawn at a time, chosen by a
// phase from 0 (first frame) to 1 (last), played once forward or backward, looped, or forward and back;
// optionally drawn as an additive overlay, with a second list of click-zone models answering hit tests for
// the frame on show. Scripts play and stop it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

class CSimpleFrameAnim : public qivgame::CBaseGeometryObject {
 public:
  enum EMode { kStopped = 0, kForward = 1, kBackward = 2, kLoop = 3, kUpDown = 4 };

  explicit CSimpleFrameAnim(qivgame::CGameCore* core);
  ~CSimpleFrameAnim() override;

  virtual int GetPlayMode() const { return mMode; }
  virtual void Resume() { mMode = kForward; }
  virtual void ResumeLoop() { mMode = kLoop; }
  // Forward from the first frame (a forward play already running goes on).
  virtual void Play();
  // Backward from the last frame (a backward play already running goes on).
  virtual void PlayBack();
  virtual void PlayLoop() { mMode = kLoop; }
  virtual void PlayLoopUpDown() { mMode = kUpDown; }
  // 0 where it is, 1 at the end, 2 at the start; other values where it is.
  virtual void StopAt(int where);
  virtual void StopAtStart();
  virtual void StopAtEnd();
  virtual void SetFrameScale(float s);
  virtual void SetFactorSpeed(float speed) { mSpeed = speed; }
  virtual int IsHit(const qivmath::Vec3& point);
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);
  // Frames and hit models from an animation file; logged "Load %s" when it does not load.
  virtual void LoadAnimationFile(const wchar_t* path);
  virtual void LoadFrames(const TiXmlElement* frames);
  virtual void ClearFrames();

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; frames that do not load are left out.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  // Rewinds to the first frame and resumes the mode chosen at load (stopped when none).
  void Stop(int mode) override;
  void SetPosition3D(const qivmath::Vec3& position) override;
  void SetPositionX3D(float x) override;
  void SetDirection3D(const qivmath::Vec3& direction) override;
  void SetUp3D(const qivmath::Vec3& up) override;
  const qivmath::Vec3& GetPosition3D() const override;
  void SetScale(const qivmath::Vec3& s) override;
  const qivmath::Vec3& GetScale() const override;

  float GetPhase() const { return mPhase; }
  int GetFrame() const { return mFrame; }
  int GetStartMode() const { return mStartMode; }
  int GetCountFrames() const { return static_cast<int>(mFrames.size()); }

 protected:
  void UpdateTempMatrix() override;

 private:
  const qivgame::CStaticObject3D* FirstFrame() const;
  void AddFrame(std::unique_ptr<qivgame::CStaticObject3D> frame, bool flip);

  int mMode = kStopped;
  int mStartMode = -1;
  float mOverlay = 0;
  std::vector<std::unique_ptr<qivgame::CStaticObject3D>> mFrames;
  std::vector<std::unique_ptr<qivgame::CTriangleObject3D>> mHitFrames;
  std::vector<qivmath::Vec3> mBaseScales;
  float mPhase = 0;
  float mSpeed = 0.66f;
  int mFrame = 0;
  int mUpwards = 1;
};
