// CROMolnia ("MOLNIA"): lightning. At random intervals a group of up to 10 models (sky glow, lit landscape,
// the bolt) flashes in a fixed pattern of alpha envelopes while a random thunder sound plays. The L key
// brings the next flash at once (a tool for the scene's authors).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"

class CROMolnia : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxSlots = 10;

  explicit CROMolnia(qivgame::CGameCore* core);
  ~CROMolnia() override;

  // The names of the flash models, which the scene then leaves to this object.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; models that do not load leave their slots empty.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override { return 1; }
  void SetAlpha(float alpha) override { mAlphaFactor = alpha; }

  float GetTime() const { return mTime; }
  float GetPeriod() const { return mPeriod; }
  float GetFlashAlpha() const { return mFlashAlpha; }
  int GetSoundCount() const { return static_cast<int>(mSounds.size()); }
  int GetObjCount() const { return mObjCount; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void DrawSlot(int slot, float alpha);

  float mTime1 = 1.0f, mTime2 = 1.0f, mAlpha1 = 0.5f, mAlpha2 = 1.0f;
  std::vector<std::wstring> mSounds;
  std::array<kindmodel::TModel, kMaxSlots> mModels;
  std::array<float, kMaxSlots> mModelAlphas{};
  std::array<int, kMaxSlots> mIsMoln{};
  int mObjCount = 0;
  float mTime = 0, mPeriod = 1.0f, mFlashAlpha = 1.0f, mAlphaFactor = 1.0f, mTimeKoef = 1.0f;
};
