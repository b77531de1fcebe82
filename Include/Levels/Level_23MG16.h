// CLevel_23MG16: the candlestick and the twelve candles of back 23 ("B23_MG16"). The player takes the burning
// candlestick from its stand and lights the candles in one fixed order; a wrong candle makes the wind put
// every candle out half a second later. A skip lights them in order, the candlestick flying from candle to
// candle.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/SequenceMemory.h"

namespace qivgame {
class CBaseGeometryObject;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_23MG16 : public CBaseLevel {
 public:
  static constexpr int kCandles = 12;
  // The candlestick's states.
  static constexpr int kOnStand = 0, kCarried = 1, kFlying = 2, kParked = 3;

  CLevel_23MG16();
  ~CLevel_23MG16() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void OnUpdateFadeIn(float dt) override;
  void RenderObject(SBackObject& record) override;

  bool IsLit(int candle) const { return mCandles[static_cast<size_t>(candle - 1)].mLit != 0; }
  int LitCount() const;
  // Where a candle (1..12) is lit: its flame, or its glow when it has no flame.
  qivmath::Vec3 CandlePoint(int candle) const;
  qivmath::Vec3 StandPoint() const;
  int GetCandlestickState() const { return mCandlestick.mState; }
  static qivmath::Vec3 CarryOffset() { return {-60, 0, 90}; }

 private:
  struct SCandle {
    qivgame::CStaticObject3D* mGlow = nullptr;
    qivgame::CBaseObject* mFlame = nullptr;
    float mBlowDelay = 0;
    float mBlowTimer = 0;
    int mLit = 0;
    void Light(bool silent);
    void StartBlow();
    void UpdateBlow(float dt);
    qivmath::Vec3 Point() const;
    bool Near(const qivmath::Vec3& p) const;
  };
  struct SFlicker {
    float mMin = 0.4f, mMax = 0.9f, mTarget = 0, mValue = 0;
    void Update(float dt);
  };
  struct SCandlestick {
    int mState = kOnStand;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mCarrySprite = nullptr;
    qivgame::CStaticObject3D* mCarryGlow = nullptr;
    qivgame::CBaseObject* mFlame = nullptr;
    qivgame::CBaseObject* mStandEffect = nullptr;
    qivmath::Vec3 mTarget{}, mFrom{};
    float mT = 0;
    float mArc = 1.2f;
    SFlicker mFlicker;
    qivgame::CStaticObject3D* mStandGlow = nullptr;
    float mSpeed = 3.0f;
    qivmath::Vec3 mCarryOffset{-60, 0, 90};

    void Carry(const qivmath::Vec3& p);
    void FlyHome();
    void FlyTo(const qivmath::Vec3& q);
    void UpdateFlight(float dt);
    void Update(float dt, qivgame::CMouseCursor* cursor);
    void Render();
  };

  void Blow();
  void Complete();
  void PlayUpdate(float dt, qivgame::CMouseCursor* cursor);
  void SkipUpdate(float dt, qivgame::CMouseCursor* cursor);

  int mGameOn = 0;
  int mSkipMode = 0;
  int mPrestart = 0;
  int mWon = 0;
  float mDelay = 0;
  float mDelayLimit = 0;
  float mWindTimer = 0;
  qivgame::CBaseObject* mWind = nullptr;
  std::array<SCandle, kCandles> mCandles{};
  SCandlestick mCandlestick;
  CMemory mMemory;
};
