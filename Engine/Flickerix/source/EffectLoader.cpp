// Loading an effect from its folder's "SettingsParticleEffect.xml": effect settings, emitters with their
// keys, and each emitter's modifiers by their type keyword; and from a scene object element naming a folder.
#include <cstring>
#include <vector>

#include "XmlRead.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/ParticleEffect.h"
#include "qivxml/Xml.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"
#include "qivgame/ParticleBudget.h"

namespace Flickerix {

namespace {

// Turns an effect file into a populated effect. LoadEffect reads the effect's own settings first,
// then goes through the emitter elements in file order and hands those that pass the count and
// budget checks to LoadEmmiter. That function builds the emitter, lets it read its keys, gives it
// to the effect and then attaches its modifiers, whose keyword is looked up in the table below.
// Loading from a scene element ends in the same LoadEffect, after an optional placement matrix has
// been found. An emitter that cannot be built or read ends the load with 0, while an unusable
// modifier is merely skipped.
struct SModifierKeyword {
  const char* keyword;
  ModifierTypes type;
};
// Compared exactly (case-sensitive). 3 has no keyword; 25 has one but no class.
constexpr SModifierKeyword kModifierKeywords[] = {
    {"ColorModifierType", ColorModifierType},
    {"ColorMergeModifierType", ColorMergeModifierType},
    {"ColorInterpolatorModifierType", ColorInterpolatorModifierType},
    {"ColorSplineModifierType", ColorSplineModifierType},
    {"OpacityModifierType", OpacityModifierType},
    {"OpacityInterpolatorModifierType", OpacityInterpolatorModifierType},
    {"OpacityOscillatorModifierType", OpacityOscillatorModifierType},
    {"OpacitySplineModifierType", OpacitySplineModifierType},
    {"ScaleModifierType", ScaleModifierType},
    {"ScaleInterpolatorModifierType", ScaleInterpolatorModifierType},
    {"ScaleOscillatorModifierType", ScaleOscillatorModifierType},
    {"ScaleMergeModifierType", ScaleMergeModifierType},
    {"ScaleFullSplineModifierType", ScaleFullSplineModifierType},
    {"ScaleSeparateSplineModifierType", ScaleSeparateSplineModifierType},
    {"RotationModifierType", RotationModifierType},
    {"RotationRateModifierType", RotationRateModifierType},
    {"TrajectoryRotationModifierType", TrajectoryRotationModifierType},
    {"DampingModifierType", DampingModifierType},
    {"LinearGravityModifierType", LinearGravityModifierType},
    {"RadialForceModifierType", RadialForceModifierType},
    {"RadialGravityModifierType", RadialGravityModifierType},
    {"RectangleForceModifierType", RectangleForceModifierType},
    {"SingleForceModifierType", SingleForceModifierType},
    {"SpeedClampModifierType", SpeedClampModifierType},
    {"RectangleConstraintModifierType", RectangleConstraintModifierType},
    {"CadrAnimModifierType", CadrAnimModifierType},
};

bool ParseGameFile(const std::wstring& path, TiXmlDocument& doc) { return qivxml::LoadDocument(doc, path); }

// The emitters one effect may hold, however many its file lists; their particles come from the budget of all
// live pools (qivgame/ParticleBudget.h). The game's effects use a few hundred particles in a handful of emitters.
constexpr int kMaxEffectEmitters = 256;

// The emitter's pool size, "ParticlesCount" (1000 without it).
int PoolSizeOf(TiXmlElement* emitter) {
  // Both LoadEffect, for its checks, and LoadEmmiter, for the construction, get the size through
  // this function, so the size that was checked is the size that is built.
  int poolSize = 1000;
  xml::AttrInt(emitter, "ParticlesCount", poolSize);
  return poolSize;
}

}  // namespace

int CParticleEffect::LoadEffect(const std::wstring& folder, int infinity, const qivmath::Mat4* matrix,
                                unsigned long flags) {
  return LoadEffect(folder, kEffectFileName, infinity, matrix, flags);
}

// The folder, the infinity flag and any settings already read stay changed when the load fails
// later. The list is not emptied first, so a second load on the same object adds its emitters to
// those already there.
int CParticleEffect::LoadEffect(const std::wstring& folder, const std::wstring& file, int infinity,
                                const qivmath::Mat4* matrix, unsigned long flags) {
  mFolder = folder;
  const std::wstring path = folder + L"\\" + file;
  mIsInfinity = infinity;
  TiXmlDocument doc;
  if (!ParseGameFile(path, doc)) {
    QIV_ERROR(L"ParticleEffect->LoadEffect(), file %s: %s", path, qivxml::LastError());
    return 0;
  }
  TiXmlElement* root = doc.RootElement();
  if (!qivxml::NameIs(root, L"ParticleEffect")) {
    QIV_ERROR(L"ParticleEffect->LoadEffect(), file %s: the root element is not ParticleEffect", path);
    return 0;
  }

  TiXmlElement* settings = xml::FirstChild(root, "EffectSettings");
  if (settings) {
    xml::KeyText(settings, "EffectName", mEffectName);
    xml::KeyText(settings, "Author", mAuthor);
    xml::KeyText(settings, "Description", mDescription);
    if (TiXmlElement* p = xml::FirstChild(settings, "Position")) {
      // One variable serves all three axes. Each setter runs only when its own attribute was read,
      // so a missing Y keeps the current Y and does not take over the value of X.
      float v = 0;
      if (xml::AttrFloat(p, "X", v)) SetPositionX3D(v);
      if (xml::AttrFloat(p, "Y", v)) SetPositionY3D(v);
      if (xml::AttrFloat(p, "Z", v)) SetPositionZ3D(v);
    }
    xml::KeyFloat(settings, "KoefSpeedTime", mKoefSpeedTime);
  }
  // The start matrix is the location before the caller's matrix is applied, so a supplied
  // placement never ends up in it. Without a supplied matrix both are the same.
  mStartMatrix = GetLocationMatrix3D();
  mLocationMatrix = matrix ? *matrix : mStartMatrix;
  // The emitters live under "EffectSettings"; a file without it loads as an effect without emitters.
  TiXmlElement* emitters = xml::FirstChild(settings, "Emitters");
  // The three counters are separate: only emitters that were really added count towards the limit
  // of 256, and the two kinds of skipped emitter are reported once each after the loop, not once
  // per element.
  int loaded = 0, refused = 0, overBudget = 0;
  for (TiXmlElement* e = xml::FirstChild(emitters, "Emitter"); e; e = xml::NextSibling(e, "Emitter")) {
    // An emitter past the effect's count, or larger than what the budget of all live pools has left, is left
    // out (a pool above the largest an emitter may have fails the load). A count of 0 or less is a pool of
    // none: the emitter loads and never shows a particle.
    const int poolSize = PoolSizeOf(e);
    // Clamped before the cast, because a negative count such as -5 would turn into a huge unsigned
    // number and look out of range. As 0 it passes the budget test even when nothing is left.
    const std::size_t pool = poolSize > 0 ? static_cast<std::size_t>(poolSize) : 0;
    // An oversized pool bypasses both skip tests on purpose: it must reach LoadEmmiter, where
    // GetEmitterInstance refuses it and the whole load returns 0.
    const bool outOfRange = pool > kMaxPoolSize;
    if (!outOfRange && loaded >= kMaxEffectEmitters) {
      ++refused;
      continue;
    }
    // The remaining budget is asked for again at each emitter, and a skip does not end the loop.
    // With 500 particles left, an emitter of 600 is left out, yet a following one of 400 can still
    // load.
    if (!outOfRange && pool > qivgame::ParticlesLeft()) {
      ++overBudget;
      continue;
    }
    if (!LoadEmmiter(e, flags)) return 0;
    ++loaded;
  }
  if (refused > 0)
    QIV_ERROR(L"ParticleEffect->LoadEffect(), file %s: %i emitters not loaded; an effect holds at most %i emitters",
              path, refused, kMaxEffectEmitters);
  if (overBudget > 0)
    QIV_ERROR(L"ParticleEffect->LoadEffect(), file %s: %i emitters not loaded; the particles of all live effects "
              L"are held to %i, and %i of them are taken",
              path, overBudget, static_cast<int>(qivgame::GetParticleBudget()),
              static_cast<int>(qivgame::ParticlesTaken()));
  // Applied only after the whole emitter loop, so a load that failed on the way leaves the
  // object's location matrix as it was. Skipped emitters do not prevent this or the result of 1.
  SetLocationMatrix3D(mLocationMatrix);
  mSinhronizeUpdateRender = true;
  return 1;
}

int CParticleEffect::LoadEmmiter(TiXmlElement* element, unsigned long flags) {
  // Only the first letter counts, and its case matters: "L..." gives a line emitter, "S..." a
  // spline emitter. Anything else, including "line" or a missing attribute, gives the basic kind.
  EmitterTypes type = BasicEmitterType;
  if (const char* t = xml::Attribute(element, "EmitterType")) {
    if (t[0] == 'L') type = LineEmitterType;
    else if (t[0] == 'S') type = SplineEmitterType;
  }
  CBasicEmitter* emitter = GetEmitterInstance(type, PoolSizeOf(element));
  if (!emitter) return 0;
  if (!emitter->LoadContent(element, flags)) {
    // The emitter is not in the list yet, so nothing else would free it.
    delete emitter;
    return 0;
  }
  // From here on the effect owns the emitter. No later step in this function can fail, so a listed
  // emitter is never deleted here.
  AddEmitter(emitter);
  TiXmlElement* modifiers = xml::FirstChild(element, "Modifiers");
  for (TiXmlElement* m = xml::FirstChild(modifiers, "Modifier"); m; m = xml::NextSibling(m, "Modifier"))
    if (CModifier* modifier = LoadModifier(m)) emitter->Modifiers().Add(modifier);
  return 1;
}

// The caller receives a new object and must hand it on, as LoadEmmiter does with the emitter's
// modifier list.
CModifier* CParticleEffect::LoadModifier(TiXmlElement* element) {
  const char* keyword = xml::Attribute(element, "ModifierType");
  if (!keyword) return nullptr;
  for (const SModifierKeyword& k : kModifierKeywords) {
    if (std::strcmp(keyword, k.keyword) != 0) continue;
    CModifier* modifier = GetModifierInstance(k.type);
    // A keyword can match and still give no object, as "RectangleConstraintModifierType" does,
    // hence the test before reading the settings.
    if (modifier) modifier->LoadContent(element);
    return modifier;
  }
  return nullptr;
}

// The size limit is tested here as well as in LoadEffect because LoadEmmiter and this function can
// be called directly.
CBasicEmitter* CParticleEffect::GetEmitterInstance(EmitterTypes type, int poolSize) {
  // 0 or less is a pool of none.
  if (poolSize > 0 && static_cast<std::size_t>(poolSize) > kMaxPoolSize) {
    QIV_ERROR(L"ParticleEffect->GetEmitterInstance(), pool size %i is above the largest, %i, folder %s", poolSize,
              static_cast<int>(kMaxPoolSize), mFolder);
    return nullptr;
  }
  switch (type) {
    case BasicEmitterType: return new CBasicEmitter(mGameCore, poolSize);
    case LineEmitterType: return new CLineEmitter(mGameCore, poolSize);
    case SplineEmitterType: return new CSplineEmitter(mGameCore, poolSize);
  }
  return nullptr;
}

CModifier* CParticleEffect::GetModifierInstance(ModifierTypes type) {
  switch (type) {
    case ColorModifierType: return new CColorModifier;
    case ColorMergeModifierType: return new CColorMergeModifier;
    case ColorInterpolatorModifierType: return new CColorInterpolatorModifier;
    case ColorSplineModifierType: return new CColorSplineModifier;
    case OpacityModifierType: return new COpacityModifier;
    case OpacityInterpolatorModifierType: return new COpacityInterpolatorModifier;
    case OpacityOscillatorModifierType: return new COpacityOscillatorModifier;
    case OpacitySplineModifierType: return new COpacitySplineModifier;
    case ScaleModifierType: return new CScaleModifier;
    case ScaleInterpolatorModifierType: return new CScaleInterpolatorModifier;
    case ScaleOscillatorModifierType: return new CScaleOscillatorModifier;
    case ScaleMergeModifierType: return new CScaleMergeModifier;
    case ScaleFullSplineModifierType: return new CScaleFullSplineModifier;
    case ScaleSeparateSplineModifierType: return new CScaleSeparateSplineModifier;
    case RotationModifierType: return new CRotationModifier;
    case RotationRateModifierType: return new CRotationRateModifier;
    case TrajectoryRotationModifierType: return new CTrajectoryRotationModifier;
    case DampingModifierType: return new CDampingModifier;
    case LinearGravityModifierType: return new CLinearGravityModifier;
    case RadialForceModifierType: return new CRadialForceModifier;
    case RadialGravityModifierType: return new CRadialGravityModifier;
    case RectangleForceModifierType: return new CRectangleForceModifier;
    case SingleForceModifierType: return new CSingleForceModifier;
    case SpeedClampModifierType: return new CSpeedClampModifier;
    case CadrAnimModifierType: return new CCadrAnimModifier;
    // Listed by name so that every known type without a class is visibly answered with null; the
    // return after the switch covers values outside the enumeration.
    case NoModifierType3:
    case RectangleConstraintModifierType: return nullptr;
  }
  return nullptr;
}

qivgame::HRESULT CParticleEffect::Load(TiXmlElement* element, const wchar_t* file, unsigned long) {
  // Without something to draw with, the load fails before any attribute or file is read.
  if (!element || !HasParticleRenderer(mGameCore)) return qivcore::E_FAIL;
  int infinity = 0;
  xml::AttrInt(element, "Infinity", infinity);
  std::wstring path;
  if (!xml::AttrText(element, "Path", path)) return qivcore::E_FAIL;
  std::wstring transformFile;
  xml::AttrText(element, "FileObjTransform", transformFile);
  std::wstring transformName;
  int result = 0;
  // The presence of this attribute decides whether a placement is looked up at all; the transform
  // file may be left out and is then passed as an empty string.
  if (xml::AttrText(element, "NameObjTransform", transformName)) {
    qivmath::Mat4 matrix;
    // A null file becomes an empty string, since a wstring must not be built from a null pointer.
    // When the lookup gives 0, the effect still loads, at its own location. The matrix may be a
    // local because LoadEffect copies it.
    if (GetParticleDevice(mGameCore).GetMatrixTransform(transformFile, matrix, file ? file : L"", transformName))
      result = LoadEffect(path, infinity, &matrix, kResourceAll);
    else
      result = LoadEffect(path, infinity, nullptr, kResourceAll);
  } else {
    result = LoadEffect(path, infinity, nullptr, kResourceAll);
  }
  // Translates LoadEffect's 0 into a negative code, so callers that test for a result of 0 or less
  // see a failure either way.
  return result != 0 ? 1 : qivcore::E_FAIL;
}

}  // namespace Flickerix
