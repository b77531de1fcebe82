// CROModelAnimatoinList ("MODEL_ANIMATOIN_LIST"): a prop shows a still model and, after random pauses,
// plays one of up to 10 model animations chosen at random before showing the still model again. One
// animation can be marked as the click animation, which a script plays on demand.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/ModelAnimation.h"

class CROModelAnimatoinList : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxAnimations = 10;

  explicit CROModelAnimatoinList(qivgame::CGameCore* core);
  ~CROModelAnimatoinList() override;

  // The still model's name (the scene loader does not ask this kind).
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; animations that do not load leave empty slots.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  // Only mode 2 acts: everything stops for good.
  void Stop(int mode) override;

  // Plays the marked animation at once.
  void PlayClick();

  int GetCurrent() const { return mCurrent; }
  int GetCount() const { return mCount; }
  float GetPause() const { return mPause; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void Start(int slot);

  kindmodel::TModel mModel;
  float mPause = 0, mT1 = 1.0f, mT2 = 2.0f;
  int mCount = 0;
  std::array<std::unique_ptr<qivgame::CModelAnimation3D>, kMaxAnimations> mAnimations;
  std::array<std::wstring, kMaxAnimations> mAnimNames;
  int mCurrent = -1;
  int mClick = 0, mClickIndex = 0;
  int mStopped = 0;
};
