// The colour mosaic of back 30: piles, the held colour following the cursor, placing and overwriting cells,
// the flight back, the restart button, the lit snake parts and the skip.
#include "Levels/Level_30_MG20.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/InputSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a mosaic in which coloured pieces go from five piles into cells, and a wrong piece can be
// overwritten. LoadPuzzle builds piles and cells, OnAction switches play, pause and skip, and Step
// handles one frame of flight, restart, picking or placing. Picking up only sets mHeldColour; the
// pile shrinks when a piece is placed, so dropping the colour has nothing to give back. Colour
// numbers index the words, piles, effects and cursor sprites alike, and -1 stands for no colour.
constexpr const wchar_t* kWords[CLevel_30_MG20::kColours] = {L"Red", L"Orange", L"Yellow", L"Blue", L"Violet"};
// Each size equals the mCount of the part in kParts that needs the colour (red 17, orange 3,
// yellow 18, blue 8, violet 11; 57 together). IsSolved wants empty piles and matching cells, so
// the two tables must change together.
constexpr int kPileSizes[CLevel_30_MG20::kColours] = {17, 3, 18, 8, 11};
struct SPart {
  int mFirst, mCount;
  const wchar_t* mSprite;  // the prefix before the colour word
  const wchar_t* mZone;
  int mColour;
};
// The ranges join without a gap: each mFirst is the previous mFirst plus mCount, as in 19 + 17 =
// 36, and the last ends at cell 56.
constexpr SPart kParts[] = {{0, 11, L"S_Ogon_1_", L"T_Ogon_1_", 4},
                            {11, 8, L"S_Ogon_2_", L"T_Ogon_2_", 3},
                            {19, 17, L"S_Telo_1_", L"T_Telo_1_", 0},
                            {36, 18, L"S_Telo_2_", L"T_Telo_2_", 2},
                            {54, 3, L"S_Puzo_1_", L"T_Puzo_1_", 1}};
// Moves only the drawn piece; hit tests use the cursor point itself.
const qivmath::Vec3 kHeldOffset{50, 0, -50};

bool RightWentDown() { return gGameCore && gGameCore->GetInputState().IsButton(1, 1); }
}  // namespace

// The index is unchecked, so -1 for no colour must not be passed.
const wchar_t* CLevel_30_MG20::ColourWord(int colour) { return kWords[colour]; }

CLevel_30_MG20::CLevel_30_MG20() : CBaseLevel(gGameCore) {}

CLevel_30_MG20::~CLevel_30_MG20() {
  CButton::SetGameCore(nullptr);  // the buttons' core is the one this level started on; it may go next
  CBaseLevel::Release(0);
}

void CLevel_30_MG20::SCell::Clear() {
  mShown = mRequired = -1;
  mSprites.clear();
  mZone = nullptr;
}

// Gives the pile's colour on the frame of a left press over a pile that isn't empty, otherwise -1.
int CLevel_30_MG20::SPile::Pick(qivgame::CMouseCursor* cursor) const {
  if (mFill > 0 && concrete::Picks(mZone, cursor) && concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
    return mColour;
  }
  return -1;
}

// Returns false when this was the last piece. The fill goes down in fractional steps, for orange 4
// / 3 each, so rounding may leave a trace; the piece count settles it and the fill is set to
// exactly 0, which IsSolved relies on.
bool CLevel_30_MG20::SPile::TakePiece() {
  mFill -= mStep;
  --mPieces;
  if (mFill > 0 && mPieces > 0) return true;
  mFill = 0;
  mPieces = 0;
  return false;
}

void CLevel_30_MG20::SPile::ReturnPiece() {
  ++mPieces;
  // The cap keeps summed rounding from lifting the fill above the four sprites of a whole pile.
  mFill = std::fmin(4.0f, mFill + mStep);
}

void CLevel_30_MG20::SPile::Render() const {
  int n = static_cast<int>(std::floor(mFill + 0.5f));
  // Rounding alone would hide a pile that still has pieces: one red piece is 4 / 17, about 0.24,
  // and rounds to 0. A fill of 2.67 draws three sprites.
  if (mFill > 0 && mFill < 1) n = 1;
  for (int i = 0; i < n && i < 4; ++i) {
    if (mSprites[i]) mSprites[i]->Render();
  }
}

bool CLevel_30_MG20::IsSolved() const {
  for (const SPile& p : mPiles) {
    if (p.mFill > 0) return false;
  }
  for (const SCell& c : mCells) {
    if (c.mShown != c.mRequired) return false;
  }
  return true;
}

void CLevel_30_MG20::StartEffect(int colour) {
  // The flag is set even if the object is absent or no particle effect, in which case the cast
  // gives null and nothing starts.
  mLit[colour] = 1;
  if (auto* effect = dynamic_cast<Flickerix::CParticleEffect*>(mSnakeEffects[colour])) effect->Start(1);
}

void CLevel_30_MG20::StopEffect(int colour) {
  mLit[colour] = 0;
  if (auto* effect = dynamic_cast<Flickerix::CParticleEffect*>(mSnakeEffects[colour])) effect->Stop(3);
}

// Looks only at the cells that need this colour. Calling it when the pile runs out is enough,
// because the pile holds just as many pieces as there are such cells.
void CLevel_30_MG20::CheckColourDone(int colour) {
  for (const SCell& c : mCells) {
    if (c.mRequired == colour && c.mShown != colour) return;
  }
  StartEffect(colour);
}

void CLevel_30_MG20::LoadPuzzle() {
  for (int c = 0; c < kColours; ++c) {
    SPile& p = mPiles[c];
    p = SPile{};
    // Stored in reverse, so a pile down to one sprite shows the one numbered 04.
    for (int i = 0; i < 4; ++i) p.mSprites[i] = GetStaticObject(fmt::format(L"S_Kucha_{}_{:02d}", kWords[c], 4 - i));
    p.mZone = GetTriangleObject(fmt::format(L"T_{}_OnCursor", kWords[c]));
    p.mColour = c;
    p.mPieces = kPileSizes[c];
    p.mStep = 4.0f / static_cast<float>(kPileSizes[c]);
    // Must be fetched before StopEffect below, which works on this entry.
    mSnakeEffects[c] = GetObject(fmt::format(L"A_EffectZmiy{}", kWords[c]));
    mCursorSprites[c] = GetStaticObject(fmt::format(L"S_{}_OnCursor", kWords[c]));
    if (mLit[c]) StopEffect(c);  // a rebuilt picture lights nothing
  }
  for (const SPart& part : kParts) {
    for (int k = 0; k < part.mCount; ++k) {
      SCell& cell = mCells[part.mFirst + k];
      cell.Clear();
      // A cell can hold a wrong colour, so it gets a sprite for each of the five, numbered from 1
      // within its part: cell 20 is number 02 of the third part.
      for (int c = 0; c < kColours; ++c) {
        // The belly's red sprites carry no colour word.
        const std::wstring sprite = part.mColour == 1 && c == 0
                                        ? fmt::format(L"{}{:02d}", part.mSprite, k + 1)
                                        : fmt::format(L"{}{}_{:02d}", part.mSprite, kWords[c], k + 1);
        cell.mSprites[c] = GetStaticObject(sprite);
      }
      cell.mZone = GetTriangleObject(fmt::format(L"{}{:02d}", part.mZone, k + 1));
      cell.mRequired = part.mColour;
    }
  }
}

void CLevel_30_MG20::StartReturn() {
  if (mHeldColour < 0) return;
  // Any value above 0 marks a flight as running, so it can't start at 0.
  mReturnT = 0.001f;
  const SPile& pile = mPiles[mHeldColour];
  mReturnTo = pile.mZone ? pile.mZone->GetPosition3D() : qivmath::Vec3{};
  const auto held = mCursorSprites.find(mHeldColour);
  // Without a cursor sprite the flight starts at its own goal and has no distance to cover.
  mReturnFrom = held != mCursorSprites.end() && held->second ? held->second->GetPosition3D() : mReturnTo;
}

int CLevel_30_MG20::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mReturnT = 0;
    mHeldColour = -1;
    LoadPuzzle();
    mPaused = mActive = mVisible = 0;
    CButton::SetGameCore(gGameCore);
    mRestartButton.Reset();
    mRestartButton.SetPressedObject(GetStaticObject(L"S_B30MG20ButtonDown"));
    mRestartButton.SetObject(GetStaticObject(L"S_B30MG20ButtonDisable"));
    mRestartButton.SetHoverObject(GetStaticObject(L"S_B30MG20ButtonSel"));
    mRestartButton.SetZone(GetTriangleObject(L"TM_B30MG20ButtonRestart"));
    // Resumes play if the stored state says the puzzle was already open.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B30MGActiveNow") == 1) mActive = mVisible = 1;
    SetObjectFlag(L"S_PodlojkaB", 1);
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B30_MG20");
    for (SPile& p : mPiles) p.mFill = 0, p.mPieces = 0;
    for (SCell& c : mCells) c.mShown = c.mRequired;
    mHeldColour = -1;  // nothing stays on the cursor
    mReturnT = 0;
    mActive = 0;
  } else if (concrete::Is(name, L"a_hide_all_b30mg20")) {
    mActive = mVisible = 1;
  } else if (concrete::Is(name, L"a_stop_render_ex_b30mg20")) {
    mVisible = 0;
  } else if (concrete::Is(name, L"a_pause_update_mg_b30mg20")) {
    mPaused = 1;
    // Step advances a flight before it looks at mPaused, so the held piece still gets home during
    // the pause.
    StartReturn();
  } else if (concrete::Is(name, L"a_resume_update_mg_b30mg20")) {
    mPaused = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_30_MG20::Step(float dt, qivgame::CMouseCursor* cursor) {
  if (mReturnT > 0) {
    // A flight takes a third of a second, and all other input waits for it.
    mReturnT += 3 * dt;
    if (mReturnT >= 1) {
      mReturnT = 0;
      mHeldColour = -1;
      return;
    }
    if (qivgame::CStaticObject3D* held = mHeldColour >= 0 ? mCursorSprites[mHeldColour] : nullptr) {
      const float t = mReturnT;
      qivmath::Vec3 p = concrete::LerpVec3(mReturnFrom, mReturnTo, t);
      const qivmath::Vec3 d = mReturnTo - mReturnFrom;
      // Adds an arc that is 0 at both ends and highest half way: over a distance of 100 the piece
      // rises by 20.
      p.z += std::sin(3.14159265f * t) * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.2f;
      held->SetPosition3D(p);
    }
    return;
  }
  if (mPaused) return;
  CButton::ResetHover();
  mRestartButton.Update(dt, cursor);
  if (mRestartButton.IsPressed()) concrete::PlaySceneSound(L"12_Utaplivaem_knopku");
  if (mRestartButton.IsClicked()) {
    concrete::PlaySceneSound(L"12_Knopki_vozvraschayutsya");
    mHeldColour = -1;
    LoadPuzzle();
    // Ends the frame so that the restarting click can't also pick up a colour.
    return;
  }
  if (!cursor) return;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  if (mHeldColour < 0) {
    for (const SPile& p : mPiles) {
      const int colour = p.Pick(cursor);
      if (colour < 0) continue;
      cursor->SetCursor(L"cur_vzat", 0);
      concrete::PlaySceneSound(L"30_Berem_mozaiku");
      mHeldColour = colour;
      if (mCursorSprites[colour]) mCursorSprites[colour]->SetPosition3D(c + kHeldOffset);
      return;  // the press that took the colour places nothing and drops nothing
    }
    return;
  }
  if (mCursorSprites[mHeldColour]) mCursorSprites[mHeldColour]->SetPosition3D(c + kHeldOffset);
  SCell* target = nullptr;
  if (concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
    // The first cell in array order that contains the point wins. Cells are tried before the pile,
    // so a press that hits both places a piece.
    for (SCell& cell : mCells) {
      if (concrete::PicksPoint(cell.mZone, c)) {
        target = &cell;
        break;
      }
    }
  }
  if (!target) {
    SPile& own = mPiles[mHeldColour];
    if (concrete::PicksPoint(own.mZone, c) && concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
      // A press on the colour's own pile lets go at once, while the right button sends the piece
      // flying back.
      mHeldColour = -1;
    } else if (RightWentDown()) {
      StartReturn();
    }
    return;
  }
  concrete::PlaySceneSound(L"30_Vstavlyaem_mozaiku");
  if (target->mShown >= 0) {
    // The old piece goes back before the new one is taken. With equal colours and one piece left
    // the pile goes 1, 2, 1 and the colour stays held; the other order would empty it first. The
    // old colour has lost a cell, so its effect can't stay lit.
    mPiles[target->mShown].ReturnPiece();
    StopEffect(target->mShown);
  }
  target->mShown = mHeldColour;
  // While pieces remain the colour stays on the cursor, so one pick-up can fill many cells. The
  // checks below can only succeed once a pile has run out.
  if (mPiles[mHeldColour].TakePiece()) return;
  CheckColourDone(mHeldColour);
  mHeldColour = -1;
  if (IsSolved()) {
    mActive = 0;
    concrete::MarkFinished(L"B30_MG20");
    RunAction(L"a_Back_30_MG20_complete", 0, nullptr, -1);
  }
}

void CLevel_30_MG20::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) Step(dt, cursor);
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_30_MG20::RenderObject(SBackObject& record) {
  CBaseLevel::RenderObject(record);
  if (!concrete::Is(record.mNameModel, L"S_PodlojkaB")) return;
  // Drawn even while the mosaic is hidden.
  mRestartButton.Render();
  if (!mVisible) return;
  for (const SCell& cell : mCells) {
    // An empty cell has -1, which find doesn't match, so nothing is drawn for it.
    const auto it = cell.mSprites.find(cell.mShown);
    if (it != cell.mSprites.end() && it->second) it->second->Render();
  }
  for (const SPile& p : mPiles) p.Render();
  // Drawn last, to lie over cells and piles.
  if (mHeldColour >= 0 && mCursorSprites[mHeldColour]) mCursorSprites[mHeldColour]->Render();
}
