// The scene light.
#include "qivgame/GameLight.h"

#include "qivcore/RenderSystem.h"
#include "qivcore/Log.h"
#include "qivgame/GameCore.h"

namespace qivgame {

// Keeps a light's settings in mInfo and copies them to slot 0 of the render system. Init and
// SetEnable both store first and then call Apply, which sends the whole record each time. Without
// a render system the settings are kept, and a later Apply can deliver them.
CGameLight::CGameLight(CGameCore* core) : mCore(core) {}

HRESULT CGameLight::Init(const wchar_t* name, int type, const qivmath::Color& diffuse,
                         const qivmath::Color& ambient, const qivmath::Color& specular,
                         const qivmath::Vec3& direction, float range, float a0, float a1, float a2, int enable) {
  // Both checks come before the first write, so a refused call leaves the light as it was.
  if (type < 1 || type > 3) {
    QIV_ERROR(L"Light %s: unknown type %i.", std::wstring(name ? name : L""), type);
    return qivcore::E_FAIL;
  }
  if (type != 1 && qivmath::Length(direction) <= 0) {
    QIV_ERROR(L"Light %s: zero direction.", std::wstring(name ? name : L""));
    return qivcore::E_FAIL;
  }
  mInfo.mName = name ? name : L"";
  mInfo.mType = type;
  mInfo.mDiffuse = diffuse;
  mInfo.mAmbient = ambient;
  mInfo.mSpecular = specular;
  // Type 1 keeps its direction as given, even zero; for types 2 and 3 the check above guarantees a
  // length to divide by.
  mInfo.mDirection = type == 1 ? direction : qivmath::Normalize(direction);
  mInfo.mRange = range;
  mInfo.mAttenuation0 = a0;
  mInfo.mAttenuation1 = a1;
  mInfo.mAttenuation2 = a2;
  mInfo.mEnable = enable;
  Apply();
  return 1;
}

void CGameLight::SetEnable(int enable) {
  mInfo.mEnable = enable;
  Apply();
}

void CGameLight::Apply() {
  if (!mCore || !mCore->GetRender()) {
    // Logged once per light, since each SetEnable comes through here again.
    if (!mWarned) QIV_WARN(L"Light %s: no render system; the light is kept but not applied.", mInfo.mName);
    mWarned = true;
    return;
  }
  qivcore::CRenderSystem* render = mCore->GetRender();
  qivcore::SLight light;
  light.mType = mInfo.mType;
  light.mDiffuse = mInfo.mDiffuse;
  light.mSpecular = mInfo.mSpecular;
  light.mAmbient = mInfo.mAmbient;
  light.mPosition = mInfo.mPosition;
  light.mDirection = mInfo.mDirection;
  light.mRange = mInfo.mRange;
  light.mAttenuation0 = mInfo.mAttenuation0;
  light.mAttenuation1 = mInfo.mAttenuation1;
  light.mAttenuation2 = mInfo.mAttenuation2;
  render->SetLight(0, light);
  render->LightEnable(0, mInfo.mEnable != 0);
}

}  // namespace qivgame
