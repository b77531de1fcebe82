// The part and socket puzzle of back 40: picking, carrying, seating, the unlock table and the flights.
#include "Levels/Level_40_MG25.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// A missing model counts as standing at the origin. Put and Draw pass over a missing model too, so
// the callers need no tests.
qivmath::Vec3 PositionOf(const qivgame::CStaticObject3D* model) { return model ? model->GetPosition3D() : qivmath::Vec3{}; }
void Put(qivgame::CStaticObject3D* model, const qivmath::Vec3& p) {
  if (model) model->SetPosition3D(p);
}
void Draw(qivgame::CStaticObject3D* model) {
  if (model) model->Render();
}
}  // namespace

CLevel_40_MG25::CLevel_40_MG25() : CBaseLevel(gGameCore) {}

CLevel_40_MG25::~CLevel_40_MG25() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_40_MG25::PartPosition(int k) const { return PositionOf(mBoard.mParts[static_cast<size_t>(k)]); }

// The row of part k lists the parts that become free once k is used. From part 3 the chain reaches
// all the others: 3 frees 4 to 8, then 5 frees 1, 1 frees 0 and 2, 7 frees 9 and 8 frees 10. The
// state is overwritten whatever it was.
void CLevel_40_MG25::Unlock(int k) {
  static const std::array<std::initializer_list<int>, kParts> kUnlocks = {
      {{}, {0, 2}, {}, {4, 5, 6, 7, 8}, {}, {1}, {}, {9}, {10}, {}, {}}};
  for (int u : kUnlocks[static_cast<size_t>(k)]) mBoard.mState[static_cast<size_t>(u)] = kUnlocked;
}

// Storing the length lets UpdateFlights move every part at the same speed: a way of 500 gives a
// scale of 0.5, so its time runs twice as fast as over 1000.
void CLevel_40_MG25::SetFlight(int k, const qivmath::Vec3& from, const qivmath::Vec3& to) {
  mBoard.mFrom[static_cast<size_t>(k)] = from;
  mBoard.mFlightScale[static_cast<size_t>(k)] = qivmath::Length(to - from) / 1000;
  mBoard.mFlightTime[static_cast<size_t>(k)] = 0;
}

int CLevel_40_MG25::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mStarted = 0;
    SetObjectFlag(L"A_Murashka_01", 1);
    mBoard = SPartBoard{};
    mBoard.mState[3] = kUnlocked;  // part number 3 is the only one free at the start
    std::array<bool, kParts> marked{};
    for (int k = 0; k < kParts; ++k) {
      const size_t i = static_cast<size_t>(k);
      const int n = kNumbers[k];
      for (auto [model, prefix] : {std::pair{&mBoard.mParts[i], L"K_B"}, std::pair{&mBoard.mHighlights[i], L"K_Sel"},
                                   std::pair{&mBoard.mSocketModels[i], L"K_F"}}) {
        *model = GetStaticObject(fmt::format(L"{}_{:02d}", prefix, n));
        SetObjectFlag(fmt::format(L"{}_{:02d}", prefix, n), 1);  // drawn with "A_Murashka_01" once started
      }
      // Read before any part is moved; dropped parts fly back here and the grab offset is measured
      // from it.
      if (mBoard.mParts[i]) mBoard.mHome[i] = mBoard.mParts[i]->GetPosition3D();
      mBoard.mPartZones[i] = GetTriangleObject(fmt::format(L"TK_B_{:02d}", n));
      mBoard.mSocketZones[i] = GetTriangleObject(fmt::format(L"TK_F_{:02d}", n));
      if (gUser.mEpisodeState.GetSadanieState(L"find", fmt::format(L"B40_MG25_apply_part_{:02d}", k + 1)) == 3) {
        Unlock(k);
        // Seated parts are only noted here and set after the loop, because Unlock overwrites
        // states. If part 1 were set to seated at once, part 5 would turn it back to unlocked
        // later in the same loop.
        marked[i] = true;
      }
    }
    for (size_t i = 0; i < kParts; ++i) {
      if (marked[i]) mBoard.mState[i] = kSeated;
    }
    for (int e = 0; e < 4; ++e) {  // parts 6, 5, 4, 3 show an extra piece when seated
      const std::wstring extra = fmt::format(L"S_Kusok_{:02d}", e + 1);
      mBoard.mExtras[static_cast<size_t>(6 - e)] = GetStaticObject(extra);
      SetObjectFlag(extra, 1);
    }
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B40D_MG25_in_work") == 1) mStarted = 1;
  } else if (concrete::Is(name, L"B40_MG_25_start")) {
    mStarted = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    mBoard.mHeld = kNone;  // a carried part flies in with the others
    // Every part not yet seated is sent to its socket, locked or not, from wherever it is now. A
    // part already flying home is therefore turned round. Setting mUsed makes OnUpdate run the
    // used action for each of them.
    for (size_t i = 0; i < kParts; ++i) {
      if (mBoard.mState[i] == kSeated) continue;
      mBoard.mFlight[i] = 3;
      mBoard.mUsed[i] = 3;
      SetFlight(static_cast<int>(i), PositionOf(mBoard.mParts[i]), PositionOf(mBoard.mSocketModels[i]));
    }
  }
  return CBaseLevel::OnAction(name, call);
}

// Sends the held part home from where it is now; flight 2 means going home and 3 going to the
// socket. With nothing held it does nothing.
void CLevel_40_MG25::Drop() {
  if (mBoard.mHeld == kNone) return;
  const int k = mBoard.mHeld;
  concrete::PlaySceneSound(L"40_Detal_padaet");
  mBoard.mFlight[static_cast<size_t>(k)] = 2;
  SetFlight(k, PositionOf(mBoard.mParts[static_cast<size_t>(k)]), mBoard.mHome[static_cast<size_t>(k)]);
  mBoard.mHeld = kNone;
}

// One press does one thing: it seats the held part, picks one up or drops the held one. The first
// two return at once, so the press that picks up a part cannot also reach the drop at the end.
void CLevel_40_MG25::UpdateInput(qivgame::CMouseCursor* cursor) {
  if (!cursor) return;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  if (gGameCore && gGameCore->GetInputState().IsButton(1, qivcore::CInputSystem::kWentDown)) return Drop();
  const bool pressed = concrete::LeftButton(qivcore::CInputSystem::kWentDown);
  if (mBoard.mHeld != kNone) Put(mBoard.mParts[mBoard.mHeld], c - mBoard.mGrabOffset);
  for (int k = 0; k < kParts; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (mBoard.mState[i] == kSeated) continue;
    // A locked part can be carried as well, but it fails this test even over its own socket, so
    // the press falls through to the drop.
    if (mBoard.mHeld == k && mBoard.mState[i] == kUnlocked && pressed && concrete::Picks(mBoard.mSocketZones[i], cursor)) {
      concrete::PlaySceneSound(L"40_Vstavlyaem_detal");
      mBoard.mFlight[i] = 3;
      mBoard.mUsed[i] = 1;
      mBoard.mHeld = kNone;
      SetFlight(k, PositionOf(mBoard.mParts[i]), PositionOf(mBoard.mSocketModels[i]));
      // The next parts come free at the press, before this one has landed.
      Unlock(k);
      return;
    }
    // A part on its way back is not there to be picked.
    if (mBoard.mHeld == kNone && !mBoard.mFlight[i] && concrete::Picks(mBoard.mPartZones[i], cursor)) {
      cursor->SetCursor(L"cur_vzat", 0);
      if (!pressed) return;
      concrete::PlaySceneSound(L"40_Berem_detal");
      mBoard.mHeld = static_cast<uint8_t>(k);
      // A part that is neither held nor flying lies at home, so the offset can be taken from
      // there. It keeps the part from jumping to the cursor when picked up.
      mBoard.mGrabOffset = c - mBoard.mHome[i];
      return;
    }
  }
  if (pressed) Drop();
}

void CLevel_40_MG25::UpdateFlights(float dt) {
  for (size_t i = 0; i < kParts; ++i) {
    const uint8_t flight = mBoard.mFlight[i];
    if (mBoard.mState[i] == kSeated || !flight) continue;
    // Home for flight 2, the socket for any other.
    const qivmath::Vec3 target = flight == 2 ? mBoard.mHome[i] : PositionOf(mBoard.mSocketModels[i]);
    float& t = mBoard.mFlightTime[i];
    // A flight of no length lands at once.
    t = mBoard.mFlightScale[i] > 0 ? t + mBoard.mFlightSpeed * dt / mBoard.mFlightScale[i] : 2;
    if (t <= 1) {
      Put(mBoard.mParts[i], concrete::LerpVec3(mBoard.mFrom[i], target, t));
      continue;
    }
    t = 0;
    Put(mBoard.mParts[i], target);
    // Only here does a part become seated, so the completion test in OnUpdate waits for the
    // landing.
    if (flight == 3) mBoard.mState[i] = kSeated;
    mBoard.mFlight[i] = 0;
  }
}

void CLevel_40_MG25::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mBoard.mSolved && mStarted) {
    UpdateInput(cursor);
    UpdateFlights(dt);
    for (int k = 0; k < kParts; ++k) {
      if (!mBoard.mUsed[static_cast<size_t>(k)]) continue;
      // Cleared before the action runs, so the part is reported once. The number is k + 1, as in
      // the saved states read at the start, and not the one from kNumbers used in the model names.
      mBoard.mUsed[static_cast<size_t>(k)] = 0;
      RunAction(fmt::format(L"B40_MG25_used_part_{:02d}", k + 1), 0, nullptr, -1);
    }
    // Every part seated, also a game whose parts were all seated on earlier visits: completed once.
    if (std::all_of(mBoard.mState.begin(), mBoard.mState.end(), [](uint8_t s) { return s == kSeated; })) {
      // Set before the action; from then on input and flights stand still until the back starts
      // again.
      mBoard.mSolved = 1;
      RunAction(L"B40_MG25_complete", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// Draws in layers: first what lies still, then the rings and the flying parts, and the carried
// part last so that it is on top.
void CLevel_40_MG25::RenderBoard() {
  for (size_t i = 0; i < kParts; ++i) {
    if (mBoard.mState[i] == kSeated) {
      Draw(mBoard.mSocketModels[i]);
      Draw(mBoard.mExtras[i]);
    } else if (mBoard.mHeld != i && !mBoard.mFlight[i]) {
      Draw(mBoard.mParts[i]);
    }
  }
  for (size_t i = 0; i < kParts; ++i) {
    // The ring of an unlocked part stays at its own spot while the part flies, until the part is
    // seated.
    if (mBoard.mState[i] == kUnlocked && mBoard.mHeld != i) Draw(mBoard.mHighlights[i]);
    if (mBoard.mState[i] != kSeated && mBoard.mFlight[i]) Draw(mBoard.mParts[i]);
  }
  if (mBoard.mHeld == kNone) return;
  // A carried part that may be seated keeps its gold ring round it, not on its empty place: the ring goes
  // along with it for the frame and back to its home after.
  if (mBoard.mState[mBoard.mHeld] == kUnlocked) {
    qivgame::CStaticObject3D* ring = mBoard.mHighlights[mBoard.mHeld];
    const qivmath::Vec3 home = PositionOf(ring);
    Put(ring, PartPosition(mBoard.mHeld));
    Draw(ring);
    Put(ring, home);
  }
  Draw(mBoard.mParts[mBoard.mHeld]);
}

bool CLevel_40_MG25::IsBoardObject(const qivgame::CBaseObject* object) const {
  // Models that were not found are null in the tables, so a null object would otherwise match one
  // of them.
  if (!object) return false;
  for (size_t i = 0; i < kParts; ++i) {
    if (object == mBoard.mParts[i] || object == mBoard.mHighlights[i] || object == mBoard.mSocketModels[i] ||
        object == mBoard.mExtras[i]) {
      return true;
    }
  }
  return false;
}

void CLevel_40_MG25::RenderObject(SBackObject& record) {
  // Once the game runs, the board's models are drawn with "A_Murashka_01" only.
  if (mStarted && IsBoardObject(record.mObject)) return;
  CBaseLevel::RenderObject(record);
  // The board comes after the record itself and so lies over it.
  if (mStarted && concrete::Is(record.mNameModel, L"A_Murashka_01")) RenderBoard();
}
