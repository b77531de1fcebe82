// The colour chip sorting board of back 38: selection, the move rules, the slides and the home count.
#include "Levels/Level_38_MG22.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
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
// The index is the chip's colour and also the number of its home row in CountHome.
constexpr const wchar_t* kColourNames[] = {L"Red", L"Blue", L"Violet", L"Green"};
// The cells' zones in cell order: row 0, row 1, row 2, row 3 (gate first), then the hub.
constexpr int kCellZones[CLevel_38_MG22::kCells] = {7, 5, 3, 1, 8, 6, 4, 2, 11, 13, 15, 17, 10, 12, 14, 16, 9};
// Indexed by chip, three in a row per colour. The cells are all different and leave the gates 0,
// 4, 8 and 12 and the hub free, so there is room for the first moves.
constexpr int kStartCells[CLevel_38_MG22::kChips] = {9, 6, 14, 13, 3, 2, 1, 11, 15, 5, 7, 10};
constexpr float kPi = 3.14159265f;

// The hub belongs to no row and gives -1. Cell 13 gives row 3.
int RowOf(int cell) { return cell < CLevel_38_MG22::kHub ? cell / 4 : -1; }

// Three chips share a colour: chip 7 gives 7 / 3 = 2 and 7 % 3 + 1 = 2, so the name ends in
// "Violet_02".
std::wstring ChipName(const wchar_t* prefix, int chip) {
  return fmt::format(L"{}_Fis_{}_{:02d}", prefix, kColourNames[chip / 3], chip % 3 + 1);
}
}  // namespace

CLevel_38_MG22::CLevel_38_MG22() : CBaseLevel(gGameCore) {}

CLevel_38_MG22::~CLevel_38_MG22() { CBaseLevel::Release(0); }

// Gives -1 for an empty cell, which matches no colour. The cast relies on the cells holding
// nothing but chips from mChips.
int CLevel_38_MG22::ColourAt(int cell) const {
  const SChip* chip = mCells[static_cast<size_t>(cell)].GetPiece();
  return chip ? static_cast<const SColourChip*>(chip)->mColour : -1;
}

// Both ends count. A range whose first cell lies after its last is empty and gives true, which
// moves between neighbours and moves from a gate rely on.
bool CLevel_38_MG22::IsFreeRange(int first, int last) const {
  for (int c = first; c <= last; ++c) {
    if (!mCells[static_cast<size_t>(c)].IsFree()) return false;
  }
  return true;
}

// Tells whether a chip can slide from one cell to the other without passing a chip. Rows meet only
// at the hub, so a change of row needs the hub, the way out and the way in. From 6 to 9 that means
// cells 4 and 5, the hub, and cells 8 and 9. It does not test whether the first cell holds a chip.
bool CLevel_38_MG22::CanMove(int from, int to) const {
  if (from == to || from < 0 || to < 0 || from >= kCells || to >= kCells) return false;
  const int rf = RowOf(from), rt = RowOf(to);
  if (rf >= 0 && rf == rt) {
    return IsFreeRange(std::min(from, to) + 1, std::max(from, to) - 1) && mCells[static_cast<size_t>(to)].IsFree();
  }
  if (from == kHub) return IsFreeRange(4 * rt, to);
  if (to == kHub) return mCells[kHub].IsFree() && IsFreeRange(4 * rf, from - 1);
  return mCells[kHub].IsFree() && IsFreeRange(4 * rt, to) && IsFreeRange(4 * rf, from - 1);
}

bool CLevel_38_MG22::IsMoveRunning() const {
  return std::any_of(mChips.begin(), mChips.end(), [](const SColourChip& c) { return c.mMoveTime > 0; });
}

void CLevel_38_MG22::PlaceStartChips() {
  for (SBoardCell& cell : mCells) cell.SetPiece(nullptr);
  for (int i = 0; i < kChips; ++i) mCells[static_cast<size_t>(kStartCells[i])].SetPiece(&mChips[static_cast<size_t>(i)]);
  CountHome();
  UpdateMovable();
}

void CLevel_38_MG22::CountHome() {
  mHomeCount = 0;
  for (int r = 0; r < 4; ++r) {
    // The gate, k = 0, does not count as home, so a row gives at most 3 and the board 12.
    for (int k = 1; k <= 3; ++k) mHomeCount += ColourAt(4 * r + k) == r;
  }
}

// A chip may be selected when a cell next to it is free. The gate's neighbours are its row's next
// cell and the hub, and the hub's are the four gates. It has to run again after every change on
// the board.
void CLevel_38_MG22::UpdateMovable() {
  auto free = [this](int c) { return mCells[static_cast<size_t>(c)].IsFree(); };
  for (SBoardCell& cell : mCells) cell.SetSelectable(0);
  for (int r = 0; r < 4; ++r) {
    const int g = 4 * r;
    mCells[static_cast<size_t>(g)].SetSelectable(free(g + 1) || free(kHub));
    mCells[static_cast<size_t>(g + 1)].SetSelectable(free(g + 2) || free(g));
    mCells[static_cast<size_t>(g + 2)].SetSelectable(free(g + 3) || free(g + 1));
    mCells[static_cast<size_t>(g + 3)].SetSelectable(free(g + 2));
  }
  mCells[kHub].SetSelectable(free(0) || free(4) || free(8) || free(12));
  for (SBoardCell& cell : mCells) {
    if (cell.IsFree()) cell.SetSelectable(0);  // only a chip moves
  }
}

int CLevel_38_MG22::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = 0;
    mHomeCount = 0;
    mSelected = mTarget = -1;
    for (int i = 0; i < kChips; ++i) {
      SColourChip& chip = mChips[static_cast<size_t>(i)];
      chip.ClearMove();
      chip.mColour = i / 3;
      chip.mHighlight = chip.mPulse = 0;
      chip.Init(GetStaticObject(ChipName(L"S", i)), GetTriangleObject(ChipName(L"T", i)));
      SetObjectFlag(ChipName(L"S", i), 1);
    }
    // The first blue chip's sprite is borrowed to mark target cells in RenderObject.
    mMarker = GetStaticObject(L"S_Fis_Blue_01");
    for (int c = 0; c < kCells; ++c) {
      SBoardCell& cell = mCells[static_cast<size_t>(c)];
      cell.mHighlight = 0;
      cell.SetZone(GetTriangleObject(fmt::format(L"T_Pole_{:02d}", kCellZones[c])));
      cell.TakeZonePosition();
    }
    // Comes after the chips have their colours, because the count of chips at home reads them.
    // That count is now up to date, so mBoardChanged is cleared below.
    PlaceStartChips();
    mBoardChanged = 0;
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B38MG22_ActiveNow") == 1) mActive = 1;
  } else if (name == L"a_Back_38_MG22_skip2") {
    concrete::MarkFinished(L"B38_MG22");
    mActive = 0;
  } else if (concrete::Is(name, L"a_start_mg_b38mg22")) {
    mActive = 1;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_38_MG22::UpdateChip(SColourChip& chip, float dt) {
  // mFromCell also serves as the mark of selection: OnUpdate sets it for the selected chip even
  // when no move runs.
  if (chip.mFromCell < 0) {
    chip.mHighlight = std::max(0.0f, chip.mHighlight - 2 * dt);
    chip.mPulse = 0;
  } else {
    chip.mPulse += 2 * dt;
    if (chip.mPulse > 1) chip.mPulse -= std::floor(chip.mPulse);
    // The selected chip pulses twice a second between 0 and 1: a phase of 0.25 gives 1 and 0.75
    // gives 0.
    chip.mHighlight = (std::sin(2 * kPi * chip.mPulse) + 1) / 2;
  }
  if (chip.mMoveTime <= 0 || chip.mFromCell < 0 || chip.mToCell < 0) return;
  SBoardCell& from = mCells[static_cast<size_t>(chip.mFromCell)];
  SBoardCell& to = mCells[static_cast<size_t>(chip.mToCell)];
  // A slide takes a third of a second, whatever its distance.
  chip.mMoveTime += 3 * dt;
  if (chip.mMoveTime >= 1) {
    chip.SetPosition(to.GetPosition());
    chip.mMoveTime = 0;
    // The chip stays in its old cell for the whole slide and changes cells only here.
    // mBoardChanged then asks OnUpdate to count again.
    from.SetPiece(nullptr);
    to.SetPiece(&chip);
    mSelected = mTarget = -1;
    mBoardChanged = 1;
    return;
  }
  const float t = chip.mMoveTime;
  const int rf = RowOf(chip.mFromCell), rt = RowOf(chip.mToCell);
  const qivmath::Vec3 hub = mCells[kHub].GetPosition();
  // Within a row, or with the hub at one end, the slide is a straight line. Between rows it bends
  // at the hub: t = 0.25 is halfway to it, t = 0.75 halfway from it to the target.
  if (rf == rt || rf < 0 || rt < 0) chip.SetPosition(concrete::LerpVec3(from.GetPosition(), to.GetPosition(), t));
  else if (t <= 0.5f) chip.SetPosition(concrete::LerpVec3(from.GetPosition(), hub, 2 * t));
  else chip.SetPosition(concrete::LerpVec3(hub, to.GetPosition(), 2 * (t - 0.5f)));
}

// One pass over the cells updates the chips, takes the selection and offers the free cells as
// targets. Once no chip is moving, the selection is marked again, the board is counted if it
// changed, and the win is tested.
void CLevel_38_MG22::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    const bool released = concrete::LeftButton(qivcore::CInputSystem::kReleased);
    bool moveStarted = false;
    for (int c = 0; c < kCells && !moveStarted; ++c) {
      SBoardCell& cell = mCells[static_cast<size_t>(c)];
      if (auto* chip = static_cast<SColourChip*>(cell.GetPiece())) {
        UpdateChip(*chip, dt);
        if (cell.mSelectable && chip->IsUnderCursor(cursor)) {
          cursor->SetCursor(L"cur_click", 0);
          if (released) {
            // A click on the selected chip drops the selection, a click on another chip moves it
            // there.
            mSelected = mSelected == c ? -1 : c;
            concrete::PlaySceneSound(mSelected < 0 ? L"38_Klikaem_po_fishke_0" : L"38_Klikaem_po_fishke_1");
          }
        }
      }
      const bool over = cell.IsUnderCursor(cursor);
      if (cell.IsFree() && mSelected >= 0 && !IsMoveRunning() && over && CanMove(mSelected, c)) {
        cursor->SetCursor(L"cur_click", 0);
        cell.mHighlight = std::min(1.0f, cell.mHighlight + 2 * dt);
        if (released) {
          mTarget = c;
          auto* moving = static_cast<SColourChip*>(mCells[static_cast<size_t>(mSelected)].GetPiece());
          // Just above 0, because a time of 0 means no move to both IsMoveRunning and UpdateChip.
          moving->mMoveTime = 0.0001f;
          moving->mFromCell = mSelected;
          moving->mToCell = c;
          concrete::PlaySceneSound(L"38_Fishka_peremeschaetsya");
          moveStarted = true;
        }
      } else if (!cell.IsFree() || mSelected < 0 || IsMoveRunning() || !over) {
        cell.mHighlight = std::max(0.0f, cell.mHighlight - 2 * dt);
      }
    }
    if (!moveStarted && !IsMoveRunning()) {
      // Clearing every chip stops the pulse of one no longer selected. It must wait for the slide
      // to end, since it would wipe the running move.
      for (SColourChip& chip : mChips) chip.ClearMove();
      if (mSelected >= 0) static_cast<SColourChip*>(mCells[static_cast<size_t>(mSelected)].GetPiece())->mFromCell = mSelected;
      if (mBoardChanged) {
        CountHome();
        UpdateMovable();
        mBoardChanged = 0;
      }
      if (mHomeCount == kChips) {
        concrete::MarkFinished(L"B38_MG22");
        RunAction(L"a_Back_38_MG22_complete", 0, nullptr, -1);
        // Stops the board, so the completion action is not run again in the next frame.
        mActive = 0;
      }
    }
  }
  // The base's update ends every frame, also while a chip slides.
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_38_MG22::RenderObject(SBackObject& record) {
  if (mMarker) {
    // The marker is a real chip's sprite, so its position is kept and restored after the marks are
    // drawn. Otherwise that chip would appear on the last marked cell.
    const qivmath::Vec3 back = mMarker->GetPosition3D();
    for (const SBoardCell& cell : mCells) {
      if (cell.mHighlight <= 0) continue;
      mMarker->SetPosition3D(cell.GetPosition());
      mMarker->RenderAsOverlay(cell.mHighlight * 0.1f);
    }
    mMarker->SetPosition3D(back);
  }
  for (const SColourChip& chip : mChips) {
    if (chip.mSprite && record.mObject == chip.mSprite) {
      chip.mSprite->Render();
      chip.mSprite->RenderAsOverlay(chip.mHighlight);
      return;
    }
  }
  CBaseLevel::RenderObject(record);
}
