// The demo scene of the game run for some frames: its entry actions in order, steps that show, hide, move
// and fade its objects, its draws in layer order (as the headless device records them), and its state kept
// in the profile when the player leaves and comes back.
#include <gtest/gtest.h>
#include <tinyxml.h>


#include "Levels/BaseLevel.h"
#include "flickerix/ParticleEffect.h"
#include "Logic/ActionLoader.h"
#include "Logic/BaseEpisod.h"
#include "SceneEngine.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

namespace {

const wchar_t* const kBack = L"Back_Demo.xml";

// A level that notes every action it runs through its own interpreter.
class CDemoLevel : public CBaseLevel {
 public:
  using CBaseLevel::CBaseLevel;
  int RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    mRun.push_back(name);
    return CBaseLevel::RunBackAction(name, call, step, mask);
  }
  std::vector<std::wstring> mRun;
};

// Reads the scene's part of its episode file into the profile's story state, as the story loader does.
void LoadEpisodePart() {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::LoadDocument(doc, L"DataLoc\\Episodes\\Demo_Back.xml"));
  for (const TiXmlElement* b = qivxml::FirstChild(doc.RootElement(), L"Back"); b;
       b = qivxml::NextSibling(b, L"Back")) {
    const std::wstring name = qivxml::AttributeText(b, L"Name");
    LoadSadanieActions(b, gUser.mEpisodeState.mActions.mBacks[name].mActions, L"Demo_Back.xml", true);
    SBackCounterInfo& counters = gUser.mEpisodeState.mBackCounters[name];
    counters.mEnd = qivxml::AttributeInt(b, L"End", 0);
    counters.mBeg = qivxml::AttributeInt(b, L"Beg", 0);
  }
}

class DemoScene : public ::testing::Test {
 protected:
  DemoScene() : mEngine(QIV_SOURCE_DIR "/Game"), mLevel(mEngine.core.get()) {}
  void SetUp() override {
    // The headless device of the tests draws and records (particle effects need a device to load).
    ASSERT_TRUE(mEngine.StartDevice());
    LoadEpisodePart();
    ASSERT_EQ(mLevel.LoadBack(L"Data\\Level\\Back_Demo.xml"), 1);
    mLevel.SetName(kBack);
    mEpisod.mBacks = {&mLevel};
  }
  const SBackObject& Record(const wchar_t* name) { return mLevel.GetObjects()[mLevel.GetObjectIndex(name)]; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) mLevel.Update(1.0f / 30, nullptr);
  }

  scenetest::SEngine mEngine;
  CDemoLevel mLevel;
  CBaseEpisod mEpisod;
};

TEST_F(DemoScene, EveryKeywordLoadsOrFailsInTheLoggedWay) {
  scenetest::CLogWatch log;
  ASSERT_EQ(mLevel.Load(0), 1);
  EXPECT_EQ(log.Count(L"Load object fire name = kind_fire"), 1);
  // A lamp needs the name of its model: the empty properties of the demo scene fail it in the logged way.
  EXPECT_EQ(log.Count(L"Load object lampa name = kind_lampa"), 1);
  EXPECT_EQ(log.Count(L"Load object particle effecto name = kind_particle_effect"), 0);
  EXPECT_NE(dynamic_cast<Flickerix::CParticleEffect*>(Record(L"kind_particle_effect").mObject), nullptr);
  EXPECT_EQ(Record(L"kind_particle_effect").mRender2D, 1);
  EXPECT_EQ(Record(L"kind_fire").mObject, nullptr);
  EXPECT_NE(Record(L"kind_rotate").mObject, nullptr);
  EXPECT_FLOAT_EQ(Record(L"lamp").mRotateSpeed, 0.5f);
  EXPECT_EQ(Record(L"kind_video_obj").mIsVideo, 1);
  EXPECT_EQ(Record(L"sign").mFromForm, 1);
  EXPECT_EQ(mLevel.GetPathObjects().size(), 2u);
  EXPECT_EQ(mLevel.GetSimpleGroups().at(L"find")[0].mInd, 2);  // the nameless Object took no number
}

TEST_F(DemoScene, EntryActionsRunInOrderAndTheirStepsShowHideMoveAndFade) {
  ASSERT_EQ(mLevel.Load(0), 1);
  mLevel.Init(&mEpisod, nullptr);
  mLevel.Start(1);
  ASSERT_GE(mLevel.mRun.size(), 3u);
  EXPECT_EQ(mLevel.mRun[0], L"a_global_ambient");
  EXPECT_EQ(mLevel.mRun[1], L"a_back_start");
  EXPECT_EQ(mLevel.mRun[2], L"a_back_beg");
  EXPECT_FALSE(gUser.mEpisodeState.IsBackBeg(kBack));
  EXPECT_FLOAT_EQ(mLevel.GetNamedFloat(L"demo_ambient"), 0.5f);
  EXPECT_EQ(Record(L"banner").mVisible, 0);
  EXPECT_EQ(Record(L"door").mLayer, 2);
  EXPECT_EQ(Record(L"vase_1").mVisible, 0);
  EXPECT_FLOAT_EQ(Record(L"key").mObject->GetAlpha(), 0);
  EXPECT_EQ(mLevel.GetDelayedSteps().size(), 1u);

  Frames(8);  // 0.27 s: the key half faded in, the banner's delayed step waits 0.2 to 0.4 s
  EXPECT_NEAR(Record(L"key").mObject->GetAlpha(), 0.53f, 0.02f);
  Frames(7);  // 0.5 s
  EXPECT_FLOAT_EQ(Record(L"key").mObject->GetAlpha(), 1);
  EXPECT_EQ(Record(L"banner").mVisible, 1);
  auto* mover = dynamic_cast<qivgame::CBaseGeometryObject*>(Record(L"mover").mObject);
  EXPECT_NEAR(mover->GetPosition3D().z, -225, 2);  // halfway along its path
  Frames(16);  // past 1 s: the path ended and its end action faded key_sel out
  EXPECT_FLOAT_EQ(mover->GetPosition3D().z, -175);
  EXPECT_TRUE(mLevel.GetRunningPaths().empty());
  Frames(25);
  EXPECT_EQ(Record(L"key_sel").mVisible, 0);
  qivmath::Vec3 saved;
  EXPECT_TRUE(gUser.GetBackPosition(kBack, L"mover", L"", &saved));
  EXPECT_FLOAT_EQ(saved.z, -175);
}

TEST_F(DemoScene, RecordsAreDrawnInIndexOrderNormalLayerFirst) {
  ASSERT_EQ(mLevel.Load(0), 1);
  mLevel.Init(&mEpisod, nullptr);
  mLevel.Start(1);
  qivcore::CRenderSystem* render = mEngine.core->GetRender();
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  mLevel.Render();
  render->End();
  std::vector<std::string> names;
  for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
    if (r.mKind == "mesh") names.push_back(qivcore::ToUtf8(r.mName));
  }
  // The last record of the normal layer is the hall's way back, which the bonus hall adds to the scene.
  const std::vector<std::string> expected = {"fon", "key", "lamp", "mover", "sign", "kind_rotate", "S_To_hall", "door"};
  // Hidden records (vase_1, banner), empty ones, the selection of the found object and the pieces of a
  // hidden-object task that the story has not opened are not drawn.
  EXPECT_EQ(names, expected);
}

TEST_F(DemoScene, PathsLetGoOfObjectsTheUnloadDestroysAndCarryTheNewOnes) {
  ASSERT_EQ(mLevel.Load(0), 1);
  const SPathObject& spark = mLevel.GetPathObjects()[1];
  ASSERT_EQ(spark.mName, L"po_spark");
  ASSERT_EQ(spark.mPath->GetCarried().size(), 1u);
  EXPECT_EQ(spark.mPath->GetCarried()[0], Record(L"kind_particle_effect").mObject);
  mLevel.UnLoad(0);
  EXPECT_EQ(Record(L"kind_particle_effect").mObject, nullptr);
  EXPECT_TRUE(spark.mPath->GetCarried().empty());
  ASSERT_EQ(mLevel.Load(0), 1);
  ASSERT_NE(Record(L"kind_particle_effect").mObject, nullptr);
  ASSERT_EQ(spark.mPath->GetCarried().size(), 1u);
  EXPECT_EQ(spark.mPath->GetCarried()[0], Record(L"kind_particle_effect").mObject);
  mLevel.Init(&mEpisod, nullptr);
  ASSERT_EQ(mLevel.StartPathObject(L"po_spark", L"", 0), 1);
  mLevel.UpdatePaths(1.0f);
  auto* effect = dynamic_cast<qivgame::CBaseGeometryObject*>(Record(L"kind_particle_effect").mObject);
  EXPECT_FLOAT_EQ(effect->GetPosition3D().z, -175);
}

TEST_F(DemoScene, LeavingAndEnteringAgainRestoresTheSavedObjects) {
  ASSERT_EQ(mLevel.Load(0), 1);
  mLevel.Init(&mEpisod, nullptr);
  mLevel.Start(1);
  Frames(60);
  mLevel.FinishModes();
  mLevel.UnLoad(0);

  mLevel.mRun.clear();
  ASSERT_EQ(mLevel.Load(0), 1);
  mLevel.ReInitBack(&mEpisod, nullptr);
  mLevel.Start(1);
  EXPECT_EQ(mLevel.mRun, (std::vector<std::wstring>{L"a_global_ambient", L"a_back_start"}));
  EXPECT_EQ(Record(L"vase_1").mVisible, 0);
  EXPECT_EQ(Record(L"key_sel").mVisible, 0);
  EXPECT_EQ(Record(L"key").mVisible, 1);
  EXPECT_EQ(Record(L"door").mLayer, 2);
  auto* mover = dynamic_cast<qivgame::CBaseGeometryObject*>(Record(L"mover").mObject);
  EXPECT_FLOAT_EQ(mover->GetPosition3D().z, -175);
  EXPECT_TRUE(mLevel.GetDelayedSteps().empty());
}

}  // namespace
