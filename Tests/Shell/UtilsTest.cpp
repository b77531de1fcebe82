// The program's rounding and string splitting.
#include <gtest/gtest.h>

#include <limits>

#include "Utils.h"

// Pins exact results of the rounding and splitting helpers; here a half goes to the whole number
// nearer zero, so 2.5 gives 2 and 2.51 gives 3.
TEST(RoundFloat, RoundsHalvesTowardZero) {
  const struct { float in, out; } cases[] = {
      {0.5f, 0}, {1.5f, 1}, {-0.5f, 0}, {-1.5f, -1}, {1.49f, 1}, {1.5000001f, 2}, {2.5f, 2},
      {2.51f, 3}, {-2.5f, -2}, {-2.51f, -3}, {0.0f, 0}, {7.0f, 7}, {-7.0f, -7}, {-0.2f, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundFloat(c.in), c.out) << c.in;
}

TEST(RoundFloat, IsDefinedBeyondTheIntegersAndForNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  // From 8388608 (2^23) on a float has no fraction and must come back unchanged; 2147483648 no
  // longer fits a 32-bit int, so rounding through one would break these rows.
  const struct { float in, out; } cases[] = {
      {8388607.5f, 8388607}, {-8388607.5f, -8388607}, {8388608.0f, 8388608.0f}, {2147483648.0f, 2147483648.0f},
      {-2147483904.0f, -2147483904.0f}, {3e9f, 3e9f}, {-3e9f, -3e9f}, {1e38f, 1e38f}, {inf, inf}, {-inf, -inf}};
  for (const auto& c : cases) EXPECT_EQ(RoundFloat(c.in), c.out) << c.in;
  EXPECT_EQ(RoundFloat(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(SplitString, FollowsTheDelimiterRules) {
  // Delimiters before a piece are skipped as a run, but one after the last piece leaves an empty
  // piece: "one " gives two, "" none.
  const struct {
    const wchar_t* text;
    const wchar_t* delims;
    std::vector<std::wstring> pieces;
  } cases[] = {
      {L"one two", L" ", {L"one", L"two"}},
      {L"one  two", L" ", {L"one", L"two"}},
      {L" one", L" ", {L"one"}},
      {L"one ", L" ", {L"one", L""}},
      {L"", L" ", {}},
      {L"   ", L" ", {L""}},
      {L"a,b;c", L",;", {L"a", L"b", L"c"}},
  };
  for (const auto& c : cases) {
    // The stale entry must vanish even for the empty text, which adds no piece.
    std::vector<std::wstring> out{L"stale"};
    SplitString(c.text, c.delims, out);
    EXPECT_EQ(out, c.pieces) << "text '" << testing::PrintToString(std::wstring(c.text)) << "'";
  }
}

TEST(SplitPath, SplitsGamePaths) {
  std::wstring drive, folder, name, ext;
  SplitPath(L"Data\\Level\\Back_1.xml", &drive, &folder, &name, &ext);
  EXPECT_EQ(drive, L"");
  EXPECT_EQ(folder, L"Data\\Level\\");
  EXPECT_EQ(name, L"Back_1");
  EXPECT_EQ(ext, L".xml");
  // The dot belongs to the folder, so the extension left from the first call must be overwritten
  // with nothing.
  SplitPath(L"C:\\x.y\\file", &drive, &folder, &name, &ext);
  EXPECT_EQ(drive, L"C:");
  EXPECT_EQ(folder, L"\\x.y\\");
  EXPECT_EQ(name, L"file");
  EXPECT_EQ(ext, L"");
}
