// The per-scene and per-episode sound managers.
#include "qivgame/SoundManagers.h"

#include <algorithm>

#include "qivcore/Rand.h"

namespace qivgame {

// Two managers pass sound names on to a sound system they are given, and each remembers what it
// started so that it can later pause, resume or stop it. The first forgets a name once Update
// finds it no longer playing. The second keeps an entry with volume, fade and mode, and its Update
// starts ended ambients again, at once or after a random wait. In both, a pause flag outlasts the
// single sounds: whatever is started while it is set is paused straight away.
CGManagerSound::CGManagerSound(CGameSoundSystem* sound) : mSound(sound) {}

int CGManagerSound::Play(const std::wstring& name, float volume, float fadeIn, int restart) {
  if (!mSound) return 0;
  // The volume belongs to the named sound, so it is set first and the new voice starts with it;
  // voices of that name already running change too.
  mSound->SetVolume(name, volume);
  if (!mSound->Play(name, fadeIn, restart)) return 0;
  // Names are compared without case, so "Rain" and "rain" share one entry.
  if (std::none_of(mNames.begin(), mNames.end(), [&](const std::wstring& n) { return qivcore::EqualsNoCase(n, name); }))
    mNames.push_back(name);
  if (mPaused) mSound->Pause(name);
  return 1;
}

void CGManagerSound::Update() {
  if (!mSound || mPaused) return;
  mNames.erase(std::remove_if(mNames.begin(), mNames.end(),
                              [this](const std::wstring& n) { return !mSound->IsPlaying(n); }),
               mNames.end());
}

void CGManagerSound::Pause() {
  mPaused = true;
  if (mSound)
    for (const std::wstring& n : mNames) mSound->Pause(n);
}

void CGManagerSound::UnPause() {
  mPaused = false;
  if (mSound)
    for (const std::wstring& n : mNames) mSound->Resume(n);
}

void CGManagerSound::StopAll(float fade) {
  if (mSound)
    for (const std::wstring& n : mNames) mSound->Stop(n, fade);
  // The names go at once, even while a fade runs, so a later Pause here no longer reaches the
  // fading voices.
  mNames.clear();
}

void CGManagerSound::Reset() {
  StopAll(0.0f);
  // StopAll leaves the flag alone; left set, it would pause the next sound played.
  mPaused = false;
}

bool CGManagerSound::IsPlaying(const std::wstring& name) const {
  return mSound && std::any_of(mNames.begin(), mNames.end(), [&](const std::wstring& n) {
           return qivcore::EqualsNoCase(n, name);
         }) && mSound->IsPlaying(name);
}

CGManagerAmbientSound::CGManagerAmbientSound(CGameSoundSystem* sound) : mSound(sound) {}

// The caller has checked mSound. A failed start leaves mStopped and mWait as they were; a wait of
// -1 means none has been drawn yet.
bool CGManagerAmbientSound::Start(SAmbient& ambient) {
  mSound->SetVolume(ambient.mName, ambient.mVolume);
  if (!mSound->Play(ambient.mName, ambient.mFadeIn, 0)) return false;
  ambient.mStopped = false;
  ambient.mWait = -1.0f;
  if (mPaused) mSound->Pause(ambient.mName);
  return true;
}

int CGManagerAmbientSound::Play(const std::wstring& name, float volume, float fadeIn, int mode, float time,
                                float time2) {
  if (!mSound) return 0;
  auto it = std::find_if(mAmbients.begin(), mAmbients.end(),
                         [&](const SAmbient& a) { return qivcore::EqualsNoCase(a.mName, name); });
  // A known name is changed in place; a new one is built in fresh and added only once it has
  // started.
  SAmbient fresh;
  SAmbient& ambient = it != mAmbients.end() ? *it : fresh;
  ambient.mName = name;
  ambient.mVolume = volume;
  ambient.mFadeIn = std::max(0.0f, fadeIn);
  ambient.mMode = mode == AM_KEEP || mode == AM_REPEAT ? mode : AM_ONCE;
  // The two times may come in either order: 8 and 3 give a range of 3 to 8. Negative times become
  // 0.
  ambient.mPauseMin = std::max(0.0f, std::min(time, time2));
  ambient.mPauseMax = std::max(0.0f, std::max(time, time2));
  if (!Start(ambient)) return 0;
  if (it == mAmbients.end()) mAmbients.push_back(fresh);
  return 1;
}

void CGManagerAmbientSound::Update(float dt) {
  if (!mSound || mPaused) return;
  for (SAmbient& a : mAmbients) {
    if (a.mStopped || a.mMode == AM_ONCE || mSound->IsPlaying(a.mName)) continue;
    // A sound that cannot start is let go, so that it is not tried (and logged) every frame.
    if (a.mMode == AM_KEEP) {
      if (!Start(a)) a.mStopped = true;
      continue;
    }
    if (a.mWait < 0.0f) {
      const float fraction = static_cast<float>(qivcore::Rand()) / static_cast<float>(qivcore::kRandMax);
      // A fraction of 0.4 between 3 and 8 gives a wait of 5. With both at 0 the sound starts again
      // in this same call.
      a.mWait = a.mPauseMin + (a.mPauseMax - a.mPauseMin) * fraction;
    }
    a.mWait -= dt;
    if (a.mWait <= 0.0f && !Start(a)) a.mStopped = true;
  }
}

void CGManagerAmbientSound::Restart() {
  if (!mSound) return;
  // Entries marked stopped, and those of mode AM_ONCE, are started here too.
  for (SAmbient& a : mAmbients)
    if (!mSound->IsPlaying(a.mName)) Start(a);
}

void CGManagerAmbientSound::Stop(const std::wstring& name, float fade) {
  if (!mSound) return;
  const auto it = std::find_if(mAmbients.begin(), mAmbients.end(),
                               [&](const SAmbient& a) { return qivcore::EqualsNoCase(a.mName, name); });
  if (it == mAmbients.end()) return;
  mSound->Stop(it->mName, fade);
  mAmbients.erase(it);
}

// Entries stay in the list, marked stopped so that Update leaves them alone and Restart can bring
// them back. The argument is only a switch: nonzero means a fade of kFadeTime.
void CGManagerAmbientSound::StopAll(int fade) {
  if (!mSound) return;
  for (SAmbient& a : mAmbients) {
    mSound->Stop(a.mName, fade ? kFadeTime : 0.0f);
    a.mStopped = true;
  }
}

void CGManagerAmbientSound::Pause() {
  mPaused = true;
  if (mSound)
    for (const SAmbient& a : mAmbients) mSound->Pause(a.mName);
}

void CGManagerAmbientSound::UnPause() {
  mPaused = false;
  if (mSound)
    for (const SAmbient& a : mAmbients) mSound->Resume(a.mName);
}

void CGManagerAmbientSound::Reset() {
  StopAll(0);
  mAmbients.clear();
  mPaused = false;
}

bool CGManagerAmbientSound::IsPlaying(const std::wstring& name) const {
  return mSound && std::any_of(mAmbients.begin(), mAmbients.end(), [&](const SAmbient& a) {
           return qivcore::EqualsNoCase(a.mName, name);
         }) && mSound->IsPlaying(name);
}

}  // namespace qivgame
