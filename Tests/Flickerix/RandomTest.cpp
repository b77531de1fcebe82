/*
 * Pins the random generator to a fixed number sequence, checks how unit, float and integer draws
 * map its output, then covers the stepped float and small value types. The generator's state is
 * shared, so each Random test seeds it first and gives the same results on every run.
 */
#include <gtest/gtest.h>

#include <set>

#include "flickerix/Random.h"
#include "flickerix/Values.h"

using namespace Flickerix;

TEST(Random, FollowsTheClassicFifteenBitSequence) {
  SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  // The first value by hand: 1 * 214013 + 2531011 = 2745024, and bits 16 to 30 of that are 41.
  for (int v : expected) EXPECT_EQ(RandomNext(), v);
}

// The unit draw is the output divided by 32767 in double precision, rounded to float, for every output.
TEST(Random, UnitIsTheOutputOver32767ForEveryOutput) {
  std::set<int> seen;
  uint32_t state = 5;
  SeedRandom(state);
  for (int i = 0; i < 400000; ++i) {
    state = state * 214013u + 2531011u;
    const int n = static_cast<int>((state >> 16) & 0x7FFF);
    seen.insert(n);
    ASSERT_EQ(RandomUnit(), static_cast<float>(static_cast<double>(n) / 32767.0)) << n;
  }
  // All 15-bit outputs have turned up, so the loop compared the whole range and not a sample.
  EXPECT_EQ(seen.size(), 32768u);
}

TEST(Random, ZeroRangesDrawNothing) {
  SeedRandom(7);
  EXPECT_EQ(RandomRange(0, 0), 0.0f);
  EXPECT_EQ(RandomRange(-0.0f, 0.0f), 0.0f);
  EXPECT_EQ(RandomInt(0, 0), 0);
  SeedRandom(7);
  const int first = RandomNext();
  SeedRandom(7);
  // Zero bounds must leave the generator's state alone: had either call drawn, the next output
  // would not be the first after the seed.
  RandomRange(0, 0);
  RandomInt(0, 0);
  EXPECT_EQ(RandomNext(), first);
}

TEST(Random, RandomIntStaysBelowItsUpperBound) {
  SeedRandom(3);
  struct Case {
    int a, b;
  };
  for (Case c : {Case{-3, 3}, Case{0, 4}, Case{5, 6}, Case{-2, 2}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(RandomInt(c.a, c.b));
    EXPECT_EQ(*seen.begin(), c.a);
    // The upper bound is excluded: -3 and 3 give the six values -3 to 2.
    EXPECT_EQ(*seen.rbegin(), c.b - 1);
    EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);
  }
}

TEST(Random, RangeAndUnitCoverTheirClosedIntervals) {
  SeedRandom(11);
  float lo = 10, hi = -10;
  for (int i = 0; i < 100000; ++i) {
    const float v = RandomRange(-2, 2);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -2.0f);
  EXPECT_LE(hi, 2.0f);
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 1.99f);
}

TEST(VariableStepsFloat, StepsUpToTheVariationThenStartOver) {
  CVariableStepsFloat r{0, 1.2f, 0.5f, 0};
  // After 1 the next value would be 1.5, above the variation of 1.2, so the steps start over at 0.
  const float expected[] = {0, 0.5f, 1, 0, 0.5f, 1, 0};
  for (float v : expected) EXPECT_FLOAT_EQ(r.GetStepsValue(), v);
}

TEST(VariableStepsFloat, WithoutVariationGrowsUntilTheCounterWraps) {
  CVariableStepsFloat r{0, 0, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r.GetStepsValue(), static_cast<float>(i));
  // At this count the value is still returned, and only then does the counter go back to 0.
  r.mStep = 1000000;
  EXPECT_FLOAT_EQ(r.GetStepsValue(), 1000000.0f);
  EXPECT_EQ(r.mStep, 0);
  CVariableStepsFloat none = CVariableStepsFloat::Zero();
  none.mStep = 5;
  EXPECT_EQ(none.GetStepsValue(), 0.0f);
  EXPECT_EQ(none.mStep, 5);
}

TEST(Vector2, ComparesBothMembersExactly) {
  EXPECT_EQ(Vector2(1, 2), Vector2(1, 2));
  // Members compare as floats, not as bits, so the two zeros are equal.
  EXPECT_EQ(Vector2(-0.0f, 0), Vector2(0.0f, 0));
  EXPECT_NE(Vector2(1, 2), Vector2(1, 2.0001f));
  Vector2 a(3, 4);
  EXPECT_EQ(Vector2(&a), a);
}

TEST(ValuePresets, HoldTheirDocumentedValues) {
  const CVariableFloat3Extend one = CVariableFloat3Extend::One();
  EXPECT_EQ(one.mLen, 1);
  EXPECT_EQ(one.mAngle, 0);
  EXPECT_EQ(one.mVariationLen, 1);
  EXPECT_EQ(one.mVariationAngle, 0);
  EXPECT_EQ(CVariableColor::One().mValue.mRed, 1);
  EXPECT_EQ(CVariableColor::One().mVariation.mBlue, 0);
  EXPECT_EQ(CVariableFloat::Three().mValue, 3);
  EXPECT_EQ(CVariableFloat3::One().mY, 1);
}
