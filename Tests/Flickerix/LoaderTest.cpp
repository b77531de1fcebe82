/*
 * Effect files, from the demo folder or written as small XML texts into temporary folders, are
 * loaded into a CParticleEffect, and the emitters and modifiers that come out are checked.
 * LoadEffect gives 1 or more for a loaded effect and 0 for a failed one, while loading from a
 * scene element gives E_FAIL on failure. The emitter and modifier factories are also called
 * directly with values at and past the ends of their ranges. The particle device is shared state:
 * tests that install one set it back to null, and the one that counts draws clears the records
 * first.
 */
#include <algorithm>
#include <filesystem>

#include "FlickerixTestUtil.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"

using namespace Flickerix;
using fxtest::EffectXml;
using fxtest::WriteEffectFolder;

namespace {

// The effects and textures are named by relative paths, so each test starts by making the game
// folder the working folder.
class Loader : public ::testing::Test {
protected:
  void SetUp() override { fxtest::UseGameFolder(); }
};

// A particle type and a texture that exists, which the small test emitters share, so that a failed
// load comes from what the test varies and not from a missing texture.
const std::string kSparkKeys =
    R"(<ParticleType Value="Texture"/><FileName Value="Data\Particles\Textures\spark.tga"/>)";

}  // namespace

TEST_F(Loader, LoadsEveryDemoEffect) {
  int folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator("Data/Particles")) {
    // Entries without an effect file, such as the folder of textures, are passed over.
    if (!std::filesystem::exists(entry.path() / "SettingsParticleEffect.xml")) continue;
    ++folders;
    CParticleEffect fx(nullptr);
    const std::wstring folder = L"Data\\Particles\\" + qivcore::FromUtf8(entry.path().filename().string());
    ASSERT_GT(fx.LoadEffect(folder, 1, nullptr, kResourceAll), 0) << entry.path();
    EXPECT_GT(fx.Count(), 0);
    EXPECT_FALSE(fx.GetEffectName().empty());
    fx.Load(kResourceAll);
    for (int i = 0; i < 30; ++i) fx.Update(1.0f / 60, nullptr);
    fx.Render();
  }
  // Without this lower bound the test would pass with nothing checked if the folder held no
  // effects.
  EXPECT_GE(folders, 16);
}

// The expected numbers are those written in the demo files, so editing either of these effects
// means editing this test too.
TEST_F(Loader, ReadsTheDemoKeys) {
  CParticleEffect fx(nullptr);
  ASSERT_EQ(fx.LoadEffect(L"Data\\Particles\\SP_playWindowButton", 0, nullptr, kResourceAll), 1);
  ASSERT_EQ(fx.Count(), 1);
  auto* line = dynamic_cast<CLineEmitter*>(fx[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->mName, L"Sparks");
  EXPECT_EQ(line->mParticleType, TextureParticleType);
  EXPECT_EQ(line->ParticlesCount(), 120);
  EXPECT_FLOAT_EQ(line->Length(), 160);
  EXPECT_TRUE(line->mRectilinear);
  EXPECT_TRUE(line->mEmitBothWays);
  EXPECT_FLOAT_EQ(line->mEmitStartTime, 0.2f);
  EXPECT_FLOAT_EQ(line->mReleaseSpeed.mLen, -60);
  EXPECT_FLOAT_EQ(line->mReleaseSpeed.mVariationLen, 10);
  EXPECT_FLOAT_EQ(line->mReleaseResistance.mVariation, 0.001f);
  ASSERT_EQ(line->Modifiers().Count(), 5);
  EXPECT_EQ(line->Modifiers()[0]->mType, OpacityModifierType);
  EXPECT_EQ(line->Modifiers()[4]->mType, SpeedClampModifierType);
  // Modifiers keep the order they have in the file, so the index picks the type; a different order
  // would make the cast give null, which is then dereferenced.
  EXPECT_FLOAT_EQ(dynamic_cast<CSpeedClampModifier*>(line->Modifiers()[4])->mMaximumSpeed, 90);

  CParticleEffect birds(nullptr);
  ASSERT_EQ(birds.LoadEffect(L"Data\\Particles\\Zelqua_3_MM_Ptici", 1, nullptr, kResourceAll), 1);
  EXPECT_EQ(birds[0]->mTextureCadr, 8);
  EXPECT_FLOAT_EQ(birds[0]->mCadrWidth, 16);
  EXPECT_TRUE(birds[0]->mSpeedDirection);
  EXPECT_EQ(dynamic_cast<CCadrAnimModifier*>(birds[0]->Modifiers()[0])->mMaxCadr, 8);
}

TEST_F(Loader, MissingKeysKeepTheDefaults) {
  CParticleEffect fx(nullptr);
  // The single letter L is enough to ask for a line emitter. The cast to a reference further down
  // throws if another kind was made.
  const auto folder = WriteEffectFolder("defaults", EffectXml("<Emitter EmitterType='L'>" + kSparkKeys + "</Emitter>"));
  ASSERT_EQ(fx.LoadEffect(folder, 0, nullptr, kResourceAll), 1);
  CBasicEmitter& e = *fx[0];
  EXPECT_EQ(e.ParticlesCount(), 1000);
  EXPECT_FLOAT_EQ(e.mParticleLiveTime.mValue, 3);
  EXPECT_EQ(e.mParticlesPerTick.mValue, 1);
  EXPECT_FLOAT_EQ(e.mTicksPerSecond, 20);
  EXPECT_FLOAT_EQ(e.mReleaseOpacityNormal.mValue, 1);
  EXPECT_FLOAT_EQ(e.mReleaseScale.mX, 1);
  EXPECT_TRUE(e.mEnabled);
  EXPECT_TRUE(e.mSmoothing);
  EXPECT_FLOAT_EQ(dynamic_cast<CLineEmitter&>(e).Length(), 200);
  EXPECT_FLOAT_EQ(fx.GetKoefSpeedTime(), 1);
}

// Element and attribute names match in any case, but keyword values do not. An emitter type need
// not match as a whole: "Spline-ish" still makes a spline emitter, while "line" does not make a
// line emitter.
TEST_F(Loader, ComparesKeywordsExactlyAndNamesInAnyCase) {
  const std::string emitters =
      "<emitter EmitterType='line' particlescount='8'>" + kSparkKeys +
      R"(<particletype value="texture"/><RELEASEOPACITYNORMAL Value="1.5" Variation="-2"/>
         <Modifiers>
           <Modifier ModifierType="colormodifiertype"/>
           <Modifier ModifierType="RectangleConstraintModifierType"/>
           <Modifier/>
           <modifier modifiertype="ScaleModifierType"><initialscale value="4"/></modifier>
         </Modifiers></emitter>
         <Emitter EmitterType="Spline-ish" ParticlesCount="8">)" +
      kSparkKeys + "<SplineFileName Value='Data\\Particles\\Textures\\clouds_path.QIVP'/></Emitter>";
  CParticleEffect fx(nullptr);
  ASSERT_EQ(fx.LoadEffect(WriteEffectFolder("case", EffectXml(emitters)), 0, nullptr, kResourceAll), 1);
  ASSERT_EQ(fx.Count(), 2);
  EXPECT_EQ(dynamic_cast<CLineEmitter*>(fx[0]), nullptr);  // lower-case "l": a point emitter
  EXPECT_EQ(fx[0]->mParticleType, TextureParticleType);   // the lower-case "t" left the earlier value
  // Opacity and its variation are held to the range 0 to 1: the 1.5 in the file becomes 1 and the
  // -2 becomes 0.
  EXPECT_FLOAT_EQ(fx[0]->mReleaseOpacityNormal.mValue, 1);
  EXPECT_FLOAT_EQ(fx[0]->mReleaseOpacityNormal.mVariation, 0);
  // Of the four modifier elements only the last gives a modifier. The wrongly cased type, the
  // RectangleConstraintModifierType one and the one with no type are skipped without failing the
  // load.
  ASSERT_EQ(fx[0]->Modifiers().Count(), 1);
  EXPECT_FLOAT_EQ(dynamic_cast<CScaleModifier*>(fx[0]->Modifiers()[0])->mInitialScale, 4);
  EXPECT_NE(dynamic_cast<CSplineEmitter*>(fx[1]), nullptr);
}

// A wrong root element, XML cut off in the middle of a tag and a folder that does not exist must
// all give 0, and the two broken files must leave no emitters behind.
TEST_F(Loader, ReportsBrokenFilesAsZero) {
  const std::string rootless = "<Effect><EffectSettings/></Effect>";
  const std::string truncated = "<ParticleEffect><EffectSettings><Emitters><Emitter";
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case cases[] = {{"rootless", rootless}, {"truncated", truncated}};
  for (const Case& c : cases) {
    CParticleEffect fx(nullptr);
    EXPECT_EQ(fx.LoadEffect(WriteEffectFolder(c.name, c.xml), 0, nullptr, kResourceAll), 0) << c.name;
    EXPECT_EQ(fx.Count(), 0);
  }
  CParticleEffect none(nullptr);
  EXPECT_EQ(none.LoadEffect(L"Data\\Particles\\NoSuchEffect", 0, nullptr, kResourceAll), 0);
}

// Emitters are looked for inside EffectSettings, and here they stand beside it. The load still
// gives 1, so a result of success does not promise that the effect has any emitter.
TEST_F(Loader, EmittersOutsideTheSettingsAreNotRead) {
  CParticleEffect fx(nullptr);
  const auto folder = WriteEffectFolder(
      "outside", "<ParticleEffect><EffectSettings/><Emitters><Emitter>" + kSparkKeys + "</Emitter></Emitters></ParticleEffect>");
  EXPECT_EQ(fx.LoadEffect(folder, 0, nullptr, kResourceAll), 1);
  EXPECT_EQ(fx.Count(), 0);
}

TEST_F(Loader, PoolSizesOfZeroOrLessLoadAsAPoolOfNoneAndHugeOnesFail) {
  // The same emitter with a pool of 8 shows that in that time it does emit.
  for (const int count : {0, -5, 8}) {
    for (const char* type : {"Basic", "Line"}) {
      CParticleEffect fx(nullptr);
      const auto folder = WriteEffectFolder("pool", EffectXml(std::string("<Emitter EmitterType='") + type +
                                                              "' ParticlesCount='" + std::to_string(count) + "'>" +
                                                              kSparkKeys + "</Emitter>"));
      ASSERT_EQ(fx.LoadEffect(folder, 1, nullptr, kResourceAll), 1) << count << " " << type;
      ASSERT_EQ(fx.Count(), 1);
      // A negative count is raised to 0: -5 gives a pool of 0, and 8 stays 8.
      EXPECT_EQ(fx[0]->ParticlesCount(), std::max(count, 0));
      fx.Load(kResourceAll);
      // The recording device is shared, so draws left from earlier rounds or tests would be
      // counted against the empty pools.
      fxtest::Device().ClearRecords();
      for (int i = 0; i < 30; ++i) fx.Update(1.0f / 30, nullptr);
      fx.Render();
      // Both sides are booleans, so one line demands particles for a pool of 8 and demands none
      // for 0 and -5.
      EXPECT_EQ(fx[0]->LiveCount() > 0, count > 0) << count << " " << type;
      EXPECT_EQ(fxtest::Device().DrawCallCount() > 0, count > 0) << count << " " << type;
    }
  }
  // The first count fits a 32-bit int and the second does not. Both must be refused rather than
  // allocated or wrapped to some smaller number.
  for (const char* count : {"2000000000", "99999999999"}) {
    CParticleEffect fx(nullptr);
    const auto folder = WriteEffectFolder(
        "pool", EffectXml(std::string("<Emitter ParticlesCount='") + count + "'>" + kSparkKeys + "</Emitter>"));
    EXPECT_EQ(fx.LoadEffect(folder, 0, nullptr, kResourceAll), 0) << count;
    EXPECT_EQ(fx.Count(), 0);
  }
  CParticleEffect fx(nullptr);
  // The factory returns a raw pointer that the caller owns. A pool of 0 still gives an emitter,
  // whereas too large a pool or an unknown type gives null.
  std::unique_ptr<CBasicEmitter> none(fx.GetEmitterInstance(BasicEmitterType, 0));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ParticlesCount(), 0);
  EXPECT_EQ(fx.GetEmitterInstance(BasicEmitterType, 1000001), nullptr);
  EXPECT_EQ(fx.GetEmitterInstance(static_cast<EmitterTypes>(7), 10), nullptr);
}

TEST_F(Loader, AFailingEmitterStopsTheLoadAndKeepsTheEarlierOnes) {
  const std::string emitters = "<Emitter>" + kSparkKeys + "</Emitter>" +
                               R"(<Emitter><ParticleType Value="T"/><FileName Value="Data\missing.tga"/></Emitter>)" +
                               "<Emitter>" + kSparkKeys + "</Emitter>";
  CParticleEffect fx(nullptr);
  EXPECT_EQ(fx.LoadEffect(WriteEffectFolder("failing", EffectXml(emitters)), 0, nullptr, kResourceAll), 0);
  // Only the first emitter is there: the second fails on its missing texture and the valid third
  // is never added. A caller that gets 0 must therefore not assume that the effect is empty.
  EXPECT_EQ(fx.Count(), 1);
}

TEST_F(Loader, ModifierFactoryCoversTheTable) {
  CParticleEffect fx(nullptr);
  // Type values run from 0 to 26 with gaps at 3 and 25, for which the factory gives null. The
  // others must report the type they were asked for, which catches an entry wired to the wrong
  // class.
  for (int t = 0; t <= 26; ++t) {
    std::unique_ptr<CModifier> m(fx.GetModifierInstance(static_cast<ModifierTypes>(t)));
    if (t == 3 || t == 25) {
      EXPECT_EQ(m, nullptr);
    } else {
      ASSERT_NE(m, nullptr) << t;
      EXPECT_EQ(m->mType, t);
    }
  }
  EXPECT_EQ(fx.GetModifierInstance(static_cast<ModifierTypes>(27)), nullptr);
}

TEST_F(Loader, SceneElementNeedsAPath) {
  TiXmlDocument doc;
  doc.Parse(R"(<Objects><Object Infinity="1"/><Object Path="Data\Particles\Bloknot"/>
               <Object Path="Data\Particles\Missing"/></Objects>)");
  TiXmlElement* first = doc.RootElement()->FirstChildElement();
  CParticleEffect none(nullptr);  // no core, no render system: nothing to draw with
  // This same element loads once a device is set, so the failure here comes from the lack of a
  // device and not from the path.
  EXPECT_EQ(none.Load(first->NextSiblingElement(), L"", 0), qivcore::E_FAIL);
  // From here until the device is set back to null the checks are EXPECTs: a failing ASSERT would
  // leave the test at once and the device installed for later tests.
  SetParticleDevice(&fxtest::Device());
  CParticleEffect a(nullptr), b(nullptr), c(nullptr);
  EXPECT_EQ(a.Load(first, L"", 0), qivcore::E_FAIL);
  EXPECT_EQ(b.Load(first->NextSiblingElement(), L"", 0), 1);
  EXPECT_EQ(c.Load(first->NextSiblingElement()->NextSiblingElement(), L"", 0), qivcore::E_FAIL);
  EXPECT_EQ(a.Load(nullptr, L"", 0), qivcore::E_FAIL);
  SetParticleDevice(nullptr);
}

TEST_F(Loader, FolderPathsHaveNoLengthLimit) {
  const std::string longName = "effect_" + std::string(140, 'x');
  const auto folder = WriteEffectFolder(longName, EffectXml("<Emitter>" + kSparkKeys + "</Emitter>"));
  // Makes sure that the path really is long; the folder name alone has 147 characters before the
  // helper's prefix is added.
  ASSERT_GT(folder.size(), 150u);
  TiXmlDocument doc;
  doc.Parse(("<Object Path=\"" + qivcore::ToUtf8(folder) + "\"/>").c_str());
  SetParticleDevice(&fxtest::Device());
  CParticleEffect fx(nullptr);
  EXPECT_EQ(fx.Load(doc.RootElement(), L"", 0), 1);
  EXPECT_EQ(fx.Count(), 1);
  SetParticleDevice(nullptr);
}

// The text 1e39 is above the largest float, about 3.4e38, so it counts as not finite and leaves
// the default 0. The text 3e38 still fits a float and is clamped to 1e6, and 999999 lies just
// inside the limit and passes unchanged without a warning.
TEST_F(Loader, NumbersThatAreNotFiniteKeepTheDefaultAndHugeOnesAreClamped) {
  const struct {
    const char* mText;
    float mSpeed;  // the release speed read; the default is 0
    bool mWarned;
  } cases[] = {{"inf", 0, true},        {"-Infinity", 0, true},   {"1e39", 0, true}, {"3e38", 1e6f, true},
               {"-2000000", -1e6f, true}, {"999999", 999999, false}, {"70", 70, false}};
  for (const auto& c : cases) {
    const std::string emitter = "<Emitter>" + kSparkKeys + "<ReleaseSpeed><Value Len='" + c.mText +
                                "'/></ReleaseSpeed><EmitterPosition X='" + c.mText + "' Y='0' Z='0'/></Emitter>";
    // The log count runs on from one case to the next, so only its growth says anything. The text
    // stands in two places in the emitter, and the check therefore asks for more warnings, not for
    // an exact number.
    const int warnings = qivcore::GetLogCount(qivcore::ELogLevel::Warning);
    CParticleEffect fx(nullptr);
    ASSERT_EQ(fx.LoadEffect(WriteEffectFolder("finite", EffectXml(emitter)), 0, nullptr, kResourceAll), 1) << c.mText;
    EXPECT_FLOAT_EQ(fx[0]->mReleaseSpeed.mLen, c.mSpeed) << c.mText;
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Warning) > warnings, c.mWarned) << c.mText;
  }
}
