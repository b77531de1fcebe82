// The four snakes of back 9: the arc mover, the chips' highlights and exchanges inside a snake, the buttons
// exchanging snakes between corners, and the self-solving after a skip.
#include "Levels/Level_9_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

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
constexpr float kSpeed = 1.5f;
constexpr float kBulge = 1.5f;
const qivmath::Vec3 kCorners[CLevel_9_MG::kSnakes] = {{-127, 0, 207}, {131, 0, 207}, {-127, 0, -50}, {131, 0, -50}};
// The corners each button exchanges.
constexpr int kButtonCorners[4][2] = {{1, 3}, {2, 3}, {0, 2}, {0, 1}};
// These are chip indices, not places, and the pairs apply in order. No chip stays home: 0 and 5, 3
// and 4, 1 and 8 trade places, while the last two pairs together send chip 2 to place 7, 7 to 6
// and 6 to 2.
constexpr int kChipShuffle[5][2] = {{0, 5}, {4, 3}, {1, 8}, {7, 6}, {2, 6}};

bool RightWentDown() { return gGameCore && gGameCore->GetInputState().IsButton(1, 1); }
}  // namespace

// ---- movers ----

void CLevel_9_MG::SMoveObject::Reset() {
  mStarted = mArrived = 0;
  mT = 0;
  mIdle = 1;
}

void CLevel_9_MG::SCurveMover::StartCurveMove(const qivmath::Vec3& from, const qivmath::Vec3& to, float speed,
                                               float bulge) {
  mFrom = from;
  mTo = to;
  mSpeed = speed;
  mBulge = bulge;
  const qivmath::Vec3 d = to - from;
  mLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float side = std::sqrt(d.x * d.x + d.z * d.z);
  // A unit vector across the path in the XZ plane, or zero when the path has no extent there,
  // which avoids a division by zero. The two movers of an exchange run in opposite directions, so
  // their arcs bow to opposite sides.
  mSide = side > 0 ? qivmath::Vec3{-d.z / side, 0, d.x / side} : qivmath::Vec3{};
  mStarted = 1;
  mIdle = 0;
  mT = 0;
}

void CLevel_9_MG::SCurveMover::UpdateMove(float dt) {
  if (mIdle) return;
  mT += mSpeed * dt;
  if (mT >= 1) {
    mT = 1;
    mArrived = 1;
    mIdle = 1;
  }
  SetPosition(mFrom * (1 - mT) + mTo * mT + mSide * (mLength * mBulge * mT * (1 - mT)));
}

// Selection overrides rising and falling. ToggleSelect sets mFalling on release, so the glow fades
// out from the selected alpha instead of vanishing.
void CLevel_9_MG::SOverlay::UpdateOverlay(float dt) {
  if (mSelected) {
    mAlpha = mSelectedAlpha;
  } else if (mRising) {
    mAlpha += mRise * dt;
    if (mAlpha >= mPeak) {
      mAlpha = mPeak;
      mRising = 0;
      if (mAutoFall) mFalling = 1;
    }
  } else if (mFalling) {
    mAlpha -= mFall * dt;
    if (mAlpha <= 0) {
      mAlpha = 0;
      mFalling = 0;
    }
  }
}

void CLevel_9_MG::SOverlay::ToggleSelect() {
  if (mSelected) {
    mSelected = 0;
    mRising = 0;
    mFalling = 1;
    concrete::PlaySceneSound(L"09_Vydelyaem_fishku");
  } else {
    mSelected = 1;
    concrete::PlaySceneSound(L"09_Snimaetsya_vydelenie");
  }
}

// ---- a chip ----

void CLevel_9_MG::SPart::SetPosition(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  // The zone moves with the sprite, so the chip is picked where it is drawn.
  if (mZone) mZone->SetPosition3D(p);
}

qivmath::Vec3 CLevel_9_MG::SPart::GetPosition() const { return mSprite ? mSprite->GetPosition3D() : qivmath::Vec3{}; }

bool CLevel_9_MG::SPart::IsUnderCursor(const qivmath::Vec3& point) const { return concrete::PicksPoint(mZone, point); }

void CLevel_9_MG::SPart::Update(float dt) {
  UpdateOverlay(dt);
  UpdateMove(dt);
  if (!mArrived) return;
  // Cleared at once so that the landing is handled a single time. SelectChip lit both chips before
  // their exchange, and the toggle here takes that selection off again.
  mArrived = 0;
  ToggleSelect();
  mRising = 0;
  mFalling = 1;
  if (mNumber == mPlace) concrete::PlaySceneSound(L"09_Fishki_zafiksirovalis");
}

// ---- a snake ----

void CLevel_9_MG::SPazl::Reset() {
  SCurveMover::Reset();
  mChips.clear();
  mSelected = -1;
  mCorner = mOwnCorner;
  mState = 0;
  mEnabled = 0;
}

void CLevel_9_MG::SPazl::SetPosition(const qivmath::Vec3& p) {
  // The chips shift by the snake's own displacement, which keeps their layout even after exchanges
  // within the snake.
  const qivmath::Vec3 d = p - mPosition;
  for (auto& chip : mChips) chip->SetPosition(chip->GetPosition() + d);
  mPosition = p;
}

bool CLevel_9_MG::SPazl::IsMoving() const {
  if (!mIdle) return true;
  for (const auto& chip : mChips) {
    if (!chip->mIdle) return true;
  }
  return false;
}

// The first chosen chip waits in mSelected, a second one starts the exchange, and the same one
// again just cancels. Toggling comes first, so both chips are lit while they fly.
void CLevel_9_MG::SPazl::SelectChip(int i) {
  mChips[static_cast<size_t>(i)]->ToggleSelect();
  if (mSelected < 0) {
    mSelected = i;
    return;
  }
  if (i != mSelected) SwapChips(i, mSelected);
  mSelected = -1;
}

void CLevel_9_MG::SPazl::DropSelection() {
  if (mSelected < 0) return;
  SPart& chip = *mChips[static_cast<size_t>(mSelected)];
  if (chip.mSelected) chip.ToggleSelect();
  mSelected = -1;
}

void CLevel_9_MG::SPazl::SwapChips(int i, int j) {
  concrete::PlaySceneSound(L"09_Fishki_menyayutsya");
  SPart& a = *mChips[static_cast<size_t>(i)];
  SPart& b = *mChips[static_cast<size_t>(j)];
  const qivmath::Vec3 pa = a.GetPosition(), pb = b.GetPosition();
  a.StartCurveMove(pa, pb, kSpeed, kBulge);
  b.StartCurveMove(pb, pa, kSpeed, kBulge);
  // Places change hands at the start of the flight, so a chip can already own its right place
  // while in the air. The order in mChips stays as it was.
  std::swap(a.mPlace, b.mPlace);
}

void CLevel_9_MG::SPazl::SwapChipsNow(int i, int j) {
  SPart& a = *mChips[static_cast<size_t>(i)];
  SPart& b = *mChips[static_cast<size_t>(j)];
  const qivmath::Vec3 pa = a.GetPosition();
  a.SetPosition(b.GetPosition());
  b.SetPosition(pa);
  std::swap(a.mPlace, b.mPlace);
}

// State 1 means a chip is flying, 0 that all rest but some are misplaced, 3 that the snake is
// solving itself, and 4, which is final, that every chip is home. Flight is tested before home
// because places change early. A chip on its own place becomes immovable and can no longer be
// picked.
void CLevel_9_MG::SPazl::CheckChips() {
  if (mState == 4 || mChips.empty()) return;
  bool home = true;
  for (auto& chip : mChips) {
    chip->mMovable = chip->mNumber == chip->mPlace ? 0 : 1;
    if (!chip->mIdle) {
      mState = 1;
      return;
    }
    home = home && !chip->mMovable;
  }
  if (home) {
    concrete::MarkFinished(L"B9_MG");
    mState = 4;
  } else if (mState != 3) {
    mState = 0;
  }
}

void CLevel_9_MG::SPazl::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!cursor) return;
  UpdateMove(dt);
  for (auto& chip : mChips) chip->Update(dt);
  CheckChips();
  // Exchanges the first misplaced chip with the one standing on its place, so each exchange brings
  // at least one chip home. After the shuffle that takes five: 0 with 5, 1 with 8, 2 with 6, 3
  // with 4, and 6 with 7.
  if (mState == 3) {
    SPart* first = nullptr;
    for (auto& chip : mChips) {
      if (chip->mNumber != chip->mPlace) {
        first = chip.get();
        break;
      }
    }
    if (!first || !first->mIdle) return;
    // Each chip is toggled once, by its own selection.
    for (size_t i = 0; i < mChips.size(); ++i) {
      if (mChips[i].get() == first) SelectChip(static_cast<int>(i));
    }
    for (size_t i = 0; i < mChips.size(); ++i) {
      if (mChips[i]->mPlace == first->mNumber) {
        SelectChip(static_cast<int>(i));
        break;
      }
    }
    return;
  }
  if (!mEnabled) return;
  // This stands before the test of mIdle, so a right click drops the selection even while the
  // snake travels; chips can be picked only when it rests.
  if (RightWentDown()) DropSelection();
  if (!mIdle) return;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  for (size_t i = 0; i < mChips.size(); ++i) {
    SPart& chip = *mChips[i];
    if (!chip.mMovable || !chip.IsUnderCursor(c)) continue;
    // UpdateOverlay takes mFall * dt off again in the next frame, so adding both rates leaves a
    // net rise of mRise under the cursor. Once the cursor leaves, mFalling dims the chip.
    chip.mAlpha = std::fmin(chip.mPeak, chip.mAlpha + dt * (chip.mRise + chip.mFall));
    chip.mFalling = 1;
    if (concrete::LeftButton(qivcore::CInputSystem::kWentDown) && chip.mIdle) {
      SelectChip(static_cast<int>(i));
      break;
    }
  }
}

// ---- the scene ----

CLevel_9_MG::CLevel_9_MG() : CBaseLevel(gGameCore) {
  for (int k = 0; k < kSnakes; ++k) mSnakes[k].mOwnCorner = mSnakes[k].mCorner = k;
}

CLevel_9_MG::~CLevel_9_MG() { CBaseLevel::Release(0); }

int CLevel_9_MG::ChipPlace(int snake, int chip) const {
  const auto& chips = mSnakes[snake].mChips;
  return chip < static_cast<int>(chips.size()) ? chips[static_cast<size_t>(chip)]->mPlace : -1;
}

qivmath::Vec3 CLevel_9_MG::ChipPoint(int snake, int chip) const {
  const auto& chips = mSnakes[snake].mChips;
  return chip < static_cast<int>(chips.size()) ? chips[static_cast<size_t>(chip)]->GetPosition() : qivmath::Vec3{};
}

int CLevel_9_MG::SnakeIn(int corner) const {
  for (int k = 0; k < kSnakes; ++k) {
    if (mSnakes[k].mCorner == corner) return k;
  }
  return corner;  // a corner no snake holds stands for the snake of that number
}

bool CLevel_9_MG::IsBusy() const {
  for (const SPazl& s : mSnakes) {
    if (s.IsMoving()) return true;
  }
  return false;
}

// Refuses unless both snakes rest in state 0 or 4, and then changes nothing. Otherwise the corners
// are exchanged at once, while the positions follow during the flight.
bool CLevel_9_MG::SwapSnakes(int a, int b) {
  SPazl& sa = mSnakes[SnakeIn(a)];
  SPazl& sb = mSnakes[SnakeIn(b)];
  for (const SPazl* s : {&sa, &sb}) {
    if (!s->mIdle || (s->mState != 0 && s->mState != 4)) return false;
  }
  const qivmath::Vec3 pa = sa.GetPosition(), pb = sb.GetPosition();
  sa.StartCurveMove(pa, pb, kSpeed, kBulge);
  sb.StartCurveMove(pb, pa, kSpeed, kBulge);
  std::swap(sa.mCorner, sb.mCorner);
  return true;
}

void CLevel_9_MG::SwapSnakesNow(int a, int b) {
  SPazl& sa = mSnakes[SnakeIn(a)];
  SPazl& sb = mSnakes[SnakeIn(b)];
  const qivmath::Vec3 pa = sa.GetPosition();
  sa.SetPosition(sb.GetPosition());
  sb.SetPosition(pa);
  std::swap(sa.mCorner, sb.mCorner);
}

void CLevel_9_MG::Shuffle() {
  for (SPazl& s : mSnakes) {
    // The pairs reach chip index 8, so a snake with too few chips is left as it is.
    if (s.mChips.size() < kChips) continue;
    for (const auto& pair : kChipShuffle) s.SwapChipsNow(pair[0], pair[1]);
  }
  // Sends each snake to the corner diagonally opposite its own, so none starts at home.
  SwapSnakesNow(0, 3);
  SwapSnakesNow(1, 2);
}

// Makes at most one exchange per call, and none while anything moves, always between two corners
// that a button also joins. The first snake away from home decides which. From the shuffled start
// the exchanges are 3 with 1, 1 with 0, 2 with 3, and 3 with 1 again.
void CLevel_9_MG::SelfSolveStep() {
  for (const SPazl& s : mSnakes) {
    if (s.IsMoving()) return;
  }
  auto home = [this](int k) { return mSnakes[k].mCorner == mSnakes[k].mOwnCorner; };
  for (int k = 0; k < kSnakes; ++k) {
    if (home(k)) continue;
    int a = 0, b = 0;
    switch (mSnakes[k].mCorner) {
      case 0: a = home(2) ? 0 : 2, b = home(2) ? 1 : 0; break;
      case 1: a = home(0) ? 0 : 1, b = home(0) ? 2 : 0; break;
      case 2: a = home(3) ? 3 : 2, b = home(3) ? 1 : 3; break;
      default:
        if (home(0) && home(1)) a = 2, b = 3;
        else if (home(1)) a = 1, b = 0;
        else a = 3, b = 1;
    }
    (void)SwapSnakes(a, b);
    return;
  }
}

void CLevel_9_MG::Finish() {
  concrete::MarkFinished(L"B9_MG");
  mState = 4;
}

int CLevel_9_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mSetUp = 0;
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B9_MG_is_active") == 1) {
      SetObjectFlag(L"B_4_sel", 1);
      // Reset empties mChips, so a repeated start does not append a second set of chips below.
      for (SPazl& s : mSnakes) s.Reset();
      mButtonGlow = SButtonGlow{};
      mState = 0;
      mFinalEffectDone = 0;
      for (int k = 0; k < 4; ++k) {
        mGlows[k] = GetStaticObject(fmt::format(L"B_{}_sel", k + 1));
        mButtons[k].mSprite = GetStaticObject(fmt::format(L"B_{}_def", k + 1));
        mButtons[k].mZone = GetTriangleObject(fmt::format(L"B_{}_T", k + 1));
      }
      for (int k = 0; k < kSnakes; ++k) {
        SPazl& s = mSnakes[k];
        for (int j = 0; j < kChips; ++j) {
          auto chip = std::make_unique<SPart>();
          chip->mSprite = GetStaticObject(fmt::format(L"S_Zmey{}_0{}", k + 1, j + 1));
          chip->mZone = GetTriangleObject(fmt::format(L"T_Zmey{}_0{}", k + 1, j + 1));
          chip->mNumber = chip->mPlace = j;
          s.mChips.push_back(std::move(chip));
        }
        // Assigned directly, since SetPosition would shift the chips, which already stand where
        // the scene has them. Later moves are measured from this corner.
        s.mPosition = kCorners[k];
        s.mCorner = s.mOwnCorner;
        s.mState = 1;
        s.mEnabled = 1;
      }
      Shuffle();
      mSetUp = 1;
    } else {
      // mSetUp stays 0 on this path, so the finished state neither runs the final effect nor
      // reacts to a skip.
      Finish();
    }
  } else if (concrete::Is(name, L"b9_mg_start")) {
    // Starts only from state 0, so a repeated call cannot interrupt the self-solving or reopen a
    // finished puzzle.
    if (mSetUp && mState == 0) mState = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B9_MG");
    if (mSetUp && mState != 4) {
      // The self-solving chooses chips through SelectChip, which takes a chip as the first of a
      // pair only when mSelected is negative. Clearing mEnabled shuts out the mouse.
      for (SPazl& s : mSnakes) {
        s.mSelected = -1;
        for (auto& chip : s.mChips) {
          chip->mSelected = chip->mRising = 0;
          chip->mAlpha = 0;
        }
        s.mEnabled = 0;
      }
      mState = 3;
    }
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_9_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  // The scene rests in state 0 until b9_mg_start, is played in 1, solves itself at double pace in
  // 3 and is finished in 4.
  if (cursor && (mState == 1 || mState == 3)) {
    const float step = mState == 3 ? 2 * dt : dt;
    for (SPazl& s : mSnakes) s.Update(step, cursor);
    bool won = !IsBusy();
    for (const SPazl& s : mSnakes) won = won && s.mState == 4 && s.mCorner == s.mOwnCorner;
    if (won) {
      Finish();
    } else if (mState == 3) {
      // One snake at a time gets state 3, given again each frame because CheckChips turns it into
      // 1 while a chip flies. The corners are sorted only after every snake has reached state 4.
      SPazl* open = nullptr;
      for (SPazl& s : mSnakes) {
        if (s.mState != 4) {
          open = &s;
          break;
        }
      }
      if (open) open->mState = 3;
      else SelfSolveStep();
    } else {
      // No button has the number 255, so without a hovered button all four glows sink.
      mButtonGlow.mHovered = 255;
      if (!IsBusy()) {
        for (int k = 0; k < 4; ++k) {
          if (!mSnakes[k].mEnabled || !concrete::Picks(mButtons[k].mZone, cursor)) continue;
          cursor->SetCursor(2, 0);
          mButtonGlow.mHovered = static_cast<uint8_t>(k);
          if (!concrete::LeftButton(qivcore::CInputSystem::kWentDown)) continue;
          concrete::PlaySceneSound(L"09_Klikaem_po_knopke");
          mButtonGlow = SButtonGlow{};
          if (SwapSnakes(kButtonCorners[k][0], kButtonCorners[k][1])) {
            RunAction(fmt::format(L"B9_MG_push_button_{}", k + 1), 0, nullptr, -1);
          }
          break;
        }
      }
      for (int k = 0; k < 4; ++k) {
        float& a = mButtonGlow.mAlpha[k];
        a = k == mButtonGlow.mHovered ? std::fmin(1.0f, a + mButtonGlow.mSpeed * dt)
                                      : std::fmax(0.0f, a - mButtonGlow.mSpeed * dt);
      }
    }
  }
  if (mState == 4 && !mFinalEffectDone && mSetUp) {
    mFinalEffectDone = 1;
    RunAction(L"B9_MG_final_effect", 0, nullptr, -1);
  }
  // The base's update runs in every frame, the self-solving ones too, so the scene's objects and the
  // panel go on as usual while the puzzle solves itself.
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_9_MG::RenderObject(SBackObject& record) {
  // The whole puzzle is drawn at this one record, in place of the base's own drawing of it.
  if (!concrete::Is(record.mNameModel, L"B_4_sel")) return CBaseLevel::RenderObject(record);
  if (mState == 4) return;
  for (int k = 0; k < 4; ++k) {
    if (!mGlows[k]) continue;
    mGlows[k]->SetAlpha(mButtonGlow.mAlpha[k]);
    mGlows[k]->Render();
  }
  auto drawChip = [](const SPart& chip) {
    if (!chip.mSprite) return;
    chip.mSprite->Render();
    chip.mSprite->RenderAsOverlay(chip.mAlpha);
    if (!chip.mMovable) chip.mSprite->RenderShadow(0, 0, 0.6f);
  };
  // Resting snakes are drawn first and moving ones second, and within a snake the resting chips
  // come before the flying ones, so whatever moves passes over its neighbours.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SPazl& s : mSnakes) {
      if ((pass == 0) != (s.mIdle != 0)) continue;
      for (const auto& chip : s.mChips) {
        if (chip->mIdle) drawChip(*chip);
      }
      for (const auto& chip : s.mChips) {
        if (!chip->mIdle) drawChip(*chip);
      }
    }
  }
}
