// The game's sound system: named sounds from sound tables
//   <Sounds><Sound Name="MainMenu" File="DataLoc\Sounds\menu.ogg" Group="1" Loop="1" Volume="0.8"/></Sounds>
// played in four volume groups (0 sounds, 1 music, 2 effects, 3 other). Whether a sound still plays is decided
// here on the engine clock from the file's length, the same with or without a sound device: a sound plays
// for its length, a looping one until it is stopped, and paused time does not count. Every start and stop is
// written to the frame trace ("sound_start", "sound_stop").
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Result.h"
#include "qivcore/Strings.h"
#include "qivsound/Sound.h"

namespace qivgame {

// Called while a sound table loads: once at its start and once after every sound. Returning 0 stops the load.
using SoundLoadProgressFn = int (*)();

// What GetState answers for a name.
enum ESoundState : int {
  SS_UNKNOWN = -1,  // no sound of that name in the tables
  SS_PLAYING = 0,
  SS_PAUSED = 1,
  SS_STOPPED = 2,   // ended, stopped or never started
};

class CGameSoundSystem {
public:
  static constexpr int kGroupCount = 4;

  // Plays through `device`; without one, through the device of the engine's back end.
  explicit CGameSoundSystem(std::unique_ptr<qivsound::ISoundDevice> device = nullptr);
  ~CGameSoundSystem();
  CGameSoundSystem(const CGameSoundSystem&) = delete;
  CGameSoundSystem& operator=(const CGameSoundSystem&) = delete;

  // Opens the device with room for `channelsPerGroup` sounds of each group at once (at least 8 in all).
  // When it cannot be opened the sounds are still timed, without output; IsNoSound then answers true and the
  // result is E_FAIL.
  qivcore::HRESULT Init(int channelsPerGroup);
  // True when the device could not give sound output.
  bool IsNoSound() const { return mNoSound; }
  // Why the device could not be opened (the sound library's words), while IsNoSound; empty otherwise.
  const std::string& GetOpenError() const { return mOpenError; }

  // Adds the sounds of a table; a name already known takes the new entry. False (logged) when the file is
  // missing or broken or the progress callback stopped the load; entries read before stay.
  [[nodiscard]] bool LoadSounds(const std::wstring& file, SoundLoadProgressFn progress = nullptr);
  bool HasSound(const std::wstring& name) const;

  // Volume 0..1 of a group; groups outside 0..3 are ignored (0 is answered).
  void SetGroupVolume(int group, float volume);
  float GetGroupVolume(int group) const;

  // Starts a sound of the tables, fading in over `fadeIn` seconds. With `restart` 1 a new voice starts even
  // while the sound plays (one-shots may overlap); with 0 a sound that plays already and is not fading out is
  // left as it is (tracks). Returns 1, or 0 for an unknown or unreadable sound.
  int Play(const std::wstring& name, float fadeIn, int restart);
  // Stops every voice of a sound, fading out over `fadeOut` seconds (it counts as playing until the fade ends).
  void Stop(const std::wstring& name, float fadeOut);
  void StopAll(float fadeOut);
  // The sound's own volume factor 0..1 (default 1), applied at once and to later starts.
  void SetVolume(const std::wstring& name, float volume);

  ESoundState GetState(const std::wstring& name);
  // True while the sound plays or is paused.
  bool IsPlaying(const std::wstring& name);

  // Pauses or resumes one sound (a cut-scene's own sound), or every sound (the window loses the focus).
  void Pause(const std::wstring& name);
  void Resume(const std::wstring& name);
  void PauseAll();
  void ResumeAll();

  // Forgets voices that have ended (each a "sound_stop" trace event). Queries do this as well.
  void Update();
  // Stops everything, frees the samples, forgets the tables and closes the device.
  void Release();

private:
  struct SSound {
    std::wstring mName;
    std::wstring mFile;
    int mGroup = 0;
    bool mLoop = false;
    float mTableVolume = 1.0f;
    float mVolume = 1.0f;  // SetVolume
    bool mPrepared = false;
    bool mBroken = false;
    int mSample = 0;
    double mLength = 0.0;
  };
  struct SVoice {
    SSound* mSound = nullptr;
    int mDeviceVoice = 0;   // 0 when the device could not play it: it is timed all the same
    double mStart = 0.0;    // engine clock
    double mPausedAt = -1.0;
    double mPausedTotal = 0.0;
    double mEnd = 0.0;      // played seconds at which it ends; infinity for a loop until it is stopped
    bool mStopping = false;
    bool mUserPaused = false;
    bool mSystemPaused = false;
  };
  bool Prepare(SSound& sound);
  double Played(const SVoice& voice, double now) const;
  bool IsLive(const SVoice& voice, double now) const;
  float EffectiveVolume(const SSound& sound) const;
  void ApplyPause(SVoice& voice, bool wasPaused, double now);
  void ApplyVolume(const SSound& sound);

  std::unique_ptr<qivsound::ISoundDevice> mDevice;
  bool mOpen = false;
  bool mNoSound = false;
  std::string mOpenError;
  bool mAllPaused = false;
  float mGroupVolume[kGroupCount] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::map<std::wstring, std::unique_ptr<SSound>, qivcore::LessNoCase> mSounds;
  std::vector<SVoice> mVoices;
};

}  // namespace qivgame
