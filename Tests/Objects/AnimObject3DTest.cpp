// The animated model: its clip played in a loop from load where the scene places it, the script's plays and
// stops, the scene's reset, and the edges of its data.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/AnimObject3D.h"

using kindstest::KindsScene;

namespace {

float CentreZ(const std::vector<qivcore::SDrawRecord>& draws, float* x = nullptr) {
  for (const auto& d : draws) {
    if (d.mName == L"bobber") {
      if (x) *x = (d.mRect.left + d.mRect.right) / 2;
      return (d.mRect.top + d.mRect.bottom) / 2;
    }
  }
  return -1;
}

}  // namespace

// The bobber rises 32 units in half a second and comes back, round and round, in its cell.
TEST_F(KindsScene, AnimatedModelLoopsItsClipInItsPlace) {
  auto* anim = Kind<CAnimObject3D>(L"anim_spot");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->IsState(), qivgame::CModelAnimation3D::kPlaying);
  float x = 0;
  const float rest = CentreZ(Draw(), &x);
  ASSERT_GT(rest, 0);
  EXPECT_NEAR(x, -512 + 6 * 128 + 64 + 512, 1);  // the cell's middle, in pixels
  Update(0.25f);
  EXPECT_NEAR(CentreZ(Draw()), rest - 16, 0.5);
  Update(0.25f);
  EXPECT_NEAR(CentreZ(Draw()), rest - 32, 0.5);
  Update(0.5f);
  EXPECT_NEAR(CentreZ(Draw()), rest, 0.5);
  // The reset leaves a looping animation running; a stop with 1 stops it.
  Update(0.25f);
  mLevel.ResetObjects();
  EXPECT_EQ(anim->IsState(), qivgame::CModelAnimation3D::kPlaying);
  anim->Stop(1);
  EXPECT_NE(anim->IsState(), qivgame::CModelAnimation3D::kPlaying);
  anim->Play();
  EXPECT_EQ(anim->IsState(), qivgame::CModelAnimation3D::kPlaying);
  LeaveAndEnter();
  EXPECT_NEAR(CentreZ(Draw()), rest, 0.5);
}

TEST_F(KindsScene, AnimatedModelEdgesOfItsData) {
  struct SCase {
    const char* props;
    bool loads;
    bool model;
  };
  for (const SCase& c : {SCase{R"(NameModel="anim_spot" NameAnimXml="kinds_anim.xml")", true, false},
                         SCase{R"(NameModel="anim_spot" NameAnimXml="kinds_anim.xml" NameAnim="nope")", false, false},
                         SCase{R"(NameAnimXml="kinds_anim.xml" NameAnim="kinds_bob")", false, false},
                         SCase{R"(NameModel="anim_spot" NameAnimXml="no_such.xml" NameAnim="kinds_bob")", false, false},
                         SCase{R"(NameModel="anim_spot" NameAnimXml="kinds_anim.xml" NameAnim="kinds_bob"
                                  Infinity="0" Blend="1")", true, true}}) {
    TiXmlDocument doc;
    doc.Parse((std::string("<Properties ") + c.props + "/>").c_str());
    CAnimObject3D kind(mEngine.core.get());
    EXPECT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0) >= 0, c.loads) << c.props;
    EXPECT_EQ(kind.GetModel() != nullptr, c.model) << c.props;
    kind.Update(0.5f, nullptr);
    kind.Stop(0);  // a one-shot stops at the reset
    EXPECT_NE(kind.IsState(), qivgame::CModelAnimation3D::kPlaying) << c.props;
    EXPECT_EQ(kind.Render(), 0);
  }
}
