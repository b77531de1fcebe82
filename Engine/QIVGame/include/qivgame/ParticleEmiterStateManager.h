// The engine's particle emitter table ("Data\Particles\Emiters.xml"): named emitter presets kept as entries
// with their attributes, looked up by name by the particle systems that use them. Each entry's behaviour
// (how many particles, how they move, grow, fade and turn) is read once into its SEmiterParams.
//
// File format (element and attribute names in any letter case; every attribute optional):
//   <Emiters>
//     <Emiter Name="part_find_sel" Texture="A_ZonaBlesk.tga" Material="MT_PARTICLE_GAME"
//             Rate="6" Burst="3" Duration="1" Life="0.7" LifeSpread="0.2" Size="18" SizeEnd="4"
//             Speed="20" SpeedSpread="10" Spread="360" GravityX="0" GravityY="0" GravityZ="0" Drag="0"
//             Color="FFFFFFFF" ColorEnd="FFFFE080" FadeIn="0.2" FadeOut="0.5" Spin="2" SpinSpread="1"
//             Frames="1" MaxParticles="64"/>
//   </Emiters>
// Sizes and speeds are scene units (per second), angles degrees, colours AARRGGBB in hexadecimal, FadeIn and
// FadeOut fractions of a particle's life. A value that is not a number, or out of its range, is replaced
// by the default or clamped, with a warning.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qivcore/Strings.h"
#include "qivmath/Math.h"
#include "qivgame/Types.h"

namespace qivgame {

// How an emitter's particles behave; the defaults stand for a missing entry or attribute.
struct SEmiterParams {
  float mRate = 10;          // particles born per second while emitting
  int mBurst = 0;            // particles born at once when the emitter starts
  float mDuration = 1;       // seconds a non-looping emitter emits after each start
  float mLife = 1;           // seconds a particle lives, plus or minus half of LifeSpread
  float mLifeSpread = 0;
  float mSize = 16;          // edge of a particle's square at birth and at death
  float mSizeEnd = 16;
  float mSpeed = 0;          // speed at birth along the emitter's direction, plus or minus half of SpeedSpread
  float mSpeedSpread = 0;
  float mSpread = 0;         // radians: the birth direction turns about the emitter's up axis within +-Spread/2
  qivmath::Vec3 mGravity{};  // acceleration, scene units per second squared
  float mDrag = 0;           // share of the speed lost per second
  uint32_t mColor = 0xFFFFFFFF;     // AARRGGBB at birth, blended to ColorEnd over the life
  uint32_t mColorEnd = 0xFFFFFFFF;
  float mFadeIn = 0.2f;      // fractions of the life over which a particle fades in and out
  float mFadeOut = 0.4f;
  float mSpin = 0;           // radians per second, plus or minus half of SpinSpread
  float mSpinSpread = 0;
  int mFrames = 1;           // the texture is a strip of this many frames side by side, played over the life
  int mMaxParticles = 100;   // the most particles of one emitter alive at once
  std::wstring mTexture;     // used when the emitter's own block names no texture
  std::wstring mMaterial;    // render setting, likewise
};

// Reads an entry's attributes (names in any letter case) over `params`: what is missing keeps its value.
// `where` names the entry in the warnings about bad values.
void ReadEmiterParams(const std::map<std::wstring, std::wstring, qivcore::LessNoCase>& attributes,
                      std::wstring_view where, SEmiterParams& params);

struct SEmiterState {
  std::wstring mName;
  SEmiterParams mParams;  // the behaviour read from the attributes
  std::map<std::wstring, std::wstring, qivcore::LessNoCase> mAttributes;  // every attribute of the entry
  std::vector<std::map<std::wstring, std::wstring, qivcore::LessNoCase>> mChildren;  // child elements' attributes
};

class CParticleEmiterStateManager {
public:
  // Reads the table: a root element whose children each carry a "Name". Entries of a new file replace the
  // table. Returns 1, or E_FAIL (logged) when the file is missing or broken; the old entries then stay.
  HRESULT LoadFromXml(const std::wstring& file);
  // The entry of a name (case-insensitive), or null.
  [[nodiscard]] const SEmiterState* Find(std::wstring_view name) const;
  size_t GetCount() const { return mStates.size(); }
  void Release() { mStates.clear(); }
  // The next number of a particle system made on this core (1, 2, ...): what its random numbers start from,
  // so that a core's systems draw the same particles whatever other cores made before it.
  uint32_t NextSystemNumber() { return ++mSystems; }

private:
  std::map<std::wstring, SEmiterState, qivcore::LessNoCase> mStates;
  uint32_t mSystems = 0;
};

}  // namespace qivgame
