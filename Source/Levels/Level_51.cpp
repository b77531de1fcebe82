// Back 51: the gear and the two beams riding on the floating cache and stone.
#include "Levels/Level_51.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROPlavaet.h"
#include "Services.h"
#include "qivgame/StaticObject3D.h"

CLevel_51::CLevel_51() : CBaseLevel(gGameCore) {}

CLevel_51::~CLevel_51() { CBaseLevel::Release(0); }

int CLevel_51::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    // The objects are of their kinds only when the object file made them so; anything else counts as absent.
    mTainik = dynamic_cast<CROPlavaet*>(GetObject(L"S_TainikOtkrit2"));
    mGear = GetStaticObject(L"S_Shesterenka");
    mTainikGlow = dynamic_cast<CROLuchi*>(GetObject(L"A_ZasvetTainik2"));
    mStone = dynamic_cast<CROPlavaet*>(GetObject(L"A_Kamen_27"));
    mStoneGlow = dynamic_cast<CROLuchi*>(GetObject(L"A_Svechenie2"));
    mGearOffset = {-6, 0, -8};
    mGlowOffset = {-4, 0, 3};
    SetObjectFlag(L"S_Back", 1);  // handed to RenderObject, which leaves it out
  }
  return 1;
}

qivmath::Vec3 CLevel_51::FollowPoint(const CROPlavaet& floating) {
  // Where the floater is drawn: the place it took over from its model (the model's location, whose
  // translation is where the scene file stands it) plus its own position and the current offset.
  qivmath::Vec3 offset{};
  floating.GetOffset(&offset);
  return offset + floating.GetPosition3D() + floating.GetLocationMatrix3D().GetTranslation();
}

void CLevel_51::PlaceBeam(CROLuchi* beam, const qivmath::Vec3& point) {
  if (beam && beam->GetModel()) beam->GetModel()->SetPosition3D(point);
}

void CLevel_51::MoveStoneGlow() {
  if (mStone && mStoneGlow) PlaceBeam(mStoneGlow, FollowPoint(*mStone) + mGlowOffset);
}

void CLevel_51::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mTainik && mGear) mGear->SetPosition3D(FollowPoint(*mTainik) + mGearOffset);
  MoveStoneGlow();
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_51::OnUpdateFadeIn(float dt) {
  if (mTainik && mGear) {
    const qivmath::Vec3 point = FollowPoint(*mTainik) + mGearOffset;
    PlaceBeam(mTainikGlow, point);
    mGear->SetPosition3D(point);
  }
  MoveStoneGlow();
  CBaseLevel::OnUpdateFadeIn(dt);
}

void CLevel_51::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"S_Back")) return;
  CBaseLevel::RenderObject(record);
}
