// The engine's base services: the 15-bit generator, text conversions, the log's escaping and settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "qivcore/Log.h"
#include "qivcore/Rand.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivmath/Math.h"

using namespace qivcore;

TEST(Rand, FollowsTheClassicSequence) {
  SRand(1);
  // The first values of the 214013/2531011 generator seeded with 1.
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  EXPECT_EQ(Rand(), 26500);
}

TEST(Rand, StaysWithinFifteenBits) {
  SRand(12345);
  int maxSeen = 0;
  for (int i = 0; i < 100000; ++i) {
    const int r = Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandMax);
    maxSeen = std::max(maxSeen, r);
  }
  EXPECT_GT(maxSeen, 32000);
}

TEST(Strings, RoundTripsUtf8AndUtf16) {
  InitTextLocale();
  const std::wstring text = L"Varrow\u00e9\u0416\U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  const std::u16string u16 = ToUtf16(text);
  EXPECT_EQ(u16.size(), text.size() + 1);  // one surrogate pair
  EXPECT_EQ(FromUtf16(u16), text);
  EXPECT_EQ(FromUtf8("\xff\xfe"), L"\xFFFD\xFFFD");
  EXPECT_EQ(FromUtf8("\xc0\xaf"), L"\xFFFD");  // over-long form
}

TEST(Strings, ComparesWithoutCaseBeyondAscii) {
  InitTextLocale();
  EXPECT_TRUE(EqualsNoCase(std::wstring_view(L"Data\\LEVEL\\Back_1.XML"), std::wstring_view(L"data\\level\\back_1.xml")));
  EXPECT_TRUE(EqualsNoCase(std::wstring_view(L"\u0416\u0415"), std::wstring_view(L"\u0436\u0435")));
  EXPECT_FALSE(EqualsNoCase(std::wstring_view(L"abc"), std::wstring_view(L"abcd")));
  std::map<std::wstring, int, LessNoCase> m;
  m[L"Hog"] = 1;
  EXPECT_EQ(m.count(L"HOG"), 1u);
}

TEST(Log, EscapesHtml) {
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

TEST(Log, WritesFormattedEntriesWithSource) {
  const std::string dir = ::testing::TempDir();
  // A name of this process's own: a log another process holds open is left to it.
  const std::string name = "basetest_log_" + std::to_string(getpid()) + ".html";
  ASSERT_EQ(InitDebugSystem(FromUtf8(dir), FromUtf8(name)), 1);
  InitError(L"Load object fire name = %s, %i <b>", std::wstring(L"Fire_1"), 7);
  ErrorAddFileAndLine("/x/Source/Levels/BaseBack.cpp", 42);
  AddDebugError();
  CloseDebugSystem(ELogChannel::Core);
  std::ifstream in(dir + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string html = ss.str();
  EXPECT_NE(html.find("Load object fire name = Fire_1, 7 &lt;b&gt;"), std::string::npos);
  EXPECT_NE(html.find("Levels\\BaseBack"), std::string::npos);
  EXPECT_NE(html.find("<td>42</td>"), std::string::npos);
}

TEST(Settings, ParsesEnvironmentAndKeepsDefaultsOnBadValues) {
  static std::map<std::string, std::string> env;
  env = {{"QIV_BACKEND", "headless"}, {"QIV_FIXED_DT", "1/30"}, {"QIV_SEED", "77"},
         {"QIV_DESKTOP", "1366x768"}, {"QIV_TASKBAR", "left:50"}, {"QIV_DPI", "120"}};
  auto lookup = [](const char* k) -> const char* {
    auto it = env.find(k);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  SEngineSettings s = ParseEngineSettings(lookup);
  EXPECT_EQ(s.mBackend, EBackend::Headless);
  EXPECT_NEAR(s.mFixedDt, 1.0 / 30, 1e-12);
  EXPECT_EQ(s.mSeed, 77u);
  EXPECT_EQ(s.mDesktopWidth, 1366);
  EXPECT_EQ(s.mTaskbarEdge, ETaskbarEdge::Left);
  EXPECT_EQ(s.mTaskbarPixels, 50);
  EXPECT_EQ(s.mDpi, 120);

  env = {{"QIV_BACKEND", "vulkan"}, {"QIV_FIXED_DT", "0"}, {"QIV_DESKTOP", "12x"}, {"QIV_TASKBAR", "middle:5"}};
  s = ParseEngineSettings(lookup);
  EXPECT_EQ(s.mBackend, EBackend::SdlGl);
  EXPECT_NEAR(s.mFixedDt, 1.0 / 60, 1e-12);
  EXPECT_EQ(s.mDesktopWidth, 1920);
  EXPECT_EQ(s.mTaskbarEdge, ETaskbarEdge::Bottom);
}

TEST(Math, TransformsRowVectorsAndInverts) {
  using namespace qivmath;
  const Mat4 world = Mat4::Scaling(2, 2, 2) * Mat4::RotationY(kPi / 2) * Mat4::Translation(10, 0, 5);
  const Vec3 p = TransformCoord(Vec3{1, 0, 0}, world);
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 5 - 2, 1e-4);  // +X turned a quarter about Y lies along -Z, doubled
  Mat4 inv;
  ASSERT_TRUE(Inverse(world, inv));
  const Vec3 back = TransformCoord(p, inv);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
  EXPECT_FALSE(Inverse(Mat4::Scaling(0, 1, 1), inv));
}
