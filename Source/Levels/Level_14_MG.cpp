// The pipe notes of back 14: dragging notes between the five heights, the lever's timed sequence of tones
// and colours, the skip's moves.
#include "Levels/Level_14_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle of six notes that are dragged between five heights and checked by a lever. The
// start action finds the objects and derives the heights, which dragging, snapping and the skip
// all rely on. Pulling the lever either finishes the puzzle, when each note is right, or plays a
// timed sequence of tones and colours and hands control back to the player. A skip moves the notes
// to their targets by itself, but waits for a running sequence to end. A note's index is -1 while
// it stands between heights.
constexpr int kStartIndex[CLevel_14_MG::kNotes] = {4, 1, 3, 2, 4, 0};
constexpr int kRightIndex[CLevel_14_MG::kNotes] = {0, 3, 1, 4, 1, 2};

// The effects come as base objects; a null or one of another kind gives null, which the callers
// test for.
qivgame::CBaseGeometryObject* Geometry(qivgame::CBaseObject* object) {
  return dynamic_cast<qivgame::CBaseGeometryObject*>(object);
}
}  // namespace

CLevel_14_MG::CLevel_14_MG() : CBaseLevel(gGameCore) {}

CLevel_14_MG::~CLevel_14_MG() { CBaseLevel::Release(0); }

float CLevel_14_MG::SNote::Z() const { return mSprite ? mSprite->GetPosition3D().z : mHeight; }

qivmath::Vec3 CLevel_14_MG::NotePoint(int note) const {
  const SNote& n = mNotes[static_cast<size_t>(note)];
  return n.mSprite ? n.mSprite->GetPosition3D() : qivmath::Vec3{};
}

bool CLevel_14_MG::IsAnyMoving() const {
  for (const SNote& n : mNotes) {
    if (n.mMoving) return true;
  }
  return false;
}

// Moves all the parts of a note at once, so the coloured versions, the zone and the effect stay on
// the sprite. Pass -1 as the index for a height that isn't one of the five.
void CLevel_14_MG::SetHeight(SNote& note, float z, int index) {
  for (qivgame::CStaticObject3D* o : {note.mSprite, note.mShadow, note.mOrange, note.mGreen, note.mRed}) {
    if (o) o->SetPositionZ3D(z);
  }
  if (note.mZone) note.mZone->SetPositionZ3D(z);
  if (auto* effect = Geometry(note.mNoteEffect)) effect->SetPositionZ3D(z);
  note.mHeight = z;
  note.mIndex = index;
}

// Starts from where the note is now, so it also redirects a note already on its way. The note
// can't be grabbed until it lands.
void CLevel_14_MG::StartMove(SNote& note, int index) {
  note.mTo = mHeights[static_cast<size_t>(index)];
  note.mToIndex = index;
  note.mFrom = note.Z();
  note.mMoving = 1;
  note.mGrabbable = 0;
  note.mT = 0;
}

void CLevel_14_MG::StartSkipMoves() {
  mSkipMoving = 1;
  mDragging = 0;
  for (SNote& n : mNotes) {
    // A dragged or moving note has index -1, which matches no target, so it is sent along too. If
    // no note has to move, UpdateSkip finishes on its first pass.
    if (n.mIndex != n.mTarget) StartMove(n, n.mTarget);
  }
}

// The top height takes anything from 29 below it upwards, so mHeights[0] - 20 gives 0. The three
// middle ones take 29 to either side, and whatever fits none of these goes to 4.
int CLevel_14_MG::SnapIndex(float z) const {
  if (z >= mHeights[0] - 29) return 0;
  for (int k = 1; k <= 3; ++k) {
    if (z >= mHeights[static_cast<size_t>(k)] - 29 && z <= mHeights[static_cast<size_t>(k)] + 29) return k;
  }
  return 4;
}

int CLevel_14_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mSkipMoving = mActive = mSkipPending = 0;
    mDragging = mLeverPulled = mInputSuspended = mSequenceStarted = 0;
    mSequenceTime = 0;
    SetObjectFlag(L"A_EffectNota_02", 1);
    for (int k = 0; k < kNotes; ++k) {
      SNote& n = mNotes[static_cast<size_t>(k)];
      n = SNote{};
      const int number = k + 1;
      n.mSprite = GetStaticObject(fmt::format(L"A_Nota_{:02d}", number));
      n.mShadow = GetStaticObject(fmt::format(L"A_tenNota_{:02d}", number));
      n.mRed = GetStaticObject(fmt::format(L"A_NotaRed_{:02d}", number));
      n.mOrange = GetStaticObject(fmt::format(L"A_NotaOrange_{:02d}", number));
      n.mGreen = GetStaticObject(fmt::format(L"A_NotaGreen_{:02d}", number));
      n.mZone = GetTriangleObject(fmt::format(L"T_Nota_{:02d}", number));
      n.mNoteEffect = GetObject(fmt::format(L"A_EffectNota_{:02d}", number));
      n.mWaveEffect = GetObject(fmt::format(L"A_EffectVolnu_{:02d}", number));
      // Effects are lined up with their note by code, so their own placing in the scene data
      // doesn't matter for these axes.
      if (auto* wave = Geometry(n.mWaveEffect); wave && n.mZone) wave->SetPositionX3D(n.mZone->GetPosition3D().x);
      if (auto* effect = Geometry(n.mNoteEffect); effect && n.mSprite) {
        effect->SetPositionX3D(n.mSprite->GetPosition3D().x);
        effect->SetPositionZ3D(n.mSprite->GetPosition3D().z);
      }
      n.mHeight = n.Z();
    }
    // The first note's place in the scene marks the top height, and the others lie kStep apart
    // below it. This must be read before the loop below moves that note.
    mHeights[0] = mNotes[0].Z();
    for (size_t k = 1; k < mHeights.size(); ++k) mHeights[k] = mHeights[0] - kStep * static_cast<float>(k);
    const bool incomplete = gUser.mEpisodeState.GetSadanieState(L"find", L"B14MGIncomplete") == 1;
    for (int k = 0; k < kNotes; ++k) {
      SNote& n = mNotes[static_cast<size_t>(k)];
      n.mTarget = kRightIndex[k];
      if (incomplete) {
        SetHeight(n, mHeights[static_cast<size_t>(kStartIndex[k])], kStartIndex[k]);
      } else {
        // With the puzzle no longer open, the notes stay where the scene has them, and the index
        // is worked out from the height, within half a unit. A note that is near none keeps -1.
        n.mIndex = -1;
        for (int i = 0; i < 5; ++i) {
          if (std::fabs(n.mHeight - mHeights[static_cast<size_t>(i)]) < 0.5f) n.mIndex = i;
        }
      }
      const float x = n.mSprite ? n.mSprite->GetPosition3D().x : 0.0f;
      if (auto* fin = Geometry(GetObject(fmt::format(L"A_EffectNotaFin_{:02d}", k + 1)))) {
        fin->SetPositionX3D(x);
        // The final effects wait at the target heights from the start, whatever the player does
        // with the notes.
        fin->SetPositionZ3D(mHeights[static_cast<size_t>(n.mTarget)]);
      }
      if (auto* fin = Geometry(GetObject(fmt::format(L"A_EffectVolnuFin_{:02d}", k + 1)))) fin->SetPositionX3D(x);
    }
  } else if (concrete::Is(name, L"a_start_minigame_b14mg")) {
    mActive = 1;
    mDragging = 0;
    mLastCursor = {};
  } else if (concrete::Is(name, L"del_mouse_B11MG9Ruchag")) {
    // Suspends the scene's whole update, drags included, until "a_richag_cpp" brings the lever
    // down.
    mInputSuspended = 1;
  } else if (concrete::Is(name, L"a_richag_cpp")) {
    mLeverPulled = 1;
    mSequenceTime = 0;
    mSequenceStarted = 0;
    mInputSuspended = 0;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B14_MG");
    RunAction(L"a_enable_b14_mg_final_on_back", 0, nullptr, -1);
    // A running sequence reads the notes' indices, so they must not move under it; UpdateLever
    // starts the skip when it ends.
    if (mLeverPulled) mSkipPending = 1;
    else StartSkipMoves();
  }
  return CBaseLevel::OnAction(name, call);
}

// Moves take one second here, against half a second after a drag.
void CLevel_14_MG::UpdateSkip(float dt) {
  bool moved = false;
  for (SNote& n : mNotes) {
    if (!n.mMoving) continue;
    moved = true;
    if (n.mT < 1) {
      n.mT += dt;
      // The fmin keeps a long frame from carrying the note past its target.
      SetHeight(n, n.mFrom + std::fmin(n.mT, 1.0f) * (n.mTo - n.mFrom), -1);
    }
    if (n.mT >= 1) {
      SetHeight(n, n.mTo, n.mToIndex);
      n.mMoving = 0;
      n.mT = 0;
      n.mGrabbable = 1;
    }
  }
  // True one update after the last note has landed, so the closing action finds the notes in
  // place.
  if (!moved) {
    mSkipMoving = 0;
    RunAction(L"a_richag_for_skip", 0, nullptr, -1);
  }
}

void CLevel_14_MG::UpdateDrag(float dt, qivgame::CMouseCursor* cursor) {
  mNoteMoving = 0;
  for (SNote& n : mNotes) {
    if (!n.mMoving) continue;
    mNoteMoving = 1;
    if (n.mT >= 1) {
      SetHeight(n, n.mTo, n.mToIndex);
      n.mMoving = 0;
      n.mT = 0;
      n.mGrabbable = 1;
      // A note let go almost on its height makes no sound.
      if (std::fabs(n.mTo - n.mFrom) > 2) concrete::PlaySceneSound(L"14_Otpuskaem_notu");
    } else {
      n.mT += 2 * dt;
      SetHeight(n, n.mFrom + std::fmin(n.mT, 1.0f) * (n.mTo - n.mFrom), -1);
    }
  }
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  const qivmath::Vec3 d = mLastCursor - c;
  const bool moved = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= 2;
  if (!mDragging && concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
    for (int k = 0; k < kNotes; ++k) {
      SNote& n = mNotes[static_cast<size_t>(k)];
      if (!n.mGrabbable || !concrete::Picks(n.mZone, cursor)) continue;
      mLastCursor = c;
      mGrabOffset = c - (n.mSprite ? n.mSprite->GetPosition3D() : qivmath::Vec3{});
      mDragging = 1;
      mDragIndex = k;
      concrete::PlaySceneSound(L"14_Beremsya_za_notu");
      // The first note hit takes the grab, so no second one can be picked by the same click.
      return;
    }
  }
  if (!mDragging) return;
  SNote& n = mNotes[static_cast<size_t>(mDragIndex)];
  if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    mDragging = 0;
    // The nearest height is chosen from where the note is, not from the cursor.
    StartMove(n, SnapIndex(n.Z()));
  } else if (moved) {
    const float z = c.z - mGrabOffset.z;
    // Beyond the top or bottom height the note stays where it was; the move is ignored, not cut to
    // the limit.
    if (z >= mHeights[4] && z <= mHeights[0]) SetHeight(n, z, -1);
    // Pulls the pointer back to the spot on the note where it was grabbed, which keeps it in the
    // note's column.
    if (n.mSprite) cursor->SetPosition3D(n.mSprite->GetPosition3D() + mGrabOffset, 1);
    // Read again after the pointer was set, or that correction would count as movement in the next
    // frame.
    mLastCursor = concrete::CursorPoint(cursor);
  }
}

void CLevel_14_MG::ShowColour(int k) {
  const SNote& n = mNotes[static_cast<size_t>(k)];
  // The test for a negative index matters: -1 differs by one from target 0, the first note's, and
  // would wrongly show orange.
  const wchar_t* colour = n.mIndex == n.mTarget                                  ? L"green"
                          : (n.mIndex >= 0 && std::abs(n.mIndex - n.mTarget) == 1) ? L"orange"
                                                                                   : L"red";
  RunAction(fmt::format(L"a_nota_{:02d}_{}", k + 1, colour), 0, nullptr, -1);
}

void CLevel_14_MG::UpdateLever(float dt) {
  for (SNote& n : mNotes) {
    if (n.mWaveEffect) n.mWaveEffect->Update(dt, nullptr);
  }
  int right = 0;
  for (SNote& n : mNotes) {
    if (n.mIndex == n.mTarget) {
      // A right note is locked in place by the lever, so the player goes on with the others.
      n.mGrabbable = 0;
      ++right;
    }
  }
  // Tested before the sequence, so a solved board ends at once without tones.
  if (right == kNotes) {
    concrete::MarkFinished(L"B14_MG");
    RunAction(L"a_enable_b14_mg_final_on_back", 0, nullptr, -1);
    RunAction(L"a_Back_14_MG_complete", 0, nullptr, -1);
    mLeverPulled = 0;
    mActive = 0;
    return;
  }
  // The sequence starts once, even when its first frame takes no time.
  if (!mSequenceStarted) {
    mSequenceStarted = 1;
    RunAction(L"a_start_molotochegi_from_cpp", 0, nullptr, -1);
    mSequenceFlags.fill(0);
  }
  const float t = mSequenceTime;
  for (int k = 0; k < kNotes; ++k) {
    // Tones fall due at 0.5, 1.0 and so on up to 3.0. The flags let each sound once, and a long
    // frame catches up on those it passed.
    if (mSequenceFlags[static_cast<size_t>(k)] || t < 0.5f * static_cast<float>(k + 1)) continue;
    mSequenceFlags[static_cast<size_t>(k)] = 1;
    const int index = mNotes[static_cast<size_t>(k)].mIndex;
    // Both numbers in the name count from 1: note 3 at index 0 asks for "14_Igraet_trubka_1_3".
    if (index >= 0) concrete::PlaySceneSound(fmt::format(L"14_Igraet_trubka_{}_{}", index + 1, k + 1));
    // The note lights as its pipe sounds, so the player sees each answer as it is heard.
    ShowColour(k);
  }
  mSequenceTime += dt;
  const float colours[] = {4.3f, 4.7f, 5.1f};
  for (int c = 0; c < 3; ++c) {
    // Flags 6 to 8 belong to the three moments when the colours of all notes are shown again; 0 to
    // 5 belong to the tones.
    if (mSequenceFlags[static_cast<size_t>(6 + c)] || mSequenceTime < colours[c]) continue;
    mSequenceFlags[static_cast<size_t>(6 + c)] = 1;
    for (int k = 0; k < kNotes; ++k) ShowColour(k);
  }
  if (mSequenceTime >= 5.3f) {
    RunAction(L"a_open_richag_from_cpp", 0, nullptr, -1);
    mSequenceTime = 0;
    mLeverPulled = 0;
    mInputSuspended = 0;
    if (mSkipPending) {
      mSkipPending = 0;
      StartSkipMoves();
    }
  }
}

void CLevel_14_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive && cursor && !mInputSuspended) {
    if (mSkipMoving) {
      // The skip's moves alone, once a frame: no grabs while they run.
      UpdateSkip(dt);
    } else {
      // A lever pulled while notes still move waits for them: UpdateDrag brings them down first.
      // The second test is made afresh, so the sequence can begin in the very frame the last one
      // lands.
      if (!mLeverPulled || IsAnyMoving()) UpdateDrag(dt, cursor);
      if (mLeverPulled && !IsAnyMoving()) UpdateLever(dt);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}
