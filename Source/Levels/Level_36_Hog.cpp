// The floating items pool of back 36: the items, the chips' clicks and flights, the ripple and the bubbles.
#include "Levels/Level_36_Hog.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Rand.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Items drift only while pushed, rest below a drift of 1, and bounce off the edge outside the open water.
constexpr SLooseRules kPoolRules{200,   2500, 7, 1, true, 1, 2, 2, 4, true, {-401, 396, -40, 290},
                                 L"36_Otodvigaem_kuchu"};
// The cast comes before the division, so the result is a fraction between 0 and 1 and not an
// integer quotient.
float RandFloat() { return static_cast<float>(qivcore::Rand()) / qivcore::kRandMax; }
}  // namespace

CLevel_36_Hog::CLevel_36_Hog() : CBaseLevel(gGameCore), mField(kPoolRules, kItems) {}

CLevel_36_Hog::~CLevel_36_Hog() { CBaseLevel::Release(0); }

// A missing edge or ripple is only logged and the load goes on. A ripple that fails is reset to
// null, which is why every later use tests mRipple first.
qivgame::HRESULT CLevel_36_Hog::Load(qivgame::DWORD flags) {
  if (!mField.LoadBoundary(L"P_H36spline.QIVP", L"P_H36spline")) {
    QIV_ERROR(L"Back_36_Hog: no pool edge P_H36spline; the items drift without bounces.");
  }
  mRipple = std::make_unique<Flickerix::CParticleEffect>(gGameCore);
  if (mRipple->LoadEffect(L"Data\\Particles\\K7_H36_krugi", 0, nullptr, 11) != 1) {
    QIV_ERROR(L"Back_36_Hog: the ripple effect Data\\Particles\\K7_H36_krugi does not load.");
    mRipple.reset();
  } else {
    // The loaded ripple stays stopped until OnUpdate places and starts it on a click in the water.
    mRipple->Stop(0);
  }
  return CBaseLevel::Load(flags);
}

qivgame::HRESULT CLevel_36_Hog::UnLoad(qivgame::DWORD flags) {
  mRipple.reset();
  mField.Boundary().clear();
  return CBaseLevel::UnLoad(flags);
}

// Takes a click only for a waiting chip that has a zone. Hovering alone changes the cursor and
// returns false. On success the chip is left in kClicked, a state Update does not move, so the
// caller has to follow with StartFly. The cursor must not be null.
bool CLevel_36_Hog::SHogChip::TryClick(qivgame::CMouseCursor* cursor) {
  if (!mZone || mState != kWaiting || !concrete::Picks(mZone, cursor)) return false;
  cursor->SetCursor(L"cur_vzat", 0);
  if (!concrete::LeftButton(qivcore::CInputSystem::kWentDown)) return false;
  concrete::PlaySceneSound(L"36_Klikaem_po_fishke");
  mState = kClicked;
  return true;
}

// Starts a flight from wherever the sprite is now, so a chip already in the air can be sent off
// again without a jump. A normal flight needs the zone, the skip's flight only the sprite.
void CLevel_36_Hog::SHogChip::StartFly(int state) {
  if (!mSprite || (state == kFlying && !mZone)) return;
  mState = state;
  mStart = mSprite->GetPosition3D();
  const float z = RandFloat() * 40 - 4;
  // Each flight ends at its own random spot, x from -480 to -440 and z from -4 to 36. Two draws of
  // 0.5 give x = -460 and z = 16.
  mTarget = {RandFloat() * 40 - 480, 0, z};
  mT = 0;
}

// Progress grows by 2 per second, so a flight lasts half a second. The last frame sets the exact
// target, because mT may overshoot 1.
void CLevel_36_Hog::SHogChip::Update(float dt) {
  if (!mSprite || (mState != kFlying && mState != kSkipFlying)) return;
  mT += 2 * dt;
  if (mT >= 1) {
    mState = kLanded;
    mT = 0;
    mSprite->SetPosition3D(mTarget);
  } else {
    mSprite->SetPosition3D(concrete::LerpVec3(mStart, mTarget, mT));
  }
}

int CLevel_36_Hog::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mWaterZone = nullptr;
    SetObjectFlag(L"A_PuhLetaet_01", 1);
    mEndTimer = 0;
    mFinished = mSkipFlight = mEndPhase = mChipsTaken = mCompleted = 0;
    // Numbers run against the slots: slot 0 takes the item numbered kItems and the last slot takes
    // 01. Each slot is replaced by a fresh item first, so no drift or push survives from an
    // earlier visit.
    for (int k = 0; k < kItems; ++k) {
      SLooseItem& item = mField.Items()[static_cast<size_t>(k)];
      item = SLooseItem{};
      item.SetModel(GetObjectAs<qivgame::CStaticObject3D>(fmt::format(L"S_Predmet_{:02d}", kItems - k)));
      item.mZone = GetTriangleObject(fmt::format(L"T_Predmet_{:02d}", kItems - k));
    }
    mField.ResetAll();
    for (int i = 0; i < kChips; ++i) {
      SHogChip& chip = mChips[static_cast<size_t>(i)];
      chip = SHogChip{};
      const std::wstring sprite = fmt::format(L"S_Fishka_{:02d}", i + 1);
      chip.mSprite = GetStaticObject(sprite);
      chip.mZone = GetTriangleObject(fmt::format(L"T_Fishka_{:02d}", i + 1));
      // Undoes the hiding done by "a_del_fihki_b36".
      if (chip.mSprite) chip.mSprite->SetVisible(1);
      SetObjectFlag(sprite, 1);  // a waiting chip in its own entry, a taken one over the items
    }
    for (int j = 0; j < kBubbles; ++j) mBubbles[static_cast<size_t>(j)] = GetObject(fmt::format(L"A_puziri_effect_{:02d}", j + 1));
    mWaterZone = GetTriangleObject(L"T_PuziriGranica");
    // A pool won on an earlier visit sets mFinished without mEndPhase, so OnUpdate runs neither
    // the play nor the completion again.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B36HogCompleted") == 1) mFinished = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    if (!mFinished) {  // a pool already won, or done on an earlier visit, ignores the skip
      concrete::MarkFinished(L"B36_HOG");
      mSkipFlight = 1;
      concrete::PlaySceneSound(L"36_Klikaem_po_fishke");
      mFinished = 1;
      // Chips in flight are restarted from their present position, landed ones stay where they
      // are.
      for (SHogChip& chip : mChips) {
        if (chip.mState != kLanded) chip.StartFly(kSkipFlying);
      }
    }
  } else if (concrete::Is(name, L"a_del_fihki_b36")) {
    for (SHogChip& chip : mChips) {
      if (chip.mSprite) chip.mSprite->SetVisible(0);
    }
  }
  return CBaseLevel::OnAction(name, call);
}

// Runs twice after a skip, once when the chips have landed and once when the closing phase ends.
// mCompleted keeps the completion action to a single run.
void CLevel_36_Hog::Complete() {
  for (SHogChip& chip : mChips) {
    if (chip.mSprite) chip.mSprite->SetVisible(1);
  }
  concrete::MarkFinished(L"B36_HOG");
  if (!mCompleted) RunAction(L"a_Back_36Hog_complete", 0, nullptr, -1);
  mCompleted = 1;
}

// Starts at most 10 bubble emitters near the point. Empty entries and objects of another kind fail
// the casts and do not use up the limit.
void CLevel_36_Hog::StartBubbles(const qivmath::Vec3& c) {
  int started = 0;
  for (qivgame::CBaseObject* bubble : mBubbles) {
    auto* geometry = dynamic_cast<qivgame::CBaseGeometryObject*>(bubble);
    if (!geometry || started >= 10) continue;
    const qivmath::Vec3 d = geometry->GetPosition3D() - c;
    // Compares squared lengths, so the reach is about 223.6. An offset of (200, 0, 99) gives 49801
    // and starts, (200, 0, 100) gives 50000 and does not.
    if (qivmath::Dot(d, d) >= 50000) continue;
    if (auto* effect = dynamic_cast<Flickerix::CParticleEffect*>(bubble)) effect->Start(0);
    else if (auto* system = dynamic_cast<qivgame::CParticleSystem*>(bubble)) system->Play(0);
    else continue;
    ++started;
  }
}

void CLevel_36_Hog::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mRipple) mRipple->Update(dt, nullptr);
  if (mEndPhase) {
    // The closing phase lasts half a second, as long as a flight. The last chip taken has had one
    // update before the phase begins, so it lands before Complete runs.
    if (mEndTimer < 1) {
      mEndTimer += 2 * dt;
      for (SLooseItem& item : mField.Items()) mField.Tick(item, dt);
      for (SHogChip& chip : mChips) chip.Update(dt);
    } else {
      mEndTimer = 0;
      mEndPhase = 0;
      Complete();
    }
  }
  if (mSkipFlight) {
    for (SHogChip& chip : mChips) chip.Update(dt);
    if (std::all_of(mChips.begin(), mChips.end(), [](const SHogChip& c) { return c.mState == kLanded; })) {
      mSkipFlight = 0;
      mEndPhase = 1;
      Complete();  // the closing phase that follows runs no second completion
    }
  } else if (!mFinished && cursor) {
    mField.TickFixed(dt);
    for (SHogChip& chip : mChips) chip.Update(dt);
    // Tested before this frame's clicks, so the phase begins in the frame after the last chip was
    // taken.
    if (mChipsTaken == kChips) {
      mFinished = 1;
      mEndPhase = 1;
    }
    const int overItem = mField.Drag(cursor, true);
    const qivmath::Vec3 c = concrete::CursorPoint(cursor);
    if (concrete::LeftButton(qivcore::CInputSystem::kWentDown) && mWaterZone) {
      // The ripple is tested and drawn 40 above the cursor point in z, while the bubbles are
      // searched around the point itself.
      const qivmath::Vec3 p{c.x, c.y, c.z + 40};
      if (mRipple && concrete::PicksPoint(mWaterZone, p)) {
        mRipple->SetPosition3D(p);
        mRipple->Start(0);
      }
      StartBubbles(c);
    }
    // Items go first: a chip can be taken only when Drag reports no item and none is held. The
    // break below lets one click take one chip, even where zones overlap.
    if (!overItem && !mField.IsGrabbing()) {
      for (SHogChip& chip : mChips) {
        if (chip.TryClick(cursor)) {
          chip.StartFly(kFlying);
          ++mChipsTaken;
          break;
        }
      }
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// A chip that has left kWaiting is drawn with the ripple in the entry "A_PuhLetaet_01". Its own
// entry then returns without drawing, so no chip appears twice.
void CLevel_36_Hog::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"A_PuhLetaet_01")) {
    if (mRipple) mRipple->Render();
    for (const SHogChip& chip : mChips) {
      if (chip.mSprite && chip.mState != kWaiting) chip.mSprite->Render();
    }
  }
  for (const SHogChip& chip : mChips) {
    if (chip.mSprite && record.mObject == chip.mSprite) {
      if (chip.mState == kWaiting) CBaseLevel::RenderObject(record);  // under the items, in its place
      return;
    }
  }
  CBaseLevel::RenderObject(record);
}
