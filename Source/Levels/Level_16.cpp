// The two dials and the spear of back 16: the dial clicks with their arrows, the jumping pieces, and the
// solution lowering the spear.
#include "Levels/Level_16.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Rand.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

// Two clickable dials, each counting 0 to 7, drive a row of pieces along z. Each frame OnUpdate
// moves the pieces, then tests the dials; a click advances a count, Turn swaps the visible arrow,
// and CheckDials answers with a random jump or, for the right pair of counts, the final lowering.
// The a_back_start action has to come first, since it binds the objects and reads the counts.
CLevel_16::CLevel_16() : CBaseLevel(gGameCore) {}

CLevel_16::~CLevel_16() { CBaseLevel::Release(0); }

float CLevel_16::PieceZ(int piece) const {
  const SPiece& p = mPieces[piece];
  return p.mObject ? p.mObject->GetPosition3D().z : 0.0f;
}

void CLevel_16::SPiece::Bind(qivgame::CStaticObject3D* object) {
  mObject = object;
  mHomeZ = object ? object->GetPosition3D().z : 0.0f;
}

// mProgress doubles as the moving flag: zero means at rest, so a move starts from a tiny positive
// value. Taking the current z as the start lets a new move interrupt a running one without a jump.
void CLevel_16::SPiece::StartMove(float target) {
  if (!mObject) return;
  mToZ = target;
  mFromZ = mObject->GetPosition3D().z;
  mProgress = 0.0001f;
}

void CLevel_16::SPiece::Jiggle() {
  if (!mObject) return;
  const float r = static_cast<float>(qivcore::Rand()) / 32767.0f;
  // Measured from home, not from the current z, so repeated jumps do not drift: home 100 and a
  // draw of half the scale give 100 - 60 = 40.
  StartMove(mHomeZ - r * 120);
}

void CLevel_16::SPiece::SolveMove() {
  mSpeed = 0.75f;
  StartMove(-250);
}

void CLevel_16::SPiece::Update(float dt) {
  if (mProgress <= 0 || !mObject) return;
  mProgress += mSpeed * dt;
  float z = mFromZ + mProgress * (mToZ - mFromZ);
  if (mProgress >= 1) {
    mProgress = 0;
    z = mToZ;
  }
  mObject->SetPositionZ3D(z);
}

bool CLevel_16::SDial::IsClicked(qivgame::CMouseCursor* cursor) {
  if (!mZone || !concrete::Picks(mZone, cursor)) return false;
  cursor->SetCursor(L"cur_click", 0);
  if (!concrete::LeftButton(qivcore::CInputSystem::kWentDown)) return false;
  mCount = (mCount + 1) % 8;
  return true;
}

// Arrow objects are numbered one above the count, so a visible 04 gives 3; with no arrow visible
// the count is 0.
int CLevel_16::ShownCount(const wchar_t* arrow) const {
  for (int n = 1; n <= 8; ++n) {
    if (IsObjectVisible(fmt::format(L"{}{:02d}", arrow, n))) return n - 1;
  }
  return 0;
}

void CLevel_16::Turn(SDial& dial, const wchar_t* arrow) {
  concrete::PlaySceneSound(L"16_Povorachivaem_strelku");
  // mCount is already the new count, so the arrow to hide bears that number, except after the wrap
  // from 7 to 0, when 08 goes and 01 appears.
  SetObjectVisible(fmt::format(L"{}{:02d}", arrow, dial.mCount == 0 ? 8 : dial.mCount), 0);
  SetObjectVisible(fmt::format(L"{}{:02d}", arrow, dial.mCount + 1), 1);
  CheckDials();
}

void CLevel_16::CheckDials() {
  if (mDialL.mCount == 3 && mDialR.mCount == 6 && mCanWin) {
    for (SPiece& p : mPieces) p.SolveMove();
    // Null zones make IsClicked fail at once, so solved dials no longer turn; mActive stays set
    // because the pieces still need Update to come down.
    mDialL.mZone = mDialR.mZone = nullptr;
    RunAction(L"a_Back_16_complete", 0, nullptr, -1);
    return;
  }
  for (SPiece& p : mPieces) p.Jiggle();
}

int CLevel_16::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = mCanWin = 0;
    for (int i = 0; i < kPieces; ++i) {
      mPieces[i] = SPiece{};
      // Five pieces to a group: index 7 binds group 2, piece 03.
      mPieces[i].Bind(GetStaticObject(fmt::format(L"S_PolKopja{}_{:02d}", i / 5 + 1, i % 5 + 1)));
    }
    // The counts follow the arrows the stored state shows, so a later visit turns on from there.
    mDialL = SDial{ShownCount(L"S_StrelkaL_"), GetTriangleObject(L"TM_B16LClick")};
    mDialR = SDial{ShownCount(L"S_StrelkaR_"), GetTriangleObject(L"TM_B16RClick")};
    const SEpisodeState& story = gUser.mEpisodeState;
    if (story.GetSadanieState(L"find", L"B16KrutilkiActive") == 1) mActive = 1;
    if (story.GetSadanieState(L"find", L"B16KrutilkiCanWin") == 1) mCanWin = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    mDialL.mZone = mDialR.mZone = nullptr;
    for (SPiece& p : mPieces) p.SolveMove();
  } else if (concrete::Is(name, L"a_activate_rotate_b16")) {
    mActive = 1;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_16::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    for (SPiece& p : mPieces) p.Update(dt);
    if (mDialL.IsClicked(cursor)) {
      Turn(mDialL, L"S_StrelkaL_");
    } else if (mDialR.IsClicked(cursor)) {
      Turn(mDialR, L"S_StrelkaR_");
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}
