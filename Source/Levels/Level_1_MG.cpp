// The chip slide of back 1: the board, its scramble and the win when all six chips are home.
#include "Levels/Level_1_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"

namespace {
// Each place's neighbours, in the order a chip tries them.
const std::vector<int> kNeighbours[CLevel_1_MG::kSlots] = {{4, 5, 6}, {2, 3, 6}, {1, 5},      {1, 4, 6},
                                                           {0, 3},    {0, 2, 6}, {0, 1, 3, 5}};
}  // namespace

CLevel_1_MG::CLevel_1_MG() : CBaseLevel(gGameCore) {}

CLevel_1_MG::~CLevel_1_MG() {
  // The home counter points at this level's mHomeCount, so it must be dropped before that member
  // is destroyed.
  SChip::ResetHomeCounter();
  CBaseLevel::Release(0);
}

// Returns the chip's number from 1, or 0 for an empty place. The number comes from pointer
// distance, so a slot's chip must be an element of mChips: the third element gives 2 + 1 = 3.
int CLevel_1_MG::ChipOn(int slot) const {
  const SChip* chip = mSlots[slot].mChip;
  return chip ? static_cast<int>(chip - mChips.data()) + 1 : 0;
}

bool CLevel_1_MG::IsSliding() const {
  for (const SChip& c : mChips) {
    if (c.IsMoving()) return true;
  }
  return false;
}

int CLevel_1_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = 0;
    mHomeCount = 0;
    SChip::ResetHomeCounter();
    // The chips report through this pointer, and OnUpdate compares the count with kChips; it is
    // zeroed first so an earlier visit leaves nothing behind.
    SChip::SetHomeCounter(&mHomeCount);
    for (int k = 0; k < kChips; ++k) {
      mChips[k].ClearMove();
      mChips[k].Init(GetStaticObject(fmt::format(L"A_Fishka_{:02d}", k + 1)),
                     GetTriangleObject(fmt::format(L"T_Fishka_{:02d}", k + 1)));
    }
    for (SChipSlot& s : mSlots) s.Clear();
    for (int k = 0; k < kChips; ++k) {
      mSlots[k].SetChip(&mChips[k]);
      // Positions are read while chip k still stands on place k. Doing this after the scramble
      // would tie the places to the wrong spots.
      mSlots[k].TakeChipPosition();
    }
    // The seventh place starts without a chip, so it has no chip position to take and gets a fixed
    // one.
    mSlots[6].mPosition = {0, 0, 48};
    // The table names each link from both ends, as 0 lists 4 and 4 lists 0; a change to one row
    // needs its counterpart.
    for (int s = 0; s < kSlots; ++s) {
      for (int n : kNeighbours[s]) mSlots[s].AddNeighbour(&mSlots[n]);
    }
    // After these three exchanges places 0 to 5 hold chips 3, 5, 1, 6, 2 and 4, and place 6 is
    // still empty.
    mSlots[1].SwapChips(mSlots[4]);
    mSlots[2].SwapChips(mSlots[0]);
    mSlots[3].SwapChips(mSlots[5]);
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B1MGActiveNow") == 1) mActive = 1;
    SetObjectFlag(L"Model_Name", 1);
  } else if (concrete::Is(name, L"a_start_mg_b1")) {
    mActive = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B1_MG");
    mActive = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_1_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  // The win counts only while the puzzle takes input: a skipped or finished board stays quiet.
  if (mActive == 1) {
    for (SChipSlot& s : mSlots) s.Update(dt, cursor);
    if (mHomeCount == kChips) {
      concrete::MarkFinished(L"B1_MG");
      concrete::PlaySceneSound(L"01_Mini-igra_proidena_2");
      RunAction(L"a_Back_1_MG_complete", 0, nullptr, -1);
      mActive = 0;
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_1_MG::RenderObject(SBackObject& record) {
  // This record is left undrawn: the return comes before the base call.
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
