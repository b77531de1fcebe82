// The programmed ball maze of back 36: the arrow buttons, the move queue with its blinking, the ball's run
// along the corridor with the wall test, the roll back to the checkpoint, the skip's roll to the end.
#include "Levels/Level_36_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Rand.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// OnAction flags this entry, and RenderObject draws the ball, the buttons and the queue right
// after it.
constexpr const wchar_t* kAnchor = L"WS_Back36_MG";
// The moves of buttons 1 to 4: up (+Z), right (+X), down (-Z), left (-X).
constexpr qivmath::Vec3 kMoves[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

float Distance(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  const qivmath::Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Skips a null sprite, so callers may pass a failed lookup. The alpha is handed on unclamped, and
// the cross-fades below do pass values above 1.
void Draw(qivgame::CStaticObject3D* sprite, float alpha) {
  if (!sprite) return;
  sprite->SetAlpha(alpha);
  (void)sprite->Render();
}
}  // namespace

CLevel_36_MG::CLevel_36_MG() : CBaseLevel(gGameCore) {}

CLevel_36_MG::~CLevel_36_MG() { CBaseLevel::Release(0); }

// ---- the ball and the corridor ----

void CLevel_36_MG::SBallTrack::Reset() {
  // The points, lengths and total are left alone, because they come from Load and outlive a
  // restart of the scene. A roll target of -1 means that no roll has been set up yet.
  mGlow = mBall = mRedGlow = mRedBall = nullptr;
  mLeg = 0;
  mRollState = 0;
  mRollTarget = -1;
  mRollT = mCovered = mProgress = mBlink = 0;
  mWidth = 8.0f;
}

// True only when the current leg has both ends, so callers may read the point at mLeg + 1. It
// turns false once the ball stands on the last point.
bool CLevel_36_MG::SBallTrack::Ready() const {
  return mBall && mSize >= 2 && mLeg >= 0 && mLeg < mSize - 1;
}

qivmath::Vec3 CLevel_36_MG::SBallTrack::Ball() const { return mBall ? mBall->GetPosition3D() : qivmath::Vec3{}; }

// Moves all four sprites together, so the normal and the red ball match when RenderBall fades
// between them.
void CLevel_36_MG::SBallTrack::PutBall(const qivmath::Vec3& p) {
  for (qivgame::CStaticObject3D* s : {mGlow, mBall, mRedGlow, mRedBall}) {
    if (s) s->SetPosition3D(p);
  }
}

// Gives 0 outside the corridor, which lets callers ask for the leg after the last one.
float CLevel_36_MG::SBallTrack::Length(int leg) const {
  return leg >= 0 && leg < static_cast<int>(mLengths.size()) ? mLengths[static_cast<size_t>(leg)] : 0.0f;
}

// Keeps mCovered equal to the length of all legs before mLeg. With 5 points the legs are 0 to 3,
// so on leg 3 there is nothing to step to and the roll to the end starts instead.
void CLevel_36_MG::SBallTrack::NextSegment() {
  if (mLeg >= mSize - 2) {  // the last leg: roll on to the end
    mRollState = 2;
    return;
  }
  mCovered += Length(mLeg);
  ++mLeg;
}

// The mirror of NextSegment: mLeg drops first, because the length to take off is that of the leg
// being re-entered. Before leg 0 there is only wall, so the roll back starts.
void CLevel_36_MG::SBallTrack::PrevSegment() {
  if (mLeg == 0) {
    mRollState = 1;
    return;
  }
  --mLeg;
  mCovered -= Length(mLeg);
}

// Finds the leg the ball at p belongs to, or reports a wall by setting mRollState to 1. It may
// move one leg on (dir 1) or back (dir 2) and then tests p again. If p does not fit the neighbour
// either, the ball has left the corridor.
void CLevel_36_MG::SBallTrack::FollowPath(const qivmath::Vec3& p) {
  int dir = 0;
  bool changed = true;
  while (changed && mRollState == 0 && mLeg >= 0 && mLeg < mSize - 1) {
    const int leg = mLeg;
    const qivmath::Vec3 a = mPoints[static_cast<size_t>(leg)], b = mPoints[static_cast<size_t>(leg + 1)];
    const float l = Length(leg), da = Distance(p, a), db = Distance(b, p);
    if (da > l) {  // past the leg's end
      if (dir) {
        mRollState = 1;
        if (dir == 2) ++mLeg;
      } else if (db > mWidth) {
        NextSegment();
        dir = 1;
      }
    } else if (db > l) {  // before the leg's start
      if (dir) {
        mRollState = 1;
      } else if (da > mWidth) {
        PrevSegment();
        dir = 2;
      }
    } else {
      // The distance from the leg's line: twice the area (Heron, never below 0) over the leg; a leg of no
      // length has no line, the distance to its point stands in.
      float h = da;
      if (l > 0) {
        // With l = 10, da = 6 and db = 8, s is 12, the root of 12 * 2 * 6 * 4 is 24, and h = 48 /
        // 10 = 4.8. That is inside a width of 8, so the leg fits.
        const float s = (l + da + db) / 2;
        h = 2 * std::sqrt(std::max(0.0f, s * (s - l) * (s - da) * (s - db))) / l;
      }
      if (h > mWidth) {
        if (dir) {
          mRollState = 1;
          if (dir == 2) ++mLeg;
        } else if (db < da) {
          NextSegment();
          dir = 1;
        } else {
          PrevSegment();
          dir = 2;
        }
      }
    }
    // Another pass is needed only after a change of leg. A leg that fits ends the loop.
    changed = mLeg != leg && dir != 0;
  }
  mLeg = std::clamp(mLeg, 0, std::max(0, mSize - 1));
}

// Advances a roll, if one is on, and then refreshes mProgress. Roll state 1 leads back to the
// checkpoint, state 2 on to the last point. Does nothing while Ready is false.
void CLevel_36_MG::SBallTrack::Update(float dt) {
  if (!Ready()) return;
  if (mRollState != 0) {
    if (mRollTarget == -1) {  // the roll's first frame
      mRollStart = Ball();
      // A ball within mWidth of the next corner counts as having reached it.
      if (Distance(Ball(), mPoints[static_cast<size_t>(mLeg + 1)]) <= mWidth) ++mLeg;
      mRollT = 0;
      mRollTarget = mLeg;
      if (mRollState == 1) {
        concrete::PlaySceneSound(L"36_Sharik_kosnulsya_stenki");
        // Checkpoints are every tenth point, and the integer division drops the rest: from leg 27
        // the target is 20.
        mRollTarget = (mLeg / 10) * 10;
        // In a roll back mLeg names the point the ball is heading for, not the leg it is on.
        mLeg = std::max(0, mLeg - 1);
      }
      if (mLeg >= mSize - 1) {  // already at the end
        mRollTarget = -1;
        mRollState = 0;
        return;
      }
    }
    const float length = Length(mLeg);
    // The roll covers 500 units a second: on a leg of 100, a frame of 0.02 s adds 0.1. A leg of no
    // length is finished at once, which avoids a division by zero.
    mRollT = length > 0 ? mRollT + dt / length * 500 : 1.0f;
    if (mRollT >= 1) {
      mRollT = 0;
      if (mRollState == 1) {
        mCovered -= Length(mLeg);
        mRollStart = mPoints[static_cast<size_t>(mLeg)];
        --mLeg;
        // The target point has just been reached when mLeg falls below it. mLeg is put back to the
        // target, so even the step to -1 at the start of the corridor never stays.
        if (mLeg < mRollTarget) {
          mLeg = mRollTarget;
          mRollTarget = -1;
          mRollState = 0;
        }
      } else {
        mCovered += Length(mLeg);
        ++mLeg;
        mRollStart = mPoints[static_cast<size_t>(mLeg)];
        // mLeg stays on the last point, which OnUpdate takes as the win.
        if (mLeg >= mSize - 1) {
          mRollTarget = -1;
          mRollState = 0;
        }
      }
      PutBall(mRollStart);
    } else {
      const qivmath::Vec3 to = mPoints[static_cast<size_t>(mRollState == 1 ? mLeg : mLeg + 1)];
      PutBall(mRollStart + (to - mRollStart) * mRollT);
    }
    // mBlink swings between 0 and 1 at 7 per second, and RenderBall turns it into the change
    // between normal and red.
    if (mBlinkRising) {
      mBlink += 7 * dt;
      if (mBlink >= 1) mBlinkRising = 0;
    } else {
      mBlink -= 7 * dt;
      if (mBlink <= 0) mBlinkRising = 1;
    }
  }
  const int k = std::min(mRollState == 1 ? mLeg + 1 : mLeg, mSize - 1);
  // The share of the corridor behind the ball: 300 covered, 50 into the leg and a total of 1000
  // give 0.35. ExecuteStep compares it before and after a move to notice the ball going backwards.
  if (mTotalLength > 0) mProgress = (mCovered + Distance(Ball(), mPoints[static_cast<size_t>(k)])) / mTotalLength;
}

// ---- the arrow buttons ----

int CLevel_36_MG::SArrowButtons::Update(float dt, qivgame::CMouseCursor* cursor) {
  // Returns the number, 1 to 4, of the button let go this frame, or 0. States are 0 idle, 1 lit
  // and 2 pressed. While a button is held mFree is 0 and buttons in state 0 are passed over, so
  // the other arrows do not light up.
  const bool pressed = concrete::LeftButton(1);
  if (!cursor) return 0;
  if (concrete::LeftButton(4)) mFree = 1;
  const float a = 3 * dt;
  int released = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (mFree || mStates[i] != 0) {
      if (concrete::Picks(mZones[i], cursor)) {
        if (mFree) {
          // The command counts only if the cursor is still on the pressed button at the release.
          // Letting go elsewhere sets the state to 0 and gives no command.
          if (mStates[i] == 2) {
            concrete::PlaySceneSound(L"36_Otpuskaem_levuyu_strelku");
            released = static_cast<int>(i) + 1;
          }
          mStates[i] = 1;
        } else {
          mStates[i] = 2;
        }
        if (pressed) {
          concrete::PlaySceneSound(L"36_Berem_levuyu_strelku");
          mStates[i] = 2;
          mFree = 0;
          mAlphas[i] = 1;
        }
      } else {
        // A held button the cursor has left stays at 1, not 0, so it is still followed and goes
        // down again when the cursor comes back.
        mStates[i] = mFree ? 0 : 1;
      }
    }
    mAlphas[i] = mStates[i] != 0 ? std::min(1.0f, mAlphas[i] + a) : std::max(0.0f, mAlphas[i] - a);
  }
  return released;
}

// ---- the move queue ----

void CLevel_36_MG::SMoveQueue::AddCommand(int button) {
  // Accepts input only in queue state 0 and ignores button 0, which means no release. Buttons
  // count from 1, while the stored command indexes kMoves and the indicator sprites from 0.
  if (mQueueState != 0 || button == 0 || mIndex >= kSteps) return;
  mCommands[static_cast<size_t>(mIndex)] = button - 1;
  mStates[static_cast<size_t>(mIndex)] = 1;
  if (++mIndex == kSteps) {
    // While the player enters moves, mIndex is the next slot to fill. From here on it is the step
    // being run, so it starts again at 0.
    mIndex = 0;
    mQueueState = 1;  // the program runs
  }
}

// Moves the program and the corridor on together. After the last step mIndex equals kSteps, a
// value ExecuteStep and Animate both test for.
void CLevel_36_MG::SMoveQueue::StepDone() {
  mStates[static_cast<size_t>(mIndex)] = 3;
  mAlphas[static_cast<size_t>(mIndex)] = 0;
  ++mIndex;
  ++mLegStart;
}

// Marks the failing slot and lets the slots after it blink. If the last slot fails there is
// nothing to blink, and Animate clears up from state 5 instead. mIndex keeps pointing at the
// failed slot.
void CLevel_36_MG::SMoveQueue::StepFailed() {
  mQueueState = 2;
  mStates[static_cast<size_t>(mIndex)] = 5;
  mAlphas[static_cast<size_t>(mIndex)] = 0;
  if (mIndex == kSteps - 1) return;
  mBlinkCounter = 4;
  for (int i = mIndex + 1; i < kSteps; ++i) mAlphas[static_cast<size_t>(i)] = 1.0f;
}

// Fades the slots and drives the queue's states by those fades. A slot is 0 empty, 1 entered, 2
// fading away, 3 done, 4 done with its overlay fading, 5 failed, 6 failed and fading.
void CLevel_36_MG::SMoveQueue::Animate(float dt) {
  const float a = 3 * dt;
  bool top = false, bottom = false;
  for (int i = 0; i < kSteps; ++i) {
    float& alpha = mAlphas[static_cast<size_t>(i)];
    int& state = mStates[static_cast<size_t>(i)];
    // The slots behind the failed one only blink here, and the continue keeps them out of the
    // state switch.
    if (mBlinkCounter != 0 && i > mIndex) {
      alpha += mBlinkUp ? 2 * a : -2 * a;
      if (alpha >= 1) {
        alpha = 1;
        top = true;
      } else if (alpha <= 0) {
        alpha = 0;
        bottom = true;
      }
      continue;
    }
    switch (state) {
      case 0:
        alpha = 0;
        break;
      case 2:
      case 4:
      case 6:
        alpha -= a;
        if (alpha <= 0) {
          alpha = 0;
          // After a failure the steps before it return to state 1 and stay entered. After a full
          // program mIndex equals kSteps, and the slots wait at 0 for the closing sequence below.
          if (state == 4 && mIndex != kSteps) {
            state = 1;
            alpha = 1;
          } else if (state == 6) {
            state = 0;
            mQueueState = 0;
          }
        }
        break;
      default:  // 1, 3, 5
        alpha = std::min(1.0f, alpha + a);
        if (state == 5 && alpha >= 1 && mBlinkCounter == 0) {
          // Failure in the last slot: the earlier slots lose their overlay and the failed one
          // fades out, without any blinking.
          for (int j = 0; j < kSteps - 1; ++j) mStates[static_cast<size_t>(j)] = 4;
          mStates[static_cast<size_t>(mIndex)] = 6;
        }
        break;
    }
  }
  if (top) {
    mBlinkUp = 0;
    // The last blink has begun, so the finished steps and the failed one fade out along with it.
    if (mBlinkCounter == 1) {
      for (int j = 0; j < mIndex; ++j) mStates[static_cast<size_t>(j)] = 4;
      mStates[static_cast<size_t>(mIndex)] = 6;
    }
  }
  if (bottom && mBlinkCounter != 0) {
    mBlinkUp = 1;
    // Each return to 0 counts as one blink, 4 in all. Input then opens again with the slots from
    // the failed one on emptied, so the player re-enters only those.
    if (--mBlinkCounter == 0) {
      mQueueState = 0;
      for (int j = mIndex; j < kSteps; ++j) mStates[static_cast<size_t>(j)] = 0;
    }
  }
  const int last = mStates[kSteps - 1];
  const float lastAlpha = mAlphas[kSteps - 1];
  // A program run to its end closes in three fades, led by the last slot: overlay in, overlay out,
  // indicators out. Then the queue is empty and takes input. The exact comparisons work because
  // the fades clamp to 0 and 1.
  if (last == 3 && lastAlpha == 1) {
    mStates.fill(4);
  } else if (last == 4 && lastAlpha == 0) {
    mStates.fill(2);
    mAlphas.fill(1);
  } else if (last == 2 && lastAlpha == 0) {
    mQueueState = 0;
    mIndex = 0;
    mStates.fill(0);
  }
}

// ---- the lightning ----

void CLevel_36_MG::SLightning::Update(float dt) {
  const float a = 10 * dt;
  // Each value runs to 0 at 10 per second and is then drawn anew between -0.5 and 0.5. Render
  // shows a sprite while its value is positive, so 0.3 means 0.03 s of light and -0.2 means 0.02 s
  // of dark.
  for (float& f : mFlicker) {
    if (f > 0) f = std::max(0.0f, f - a);
    else if (f < 0) f = std::min(0.0f, f + a);
    if (f == 0) f = static_cast<float>(qivcore::Rand()) / 32767.0f - 0.5f;
  }
}

void CLevel_36_MG::SLightning::Render() {
  int drawn = 0;
  for (size_t i = 0; i < mSprites.size(); ++i) {
    if (mFlicker[i] > 0 && mSprites[i]) {
      (void)mSprites[i]->Render();
      ++drawn;
    }
  }
  // The overlay brightens with the number of bolts drawn: six give an alpha of about 0.125.
  if (drawn > 0 && mOverlay) Draw(mOverlay, static_cast<float>(drawn) * 0.0208333f);
}

// ---- the scene ----

qivmath::Vec3 CLevel_36_MG::BallPoint() const { return mTrack.Ball(); }

// Buttons count from 1 here, as in the result of the buttons' Update; 0 is not a valid argument.
qivmath::Vec3 CLevel_36_MG::ButtonPoint(int button) const {
  const qivgame::CTriangleObject3D* zone = mButtons.mZones[static_cast<size_t>(button - 1)];
  return zone ? zone->GetPosition3D() : qivmath::Vec3{};
}

qivgame::HRESULT CLevel_36_MG::Load(qivgame::DWORD flags) {
  mPathObject.reset();  // a reload frees the old path first
  mPathObject = std::make_unique<qivgame::CPointObject3D>(gGameCore);
  if (mPathObject->LoadModel(L"P_B36MGgranicy.QIVP", L"P_B36MGgranicy", 9, 0) > 0) LoadPath();
  else mPathObject.reset();
  return CBaseLevel::Load(flags);
}

qivgame::HRESULT CLevel_36_MG::UnLoad(qivgame::DWORD flags) {
  // mTrack holds its own copies of the points, so it does not depend on this object.
  mPathObject.reset();
  return CBaseLevel::UnLoad(flags);
}

void CLevel_36_MG::LoadPath() {
  const int n = mPathObject ? mPathObject->GetCountPoint() : 0;
  if (n <= 0) return;
  mTrack.mPoints.assign(static_cast<size_t>(n), qivmath::Vec3{});
  // The points are stored in reverse, so the ball starts at the model's last point. With 5 points,
  // point 0 goes to index 4.
  for (int i = 0; i < n; ++i) mTrack.mPoints[static_cast<size_t>(n - 1 - i)] = mPathObject->GetPoint(i, false);
  mTrack.mLengths.assign(static_cast<size_t>(n - 1), 0.0f);
  mTrack.mTotalLength = 0;
  for (int k = 0; k + 1 < n; ++k) {
    const float l = Distance(mTrack.mPoints[static_cast<size_t>(k + 1)], mTrack.mPoints[static_cast<size_t>(k)]);
    mTrack.mLengths[static_cast<size_t>(k)] = l;
    mTrack.mTotalLength += l;
  }
  mTrack.mSize = n;
}

int CLevel_36_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    // Drops button states left over from before the scene, so they cannot press an arrow.
    if (gGameCore && gGameCore->GetInput()) gGameCore->GetInput()->ClearStateButtons();
    SetObjectFlag(kAnchor, 1);
    mTrack.Reset();
    mSpeed = 200;
    mMode = 0;
    mButtons = SArrowButtons{};  // no button held: the first click is taken
    mQueue = SMoveQueue{};
    // Uses the lengths read in Load, which the reset above keeps.
    mQueue.mLegLength = mTrack.Length(0);
    mLightning = SLightning{};
    mTrack.mGlow = GetStaticObject(L"S_SvetShara");
    mTrack.mBall = GetStaticObject(L"S_Shar");
    mTrack.mRedGlow = GetStaticObject(L"S_SvetSharaRed");
    mTrack.mRedBall = GetStaticObject(L"S_SharRed");
    for (int i = 0; i < 4; ++i) {
      const auto k = static_cast<size_t>(i);
      mButtons.mHighlight[k] = GetStaticObject(fmt::format(L"S_ButtonSel_{:02d}", i + 1));
      mButtons.mNormal[k] = GetStaticObject(fmt::format(L"S_ButtonDef_{:02d}", i + 1));
      mButtons.mPressed[k] = GetStaticObject(fmt::format(L"S_ButtonDown_{:02d}", i + 1));
      mButtons.mZones[k] = GetTriangleObject(fmt::format(L"T_ButtonPush_{:02d}", i + 1));
      mQueue.mIndicators[k] = GetStaticObject(fmt::format(L"S_Idikator1_{:02d}", i + 1));
      mQueue.mFailures[k] = GetStaticObject(fmt::format(L"S_Idikator2_{:02d}", i + 1));
    }
    for (int i = 0; i < kSteps; ++i) mQueue.mSlots[static_cast<size_t>(i)] = GetTriangleObject(fmt::format(L"T_Orientir{:02d}", i + 1));
    for (int i = 0; i < 6; ++i) mLightning.mSprites[static_cast<size_t>(i)] = GetStaticObject(fmt::format(L"S_Molniya_{:02d}", i + 1));
    mLightning.mOverlay = GetStaticObject(L"S_OverlayZasvet");
    // Has to follow the sprite lookups, because PutBall moves only the sprites already set.
    if (mTrack.mSize > 0) mTrack.PutBall(mTrack.mPoints[0]);
    // A game begun on an earlier visit is open at once, but the ball starts again from the first
    // point.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B36_MG_in_work") == 1) mMode = 1;
  } else if (concrete::Is(name, L"B36_MG_start")) {
    if (gGameCore && gGameCore->GetInput()) gGameCore->GetInput()->ClearStateButtons();
    mMode = 1;
  } else if (concrete::Is(name, L"a_skip") && mMode != 2) {
    concrete::MarkFinished(L"B36_MG");
    // Only requests the roll. OnUpdate carries it out in mode 1, and the win follows when the ball
    // reaches the last point.
    mTrack.mRollState = 2;
    RunAction(L"B36_MG_skip_pause", 0, nullptr, -1);
  }
  return CBaseLevel::OnAction(name, call);
}

// Runs one frame of the current command: moves the ball, tests it against the corridor and settles
// the step as done, failed or still going. It waits while the ball rolls or the queue is not
// running.
void CLevel_36_MG::ExecuteStep(float dt) {
  if (mTrack.mRollState != 0 || mQueue.mQueueState != 1 || mQueue.mIndex >= kSteps || !mTrack.Ready()) return;
  const int start = mQueue.mLegStart;
  if (start + 1 >= mTrack.mSize) return;
  const qivmath::Vec3 p = mTrack.Ball() + kMoves[mQueue.mCommands[static_cast<size_t>(mQueue.mIndex)]] * (mSpeed * dt);
  // The step ends once the ball would pass the leg's length, and the ball is set exactly on the
  // corner, so overshoot does not add up. At 48 of 50, a move of 4 gives 52 and ends the step.
  if (Distance(mTrack.mPoints[static_cast<size_t>(start)], p) > mQueue.mLegLength) {
    mTrack.PutBall(mTrack.mPoints[static_cast<size_t>(start + 1)]);
    mQueue.mLegLength = mTrack.Length(start + 1);  // 0 past the last leg: nothing is read beyond the corridor
    mQueue.StepDone();
    return;
  }
  mTrack.PutBall(p);
  mTrack.FollowPath(p);
  const float before = mTrack.mProgress;
  mTrack.Update(dt);
  // The step fails on a wall or when the progress drops, which is a move back along the corridor.
  if (mTrack.mRollState != 1 && mTrack.mProgress >= before) return;
  const int s = mQueue.mLegStart;
  mQueue.StepFailed();
  mQueue.mLegStart = (mQueue.mLegStart / 10) * 10;
  mQueue.mLegLength = mTrack.Length(mQueue.mLegStart);
  // The sum equals the checkpoint only when the very first step from it failed, as with s = 20 and
  // mIndex = 0. The ball is then put back directly and the roll is cancelled. With s = 23 and
  // mIndex = 3 it rolls back.
  if (s + mQueue.mIndex != mQueue.mLegStart) {
    mTrack.mRollState = 1;  // the ball rolls back to the checkpoint
    mTrack.mBlink = 0;
  } else {
    mTrack.PutBall(mTrack.mPoints[static_cast<size_t>(mQueue.mLegStart)]);
    mTrack.mRollState = 0;
    mTrack.mRollTarget = -1;
    if (mQueue.mLegStart == 0) mTrack.mProgress = 0;
  }
}

void CLevel_36_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mMode == 1) {
    mLightning.Update(dt);
    // Called here only during a roll, since ExecuteStep calls the same update for a running step.
    if (mTrack.mRollState != 0) mTrack.Update(dt);
    mQueue.AddCommand(mButtons.Update(dt, cursor));
    mQueue.Animate(dt);
    ExecuteStep(dt);
    const int last = mTrack.mSize - 1;
    // Two ways lead to the end: a forward roll leaves mLeg on the last point, a finished program
    // brings mLegStart there. Mode 2 is set before the action runs, so the win is raised once.
    if (last > 0 && (mTrack.mLeg == last || mQueue.mLegStart == last)) {
      mMode = 2;
      mTrack.PutBall(mTrack.mPoints[static_cast<size_t>(last)]);
      concrete::MarkFinished(L"B36_MG");
      concrete::PlaySceneSound(L"36_Mini-igra_proidena");
      RunAction(L"B36_MG_complite", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_36_MG::RenderBall() {
  if (mTrack.mRollState == 1) {
    const float blink = mTrack.mBlink;
    // The normal and the red sprites cross over so that one of them is always at full strength: at
    // 0.5 both are 1, at 0.75 the normal one is 0.5 and the red one 1.5.
    Draw(mTrack.mBall, 2 - 2 * blink);
    Draw(mTrack.mGlow, 2 - 2 * blink);
    Draw(mTrack.mRedBall, 2 * blink);
    Draw(mTrack.mRedGlow, 2 * blink);
    return;
  }
  Draw(mTrack.mBall, 1);
  // The glow grows with the way covered, from nothing at the start to full at the end.
  Draw(mTrack.mGlow, mTrack.mProgress);
}

void CLevel_36_MG::RenderButtons() {
  for (size_t i = 0; i < 4; ++i) {
    if (mButtons.mStates[i] == 2) {
      if (mButtons.mPressed[i]) (void)mButtons.mPressed[i]->Render();
      continue;
    }
    if (mButtons.mNormal[i]) (void)mButtons.mNormal[i]->Render();
    Draw(mButtons.mHighlight[i], mButtons.mAlphas[i]);
  }
}

void CLevel_36_MG::RenderQueue() {
  for (size_t i = 0; i < static_cast<size_t>(kSteps); ++i) {
    const int state = mQueue.mStates[i];
    // An empty slot is skipped before its command is used, since a command counts only once it has
    // been entered.
    if (!state || !mQueue.mSlots[i]) continue;
    const float alpha = mQueue.mAlphas[i];
    const auto command = static_cast<size_t>(mQueue.mCommands[i]);
    const qivmath::Vec3 at = mQueue.mSlots[i]->GetPosition3D();
    // One sprite per direction serves all slots, so it is moved and drawn for each slot in turn.
    if (qivgame::CStaticObject3D* indicator = mQueue.mIndicators[command]) {
      indicator->SetPosition3D(at);
      // Entered slots use their own fade, done ones stay full under an overlay, and failed ones
      // cross over to the failure sprite as the ball does to red.
      Draw(indicator, state <= 2 ? alpha : state <= 4 ? 1.0f : 2 - 2 * alpha);
      if (state == 3 || state == 4) (void)indicator->RenderAsOverlay(alpha);
    }
    if ((state == 5 || state == 6) && mQueue.mFailures[command]) {
      mQueue.mFailures[command]->SetPosition3D(at);
      Draw(mQueue.mFailures[command], 2 * alpha);
    }
  }
}

void CLevel_36_MG::RenderObject(SBackObject& record) {
  if (!concrete::Is(record.mNameModel, kAnchor)) return CBaseLevel::RenderObject(record);
  CBaseLevel::RenderObject(record);
  if (mMode == 1 && (mQueue.mQueueState == 2 || mTrack.mRollState == 1)) mLightning.Render();
  RenderBall();
  RenderButtons();
  RenderQueue();
}
