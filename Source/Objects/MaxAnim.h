// CMaxAnim ("MAX_ANIM"): plays an animation exported from the 3D package on a model of the scene (its own,
// or another object given by SetModel): position, orientation, scale, visibility, texture scrolling and the
// vertices of its own model, interpolated between the samples of the animation file (MaxAnimFile.h).
#pragma once
#include <memory>
#include <string>

#include "Objects/MaxAnimFile.h"
#include "qivgame/BaseGeometryObject.h"

namespace qivgame {
class CStaticObject3D;
}

enum EMaxAnimState { MAS_HOLD_LAST = 1, MAS_PLAY_ONCE = 2, MAS_PLAY_HOLD = 3, MAS_LOOP = 4, MAS_IDLE = 5 };

class CMaxAnim : public qivgame::CBaseGeometryObject {
public:
  explicit CMaxAnim(qivgame::CGameCore* core);
  ~CMaxAnim() override;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Loads the own model ("NameModel", "FileModel") and the animation of the "Anim" child. Negative when
  // the animation cannot be loaded.
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  void SetRender2D(int render2D) override;
  // The scene's reset: back to the first pose (see Reset).
  void Stop(int flags) override;
  // Draws the own model with its picture cut by its scale while playing or always visible.
  virtual qivgame::HRESULT RenderTruncateTexture();

  // 0 once, 1 loop, 2 once and hold the end, 3 the last frame at once; other modes do nothing.
  void Play(int mode);
  void PlayOnce();
  void PlayLoop();
  void PlayHold();
  void ShowLastFrame();
  // Idle again, with frame 0 applied to the target so that a new start begins from the first pose.
  void Reset();
  // Drives another object (not owned) instead of the own model.
  void SetModel(qivgame::CBaseGeometryObject* object);

  int GetState() const { return mState; }
  float GetTime() const { return mTime; }
  int GetFrameCount() const { return static_cast<int>(mAnim.mSamples.size()); }
  const SMaxAnimData& GetAnimation() const { return mAnim; }
  qivgame::CBaseGeometryObject* GetTarget() const { return mTarget; }
  qivgame::CStaticObject3D* GetModel() const { return mModel.get(); }
  float GetTexOffsetU() const { return mTexOffsetU; }
  float GetTexOffsetV() const { return mTexOffsetV; }

protected:
  void UpdateTempMatrix() override;

private:
  void Start(int state);
  void ApplySample(const SMaxAnimSample& sample, bool rotate);
  void ApplyFrame();

  std::unique_ptr<qivgame::CStaticObject3D> mModel;
  qivgame::CBaseGeometryObject* mTarget = nullptr;  // mModel or the object given to SetModel; not owned
  SMaxAnimData mAnim;
  float mAnimAlpha = 1.0f;
  float mTexOffsetU = 0, mTexOffsetV = 0;
  float mTime = 0;
  int mState = MAS_IDLE;
  int mAlwaysVisible = 0;
  int mOverlayWithNormal = 0;
  float mOverlayAlpha = 0;
  float mSpeed = 1.0f;
  int mRotate = 1;
};
