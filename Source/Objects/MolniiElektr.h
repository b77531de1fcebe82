// CMolniiElektr ("MOLNII_ELEKTR"): electric discharges. Bolt models flash up at random and fade out, with an
// optional glow model that lights up whenever a bolt flashes and fades more slowly, and a sound for every
// flash. The glow's place among the bolts decides what it lies under or over.
#pragma once
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivgame/BaseGeometryObject.h"

class CMolniiElektr : public qivgame::CBaseGeometryObject {
 public:
  // Times the glow may be drawn over itself in one frame ("CountRender").
  static constexpr int kMaxGlowRenders = 16;

  struct SBoltEntry {
    int mIsGlow = 0;
    kindmodel::TModel mModel;  // null for the glow's entry
    int mActive = 0;
    float mAlpha = 0;
  };

  explicit CMolniiElektr(qivgame::CGameCore* core);
  ~CMolniiElektr() override;

  // Appends the names of the bolt models and the glow model, which the scene then leaves to this object.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);
  // Runs the flashes; with `restart`, or when stopped, from every bolt dark.
  virtual void Start(bool restart);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL for a null element (logged); models that do not load are left out.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return mFlashAlpha; }
  // Every bolt and the glow dark. Mode 0 (the scene's reset) keeps the loaded running state; other modes stop.
  void Stop(int mode) override;

  int GetState() const { return mState; }
  const std::vector<SBoltEntry>& GetEntries() const { return mEntries; }
  int IsGlowActive() const { return mGlowActive; }

 protected:
  void UpdateTempMatrix() override;

 private:
  void Darken();
  static void SetMeshAlpha(qivgame::CStaticObject3D* model, float alpha);

  std::vector<SBoltEntry> mEntries;
  kindmodel::TModel mGlow;
  float mFadeSpeed = 1.0f, mGlowFadeSpeed = 1.0f, mGlowAlpha = 0, mRandThreshold = 0.5f;
  int mGlowActive = 0;
  int mCountRender = 0;
  std::wstring mSoundName;
  int mState = 0;
  float mFlashAlpha = 1.0f;
  int mLoadedState = 0;
};
