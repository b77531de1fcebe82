// The scene keyword "PARTICLE" through the real scene loader: the demo scene's dust motes become an engine
// particle system that the scene updates and draws, each frame's draws recorded as kind "particles". The
// keyword "PARTICLE_EFFECT" with "fPosT": an effect loaded from its folder, placed at its record's model.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Levels/BaseLevel.h"
#include "flickerix/ParticleEffect.h"
#include "SceneEngine.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"

TEST(SceneParticleObject, LoadsUpdatesAndDrawsThroughTheEngineParticleSystem) {
  scenetest::SEngine engine(QIV_SOURCE_DIR "/Game");
  ASSERT_EQ(engine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Textures"), 0, qivfile::FK_ALL), 1);
  ASSERT_TRUE(engine.StartDevice());
  qivcore::CRenderSystem* render = engine.core->GetRender();
  ASSERT_EQ(engine.core->GetParticleStateManager()->LoadFromXml(L"Data\\Particles\\Emiters.xml"), 1);

  CBaseLevel level(engine.core.get());
  ASSERT_EQ(level.LoadBack(L"Data\\Level\\Back_Demo.xml"), 1);
  scenetest::CLogWatch log;
  ASSERT_EQ(level.Load(0), 1);
  EXPECT_EQ(log.Count(L"Load object particle name = kind_particle"), 0);
  const SBackObject& record = level.GetObjects()[level.GetObjectIndex(L"kind_particle")];
  auto* dust = dynamic_cast<qivgame::CParticleSystem*>(record.mObject);
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->GetEmiterCount(), 1);

  for (int i = 0; i < 60; ++i) dust->Update(1.0f / 30, nullptr);
  ASSERT_GT(dust->GetParticleCount(), 0);
  const std::string trace = ::testing::TempDir() + "scene_particles.jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  EXPECT_EQ(dust->Render(), 0);
  render->End();
  qivcore::TraceEndFrame(1, 0.0);
  qivcore::CloseTrace();
  ASSERT_EQ(render->GetLastFrameDraws().size(), 1u);
  EXPECT_EQ(render->GetLastFrameDraws()[0].mName, L"E_part_01.tga");
  EXPECT_EQ(render->GetLastFrameDraws()[0].mPrimitiveCount, 2 * dust->GetParticleCount());
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"kind\":\"particles\",\"name\":\"dust_motes\",\"file\":\"E_part_01.tga\""),
            std::string::npos)
      << text.str();
  std::remove(trace.c_str());
}

TEST(SceneParticleEffect, AnEffectWithFPosTIsPlacedAtItsModelOrKeptEmptyWithoutAFolder) {
  scenetest::SEngine engine(QIV_SOURCE_DIR "/Game");
  ASSERT_EQ(engine.files->InsertPath(qivcore::FromUtf8(QIV_TEST_DATA_DIR), 0, qivfile::FK_ALL), 1);
  ASSERT_TRUE(engine.StartDevice());
  qivcore::CRenderSystem* render = engine.core->GetRender();
  const auto effect = [](const CBaseLevel& level, const wchar_t* name) {
    return dynamic_cast<Flickerix::CParticleEffect*>(level.GetObjects()[level.GetObjectIndex(name)].mObject);
  };

  // The lake's glint stands where its model does.
  CBaseLevel lake(engine.core.get());
  ASSERT_EQ(lake.LoadBack(L"Data\\Level\\Back_Lake.xml"), 1);
  ASSERT_EQ(lake.Load(0), 1);
  Flickerix::CParticleEffect* glint = effect(lake, L"glint");
  ASSERT_NE(glint, nullptr);
  qivmath::Mat4 model;
  ASSERT_EQ(render->GetMatrixTransform(model, L"Data\\Level\\Back_Lake.qivm", L"glint"), 1);
  EXPECT_GT(model.m[3][0], 100);  // the model is not at the scene's centre
  EXPECT_FLOAT_EQ(glint->GetLocationMatrix3D().m[3][0], model.m[3][0]);
  EXPECT_FLOAT_EQ(glint->GetLocationMatrix3D().m[3][2], model.m[3][2]);
  EXPECT_EQ(glint->IsInfinity(), 1);

  CBaseLevel level(engine.core.get());
  ASSERT_EQ(level.LoadBack(L"effects.xml"), 1);
  scenetest::CLogWatch log;
  ASSERT_EQ(level.Load(0), 1);
  // A model the file lacks: logged, and the effect loads where its file puts it.
  EXPECT_EQ(log.Count(L"Load PARTICLE_EFFECT. Load matrix transform. File = scene.qivm ModelName = ghost"), 1);
  EXPECT_EQ(log.Count(L"Load PARTICLE_EFFECT. Load matrix transform. File = scene.qivm ModelName = door"), 0);
  ASSERT_NE(effect(level, L"ghost"), nullptr);
  EXPECT_GT(effect(level, L"ghost")->Count(), 0);
  EXPECT_EQ(effect(level, L"ghost")->IsInfinity(), 0);
  EXPECT_GT(effect(level, L"door")->Count(), 0);
  // Without a folder the record keeps an empty effect: no error, nothing destroyed.
  ASSERT_NE(effect(level, L"key"), nullptr);
  EXPECT_EQ(effect(level, L"key")->Count(), 0);
  EXPECT_EQ(log.Count(L"Load object particle effecto name = key"), 0);
  for (const wchar_t* name : {L"door", L"ghost", L"key"}) {
    EXPECT_EQ(level.GetObjects()[level.GetObjectIndex(name)].mRender2D, 1) << name;
  }
}
