// Back 33: the pupil chosen by the head's story items follows the cursor.
#include "Levels/Level_33.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

// Moves one of two pupils with the cursor by adding a fraction of the cursor position to the
// pupil's rest position. OnAction picks the pupil from stored state at the start and can switch to
// the second one later, while OnUpdate moves it each frame. Both share mPupilRest, so at most one
// may follow at a time.
CLevel_33::CLevel_33() : CBaseLevel(gGameCore) {}

CLevel_33::~CLevel_33() { CBaseLevel::Release(0); }

// Clears the other flag first and takes the pupil's present position as the rest point for later
// offsets.
void CLevel_33::Follow(qivgame::CStaticObject3D* pupil, int& follows, int& other) {
  other = 0;
  follows = 1;
  if (pupil) mPupilRest = pupil->GetPosition3D();
}

int CLevel_33::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mPupil1Follows = mPupil2Follows = 0;
    mPupil1 = GetStaticObject(L"S_Zrachok_01");
    mPupil2 = GetStaticObject(L"S_Zrachok_02");
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"golova_up_b33") == 1) Follow(mPupil2, mPupil2Follows, mPupil1Follows);
    // Tested second: with both items set the first pupil follows.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"golova_down_b33") == 1) {
      Follow(mPupil1, mPupil1Follows, mPupil2Follows);
    }
    SetObjectFlag(L"Model_Name", 1);
  } else if (concrete::Is(name, L"a_golova_be_up_b33")) {
    Follow(mPupil2, mPupil2Follows, mPupil1Follows);
  }
  return 1;
}

void CLevel_33::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (cursor) {
    const qivmath::Vec3 c = cursor->GetPosition3D(1);
    // The divisor sets how far the pupil strays: a cursor at x = 180 moves this one by 2, the
    // second by 0.9.
    if (mPupil1 && mPupil1Follows) mPupil1->SetPosition3D(mPupilRest + c / 90);
    if (mPupil2 && mPupil2Follows) mPupil2->SetPosition3D(mPupilRest + c / 200);
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// Left empty, so the base's fade-in step doesn't run for this scene.
void CLevel_33::OnUpdateFadeIn(float /*dt*/) {}

void CLevel_33::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
