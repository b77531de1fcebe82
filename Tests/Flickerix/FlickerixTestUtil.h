// Helpers of the particle tests: the demo game folder as the working folder (effect files name their
// textures relative to it), effects written from text into a temporary folder, and emitters built in code.
#pragma once
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flickerix/Emitters.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/ParticleEffect.h"
#include "flickerix/Random.h"
#include "qivcore/Strings.h"

namespace fxtest {

inline void UseGameFolder() { std::filesystem::current_path(std::filesystem::path(QIV_SOURCE_DIR) / "Game"); }

inline const wchar_t* kSpark = L"Data\\Particles\\Textures\\spark.tga";    // 16 x 16
inline const wchar_t* kStrip = L"Data\\Particles\\Textures\\bird_strip.tga";  // 128 x 16, 8 frames

// Writes `xml` as the effect file of a fresh temporary folder and returns the folder, which is removed when
// the program ends (an effect may read its files after the test that wrote them has begun another).
inline std::wstring WriteEffectFolder(const std::string& name, const std::string& xml) {
  static std::vector<std::unique_ptr<testsupport::CTempFolder>> folders;
  folders.push_back(std::make_unique<testsupport::CTempFolder>("flickerix_test_" + name));
  folders.back()->Write("SettingsParticleEffect.xml", xml);
  return folders.back()->Wide();
}

// An effect file around the given emitter elements.
inline std::string EffectXml(const std::string& emitters) {
  return "<ParticleEffect><EffectSettings><Emitters>" + emitters + "</Emitters></EffectSettings></ParticleEffect>";
}

// A texture emitter with no variation anywhere, built from its defaults.
inline std::unique_ptr<Flickerix::CBasicEmitter> TextureEmitter(int pool, const wchar_t* file = kSpark) {
  auto e = std::make_unique<Flickerix::CBasicEmitter>(nullptr, pool);
  e->mParticleType = Flickerix::TextureParticleType;
  e->mFileName = file;
  EXPECT_EQ(e->InitializeParticlesBuffer(Flickerix::kResourceAll), 1);
  return e;
}

// One emitter frame at emitter clock `time`.
inline void Frame(Flickerix::CBasicEmitter& e, float dt, float time) {
  float depth = 0;
  e.mEmitterTime = time;
  e.Update(dt, depth, nullptr);
}

inline Flickerix::CRecordingParticleDevice& Device() { return Flickerix::GetRecordingParticleDevice(); }

}  // namespace fxtest
