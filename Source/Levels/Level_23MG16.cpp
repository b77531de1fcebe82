// The candlestick and the twelve candles of back 23: carrying the flame, the lighting order, the wind, and
// the skip's flight from candle to candle.
#include "Levels/Level_23MG16.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Rand.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// A flame is carried from a candlestick to twelve candles, which must be lit in this order of
// one-based numbers. OnUpdate runs the opening gust, then either PlayUpdate for the player or
// SkipUpdate, which flies the flame along the same order by itself. A wrong candle leads to Blow,
// which puts the lit ones out at staggered times; the last right one leads to Complete. Timers
// share one convention: zero is idle and a small positive value starts them.
constexpr int kOrder[] = {7, 8, 9, 1, 2, 3, 10, 11, 12, 4, 5, 6};
constexpr float kBlowDelays[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};

qivgame::CBaseGeometryObject* Geometry(qivgame::CBaseObject* object) {
  return dynamic_cast<qivgame::CBaseGeometryObject*>(object);
}
qivmath::Vec3 PositionOf(const qivgame::CBaseObject* object) {
  const auto* g = dynamic_cast<const qivgame::CBaseGeometryObject*>(object);
  return g ? g->GetPosition3D() : qivmath::Vec3{};
}
// A null object or one of another type fails the cast and is passed over, so callers need not
// check.
void StartEffect(qivgame::CBaseObject* object, int clear) {
  if (auto* effect = dynamic_cast<Flickerix::CParticleEffect*>(object)) effect->Start(clear);
}
float Random() { return static_cast<float>(qivcore::Rand()) / 32767.0f; }
}  // namespace

CLevel_23MG16::CLevel_23MG16() : CBaseLevel(gGameCore) {
  // The sequence is entered once here; a_back_start only calls Reset on the memory and does not
  // add it again.
  for (int candle : kOrder) mMemory.AddToSequence(candle);
}

CLevel_23MG16::~CLevel_23MG16() { CBaseLevel::Release(0); }

int CLevel_23MG16::LitCount() const {
  int count = 0;
  for (const SCandle& c : mCandles) count += c.mLit;
  return count;
}

// Takes a candle number from 1 to 12, as kOrder holds, not an index; 0 would wrap to a huge index.
qivmath::Vec3 CLevel_23MG16::CandlePoint(int candle) const { return mCandles[static_cast<size_t>(candle - 1)].Point(); }

qivmath::Vec3 CLevel_23MG16::StandPoint() const {
  return mCandlestick.mSprite ? mCandlestick.mSprite->GetPosition3D() : qivmath::Vec3{};
}

// ---- a candle ----

void CLevel_23MG16::SCandle::Light(bool silent) {
  StartEffect(mFlame, 1);
  if (!silent) concrete::PlaySceneSound(L"23_Podpalivaem_svechu");
  mLit = 1;
  if (mGlow) mGlow->SetAlpha(1);
}

// Unlit candles are left alone. A lit one keeps mLit until its own delay has passed, so LitCount
// drops gradually after a gust.
void CLevel_23MG16::SCandle::StartBlow() {
  if (mLit) mBlowTimer = 0.001f;
}

void CLevel_23MG16::SCandle::UpdateBlow(float dt) {
  if (mBlowTimer <= 0) return;
  mBlowTimer += dt;
  if (mBlowTimer < mBlowDelay) return;
  if (mFlame) mFlame->Stop(3);
  mLit = 0;
  mBlowTimer = 0;
  if (mGlow) mGlow->SetAlpha(0);
}

qivmath::Vec3 CLevel_23MG16::SCandle::Point() const {
  // A candle without its flame effect is lit at its glow.
  return mFlame ? PositionOf(mFlame) : PositionOf(mGlow);
}

bool CLevel_23MG16::SCandle::Near(const qivmath::Vec3& p) const {
  // Without flame and glow Point gives the origin, which must not count as a candle.
  if (!mFlame && !mGlow) return false;
  const qivmath::Vec3 q = Point();
  const float dx = p.x - q.x, dz = p.z - q.z;
  // The reach is 50 units, compared squared and without height: 30 and 39 away gives 900 + 1521 =
  // 2421, which is near.
  return dx * dx + dz * dz < 2500;
}

void CLevel_23MG16::SFlicker::Update(float dt) {
  const float r1 = Random();
  // Within 0.05 of the target a new one is drawn between mMin and mMax; otherwise the value closes
  // a random share of the gap. With a draw of 0.5 and dt 0.02 that share is 0.07.
  if (std::fabs(mTarget - mValue) <= 0.05f) mTarget = mMin + (mMax - mMin) * Random();
  else mValue += (mTarget - mValue) * r1 * 7 * dt;
}

// ---- the candlestick ----

void CLevel_23MG16::SCandlestick::Carry(const qivmath::Vec3& p) {
  // p is the point of the flame. Callers add mCarryOffset to the cursor, so subtracting it again
  // puts the sprite on the cursor itself.
  if (mCarrySprite) mCarrySprite->SetPosition3D(p - mCarryOffset);
  if (auto* flame = Geometry(mFlame)) flame->SetPosition3D(p + qivmath::Vec3{-10, 0, 5});
  if (mCarryGlow) mCarryGlow->SetPosition3D(p);
}

void CLevel_23MG16::SCandlestick::FlyHome() {
  // Without a sprite or flame there is no flight and the state stays as it was.
  if (!mSprite || !mFlame) return;
  mState = kFlying;
  mFrom = PositionOf(mFlame);
  mTarget = mSprite->GetPosition3D();
  mT = 0;
}

void CLevel_23MG16::SCandlestick::FlyTo(const qivmath::Vec3& q) {
  if (!mFlame) return;
  mState = kFlying;
  mFrom = PositionOf(mFlame);
  mTarget = q;
  mT = 0;
}

void CLevel_23MG16::SCandlestick::UpdateFlight(float dt) {
  if (mState != kFlying) return;
  mT += mSpeed * dt;
  // The clamp makes the last step land exactly on the target, however long the frame was.
  const float t = std::fmin(mT, 1.0f);
  const qivmath::Vec3 d = mTarget - mFrom;
  qivmath::Vec3 p = mFrom + d * t;
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  // The flight bows sideways by t(1 - t), which is zero at both ends and 0.25 midway: mArc 0.4
  // over 200 units gives 20 at most. A zero length is excluded because of the division.
  if (mArc > 0 && length > 0) p += qivmath::Vec3{-d.z, 0, d.x} / length * (t * (1 - t) * mArc * length);
  Carry(p);
  if (mT < 1) return;
  mT = 0;
  const qivmath::Vec3 home = mSprite ? mSprite->GetPosition3D() : qivmath::Vec3{};
  const qivmath::Vec3 e = home - mTarget;
  // One flight serves both purposes, so the goal decides the end: at the stand the candlestick is
  // set down, elsewhere it is parked and waits for the next FlyTo.
  if (mSprite && e.x * e.x + e.y * e.y + e.z * e.z < 5) {
    mState = kOnStand;
    concrete::PlaySceneSound(L"23_Podsvechnik_padaet");
  } else {
    mState = kParked;
  }
  if (mFlame) mFlame->Stop(0);
}

void CLevel_23MG16::SCandlestick::Update(float dt, qivgame::CMouseCursor* cursor) {
  // Comes before the cursor test, so a flight goes on without a cursor.
  UpdateFlight(dt);
  if (!cursor) return;
  mFlicker.Update(dt);
  if (mState == kCarried) {
    Carry(concrete::CursorPoint(cursor) + mCarryOffset);
    if (mFlame) mFlame->Update(dt, nullptr);
    if (gGameCore && gGameCore->GetInputState().IsButton(1, qivcore::CInputSystem::kReleased)) FlyHome();
  } else if (mState == kOnStand) {
    if (mStandEffect) mStandEffect->Update(dt, nullptr);
    if (concrete::Picks(mZone, cursor)) {
      cursor->SetCursor(L"cur_vzat", 0);
      if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
        // PlayUpdate tests for a released left button later in the same frame, when the state is
        // already kCarried. Clearing the buttons keeps the click that takes the candlestick from
        // also lighting a candle.
        if (gGameCore && gGameCore->GetInput()) gGameCore->GetInput()->ClearStateButtons();
        concrete::PlaySceneSound(L"23_Berem_podsvechnik");
        Carry(concrete::CursorPoint(cursor) + mCarryOffset);
        StartEffect(mFlame, 0);
        mState = kCarried;
      }
    }
  }
}

void CLevel_23MG16::SCandlestick::Render() {
  if (mState == kOnStand) {
    if (mSprite) mSprite->Render();
    if (mStandGlow) {
      mStandGlow->SetAlpha(mFlicker.mValue);
      mStandGlow->Render();
    }
    if (mStandEffect) mStandEffect->Render();
    return;
  }
  // Carried, flying and parked all look alike: everything but kOnStand uses the carried pieces.
  if (mCarrySprite) mCarrySprite->Render();
  if (mCarryGlow) {
    mCarryGlow->SetAlpha(mFlicker.mValue);
    mCarryGlow->Render();
  }
  if (mFlame) mFlame->Render();
}

// ---- the scene ----

int CLevel_23MG16::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    // Candles and candlestick are drawn in the entry of the stand's flame.
    SetObjectFlag(L"S_EffectSvechka_13", 1);
    for (int k = 1; k <= 14; ++k) SetObjectFlag(fmt::format(L"A_B23MGOverNiza_{:02d}", k), 1);
    for (int k = 1; k <= 12; ++k) SetObjectFlag(fmt::format(L"S_EffectSvechka_{:02d}", k), 1);
    for (const wchar_t* n : {L"S_B23MGSvechPod", L"S_B23PodsvechnikNaKursor", L"O_OgonSvechi_01"}) SetObjectFlag(n, 1);
    mDelay = mWindTimer = 0;
    mPrestart = mGameOn = mSkipMode = mWon = 0;
    mCandlestick = SCandlestick{};
    mMemory.Reset();
    for (int k = 0; k < kCandles; ++k) {
      SCandle& c = mCandles[static_cast<size_t>(k)];
      // Drops a pending blow and the lit state of an earlier visit before the objects are bound
      // again.
      c = SCandle{};
      c.mBlowDelay = kBlowDelays[k];
      c.mGlow = GetStaticObject(fmt::format(L"A_B23MGOverNiza_{:02d}", k + 1));
      c.mFlame = GetObject(fmt::format(L"S_EffectSvechka_{:02d}", k + 1));
      if (c.mGlow) c.mGlow->SetAlpha(0);
    }
    SCandlestick& s = mCandlestick;
    s.mZone = GetTriangleObject(L"TM_B23MGSvechPod");
    s.mSprite = GetStaticObject(L"S_B23MGSvechPod");
    s.mCarrySprite = GetStaticObject(L"S_B23PodsvechnikNaKursor");
    s.mCarryGlow = GetStaticObject(L"A_B23MGOverNiza_14");
    s.mFlame = GetObject(L"O_OgonSvechi_01");
    s.mStandEffect = GetObject(L"S_EffectSvechka_13");
    s.mStandGlow = GetStaticObject(L"A_B23MGOverNiza_13");
    // StandPoint reads the sprite, so this has to follow its binding.
    s.mTarget = StandPoint();
    mWind = GetObject(L"A_EffectVeter");
  } else if (concrete::Is(name, L"a_Back_23_MG6_start")) {
    mGameOn = 1;
  } else if (concrete::Is(name, L"a_prestart_blow_b23")) {
    mPrestart = 1;
    // All candles are lit by hand, without the sound of Light, because the gust right after puts
    // them out. OnUpdate opens the game two seconds later.
    for (SCandle& c : mCandles) {
      StartEffect(c.mFlame, 0);
      c.mLit = 1;
    }
    Blow();
  } else if (concrete::Is(name, L"a_Back_23_MG6_stop")) {
    mGameOn = mSkipMode = 0;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B23_MG16");
    if (mWon || mSkipMode) return CBaseLevel::OnAction(name, call);  // lit already, or lighting itself
    mSkipMode = 1;
    mDelay = 0;
    mDelayLimit = 0;
    if (mCandlestick.mState == kCarried) {
      mCandlestick.FlyHome();
      // Time for the candlestick to travel back. If candles are burning as well, the longer wait
      // below replaces it.
      mDelayLimit = 0.5f;
    }
    if (LitCount() > 0) {
      Blow();
      // Outlasts both the slowest candle at 0.6 seconds and the two seconds of wind, so the
      // automatic lighting begins with all candles dark.
      mDelayLimit = 2.5f;
    }
    if (mDelayLimit > 0) mDelay = 0.001f;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_23MG16::Blow() {
  StartEffect(mWind, 1);
  concrete::PlaySceneSound(L"23_Izo_rtov_duet_vozduh");
  for (SCandle& c : mCandles) c.StartBlow();
  mWindTimer = 0.001f;
}

void CLevel_23MG16::Complete() {
  // Called before the zone is cleared and the win reported; the flight itself is carried on by
  // later updates.
  mCandlestick.FlyHome();
  mCandlestick.mZone = nullptr;  // it cannot be taken again
  mWon = 1;
  concrete::MarkFinished(L"B23_MG16");
  RunAction(L"a_Back_23_MG6_complete", 0, nullptr, -1);
}

void CLevel_23MG16::PlayUpdate(float dt, qivgame::CMouseCursor* cursor) {
  mCandlestick.Update(dt, cursor);
  for (SCandle& c : mCandles) c.UpdateBlow(dt);
  if (mWindTimer > 0) {
    mWindTimer += dt;
    // While the wind blows, nothing can be lit; the candlestick and the dying candles were already
    // updated above.
    if (mWindTimer < 2) return;
    mWindTimer = 0;
  }
  if (mDelay > 0) {
    // Counts at double speed to 1, so a wrong candle burns for about half a second before the
    // gust. Input is ignored meanwhile.
    mDelay += 2 * dt;
    if (mDelay <= 1) return;
    mDelay = 0;
    Blow();
  }
  if (mCandlestick.mState != kCarried || mWon) return;
  const qivmath::Vec3 p = concrete::CursorPoint(cursor) + mCandlestick.mCarryOffset;
  if (!concrete::LeftButton(qivcore::CInputSystem::kReleased)) return;
  for (int k = 0; k < kCandles; ++k) {
    SCandle& c = mCandles[static_cast<size_t>(k)];
    if (c.mLit || !c.Near(p)) continue;
    c.Light(false);
    // The memory works with numbers from 1, so index 6 is entered as candle 7, the first in
    // kOrder.
    if (!mMemory.Enter(k + 1)) {
      mDelay = 0.001f;
    } else if (mMemory.IsComplete()) {
      Complete();
    }
    // One click lights one candle at most, even where several are in reach.
    return;
  }
}

void CLevel_23MG16::SkipUpdate(float dt, qivgame::CMouseCursor* cursor) {
  mCandlestick.Update(dt, cursor);
  for (SCandle& c : mCandles) c.UpdateBlow(dt);
  if (mDelay > 0) {
    mDelay += dt;
    if (mDelay >= mDelayLimit) mDelay = 0;
    return;
  }
  if (mWon) return;
  // A speed of 3 or more means the tour has not begun. Setting it to 2, half a second per flight,
  // also keeps this branch from running again.
  if (mCandlestick.mSpeed >= 3.0f) {
    mCandlestick.mSpeed = 2.0f;
    mCandlestick.FlyTo(CandlePoint(kOrder[0]));
  }
  // Read after a possible FlyTo, so the first candle waits for the flame to arrive. If no flight
  // could start, one candle is lit per frame instead.
  const bool flying = mCandlestick.mState == kFlying;
  // The first unlit candle in the order is the one just reached: at 7 it is lit and the flame
  // leaves for 8. The last candle has no successor, so it is handled after the loop.
  for (size_t i = 0; i + 1 < std::size(kOrder) && !flying; ++i) {
    SCandle& a = mCandles[static_cast<size_t>(kOrder[i] - 1)];
    if (a.mLit) continue;
    a.Light(false);
    mCandlestick.FlyTo(CandlePoint(kOrder[i + 1]));
    return;
  }
  SCandle& last = mCandles[static_cast<size_t>(kOrder[std::size(kOrder) - 1] - 1)];
  if (!last.mLit && !flying) {
    last.Light(false);
    // Stays below 3, or the branch above would take it for a tour not yet begun.
    mCandlestick.mSpeed = 2.9f;
    Complete();
  }
}

void CLevel_23MG16::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mPrestart) {
    // The play updates may not be running yet, so the opening gust advances the candles itself.
    for (SCandle& c : mCandles) c.UpdateBlow(dt);
    if (mWindTimer > 0) {
      mWindTimer += dt;
      if (mWindTimer >= 2) {
        mWindTimer = 0;
        mPrestart = 0;
        mGameOn = 1;
      }
    }
  }
  if (cursor) {
    // Skip mode goes first, because mGameOn can still be set when the skip begins.
    if (mSkipMode) SkipUpdate(dt, cursor);
    else if (mGameOn) PlayUpdate(dt, cursor);
  }
  for (SCandle& c : mCandles) {
    if (c.mFlame) c.mFlame->Update(dt, nullptr);
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_23MG16::OnUpdateFadeIn(float dt) {
  if (gUser.mEpisodeState.GetSadanieState(L"find", L"B23MG6ActiveNow") != 1) {
    // Outside the mini-game the candles burn.
    for (SCandle& c : mCandles) {
      if (!c.mLit) {
        c.Light(true);
        // Moves the new flame three seconds ahead, so it appears already burning instead of
        // flaring up during the fade.
        if (c.mFlame) c.mFlame->Update(3.0f, nullptr);
      } else if (c.mFlame) {
        c.mFlame->Update(dt, nullptr);
      }
    }
  }
  CBaseLevel::OnUpdateFadeIn(dt);
}

void CLevel_23MG16::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"S_EffectSvechka_13")) {
    for (SCandle& c : mCandles) {
      // The glow needs a lit candle, but the flame is drawn regardless, so a stopped effect can
      // still die away on screen.
      if (c.mLit && c.mGlow) c.mGlow->Render();
      if (c.mFlame) c.mFlame->Render();
    }
    mCandlestick.Render();
    return;
  }
  if (record.mCustomRender) return;  // every other handed record is drawn in that entry
  CBaseLevel::RenderObject(record);
}
