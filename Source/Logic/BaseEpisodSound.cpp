// The episode's sounds: its three sound managers, the global ambient track with its volume blend and its
// restart, and the sound records whose volume follows a named value of the current back.
#include <cmath>

#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/SoundSystem.h"

namespace {
// Runs three layers of sound. Sound records are registered once, and UpdateSoundRecords then
// starts, fades and stops them by a value read from the current back. The global track is chosen
// from mGlobalAmbients by the index kept in gUser; its volume follows a single blend, and
// UpdateGlobalAmbient has to be called regularly to advance that blend and to count towards a
// restart. The other calls go to the ambient, music and sound managers where these exist, and the
// stop-all calls for ambient and music also silence the matching layer kept here.
bool IsLive(const std::wstring& name) {
  if (!gSoundSys) return false;
  const int state = gSoundSys->GetState(name);
  return state == qivgame::SS_PLAYING || state == qivgame::SS_PAUSED;
}
}  // namespace

// Registers the name, ignoring a repeat, and starts nothing itself: UpdateSoundRecords calls Play
// once the volume passes 0.01.
void CBaseEpisod::PlaySoundRecord(const std::wstring& name) {
  for (const SSoundRecord& r : mSoundRecords) {
    if (r.mName == name) return;
  }
  SSoundRecord record;
  record.mName = name;
  mSoundRecords.push_back(record);
}

void CBaseEpisod::UpdateSoundRecords(float dt) {
  for (SSoundRecord& r : mSoundRecords) {
    float a = mBack ? mBack->GetNamedFloat(r.mName) : 0.0f;
    // A record the next back has no value for gets a target of 0 now, so it begins to fade while
    // the old back is still current.
    if (mNextBack && mNextBack->GetNamedFloat(r.mName) < 0.01f) a = 0;
    if (mRolik) a *= mRolik->mVolumeAmbienBack;
    if (a < 0) a = 0;
    const bool live = IsLive(r.mName);
    // A target that moved by more than 0.01 starts a new blend from the present volume, or from 0
    // when the sound is not live. Smaller drift just shifts the end point, as restarting on it
    // would keep throwing the blend back to 0.
    if (std::fabs(r.mTo - a) > 0.01f) {
      r.mTo = a;
      r.mBlend = 0;
      r.mFrom = live ? r.mVolume : 0.0f;
    } else {
      r.mTo = a;
    }
    // A falling volume blends twice as fast as a rising one. From 0.8 to 0.2 with dt 0.1, the
    // blend reaches 0.2 and the volume 0.68.
    r.mBlend += r.mFrom > r.mTo ? 2 * dt : dt;
    if (r.mBlend > 1) {
      r.mBlend = 1;
      r.mFrom = r.mTo;
    }
    r.mVolume = (1 - r.mBlend) * r.mFrom + r.mBlend * r.mTo;
    if (!gSoundSys) continue;
    if (r.mVolume > 0.01f) {
      gSoundSys->SetVolume(r.mName, r.mVolume);
      // A paused sound counts as live, so it is not started a second time.
      if (!live) gSoundSys->Play(r.mName, 0.0f, 1);
    } else {
      if (live) gSoundSys->Stop(r.mName, 0.1f);
      r.mVolume = 0;
    }
  }
}

void CBaseEpisod::StopSoundRecords() {
  if (!gSoundSys) return;
  // The records stay registered, so a later UpdateSoundRecords plays them again if their volume is
  // still above 0.01.
  for (const SSoundRecord& r : mSoundRecords) {
    if (IsLive(r.mName)) gSoundSys->Stop(r.mName, 1.0f);
  }
}

// ---- the global ambient track ----

float CBaseEpisod::AmbientBlend() const {
  // A duration of 0 gives the target at once and avoids the division. Going from 1 to 0.4 with 1
  // of 2 elapsed gives 0.7.
  float t = mAmbientDuration > 0 ? mAmbientElapsed / mAmbientDuration : 1.0f;
  if (t > 1) t = 1;
  return (1 - t) * mAmbientFrom + t * mAmbientTo;
}

// Appends a track to the list. gUser.mAmbientIndex is a position in this list, so the order of
// these calls decides which track a stored index means.
void CBaseEpisod::IsGlobalAmbient(const std::wstring& name) { mGlobalAmbients.push_back(name); }

void CBaseEpisod::StartGlobalAmbient(const std::wstring& name) {
  const int count = static_cast<int>(mGlobalAmbients.size());
  if (gUser.mAmbientIndex >= 0 && gUser.mAmbientIndex < count && gSoundSys) {
    gSoundSys->Stop(mGlobalAmbients[gUser.mAmbientIndex], 3.0f);
  }
  for (int i = 0; i < count; ++i) {
    if (mGlobalAmbients[i] != name) continue;
    if (gSoundSys) {
      gSoundSys->SetVolume(name, 1.0f);
      gSoundSys->Play(name, 0.0f, 1);
    }
    gUser.mAmbientRestart = 150.0f;
    gUser.mAmbientIndex = i;
    // Elapsed equal to duration is a finished blend, so any fade left from the previous track is
    // dropped and the new one stays at 1.
    mAmbientFrom = mAmbientTo = mAmbientDuration = mAmbientElapsed = 1.0f;
    gUser.mAmbientVolume = 1.0f;
  }
}

void CBaseEpisod::UpdateGlobalAmbient(float dt) {
  mAmbientElapsed += dt;
  if (mAmbientElapsed > mAmbientDuration) mAmbientElapsed = mAmbientDuration;
  const float v = AmbientBlend();
  const int index = gUser.mAmbientIndex;
  if (index < 0 || index >= static_cast<int>(mGlobalAmbients.size())) return;
  const std::wstring& track = mGlobalAmbients[index];
  if (IsLive(track)) {
    if (gSoundSys) gSoundSys->SetVolume(track, v);
    return;
  }
  // The countdown runs while the track is silent. Once below 0 it waits for the fade-in of a
  // CBaseLevel whose FindHint() is not 0, so the track returns on entering such a scene and not in
  // the middle of one.
  gUser.mAmbientRestart -= dt;
  if (gUser.mAmbientRestart >= 0 || mMode != EM_BACK_FADE_IN || !mBack) return;
  auto* level = dynamic_cast<CBaseLevel*>(mBack);
  if (!level || level->FindHint() == 0) return;
  gUser.mAmbientRestart = 150.0f;
  if (gSoundSys) {
    gSoundSys->SetVolume(track, v);
    gSoundSys->Play(track, 0.0f, 1);
  }
}

void CBaseEpisod::StopGlobalAmbient(float fade, bool forget) {
  const int index = gUser.mAmbientIndex;
  if (index < 0 || index >= static_cast<int>(mGlobalAmbients.size())) return;
  if (gSoundSys) gSoundSys->Stop(mGlobalAmbients[index], fade);
  // Without an index UpdateGlobalAmbient has nothing to restart; if it is kept, the track can come
  // back when the timer runs out.
  if (forget) gUser.mAmbientIndex = -1;
}

void CBaseEpisod::SetGlobalAmbientVolume(float volume, float time) {
  // Must be read before the target and times are overwritten. A change made halfway from 1 to 0
  // then starts at 0.5 and the volume does not jump.
  mAmbientFrom = AmbientBlend();
  mAmbientTo = volume;
  mAmbientElapsed = 0;
  mAmbientDuration = time;
  gUser.mAmbientVolume = volume;
}

// ---- the managers ----

void CBaseEpisod::UpdateAmbient(float dt) {
  if (mAmbientManager) mAmbientManager->Update(dt);
}
void CBaseEpisod::UpdateMusic(float dt) {
  if (mMusicManager) mMusicManager->Update(dt);
}
void CBaseEpisod::UpdateSounds() {
  if (mSoundManager) mSoundManager->Update();
}
void CBaseEpisod::PlaySound(const std::wstring& name, float volume, float value, int loop) {
  if (mSoundManager) mSoundManager->Play(name, volume, value, loop);
}
void CBaseEpisod::PlayAmbient(const std::wstring& name, float volume, float value, int mode, float time,
                              float time2) {
  if (mAmbientManager) mAmbientManager->Play(name, volume, value, mode, time, time2);
}
void CBaseEpisod::PlayMusic(const std::wstring& name, float volume, float value, int mode, float time,
                            float time2) {
  if (mMusicManager) mMusicManager->Play(name, volume, value, mode, time, time2);
}
void CBaseEpisod::RestartAmbient() {
  if (mAmbientManager) mAmbientManager->Restart();
}
void CBaseEpisod::RestartMusic() {
  if (mMusicManager) mMusicManager->Restart();
}
void CBaseEpisod::StopAmbient(const std::wstring& name, float fade) {
  if (mAmbientManager) mAmbientManager->Stop(name, fade);
}
void CBaseEpisod::StopMusic(const std::wstring& name, float fade) {
  if (mMusicManager) mMusicManager->Stop(name, fade);
}
void CBaseEpisod::PauseSounds() {
  if (mSoundManager) mSoundManager->Pause();
}
void CBaseEpisod::UnPauseSounds() {
  if (mSoundManager) mSoundManager->UnPause();
}
void CBaseEpisod::StopSounds() {
  if (mSoundManager) mSoundManager->StopAll(0);
}
void CBaseEpisod::PauseAmbientSounds() {
  if (mAmbientManager) mAmbientManager->Pause();
}
void CBaseEpisod::ResumeAmbientSounds() {
  if (mAmbientManager) mAmbientManager->UnPause();
}
void CBaseEpisod::StopAllAmbient() {
  if (!mAmbientManager) return;
  mAmbientManager->StopAll(0);
  // Sound records are played straight through gSoundSys, past the manager, so they need a stop of
  // their own.
  StopSoundRecords();
}
void CBaseEpisod::StopAllMusic() {
  if (!mMusicManager) return;
  mMusicManager->StopAll(0);
  StopGlobalAmbient(1.0f, false);
}
void CBaseEpisod::FadeOutAllAmbient() {
  if (!mAmbientManager) return;
  mAmbientManager->StopAll(1);
  StopSoundRecords();
}
void CBaseEpisod::FadeOutAllMusic() {
  if (!mMusicManager) return;
  mMusicManager->StopAll(1);
  StopGlobalAmbient(1.0f, false);
}
