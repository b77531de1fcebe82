// The arrow chip chain of back 50: lighting the chain, the reset, the markers and the neighbour arrows.
#include "Levels/Level_50_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Per chip (numbered 1..24 in the table, index + 1 in the names): its code and its neighbours' numbers up,
// left, right, down (0 none).
struct SBoardRow {
  int mCode;
  int mUp, mLeft, mRight, mDown;
};
// The links run both ways: chip 1 has 6 below it and chip 6 has 1 above it. HasNeighbour depends
// on this, as it searches the clicked chip's row while the arrows come from the current chip's
// row. The codes 0 to 3 occur six times each, just what a chain of 24 needs when it starts at 0
// and counts round.
constexpr SBoardRow kBoard[CLevel_50_MG::kChips] = {
    {2, 0, 0, 2, 6},    {3, 0, 1, 3, 7},     {2, 0, 2, 4, 8},     {1, 0, 3, 5, 9},     {0, 0, 4, 0, 10},
    {1, 1, 0, 7, 11},   {0, 2, 6, 8, 12},    {3, 3, 7, 9, 0},     {2, 4, 8, 10, 13},   {3, 5, 9, 0, 14},
    {2, 6, 0, 12, 15},  {3, 7, 11, 0, 16},   {1, 9, 0, 14, 18},   {0, 10, 13, 0, 19},  {1, 11, 0, 16, 20},
    {0, 12, 15, 17, 21}, {1, 0, 16, 18, 22}, {2, 13, 17, 19, 23}, {3, 14, 18, 0, 24},  {0, 15, 0, 21, 0},
    {3, 16, 20, 22, 0}, {2, 17, 21, 23, 0},  {1, 18, 22, 24, 0},  {0, 19, 23, 0, 0},
};
// The neighbour arrows' sprites, up, left, right, down, and the way each sways.
constexpr const wchar_t* kArrowSprites[4] = {L"S_Strelka_04", L"S_Strelka_02", L"S_Strelka_01", L"S_Strelka_03"};
constexpr qivmath::Vec3 kArrowSway[4] = {{0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}};
constexpr const wchar_t* kAnchor = L"A_PuhLetaet_01";

// Both sway times live outside the level object and a_back_start does not reset them, so they
// carry on across visits.
float gMarkerSway = 0;
float gArrowSway = 0;

// The shared sway time: up by dt, back to -1 once past 1.
float Sway(float& time, float dt) {
  time += dt;
  if (time > 1) time = -1;
  return time;
}

void SetSpriteAlpha(qivgame::CStaticObject3D* sprite, float alpha) {
  if (sprite) sprite->SetAlpha(alpha);
}
}  // namespace

CLevel_50_MG::CLevel_50_MG() : CBaseLevel(gGameCore) {}

CLevel_50_MG::~CLevel_50_MG() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_50_MG::ChipPoint(int chip) const {
  const SArrowChip& c = mChips[static_cast<size_t>(chip)];
  return c.mZone ? c.mZone->GetPosition3D() : qivmath::Vec3{};
}

// Moves the alpha towards the lit state by 2 * dt, so a full fade takes 0.5 of dt time. mSelected
// copies the alpha of mPushed, and a chip lacking either sprite does not fade at all.
void CLevel_50_MG::SArrowChip::Update(float dt) {
  if (!mPushed || !mSelected) return;
  const float a = mPushed->GetAlpha();
  const float s = 2 * dt;
  if (mLit && a < 1) mPushed->SetAlpha(std::min(a + s, 1.0f));
  else if (!mLit && a > 0) mPushed->SetAlpha(std::max(a - s, 0.0f));
  mSelected->SetAlpha(mPushed->GetAlpha());
}

void CLevel_50_MG::SArrowChip::Render() {
  if (mPushed) (void)mPushed->Render();
  if (mSelected) (void)mSelected->Render();
}

// Absent neighbours are stored as -1, so without the other >= 0 test a chain with no current chip
// would match them.
bool CLevel_50_MG::HasNeighbour(const SArrowChip& chip, int other) const {
  return other >= 0 && std::find(chip.mNeighbours.begin(), chip.mNeighbours.end(), other) != chip.mNeighbours.end();
}

// A hard reset blanks the sprites at once, for the start of the scene. A soft one, after a wrong
// click, only clears the lit flags and leaves SArrowChip::Update to fade the chips out.
void CLevel_50_MG::ResetChain(bool hard) {
  mCurrentChip = -1;
  mLitCount = 0;
  for (SArrowChip& c : mChips) {
    c.mLit = 0;
    c.mPrevious = -1;
    if (hard) {
      SetSpriteAlpha(c.mPushed, 0);
      SetSpriteAlpha(c.mSelected, 0);
    }
  }
  for (SMarker& m : mMarkers) {
    m.mActive = 0;
    if (hard) m.mAlpha = 0;
  }
  // Marker n stands for the code wanted next, and a chain opens with code 0.
  mMarkers[0].mActive = 1;
  for (SMarker& a : mArrows) a.mActive = 0;
}

int CLevel_50_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = mLitCount = 0;
    mCurrentChip = -1;
    for (int k = 0; k < kChips; ++k) {
      SArrowChip& c = mChips[static_cast<size_t>(k)];
      c = SArrowChip{};
      c.mPushed = GetStaticObject(fmt::format(L"S_Push_{:02d}", k + 1));
      c.mSelected = GetStaticObject(fmt::format(L"S_Sel_{:02d}", k + 1));
      c.mZone = GetTriangleObject(fmt::format(L"T_Knopka_{:02d}", k + 1));
      const SBoardRow& row = kBoard[k];
      c.mCode = row.mCode;
      // Numbers counted from 1 become indices from 0, and the table's 0 becomes -1. The row of
      // chip 1 gives {-1, -1, 1, 5}.
      c.mNeighbours = {row.mUp - 1, row.mLeft - 1, row.mRight - 1, row.mDown - 1};
    }
    for (int k = 0; k < 4; ++k) {
      mMarkers[static_cast<size_t>(k)] = SMarker{GetStaticObject(fmt::format(L"S_StrelkaUp_{:02d}", k + 1)), 0, 0};
      SMarker& arrow = mArrows[static_cast<size_t>(k)];
      arrow = SMarker{GetStaticObject(kArrowSprites[k]), 1, 0};
      // The arrows' starting positions are read as standing around chip 0; the offsets let Accept
      // put them around another chip in the same way.
      mArrowOffsets[static_cast<size_t>(k)] = arrow.mSprite ? arrow.mSprite->GetPosition3D() - ChipPoint(0) : qivmath::Vec3{};
    }
    // Has to follow the lookups above, because the hard reset writes alpha into the sprites.
    ResetChain(true);
    SetObjectFlag(kAnchor, 1);
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B50MG_ActiveNow") == 1) mActive = 1;
  } else if (concrete::Is(name, L"a_start_B50MG")) {
    mActive = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B50_MG");
    mActive = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

// Makes the chip the new end of the chain. The caller has already checked the code and the
// neighbourhood; nothing is tested here.
void CLevel_50_MG::Accept(int chip) {
  SArrowChip& c = mChips[static_cast<size_t>(chip)];
  for (size_t k = 0; k < mArrows.size(); ++k) {
    SMarker& arrow = mArrows[k];
    arrow.mActive = 0;
    if (arrow.mSprite && c.mZone) arrow.mSprite->SetPosition3D(c.mZone->GetPosition3D() + mArrowOffsets[k]);
    const int n = c.mNeighbours[k];
    // An arrow shows for each unlit neighbour, whatever its code, so it marks where the chain
    // could go and not which chip is right.
    if (n >= 0 && !mChips[static_cast<size_t>(n)].mLit) arrow.mActive = 1;
  }
  concrete::PlaySceneSound(L"50_Nazhimaem_na_fishku");
  c.mLit = 1;
  // Must be read before mCurrentChip moves on to this chip.
  c.mPrevious = mCurrentChip;
  ++mLitCount;
  mCurrentChip = chip;
}

void CLevel_50_MG::UpdateChips(float dt, qivgame::CMouseCursor* cursor) {
  for (int k = 0; k < kChips; ++k) {
    SArrowChip& c = mChips[static_cast<size_t>(k)];
    // With no chain begun, only chips of code 0 react; later each unlit chip does, and a wrong one
    // costs the whole chain.
    if (!c.mLit && (mCurrentChip >= 0 || c.mCode == 0) && concrete::Picks(c.mZone, cursor)) {
      cursor->SetCursor(L"cur_click", 0);
      if (concrete::LeftButton(4)) {
        if (mCurrentChip < 0) {
          mMarkers[0].mActive = 0;
          mMarkers[1].mActive = 1;
          Accept(k);
        } else {
          // The wanted code wraps after 3. From chip 5 (code 0) n is 1: its neighbour 4 has code 1
          // and is accepted, while its neighbour 10 has code 3 and resets the chain.
          const int n = (mChips[static_cast<size_t>(mCurrentChip)].mCode + 1) % 4;
          // The markers move on before the click is judged; that is harmless for a wrong one,
          // since ResetChain puts them back to marker 0.
          mMarkers[static_cast<size_t>(n)].mActive = 0;
          mMarkers[static_cast<size_t>((n + 1) % 4)].mActive = 1;
          if (HasNeighbour(c, mCurrentChip) && c.mCode == n) {
            Accept(k);
          } else {
            concrete::PlaySceneSound(L"50_Fishki_sbrasyvayutsya");
            ResetChain(false);
          }
        }
      }
    }
    c.Update(dt);
  }
}

void CLevel_50_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    UpdateChips(dt, cursor);
    for (SMarker& m : mMarkers) {
      m.mAlpha = m.mActive ? 1.0f : 0.0f;
      // Sway is a step added to the position, not an offset from a fixed point: the negative half
      // of the cycle moves the sprite one way and the positive half moves it back. The time
      // advances once per marker, so several times a frame.
      const float sway = Sway(gMarkerSway, dt);
      if (m.mSprite) m.mSprite->SetPosition3D(m.mSprite->GetPosition3D() + qivmath::Vec3{sway, 0, 0});
    }
    for (size_t k = 0; k < mArrows.size(); ++k) {
      SMarker& a = mArrows[k];
      a.mAlpha = a.mActive ? 1.0f : 0.0f;
      const float sway = Sway(gArrowSway, dt);
      if (a.mSprite) a.mSprite->SetPosition3D(a.mSprite->GetPosition3D() + kArrowSway[k] * sway);
    }
    if (mLitCount == kChips) {
      concrete::MarkFinished(L"B50_MG");
      RunAction(L"a_Back_50_MG_complete", 0, nullptr, -1);
      mActive = 0;
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// The chips, markers and arrows are drawn before the anchor's own base call, and only while the
// puzzle is active.
void CLevel_50_MG::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, kAnchor) && mActive) {
    for (SArrowChip& c : mChips) c.Render();
    // The braced list needs one pointer type, so mMarkers and mArrows must stay arrays of the same
    // type and size.
    for (auto* group : {&mMarkers, &mArrows}) {
      for (SMarker& m : *group) {
        if (!m.mSprite) continue;
        m.mSprite->SetAlpha(m.mAlpha);
        (void)m.mSprite->Render();
      }
    }
  }
  CBaseLevel::RenderObject(record);
}
