// The bones of back 27: the selection glow, the lift, the arc exchange, the settling and fixing at home, and
// the skip sending every loose bone home.
#include "Levels/Level_27_MG17.h"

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
// Bone k lies at the home of bone kShuffle[k] at the start.
constexpr int kShuffle[CLevel_27_MG17::kBones] = {5, 2, 9, 6, 0, 4, 3, 8, 7, 1};
}  // namespace

CLevel_27_MG17::CLevel_27_MG17() : CBaseLevel(gGameCore) {}

CLevel_27_MG17::~CLevel_27_MG17() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_27_MG17::BonePoint(int bone) const { return mBones[bone].Position(); }

// Takes the bone's current place as its home, so it must run while the bone still lies where the
// scene put it.
void CLevel_27_MG17::SKost::Init() {
  mLoose = 1;
  mGoingHome = mMoving = mLifting = mLowering = mGlowingIn = mGlowingOut = mSelected = 0;
  mFrom = mTo = {};
  mHome = Position();
  mDarkening = mSelect = mGlow = mGlowTime = mLiftTime = mMoveTime = 0;
  mScale = 1;
  mPartner = nullptr;
}

qivmath::Vec3 CLevel_27_MG17::SKost::Position() const { return mSprite ? mSprite->GetPosition3D() : qivmath::Vec3{}; }

void CLevel_27_MG17::SKost::Place(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mZone) mZone->SetPosition3D(p);
}

// Only x and z are scaled; y stays at 1.
void CLevel_27_MG17::SKost::SetScale(float s) {
  mScale = s;
  if (mSprite) mSprite->SetScale({s, 1, s});
}

// Steps a loose bone through glow in, lift, move, lower and glow out, about 2.2 seconds in all,
// one phase a frame. The order of the tests matters: glowing in comes first, so GoHome can break
// into a later phase without clearing its flag. A fixed bone only darkens, up to 0.3.
void CLevel_27_MG17::SKost::Update(float dt, int* fixedFlag) {
  if (!mLoose) {
    if (mDarkening < 0.3f) mDarkening = std::fmin(0.3f, mDarkening + 2 * dt);
  } else if (mGlowingIn) {
    mGlowTime += dt / 0.5f;
    if (mGlowTime < 1) {
      mGlow = mSelect = mGlowTime;
      return;
    }
    mGlowingIn = 0;
    // Only the second bone of a pair holds mPartner, and the end of its glow lifts both. The first
    // one, picked earlier, waits glowing until then.
    if (mPartner) {
      mPartner->mLifting = 1;
      mPartner->mLiftTime = 0;
      mLifting = 1;
      mLiftTime = 0;
      mPartner = nullptr;
    }
    if (mGoingHome) {
      mLifting = 1;
      mLiftTime = 0;
      mFrom = Position();
      mTo = mHome;
    }
    mGlow = mSelect = 1;
    mGlowTime = 0;
  } else if (mLifting) {
    mLiftTime += 5 * dt;
    if (mLiftTime < 1) return SetScale(1 + 0.05f * mLiftTime);
    SetScale(1.05f);
    mLifting = 0;
    mMoving = 1;
    mMoveTime = 0;
  } else if (mMoving) {
    mMoveTime += dt / 0.75f;
    if (mMoveTime >= 1) {
      // Placed exactly on the target, because the test for home after the glow compares positions
      // with ==.
      Place(mTo);
      mMoving = 0;
      mLowering = 1;
      mLiftTime = 0;
      return;
    }
    const qivmath::Vec3 d = mTo - mFrom;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    const qivmath::Vec3 side = length > 0 ? qivmath::Vec3{-d.z / length, 0, d.x / length} : qivmath::Vec3{};
    const float t = mMoveTime;
    // The way bows to one side, most at the middle, by 0.25 * 0.3 = 0.075 of its length: 15 units
    // over 200. The two bones of a pair travel in opposite directions and so bow to opposite
    // sides, passing around each other.
    Place(mFrom + d * t + side * (t * (1 - t) * 0.3f * length));
  } else if (mLowering) {
    mLiftTime += 5 * dt;
    if (mLiftTime < 1) return SetScale(1.05f - 0.05f * mLiftTime);
    SetScale(1);
    mLowering = 0;
    mGlowingOut = 1;
    mGlowTime = 0;
  } else if (mGlowingOut) {
    mGlowTime += dt / 0.5f;
    if (mGlowTime < 1) {
      mGlow = mSelect = 1 - mGlowTime;
      return;
    }
    mGlowingOut = 0;
    mGlow = mSelect = 0;
    mSelected = 0;
    mGoingHome = 0;
    // A bone that ends at its own home is fixed for good and can't be picked again. The flag is
    // shared by the bones, so two that settle in one frame give one sound.
    if (Position() == mHome) {
      mLoose = 0;
      if (fixedFlag) *fixedFlag = 1;
    }
  }
}

// A click counts when the button is released. A selected bone is refused, so the first bone can't
// be exchanged with itself.
bool CLevel_27_MG17::SKost::IsClicked(qivgame::CMouseCursor* cursor) const {
  if (!mLoose || mSelected || InPhase() || !concrete::Picks(mZone, cursor)) return false;
  cursor->SetCursor(2, 0);
  return concrete::LeftButton(qivcore::CInputSystem::kReleased);
}

void CLevel_27_MG17::SKost::Select() {
  mGlowingIn = 1;
  mGlowTime = 0;
  mSelected = 1;
}

// Called on the second bone. Both ways are stored now, while both bones lie still, and the moves
// start after this bone's glow.
void CLevel_27_MG17::SKost::StartSwapWith(SKost& first) {
  first.mFrom = first.Position();
  first.mTo = Position();
  mFrom = Position();
  mTo = first.Position();
  first.mMoveTime = mMoveTime = 0;
  mPartner = &first;
  Select();
}

// Drops the partner, so that the end of this glow does not lift another bone.
void CLevel_27_MG17::SKost::GoHome() {
  mTo = mHome;
  mFrom = Position();
  mGoingHome = 1;
  mGlowingIn = 1;
  mGlowTime = 0;
  mPartner = nullptr;
}

void CLevel_27_MG17::SKost::Render() const {
  if (!mSprite) return;
  if (!mLoose) {
    mSprite->Render();
    // Drawn after the sprite and without an offset, this shadow darkens the fixed bone itself.
    mSprite->RenderShadow(0, 0, mDarkening);
    return;
  }
  if (mGlow != 0) mSprite->RenderShadow(-10 * mGlow, -10 * mGlow, 0.5f);
  mSprite->Render();
  if (mGlow > 0 && mOverlay) {
    // The overlay is a separate object, so it has to be given the bone's place and scale at each
    // draw.
    mOverlay->SetPosition3D(mSprite->GetPosition3D());
    mOverlay->SetScale({mScale, 1, mScale});
    mOverlay->SetAlpha(mGlow);
    mOverlay->Render();
  }
}

int CLevel_27_MG17::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mFixedSound = 0;
    for (int k = 0; k < kBones; ++k) {
      SKost& b = mBones[k];
      b.mOverlay = GetStaticObject(fmt::format(L"S_SelKost_{:02d}", k + 1));
      b.mSprite = GetStaticObject(fmt::format(L"S_Kost_{:02d}", k + 1));
      b.mZone = GetTriangleObject(fmt::format(L"T_Kost_{:02d}", k + 1));
      b.Init();
    }
    // A second loop, because the homes must all be known first: bone 0 goes to the home of bone 5,
    // which the first loop reads later. No entry of kShuffle names its own index, so each bone is
    // sent to another one's home.
    for (int k = 0; k < kBones; ++k) mBones[k].Place(mBones[kShuffle[k]].mHome);
    mFirst = -1;
    mActive = mWon = 0;
    const SEpisodeState& story = gUser.mEpisodeState;
    if (story.GetSadanieState(L"find", L"B27MG17IsActiveNow") == 1) {
      mActive = 1;
      SetObjectFlag(L"S_Kusok_01", 1);
    }
    // Tested last, so a completed puzzle stays inactive even if it is also marked as active.
    if (story.GetSadanieState(L"find", L"B27MG17Completed") == 1) mActive = 0;
  } else if (concrete::Is(name, L"a_stop_render_ex_b27mg")) {
    SetObjectFlag(L"S_Kusok_01", 0);
  } else if (concrete::Is(name, L"a_start_render_ex_b27mg17")) {
    SetObjectFlag(L"S_Kusok_01", 1);
    if (!mWon) mActive = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B27_MG17");
    if (!mWon) {
      // The bone waiting for a second pick is sent home too, so the pick must be forgotten.
      mFirst = -1;
      // A bone in the middle of an exchange glows again and then heads home from where it is.
      for (SKost& b : mBones) {
        if (b.mLoose) b.GoHome();
      }
    }
  }
  return CBaseLevel::OnAction(name, call);
}

// Moves the bones first, then checks for the win, then takes one click at most. A win clears
// mActive, which also shuts out clicks in the same frame. A skip ends here as well, once its bones
// have settled.
void CLevel_27_MG17::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive && cursor) {
    int fixed = 0;
    for (SKost& b : mBones) {
      b.Update(dt, &mFixedSound);
      if (!b.mLoose) ++fixed;
    }
    if (mFixedSound) {
      concrete::PlaySceneSound(L"27_Fiksatciya");
      mFixedSound = 0;
    }
    if (fixed == kBones && !mWon) {
      mActive = 0;
      mWon = 1;
      concrete::MarkFinished(L"B27_MG17");
      RunAction(L"a_Back_27_MG17_complete", 0, nullptr, -1);
    }
    for (int k = 0; k < kBones && mActive; ++k) {
      SKost& b = mBones[k];
      if (!b.IsClicked(cursor)) continue;
      // The first pick is only remembered; the second starts the exchange and frees mFirst, so
      // another pair can be picked while this one is still moving.
      if (mFirst < 0) {
        b.Select();
        concrete::PlaySceneSound(L"27_Vydelyaem_pervuyu_kost");
        mFirst = k;
      } else {
        b.StartSwapWith(mBones[mFirst]);
        concrete::PlaySceneSound(L"27_Vydelyaem_vtoruyu_kost");
        mFirst = -1;
      }
      break;
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// The bones are drawn in the turn of S_Kusok_01: those at rest below that piece, those in a phase
// or selected above it, so a lifted bone passes over the rest.
void CLevel_27_MG17::RenderObject(SBackObject& record) {
  if (!concrete::Is(record.mNameModel, L"S_Kusok_01")) return CBaseLevel::RenderObject(record);
  for (const SKost& b : mBones) {
    if (!b.InPhase() && b.mSelect == 0) b.Render();
  }
  CBaseLevel::RenderObject(record);
  for (const SKost& b : mBones) {
    if (b.InPhase() || b.mSelect != 0) b.Render();
  }
}
