// CMorfing ("MORFING"): shows one of two models at a time and cross-fades between them at random
// intervals; the game's collectible ghost. When the ghost is found, Trigger flickers between the two models
// and fades both away; the scene hands GetModelPosition to the game panel.
#pragma once
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CMorfing : public qivgame::CBaseGeometryObject {
 public:
  explicit CMorfing(qivgame::CGameCore* core);
  ~CMorfing() override;

  // The names of both models, which the scene then leaves to this object.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; models that do not load are dropped.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  void SetRender2D(int render2D) override;

  // The found-ghost sequence: two cosine swaps in 2 seconds, model 1 fading out within 1 second, 5.5 s in all.
  void Trigger();
  qivmath::Vec3 GetModelPosition() const;

  int GetCurrent() const { return mCurrent; }
  float GetPeriod() const { return mPeriod; }
  int IsTriggered() const { return mTriggered; }
  const qivgame::CStaticObject3D* GetModel(int index) const { return index == 0 || index == 1 ? mModels[index].get() : nullptr; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void SetModelAlpha(int index, float alpha);

  kindmodel::TModel mModels[2];
  qivgame::CGameCore* mCore = nullptr;
  float mMorfAlpha = 1.0f;
  float mTime1 = 5.0f, mTime2 = 7.0f;
  float mPeriod = 7.0f;
  float mTimer = 0;
  int mCurrent = 0;
  int mTriggered = 0;
  float mTriggerTime = 0;
};
