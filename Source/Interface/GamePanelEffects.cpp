// The game panel's hint effects, the morph effect, the diary-button animation and the dialog mode.
#include <algorithm>
#include <cmath>

#include "Interface/DialogTimeline.h"
#include "Interface/Dnevnik.h"
#include "Interface/GamePanel.h"
#include "Logic/BaseEpisod.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/Log.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/StaticObject3D.h"

namespace {
// Used for the straight flight and for the circling, where the turn rate is this divided by the
// radius, so the effect keeps one pace throughout. At radius 100 that is 9 radians a second.
constexpr float kHintFlightSpeed = 900.0f;
// Seconds by which the second effect of a slot follows the first along the same path, about 236
// units at the flight speed.
constexpr float kHintTrail = 0.2618f;
constexpr float kLeastHintOrbit = 24.0f;

// The effect has to be put at gHintStart here, because UpdateHintEffects leaves it where it is
// until the effect's own time rises above zero.
void PlaceEffectAtStart(Flickerix::CParticleEffect* e) {
  if (!e) return;
  e->SetPosition3D(gHintStart);
  e->Clear();
  e->Start(1);
  (void)e->Update(0, nullptr);
}
}  // namespace

// The slot is cut to 0 or 1. Both slots share one object and one object position, so a second call
// replaces the object drawn for the first, and a null object leaves just the flying effects.
void CGamePanel::StartHintEffect(const qivmath::Vec3& point, qivgame::CBaseGeometryObject* object, int slot) {
  slot &= 1;
  mHintTarget[slot] = point;
  // This resets the radius, so FitHintOrbit has to be called after the start for its value to
  // last.
  mHintOrbit[slot] = gHintOrbitRadius;
  PlaySound(L"I_Poyavlenie_podskazki_1");
  mHintTime[slot] = 0;
  mHintActive[slot] = 1;
  mHintObject = object;
  if (object) {
    mHintObjectPos = object->GetPosition3D();
    // For an object this low the passed point is dropped: object and effects both use its x and y
    // with a height counted from mTop.
    if (mHintObjectPos.z < -250) {
      mHintObjectPos.z = mTop - 320;
      mHintTarget[slot] = mHintObjectPos;
    }
  }
  PlaceEffectAtStart(mHintEffectA[slot].get());
  PlaceEffectAtStart(mHintEffectB[slot].get());
}

void CGamePanel::FitHintOrbit(int slot, float halfSize) {
  if (!(halfSize > 0)) return;  // no size (or not a number): the usual orbit
  // std::clamp needs its lower bound not to exceed the upper one, hence the min. With
  // gHintOrbitRadius at 100, a half size of 10 gives 24, 60 stays 60 and 300 gives 100.
  mHintOrbit[slot & 1] = std::clamp(halfSize, std::min(kLeastHintOrbit, gHintOrbitRadius), gHintOrbitRadius);
}

// Points slot 0 at an item in the panel. An item already on the cursor has no place to point at,
// so the panel flags are taken back and slot 0 is left as it was, though the sound has been
// played.
void CGamePanel::ShowPredmetHint(const std::wstring& name) {
  PlaySound(L"I_Poyavlenie_podskazki_1");
  mPanelHintPos = GetPredmetPosition(name, 1);
  mHintOnPanel = 1;
  mHintOnPanelTime = 0;
  for (const auto& list : {std::pair{&mInventory, mInventoryCount}, std::pair{&mHogPush, mHogPushCount},
                     std::pair{&mHog2Push, mHog2PushCount}}) {
    for (int i = 0; i < list.second; ++i) {
      const SPanelPredmet& r = *(*list.first)[i];
      if (r.mName == name && r.mState == PS_ON_CURSOR) {
        mHintOnPanel = 0;
        return;
      }
    }
  }
  // The time stays at zero for the first half second, while UpdateHintEffects waits for
  // mHintOnPanelTime.
  mHintTime[0] = 0;
  mHintActive[0] = 1;
  mHintTarget[0] = mPanelHintPos;
  mHintOrbit[0] = gHintOrbitRadius;
  PlaceEffectAtStart(mHintEffectA[0].get());
  PlaceEffectAtStart(mHintEffectB[0].get());
}

void CGamePanel::StopHintEffects() {
  for (int i = 0; i < 2; ++i) {
    for (auto* e : {mHintEffectA[i].get(), mHintEffectB[i].get()}) {
      if (e) e->Stop(0);
    }
  }
  mHintOnPanel = 0;
  mHintOnPanelTime = 0;
}

// Turns each slot's time into a position: a straight flight from gHintStart to a meeting point on
// the circle around the target, then laps of that circle. The path is worked out anew each frame
// from the time, so no position is carried over.
void CGamePanel::UpdateHintEffects(float dt) {
  for (int i = 0; i < 2; ++i) {
    if (!mHintActive[i]) continue;
    if (!mHintOnPanel || mHintOnPanelTime > 0.5f) mHintTime[i] += dt;
    // Two hints started together fly one after the other: slot 1 is held at zero until slot 0 has
    // run for 0.75 seconds.
    if (i == 1 && mHintActive[0] && mHintTime[0] < 0.75f) mHintTime[1] = 0;
    // The same moment at which the object's fade in RenderHintEffects reaches zero: 1 - 2 * (3.5 -
    // 3) = 0.
    if (mHintTime[i] > 3.5f) {
      mHintActive[i] = 0;
      for (auto* e : {mHintEffectA[i].get(), mHintEffectB[i].get()}) {
        if (e) e->Stop(2);
      }
    }
    const qivmath::Vec3 c = gHintStart, t = mHintTarget[i];
    const float r = mHintOrbit[i];
    // Direction and distance are taken in the x-z plane, so a difference in y does not affect the
    // radius or the flight time.
    const qivmath::Vec3 v{t.x - c.x, 0, t.z - c.z};
    const float dist = qivmath::Length(v);
    for (int k = 0; k < 2; ++k) {
      Flickerix::CParticleEffect* e = k == 0 ? mHintEffectA[i].get() : mHintEffectB[i].get();
      const float q = mHintTime[i] - (k == 0 ? 0.0f : kHintTrail);
      if (!e || q <= 0) continue;
      // A target at the start point itself has no direction: the effect circles it from straight up.
      qivmath::Vec3 w = dist > 1e-4f ? RotateY(v / dist, SafeAcos(r / dist)) : qivmath::Vec3{0, 0, 1};
      // When the target is nearer to the start than r, r / dist is above 1, where a plain acos
      // would give NaN.
      const qivmath::Vec3 meet = t + w * r;
      // Flight time in seconds: a meeting point 450 units away is reached after 0.5.
      const float d = std::sqrt((c.x - meet.x) * (c.x - meet.x) + (c.z - meet.z) * (c.z - meet.z)) / kHintFlightSpeed;
      qivmath::Vec3 pos;
      if (q > d) {
        // The angle counts from the moment of arrival, so it is zero at q = d and the effect
        // passes from line to circle without a jump.
        w = RotateY(w, -(kHintFlightSpeed / r) * (q - d));
        pos = t + w * r;
      } else {
        // Share of the straight flight done: with d = 0.5 and q = 0.25 the effect is halfway.
        const float u = d > 0 ? std::min(q / d, 1.0f) : 1.0f;
        pos = meet * u + c * (1 - u);
      }
      e->SetPosition3D(pos);
      if (q > 0.01f) (void)e->Update(dt, nullptr);
    }
  }
  if (mHintOnPanel) {
    mHintOnPanelTime += dt;
    // A panel hint waits 0.5 seconds and runs 3.5, so slot 0 ends at about 4.0. The flag outlasts
    // it by 0.7, and RenderHintEffects keeps the panel's matrix for it until then.
    if (mHintOnPanelTime > 4.7f) mHintOnPanel = 0;
  }
}

// Draws the hinted object but just sets the matrices of the effects. RenderHintsAndPredmets draws
// those, so it has to come later in the frame. Returns 1 while either slot is running.
int CGamePanel::RenderHintEffects(const qivmath::Mat4& world) {
  for (int i = 0; i < 2; ++i) {
    // A panel hint aims at a place in the panel, which must not move with the scene's matrix.
    const qivmath::Mat4 m = i == 0 && mHintOnPanel ? qivmath::Mat4::Identity() : world;
    for (auto* e : {mHintEffectA[i].get(), mHintEffectB[i].get()}) {
      if (e) e->SetWorldMatrix3D(m);
    }
  }
  for (int i = 0; i < 2; ++i) {
    // Rises over 0.7 seconds, holds, and falls between 3 and 3.5, with a peak of 0.6. At 3.25 the
    // result is 0.5 * 0.6 = 0.3.
    float a = std::min(mHintTime[i] / 0.7f, 1.0f);
    if (mHintTime[i] > 3) a = std::max(1 - 2 * (mHintTime[i] - 3), 0.0f);
    a *= 0.6f;
    if (!mHintActive[i] || !mHintObject || a <= 0.01f) continue;
    // The object is borrowed for one draw. Its position is saved and put back, while alpha and
    // matrix return to fixed values, 1 and identity.
    const qivmath::Vec3 own = mHintObject->GetPosition3D();
    mHintObject->SetPosition3D(mHintObjectPos);
    mHintObject->SetAlpha(a);
    mHintObject->SetWorldMatrix3D(world);
    (void)mHintObject->Render();
    mHintObject->SetAlpha(1);
    mHintObject->SetPosition3D(own);
    mHintObject->SetWorldMatrix3D(qivmath::Mat4::Identity());
  }
  return mHintActive[0] || mHintActive[1] ? 1 : 0;
}

int CGamePanel::RenderHintsAndPredmets() {
  for (int i = 0; i < 2; ++i) {
    for (auto* e : {mHintEffectA[i].get(), mHintEffectB[i].get()}) {
      if (e) (void)e->Render();
    }
  }
  RenderPredmets();
  return 0;
}

void CGamePanel::StartMorfEffect(const qivmath::Vec3& position, qivgame::CStaticObject3D* object) {
  mMorphTime = 0;
  mMorphObject = object;
  mMorphActive = 1;
  if (mMorphIn) mMorphIn->SetPosition3D(position);
  if (mMorphOut) mMorphOut->SetPosition3D(position);
}

int CGamePanel::RenderMorfEffect() {
  if (!mMorphActive) return 0;
  const float t = mMorphTime;
  float a = std::min(t / 0.3f, 1.0f);
  // The fade takes half a second: at 2.75 alpha is 0.5, and it reaches zero at 3.
  if (t > 2.5f) a = 1 - 2 * (t - 2.5f);
  const qivmath::Color shadow{0.3f, 0.3f, 1.0f, 0.1f * a};
  if (mMorphIn) {
    // The two models turn in opposite senses from the same time, one by t and the other by -t.
    mMorphIn->SetDirection3D({std::cos(t), 0, std::sin(t)});
    (void)mMorphIn->RenderShadow(0, 0, 0.1f * a, shadow);
    (void)mMorphIn->RenderAsOverlay(0.5f * a);
  }
  if (mMorphOut) {
    mMorphOut->SetDirection3D({std::cos(-t), 0, std::sin(-t)});
    (void)mMorphOut->RenderShadow(0, 0, 0.1f * a, shadow);
    (void)mMorphOut->RenderAsOverlay(0.5f * a);
  }
  if (mMorphObject) (void)mMorphObject->Render();
  return mMorphActive;
}

void CGamePanel::StartDnevnikAnim(int withSound) {
  if (!mBloknotEffect) return;
  if (withSound) PlaySound(L"I_Otkrytie_dnevnika");
  // The time counts down from 5 to 0: opening lies near 5 and closing near 0.
  mDnevnikAnimTime = 5;
}

void CGamePanel::UpdateDnevnikAnim(float dt) {
  if (!mBloknotEffect) return;
  const float old = mDnevnikAnimTime;
  const float t = std::max(old - dt, 0.0f);
  mDnevnikAnimTime = t;
  // The same threshold as in RenderDnevnikFrames, so both treat the animation as over at the same
  // time.
  if (t == 0 || t <= 0.01f) return;
  // The product is zero or negative on the step that passes 1, for example from 1.02 to 0.99. The
  // test of dt keeps a stopped clock standing at exactly 1 from playing the sound each frame.
  if ((t - 1) * (old - 1) <= 0 && dt != 0) PlaySound(L"I_Zakrytie_dnevnika");
  float a = 1;
  // Fades in over the first second and out over the last: 4.25 gives 0.75, and so does 0.75.
  if (t > 4) a = 1 - (t - 4);
  if (t < 1) a = t;
  mBloknotEffect->SetAlpha(a);
  if (mDnevnikCloseSel) mDnevnikCloseSel->SetAlpha(a);
  (void)mBloknotEffect->Update(dt, nullptr);
}

// Takes the frame from two sources, the diary's fade and the button's countdown, and the further
// open one wins. The last frame number stands for the close button itself.
void CGamePanel::RenderDnevnikFrames() {
  const int mode = EpisodMode();
  if (!mDnevnikButton || !mEpisod) return;
  if (mode != EM_DNEVNIK_OPEN && mode != EM_DNEVNIK && mode != EM_DNEVNIK_CLOSE && mDnevnikAnimTime <= 0.01f) return;
  const int k = std::clamp(gDnevnikAnimFrames, 1, kMaxDnevnikFrames);
  // Just under k, so that a full share truncates to k - 1 and not to k. With k = 10, a countdown
  // of 0.25 gives 9.99 * 2 * 0.25 = 4.995, frame 4.
  const float m = static_cast<float>(k) - 0.01f;
  const float fade = gDnevnik ? gDnevnik->GetFadeAlpha() : 0.0f;
  // The factor 1.5 brings the last frame early: with 10 frames it is reached at a fade of about
  // 0.6.
  int frame = std::min(static_cast<int>(fade * 1.5f * m), k - 1);
  const float t = mDnevnikAnimTime;
  if (t > 0.01f) {
    if (t < 0.5f) frame = std::max(frame, static_cast<int>(m * 2 * t));
    else if (t > 4.5f) frame = std::max(frame, static_cast<int>(m * 2 * (5 - t)));
    else frame = k - 1;
  }
  frame = std::clamp(frame, 0, k - 1);
  if (frame == k - 1) {
    if (mDnevnikCloseButton) (void)mDnevnikCloseButton->Render();
  } else if (mDnevnikFrames[frame]) {
    (void)mDnevnikFrames[frame]->Render();
  }
}

void CGamePanel::LoadDialog(const std::wstring& file) {
  // The old dialog goes before the new file is read, so after a failed load the panel has no
  // dialog.
  DropDialog();
  auto dialog = std::make_unique<CDialogTimeline>(GetGameCore());
  if (!dialog->LoadFromXML(file)) {
    QIV_ERROR(L"Load dialog %s", file);
    return;
  }
  mDialog = std::move(dialog);
}

void CGamePanel::PlayDialog() {
  if (mDialog) mDialog->Play();
}

bool CGamePanel::IsDialogPlaying() const { return mMode == PM_DIALOG && mDialog && !mDialog->IsEnded(); }

void CGamePanel::UpdateDialogMode(float dt, qivgame::CMouseCursor* cursor) {
  if (mDialog) {
    // The dialog's own actions may reset the panel or load the next dialog while it runs: the running one
    // lives until its update is over, and a newer one wins.
    CDialogTimeline* dialog = mDialog.get();
    // Tells DropDialog, which may be called from inside this Update, that this dialog must not be
    // destroyed yet.
    mDialogRunning = dialog;
    dialog->Update(dt, mEpisod);
    mDialogRunning = nullptr;
    // The dialog was dropped during its own update. Now that the call has returned it can be
    // destroyed, and the pointer is cleared so that nothing below asks it anything.
    if (mRetiredDialog.get() == dialog) {
      mRetiredDialog.reset();
      dialog = nullptr;
    }
    if (dialog && mEpisod) {
      if (dialog->IsTalkStarted()) (void)mEpisod->RunBackAction(L"a_dialog_start_talk", 0, nullptr, -1);
      // Each action may drop or replace the dialog, and by now a drop destroys it at once. The
      // pointers are therefore compared before the dialog is touched again.
      if (mDialog.get() == dialog && dialog->IsTalkStopped()) {
        (void)mEpisod->RunBackAction(L"a_dialog_stop_talk", 0, nullptr, -1);
      }
      if (mDialog.get() == dialog && dialog->IsEnded()) (void)mEpisod->RunBackAction(L"a_dialog_end", 0, nullptr, -1);
    }
    // Reads mDialog afresh, so a dialog loaded by one of the actions shows its own text.
    if (mDialog && mTextDialog) {
      mTextDialog->SetText(mDialog->GetCurrentText());
      mTextDialog->SetAlpha(mDialog->GetTextAlpha());
    }
  }
  if (mSkipDialogButton && Clicked(mSkipDialogButton, dt, cursor) && mEpisod) {
    if (mDialog) mDialog->Finish();
    (void)mEpisod->RunBackAction(L"a_dialog_end", 0, nullptr, -1);
  }
  // Tested again because the action run by the skip button may have dropped the dialog.
  if (mDialog && GetGameCore() && GetGameCore()->GetInputState().IsButton(0, 4)) mDialog->Skip();
}

void CGamePanel::DropDialog() {
  // A running dialog is set aside until UpdateDialogMode is done with it. If its successor is
  // dropped in the same update, the pointers differ, so the one set aside is not overwritten.
  if (mDialogRunning && mDialog.get() == mDialogRunning) mRetiredDialog = std::move(mDialog);
  mDialog.reset();
}

void CGamePanel::RenderDialogMode() {
  if (mTopBlackLine) (void)mTopBlackLine->Render();
  if (mBottomBlackLine) (void)mBottomBlackLine->Render();
  if (mSkipDialogButton) (void)mSkipDialogButton->Render();
  if (mTextDialog) (void)mTextDialog->Render();
}
