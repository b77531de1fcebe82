// The scene keyword "PARTICLE" through the real scene loader: the demo scene's dust motes become an engine
// particle system that the scene updates and draws, each frame's draws recorded as kind "particles".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Levels/BaseLevel.h"
#include "SceneTestUtil.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"

TEST(SceneParticleObject, LoadsUpdatesAndDrawsThroughTheEngineParticleSystem) {
  scenetest::SEngine engine(QIV_SOURCE_DIR "/Game");
  ASSERT_EQ(engine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Textures"), 0, qivfile::FK_ALL), 1);
  qivcore::CRenderSystem* render = engine.core->GetRender();
  render->Set2DSizeInfo(1024, 768);
  qivcore::SDevInitParams params;
  params.mWidth = 800;
  params.mHeight = 600;
  ASSERT_GE(render->Init(nullptr, params), 0);
  ASSERT_GT(render->GetRenderSetingsManager().LoadSetingsFromXml(L"Data\\Settings\\BaseSetings.xml", 1), 0);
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
