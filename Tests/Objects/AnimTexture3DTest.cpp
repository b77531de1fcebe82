// The texture flip-book: the textures it binds in turn at its rate (the numbered row ends at its first
// gap), long frames skipping pictures, and the edges of its data.
#include <tinyxml.h>

#include <fstream>
#include <iterator>

#include "KindsScene.h"
#include "Objects/AnimTexture3D.h"
#include "TempFolder.h"

using kindstest::KindsScene;

namespace {

std::wstring FlipTexture(const std::vector<qivcore::SDrawRecord>& draws) {
  for (const auto& d : draws) {
    if (d.mName == L"flip") return d.mTexture.substr(d.mTexture.find_last_of(L"\\/") + 1);
  }
  return L"";
}

}  // namespace

// Textures 01 to 03 (05 lies beyond the gap), a quarter second each.
TEST_F(KindsScene, FlipBookShowsTheNumberedRowInTurnUpToItsFirstGap) {
  auto* flip = Kind<CAnimTexture3D>(L"flip");
  ASSERT_NE(flip, nullptr);
  EXPECT_EQ(flip->GetCountKadr(), 3);
  EXPECT_EQ(Record(L"flip").mRender2D, 1);
  const wchar_t* expected[] = {L"kinds_flip_01.png", L"kinds_flip_01.png", L"kinds_flip_02.png",
                               L"kinds_flip_02.png", L"kinds_flip_03.png", L"kinds_flip_03.png",
                               L"kinds_flip_01.png", L"kinds_flip_01.png"};
  for (const wchar_t* texture : expected) {
    EXPECT_EQ(FlipTexture(Draw()), texture);
    Update(0.125f);
  }
  // A second on: picture 1 (4 mod 3). Then 3.5 frame times: three pictures on, half a frame time kept.
  EXPECT_EQ(flip->GetFrame(), 1);
  Update(0.875f);
  EXPECT_EQ(flip->GetFrame(), 1);
  Update(0.125f);
  EXPECT_EQ(flip->GetFrame(), 2);
  LeaveAndEnter();
  EXPECT_EQ(FlipTexture(Draw()), L"kinds_flip_01.png");
}

TEST_F(KindsScene, FlipBookEdgesOfItsData) {
  struct SCase {
    const char* props;
    bool loads;
    int count;
    const wchar_t* error;
  };
  for (const SCase& c : {SCase{R"(NameModel="flip" BaseTexture="Data\Level\kinds_flip_" ExtTexture=".png")", true, 3,
                               nullptr},
                         SCase{R"(NameModel="flip" BaseTexture="Data\Level\no_such_")", true, 0, nullptr},
                         SCase{R"(NameModel="flip")", false, 0, L"No find attribute BaseTexture"},
                         SCase{R"(BaseTexture="x")", false, 0, L"No find attribute NameModel"},
                         SCase{R"(NameModel="no_such_model" BaseTexture="x")", true, 0,
                               L"Load animation texture mesh model."}}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + " DeltaTime=\"0\"/>").c_str());
    CAnimTexture3D kind(mEngine.core.get());
    scenetest::CLogWatch log;
    EXPECT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0) >= 0, c.loads) << c.props;
    EXPECT_EQ(kind.GetCountKadr(), c.count) << c.props;
    if (c.error) {
      EXPECT_TRUE(log.Has(c.error)) << c.props;
    }
    kind.Update(5, nullptr);
    EXPECT_EQ(kind.GetFrame(), 0) << "no rate: the first picture stays";
  }
}

// The row's second picture has a sound header and packed pixel data that do not unpack: the row ends before it,
// where its load fails, as at a gap.
TEST_F(KindsScene, FlipBookRowEndsAtAPictureBrokenPastItsHeader) {
  std::ifstream in(QIV_SOURCE_DIR "/Game/Data/Level/kinds_flip_01.png", std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::string spoilt = png;
  for (size_t i = idat + 4; i < idat + 12; ++i) spoilt[i] = '\x5a';
  testsupport::CTempFolder folder("flip-broken");
  folder.Write("flip_01.png", png);
  folder.Write("flip_02.png", spoilt);
  folder.Write("flip_03.png", png);
  TiXmlDocument doc;
  doc.Parse(("<Properties NameModel=\"flip\" BaseTexture=\"" + folder.Root() + "/flip_\" ExtTexture=\".png\"/>").c_str());
  CAnimTexture3D kind(mEngine.core.get());
  scenetest::CLogWatch log;
  EXPECT_GE(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
  EXPECT_EQ(kind.GetCountKadr(), 1);
  EXPECT_NE(log.Text().find("flip_02.png: a broken PNG"), std::string::npos) << "the log names the picture and why";
}
