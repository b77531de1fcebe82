// CBlesk ("BLESK"): glints at fixed places of a scene. One small glint mesh is drawn once per point of a
// point model; every glint runs its own endless cycle of waiting, flaring up (growing, brightening and
// spinning faster), holding and dying down, with random times, sizes, brightness and spin speeds.
#pragma once
#include <vector>

#include "qivcore/Mesh.h"
#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"

class CBlesk : public qivgame::CBaseGeometryObject {
 public:
  struct SBleskGlint {
    int mState = 0;
    qivmath::Mat4 mPosition, mWorld, mSpin;
    float mTime = 0, mAlphaNow = 0, mAlphaFrom = 0, mAlphaTo = 0, mDuration = 0;
    float mSpeedFrom = 0, mSpeedTo = 0, mScaleFrom = 0, mScaleTo = 0, mScale = 0, mSpeed = 0, mAngle = 0;
  };

  explicit CBlesk(qivgame::CGameCore* core);
  ~CBlesk() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a render system, element, "NameModel", "NamePoint" or one of the Point, Begin, Center
  // and End elements (logged); a mesh or point model that does not load is logged and leaves no glints.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override { mBleskAlpha = alpha; }
  float GetAlpha() const override { return mBleskAlpha; }

  const std::vector<SBleskGlint>& GetGlints() const { return mGlints; }

 protected:
  void UpdateTempMatrix() override;

 private:
  // A range with its random flag: drawn between min and max when random, else min.
  struct SRange {
    float mMin = 0, mMax = 0;
    int mRandom = 0;
    float Draw() const;
    void Settle();  // max raised to min, random when max > min
  };
  void ResetSettings();
  void Spin(SBleskGlint& glint, float dt);

  qivcore::CMesh mMesh;
  std::vector<SBleskGlint> mGlints;
  SRange mScale{1, 1}, mDeltaTime{0, 0}, mFlareAlpha{1, 1}, mBeginTime{0, 0};
  int mBeginScale = 1;
  SRange mCenterTime{0, 0}, mEndTime{0, 0};
  int mEndScale = 0;
  SRange mBeginSpeed{1, 1}, mCenterSpeed{1, 1}, mEndSpeed{1, 1};
  float mBaseAlpha = 0, mBaseScale = 0.1f;
  float mBleskAlpha = 1.0f;
};
