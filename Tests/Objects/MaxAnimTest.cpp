// The 3D package animation object's play options: speed, fixed orientation, driving another object, the
// overlay choice, and the load's failure.
#include <gtest/gtest.h>

#include "KindTestEngine.h"
#include "Objects/MaxAnim.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

namespace {

// Owns the engine and the parsed document for one test. The tests keep their CMaxAnim objects as
// locals, so these are destroyed before the engine whose core they were built with.
class MaxAnimObject : public ::testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on an engine that is not
  // ready.
  void SetUp() override { ASSERT_TRUE(kinds.Ready()); }
  // Loads a CMaxAnim on the demo scene's box from Properties text.
  qivgame::HRESULT LoadFrom(CMaxAnim& anim, const std::string& anim_attributes) {
    const std::string text = "<Properties NameModel=\"max_box\"><Anim FileAnim=\"Data\\Animation\\Kinds2.xml\" "
                             "NameAnim=\"Box01\" " + anim_attributes + "/></Properties>";
    EXPECT_TRUE(qivxml::ParseDocument(doc, text));
    // The document is a fixture member, so its elements stay valid after this helper returns.
    return anim.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds2.qivm", 0, 0);
  }
  kindtest::SKindEngine kinds;
  TiXmlDocument doc;
};


}  // namespace

TEST_F(MaxAnimObject, SpeedTwoPlaysInHalfTheTimeAndRotateZeroKeepsTheOrientation) {
  CMaxAnim anim(kinds.engine.core.get());
  ASSERT_GE(LoadFrom(anim, "Speed=\"2\" Rotate=\"0\""), 0);
  qivgame::CBaseGeometryObject* box = anim.GetTarget();
  ASSERT_NE(box, nullptr);
  // Taken before Play, as the orientation that Rotate="0" has to preserve while the animation
  // runs.
  const qivmath::Vec3 direction = box->GetDirection3D();
  anim.Play(2);
  anim.Update(0.25f, nullptr);  // half a second of animation
  EXPECT_NEAR(box->GetPosition3D().x, 100, 0.05f);
  EXPECT_EQ(box->GetDirection3D(), direction);
  // Another 0.25 s at speed 2 completes the one-second animation, and mode 2 then holds the last
  // frame.
  anim.Update(0.25f, nullptr);
  EXPECT_EQ(anim.GetState(), MAS_HOLD_LAST);
  anim.Play(3);  // the last frame at once, orientation included
  EXPECT_FLOAT_EQ(box->GetPosition3D().x, 200);
  EXPECT_EQ(box->GetDirection3D(), (qivmath::Vec3{0, 0, 1}));
}

TEST_F(MaxAnimObject, SetModelDrivesAnotherObjectAndIdleDrawsNothing) {
  CMaxAnim anim(kinds.engine.core.get());
  ASSERT_GE(LoadFrom(anim, ""), 0);
  qivgame::CStaticObject3D other(kinds.engine.core.get());
  // LoadModel is checked for a result above 0, whereas Load already counts 0 as success.
  ASSERT_GT(other.LoadModel(L"Data\\Level\\Back_Kinds2.qivm", L"glints", 0, 0), 0);
  anim.SetModel(&other);
  anim.Play(1);
  anim.Update(0.5f, nullptr);
  // Without a Speed attribute, half a second of updates is half a second of animation, giving the
  // same x of 100 on the other object.
  EXPECT_NEAR(other.GetPosition3D().x, 100, 0.05f);
  anim.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(other.GetAlpha(), 0.5f);
  anim.Reset();
  EXPECT_TRUE(kinds.Draw(anim).empty());  // idle and not "AlwaysVisible"
}

// The threshold itself, 0.01, still draws the model normally. Above it the overlay replaces the
// normal draw, unless OverlayWithNormal="1" asks for both, the normal one first.
TEST_F(MaxAnimObject, OverlayAboveOneHundredthDrawsTheOwnModelAsAnOverlay) {
  for (const char* attrs : {"OverlayAlpha=\"0.01\"", "OverlayAlpha=\"0.02\"", "OverlayAlpha=\"0.02\" OverlayWithNormal=\"1\""}) {
    CMaxAnim anim(kinds.engine.core.get());
    ASSERT_GE(LoadFrom(anim, attrs), 0);
    anim.Play(1);
    const auto draws = kinds.Draw(anim);
    std::string styles;
    // Brackets make a draw with an empty style visible as "[]", so one string checks the number,
    // order and style of the draws.
    for (const auto& d : draws) styles += "[" + d.mStyle + "]";
    const std::string expected = std::string(attrs) == "OverlayAlpha=\"0.01\"" ? "[]"
                                 : std::string(attrs).find("Normal") != std::string::npos ? "[][overlay]"
                                                                                           : "[overlay]";
    EXPECT_EQ(styles, expected) << attrs;
  }
}

TEST_F(MaxAnimObject, AMissingAnimationFailsTheLoad) {
  CMaxAnim anim(kinds.engine.core.get());
  // Built by hand because LoadFrom always names an animation file that exists.
  const std::string text = "<Properties><Anim FileAnim=\"Data\\Animation\\Nothing.xml\" NameAnim=\"Box01\"/></Properties>";
  ASSERT_TRUE(qivxml::ParseDocument(doc, text));
  EXPECT_LT(anim.Load(doc.RootElement(), L"", 0, 0), 0);
}
