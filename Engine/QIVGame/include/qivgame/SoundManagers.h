// The sound managers of one scene or episode, on top of the game's sound system: each remembers the sounds
// it started so that they can be paused, resumed and stopped together when the scene or episode changes.
// CGManagerSound plays one-shot sounds; CGManagerAmbientSound keeps ambient sounds and music going.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "qivgame/SoundSystem.h"

namespace qivgame {

class CGManagerSound {
public:
  // Plays through `sound` (not owned; null makes every call do nothing).
  explicit CGManagerSound(CGameSoundSystem* sound);
  // On the game core: any core whose GetSound() gives the sound system.
  template <typename TCore, typename = decltype(std::declval<TCore*>()->GetSound())>
  explicit CGManagerSound(TCore* core) : CGManagerSound(core ? core->GetSound() : nullptr) {}

  // Plays a sound of the tables at `volume` (0..1), fading in over `fadeIn` seconds; `restart` as for
  // CGameSoundSystem::Play (1: a new voice even while it plays). Returns 1, or 0 when it cannot play.
  int Play(const std::wstring& name, float volume, float fadeIn, int restart);
  // Per frame: forgets the sounds that have ended.
  void Update();
  void Pause();
  void UnPause();
  // Stops every sound it started, fading out over `fade` seconds.
  void StopAll(float fade);
  // Stops everything at once and forgets it (a scene or episode starts afresh).
  void Reset();
  bool IsPlaying(const std::wstring& name) const;

private:
  CGameSoundSystem* mSound = nullptr;
  std::vector<std::wstring> mNames;
  bool mPaused = false;
};

class CGManagerAmbientSound {
public:
  // How Play keeps a sound going.
  enum EMode : int {
    AM_ONCE = 0,    // as the sound table says: once, or looping
    AM_KEEP = 1,    // started again whenever it ends
    AM_REPEAT = 2,  // started again after a random pause of time .. time2 seconds
  };
  static constexpr float kFadeTime = 1.0f;  // StopAll with a fade

  explicit CGManagerAmbientSound(CGameSoundSystem* sound);
  template <typename TCore, typename = decltype(std::declval<TCore*>()->GetSound())>
  explicit CGManagerAmbientSound(TCore* core) : CGManagerAmbientSound(core ? core->GetSound() : nullptr) {}

  // Starts an ambient sound (or changes the mode and volume of one it holds) at `volume`, fading in over
  // `fadeIn` seconds. `mode` is an EMode (others count as AM_ONCE); `time` and `time2` are the pause range of
  // AM_REPEAT. Returns 1, or 0 when the sound cannot play.
  int Play(const std::wstring& name, float volume, float fadeIn, int mode, float time, float time2);
  // Per frame: starts again what its mode keeps going.
  void Update(float dt);
  // Starts again every sound it holds that is not playing (after StopAll, or when an embedded mini-game
  // with its own sound ends).
  void Restart();
  // Stops one sound over `fade` seconds and lets go of it.
  void Stop(const std::wstring& name, float fade);
  // Stops every sound it holds, with `fade` 1 over kFadeTime seconds, with 0 at once; it keeps holding them
  // for Restart.
  void StopAll(int fade);
  void Pause();
  void UnPause();
  // Stops everything at once and lets go of it.
  void Reset();
  bool IsPlaying(const std::wstring& name) const;

private:
  struct SAmbient {
    std::wstring mName;
    float mVolume = 1.0f;
    float mFadeIn = 0.0f;
    int mMode = AM_ONCE;
    float mPauseMin = 0.0f;
    float mPauseMax = 0.0f;
    float mWait = -1.0f;  // AM_REPEAT: seconds until the next start; below 0 while it plays
    bool mStopped = false;
  };
  bool Start(SAmbient& ambient);

  CGameSoundSystem* mSound = nullptr;
  std::vector<SAmbient> mAmbients;
  bool mPaused = false;
};

}  // namespace qivgame
