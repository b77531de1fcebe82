// Effects drawn through the engine's render system on the headless device: the draws it records.
#include "FlickerixTestUtil.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"

using namespace Flickerix;

namespace {

// SetUp builds in layers: the headless render system first, then its settings, then the particle
// device made over it, which is published as the global device the effects use.
class EngineDraw : public ::testing::Test {
protected:
  void SetUp() override {
    fxtest::UseGameFolder();
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    mRenderOwner = std::make_unique<qivcore::CRenderSystem>();  // the device is chosen when it is made
    qivcore::SDevInitParams params;
    params.mWidth = 1280;
    params.mHeight = 960;
    ASSERT_GE(mRenderOwner->Init(nullptr, params), 0);
    ASSERT_GT(LoadSetings("BaseSetings.xml"), 0);
    mDevice = MakeEngineParticleDevice(nullptr, *mRenderOwner);
    SetParticleDevice(mDevice.get());
  }
  // The global device pointer is cleared here because the fixture's members, the device among
  // them, are destroyed after TearDown.
  void TearDown() override { SetParticleDevice(nullptr); }

  int LoadSetings(const std::string& file) {
    return mRenderOwner->GetRenderSetingsManager().LoadSetingsFromXml(
        qivcore::FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/" + file), 1);
  }

  // Members are destroyed in reverse order, so the device goes before the render system it was
  // made over.
  std::unique_ptr<qivcore::CRenderSystem> mRenderOwner;
  std::unique_ptr<IParticleDevice> mDevice;
};

}  // namespace

TEST_F(EngineDraw, ATextureEmitterDrawsInTwoPassesFromItsStreams) {
  CParticleEffect fx(nullptr);
  ASSERT_EQ(fx.LoadEffect(L"Data\\Particles\\Zelquax_dnevnikBliki", 0, nullptr, kResourceAll), 1);
  // Forty steps of 1/30 s run the effect for about 1.33 s, so that there are live particles to
  // draw.
  for (int i = 0; i < 40; ++i) fx.Update(1.0f / 30, nullptr);
  ASSERT_GT(fx[0]->LiveCount(), 0u);
  ASSERT_GE(mRenderOwner->Clear(), 0);
  ASSERT_GE(mRenderOwner->Begin(), 0);
  fx.Render();
  std::vector<qivcore::SDrawRecord> draws = mRenderOwner->GetFrameDraws();
  ASSERT_GE(mRenderOwner->End(), 0);
  ASSERT_EQ(draws.size(), 2u);  // normal pass and overlay pass
  // Each live particle takes two primitives: 10 live ones must record 20.
  EXPECT_EQ(draws[0].mPrimitiveCount, static_cast<int>(2 * fx[0]->LiveCount()));
  EXPECT_EQ(draws[0].mRenderSeting, mRenderOwner->GetRenderSetingID(L"MT_PARTICLE"));
  EXPECT_EQ(draws[1].mRenderSeting, mRenderOwner->GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
  EXPECT_GT(draws[0].mRect.Width(), 0);
}

TEST_F(EngineDraw, SettingsWithoutTheParticleEntriesFailTheLoad) {
  // This file is read after SetUp's BaseSetings.xml, and the effect load below must still fail.
  ASSERT_GT(LoadSetings("NoParticleSetings.xml"), 0);
  CParticleEffect fx(nullptr);
  EXPECT_EQ(fx.LoadEffect(L"Data\\Particles\\Bloknot", 0, nullptr, kResourceAll), 0);
}
