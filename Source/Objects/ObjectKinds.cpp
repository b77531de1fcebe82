// The keyword table of the scene object kinds and the creation of one object-file entry.
#include "Objects/ObjectKinds.h"
#include "qivgame/VideoObject3D.h"

#include "Levels/BackParts.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/Blesk.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/KindContract.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MaxAnim.h"
#include "Objects/MolniiElektr.h"
#include "Objects/Morfing.h"
#include "Objects/Oblaka.h"
#include "Objects/ROBliki.h"
#include "Objects/RORain.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROListopad.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROPlavaet.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/SimpleFrameAnim.h"
#include "Objects/Struya.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "flickerix/ParticleEffect.h"
#include "qivgame/BaseObject.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleSystem.h"
#include "qivxml/Xml.h"

namespace {

// Short name for the kind whose rows take the common path in CreateObjectKind: create, then Load
// from the properties.
constexpr EObjectKind K = EObjectKind::Kind;

// Gives back an effect with nothing loaded yet; CreateObjectKind fills it in one of two ways after
// casting the base pointer back to CParticleEffect.
qivgame::CBaseObject* CreateParticleEffect(qivgame::CGameCore* core) { return new Flickerix::CParticleEffect(core); }

// An effect whose properties carry "fPosT" loads its folder ("Path") itself; a non-zero fPosT places it
// where the record's own model stands in the scene's model file. Without a path the effect stays empty. This
// form never fails: the record keeps its effect whatever loaded.
void LoadPlacedEffect(Flickerix::CParticleEffect& effect, qivgame::CGameCore* core, const TiXmlElement* properties,
                      const std::wstring& modelFile, const std::wstring& nameObj) {
  std::wstring path;
  if (!qivxml::GetAttribute(properties, L"Path", path)) return;
  const int infinity = qivxml::AttributeInt(properties, L"Infinity");
  const int placed = qivxml::AttributeInt(properties, L"fPosT");
  qivmath::Mat4 matrix;
  bool haveMatrix = false;
  qivcore::CRenderSystem* render = core ? core->GetRender() : nullptr;
  // Without a core or render system the lookup is skipped unlogged, and the effect loads unplaced
  // as with an fPosT of 0.
  if (placed != 0 && render) {
    // A failed lookup is logged but does not stop the load: haveMatrix stays false, and the effect
    // gets a null pointer instead of a matrix that may not be filled.
    haveMatrix = qivcore::Succeeded(render->GetMatrixTransform(matrix, modelFile, nameObj));
    if (!haveMatrix) {
      QIV_ERROR(L"Load PARTICLE_EFFECT. Load matrix transform. File = %s ModelName = %s", modelFile, nameObj);
    }
  }
  (void)effect.LoadEffect(path, infinity, haveMatrix ? &matrix : nullptr, Flickerix::kResourceAll);
}

// The engine's particle system reads its pool and emitters from the element itself (CParticleSystem::Load).
qivgame::CBaseObject* CreateParticleSystem(qivgame::CGameCore* core) { return new qivgame::CParticleSystem(core); }

// One row per keyword, with the text logged on failure, the kind, the creator and, for objects
// that draw models of their own, the function that asks for those models' names. The rows with
// such a function are the ones whose first flag is true, so keep the two in step in a new row. Its
// failure text needs one %s, for the object's name. ROTATE has no creator: FindObjectKind finds
// it, but CreateObjectKind makes no object for it and returns false.
const std::vector<SObjectKind> kKinds = {
    {L"FIRE", L"Load object fire name = %s", K, CreateKind<CFire>, nullptr, false, false, false},
    {L"DEREVO", L"Load object derevo name = %s", K, CreateKind<CDerevo>, AskUsedModels<CDerevo>, true, false, false},
    {L"MOLNII_ELEKTR", L"Load object molnii elektr name = %s", K, CreateKind<CMolniiElektr>,
     AskUsedModels<CMolniiElektr>, true, false, false},
    {L"LUCHIPIL", L"Load object luchi pil name = %s", K, CreateKind<CLuchiPil>, nullptr, false, false, false},
    {L"PARTICLE", L"Load object particle name = %s", K, CreateParticleSystem, nullptr, false, false, false},
    {L"STRUYA", L"Load object struya name = %s", K, CreateKind<CStruya>, nullptr, false, false, false},
    {L"MOVE_TEXTURE", L"Load object move texture name = %s", K, CreateKind<CROMoveTexture>, nullptr, false, false, false},
    {L"OBLAKA", L"Load object oblako name = %s", K, CreateKind<COblaka>, nullptr, false, false, false},
    {L"ANIMATION3D", L"Load object anim 3d name = %s", K, CreateKind<CAnimObject3D>, nullptr, false, false, false},
    {L"ANIMTEXTURE3D", L"Load object anim texture 3d name = %s", K, CreateKind<CAnimTexture3D>, nullptr, false, true, false},
    {L"LAMPA", L"Load object lampa name = %s", K, CreateKind<CLampa>, nullptr, false, true, false},
    {L"BLESK", L"Load object blesk name = %s", K, CreateKind<CBlesk>, nullptr, false, false, false},
    {L"ROTATE", L"", EObjectKind::Rotate, nullptr, nullptr, false, false, false},
    {L"KACHANIE", L"Load object kachanie name = %s", K, CreateKind<CROSimpleDerevo>, nullptr, false, false, false},
    {L"MOVE_SPLINE", L"Load object move spline name = %s", K, CreateKind<CROMoveSpline>,
     AskUsedModels<CROMoveSpline>, true, false, false},
    {L"ANIM_TEXTURE_LOOP", L"Load object ROAnimTextureLoop name = %s", K, CreateKind<CROAnimTextureLoop>, nullptr, false, false, false},
    {L"ROBLIKI", L"Load object ROBliki name = %s", K, CreateKind<CROBliki>, nullptr, false, false, false},
    {L"MODEL_ANIMATOIN_LIST", L"Load object ROModelAnimatoinList name = %s", K,
     CreateKind<CROModelAnimatoinList>, nullptr, false, false,
     false},
    {L"LUCHI", L"Load object ROLuchi name = %s", K, CreateKind<CROLuchi>, nullptr, false, false, false},
    {L"ANIM_MODEL_LOOP", L"Load object ROAnimModelLoop name = %s", K, CreateKind<CROAnimModelLoop>,
     AskUsedModels<CROAnimModelLoop>, true, false, false},
    {L"FRAME_ANIM", L"Load object CSimpleFrameAnim name = %s", K, CreateKind<CSimpleFrameAnim>,
     AskUsedModels<CSimpleFrameAnim>, true, false, false},
    {L"MOLNIA", L"Load object ROMolnia name = %s", K, CreateKind<CROMolnia>, AskUsedModels<CROMolnia>, true, false, false},
    {L"RAIN", L"Load object RORain name = %s", K, CreateKind<CRORain>, nullptr, false, false, false},
    {L"OTRAGENIE", L"Load object ROOtragenie name = %s", K, CreateKind<CROOtragenie>, nullptr, false, false, false},
    {L"FIRE_PART", L"Load object FirePart name = %s", K, CreateKind<CFirePart>, nullptr, false, false, false},
    {L"PLAVAET", L"Load object ROPlavaet name = %s", K, CreateKind<CROPlavaet>, nullptr, false, false, false},
    {L"LISTOPAD", L"Load object ROListopad name = %s", K, CreateKind<CROListopad>, nullptr, false, false, false},
    {L"MAX_ANIM", L"Load object MaxAnim name = %s", K, CreateKind<CMaxAnim>, nullptr, false, false, false},
    {L"VIDEO_OBJ", L"Load object video name = %s", K, CreateKind<qivgame::CVideoObject3D>, nullptr, false, true, true},
    {L"PARTICLE_EFFECT", L"Load object particle effecto name = %s", EObjectKind::ParticleEffect,
     CreateParticleEffect, nullptr,
     false, true, false},
    {L"MORFING", L"Load object morfing name = %s", K, CreateKind<CMorfing>, AskUsedModels<CMorfing>, true, false, false},
};

}  // namespace

// The table is a constant that lives until the program ends, so this reference and the pointers
// from FindObjectKind can be kept.
const std::vector<SObjectKind>& GetObjectKinds() { return kKinds; }

// Compares whole keywords without regard to case: "fire" finds FIRE, and LUCHI does not match
// LUCHIPIL. An unknown keyword gives null, which the caller has to check before CreateObjectKind.
const SObjectKind* FindObjectKind(std::wstring_view keyword) {
  for (const SObjectKind& kind : kKinds) {
    if (qivcore::EqualsNoCase(keyword, kind.mKeyword)) return &kind;
  }
  return nullptr;
}

// Creates the object of one kind, loads it from the properties and stores it in the record. On
// true, record.mObject points to an object made with new; on false it is null and the failure has
// been logged. A Load result of 0 or more is a success, so CMolniiElektr passes even when none of
// its models loaded, but not with the E_FAIL it gives for a null element.
bool CreateObjectKind(const SObjectKind& kind, qivgame::CGameCore* core, TiXmlElement* properties,
                      const std::wstring& modelFile, const std::wstring& nameObj, SBackObject& record) {
  // The tree and the electric flashes leave the record's wish for a static model as it was.
  const bool keepsPlainModel = qivcore::EqualsNoCase(kind.mKeyword, L"DEREVO") ||
                               qivcore::EqualsNoCase(kind.mKeyword, L"MOLNII_ELEKTR");
  // For the other kinds the wish is dropped before anything is loaded, and a failed load does not
  // bring it back.
  if (!keepsPlainModel) record.mMakeModel = 0;
  bool loaded = false;
  if (kind.mCreate) {
    // The pointer is overwritten without a delete, so the record must not own an object on entry.
    record.mObject = kind.mCreate(core);
    // The cast is unchecked, so only a row whose creator makes a CParticleEffect may carry this
    // kind. PARTICLE makes a CParticleSystem and therefore keeps the common one.
    if (kind.mKind == EObjectKind::ParticleEffect) {
      auto* effect = static_cast<Flickerix::CParticleEffect*>(record.mObject);
      // Presence decides, not the value: an fPosT of 0 also goes to LoadPlacedEffect, which then
      // loads without a matrix. This way counts as loaded even when Path is missing.
      if (qivxml::HasAttribute(properties, L"fPosT")) {
        LoadPlacedEffect(*effect, core, properties, modelFile, nameObj);
        loaded = true;
      } else {
        // The effect reads its folder ("Path") and "Infinity" from the element itself.
        loaded = effect->Load(properties, modelFile.c_str(), 0ul) >= 0;
      }
    } else {
      loaded = record.mObject && record.mObject->Load(properties, modelFile.c_str(), 0, 0) >= 0;
    }
  }
  // These marks are only set here, never cleared, and they stay on the record when the load
  // failed.
  if (kind.mRender2D) record.mRender2D = 1;
  if (kind.mVideo) record.mIsVideo = 1;
  if (!loaded) {
    QIV_ERROR(std::wstring_view(kind.mFailMessage), nameObj);
    // Covers a failed Load as well as a kind without a creator; deleting null does nothing.
    // Clearing the pointer afterwards keeps the record from holding a deleted object.
    delete record.mObject;
    record.mObject = nullptr;
    return false;
  }
  return true;
}
