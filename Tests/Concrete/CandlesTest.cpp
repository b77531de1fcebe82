// The candlestick and the twelve candles of back 23 played through its demo back: the order lit, a wrong
// candle and the wind, the skip's flight, a second visit.
#include "ConcretePlay.h"
#include "Levels/Level_23MG16.h"

namespace concretetest {
namespace {

class Candles : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mLevel = std::make_unique<CNoted<CLevel_23MG16>>();
    Enter(*mLevel, L"Back_23MG16");
    mLevel->RunAction(L"a_Back_23_MG6_start", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void TakeCandlestick() {
    const qivmath::Vec3 p = mLevel->StandPoint();
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 1);  // taken on the release
    ASSERT_EQ(mLevel->GetCandlestickState(), CLevel_23MG16::kCarried);
  }
  // Holds the carried flame at the candle and clicks.
  void LightCandle(int candle) {
    const qivmath::Vec3 p = mLevel->CandlePoint(candle) - CLevel_23MG16::CarryOffset();
    Hover(p.x, p.z);
    Frames(*mLevel, 1);
    Click(*mLevel, p.x, p.z);
    Frames(*mLevel, 1);
  }
  std::unique_ptr<CNoted<CLevel_23MG16>> mLevel;
};

TEST_F(Candles, TheTwelveCandlesLitInTheirOrderComplete) {
  TakeCandlestick();
  EXPECT_EQ(Heard(L"23_Berem_podsvechnik"), 1);
  for (int candle : {7, 8, 9, 1, 2, 3, 10, 11, 12, 4, 5, 6}) {
    LightCandle(candle);
    EXPECT_TRUE(mLevel->IsLit(candle)) << candle;
  }
  EXPECT_EQ(Heard(L"23_Podpalivaem_svechu"), 12);
  EXPECT_EQ(mLevel->Count(L"a_Back_23_MG6_complete"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Candles_done"));
  EXPECT_EQ(Finished(L"B23_MG16"), 1);
  Frames(*mLevel, 15);  // the candlestick flies home and lands
  EXPECT_EQ(mLevel->GetCandlestickState(), CLevel_23MG16::kOnStand);
  EXPECT_EQ(Heard(L"23_Podsvechnik_padaet"), 1);
  const qivmath::Vec3 p = mLevel->StandPoint();  // it cannot be taken again
  Click(*mLevel, p.x, p.z);
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->GetCandlestickState(), CLevel_23MG16::kOnStand);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won already: no second completion
  Frames(*mLevel, 120);
  EXPECT_EQ(mLevel->Count(L"a_Back_23_MG6_complete"), 1);
  EXPECT_EQ(Finished(L"B23_MG16"), 1);
}

TEST_F(Candles, AWrongCandleBringsTheWindAndAVisitAfterwardsStartsAfresh) {
  TakeCandlestick();
  LightCandle(7);
  LightCandle(1);  // wrong: it burns for half a second, then the wind puts out both
  EXPECT_EQ(mLevel->LitCount(), 2);
  Frames(*mLevel, 16);
  EXPECT_EQ(Heard(L"23_Izo_rtov_duet_vozduh"), 1);
  Frames(*mLevel, 20);
  EXPECT_EQ(mLevel->LitCount(), 0);
  LightCandle(7);  // still blowing: nothing lights
  EXPECT_EQ(mLevel->LitCount(), 0);
  Frames(*mLevel, 40);
  LightCandle(7);  // the wind is over: the order starts again
  EXPECT_TRUE(mLevel->IsLit(7));
  EXPECT_EQ(mLevel->Count(L"a_Back_23_MG6_complete"), 0);
  ASSERT_EQ(mLevel->Start(1), 1);  // left half done and entered again
  EXPECT_EQ(mLevel->LitCount(), 0);
  EXPECT_EQ(mLevel->GetCandlestickState(), CLevel_23MG16::kOnStand);
}

TEST_F(Candles, TheSkipBlowsOutTheCandlesThenLightsThemInOrderByFlight) {
  TakeCandlestick();
  LightCandle(2);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B23_MG16"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // a second skip changes nothing
  Frames(*mLevel, 30 * 12);
  for (int candle = 1; candle <= 12; ++candle) EXPECT_TRUE(mLevel->IsLit(candle)) << candle;
  EXPECT_EQ(mLevel->Count(L"a_Back_23_MG6_complete"), 1);
  EXPECT_EQ(Finished(L"B23_MG16"), 1);
  EXPECT_EQ(mLevel->GetCandlestickState(), CLevel_23MG16::kOnStand);
}

}  // namespace
}  // namespace concretetest
