// The sound library: its debug log (soundlog.html), the length of sound files, and the devices that put
// samples out - SDL2_mixer on the real device, a silent one on the headless device. What plays, for how long
// and how loud is decided by the game's sound system on the engine clock; a device only makes it audible.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Log.h"

namespace qivsound {

// Opens the sound log `file` in `folder`. Returns 1, or E_FAIL when the file cannot be created.
int InitDebugSystemSound(const std::wstring& folder, const std::wstring& file);

// The sample rates a sound file may have: the mixer resamples to its output rate, and far outside these a
// sound grows (or shrinks) by orders of magnitude when it is loaded.
inline constexpr uint64_t kMinSampleRate = 8000;
inline constexpr uint64_t kMaxSampleRate = 192000;

// The playing time of a WAV or Ogg (Vorbis or Opus) file in seconds. False when the data is neither, is
// truncated before its format is known, or has a sample rate outside kMinSampleRate..kMaxSampleRate;
// `reason`, when given, then says which.
[[nodiscard]] bool GetSoundLength(const std::vector<uint8_t>& data, double& seconds, std::wstring* reason = nullptr);

class ISoundDevice {
public:
  virtual ~ISoundDevice() = default;
  virtual const char* GetName() const = 0;
  // Opens the output with room for `channels` sounds at once. False when there is no sound output.
  [[nodiscard]] virtual bool Open(int channels) = 0;
  // Why the last Open failed, in the sound library's words; empty when it did not.
  virtual std::string GetOpenError() const { return {}; }
  virtual void Close() = 0;
  // Prepares a sample from the bytes of a sound file. Returns an id above 0, or 0 when it cannot.
  virtual int LoadSample(const std::vector<uint8_t>& data) = 0;
  virtual void FreeSample(int sample) = 0;
  // Starts a sample (fading in over `fadeIn` seconds). Returns a voice id above 0, or 0 when no channel is free.
  virtual int Start(int sample, bool loop, float volume, float fadeIn) = 0;
  virtual void SetVolume(int voice, float volume) = 0;  // 0..1
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Stops a voice, fading out over `fadeOut` seconds (0: at once).
  virtual void Stop(int voice, float fadeOut) = 0;
};

// The device of the engine's back end: silent on the headless device, SDL2_mixer otherwise.
std::unique_ptr<ISoundDevice> CreateSoundDevice();
std::unique_ptr<ISoundDevice> CreateNullSoundDevice();
std::unique_ptr<ISoundDevice> CreateSdlMixerDevice();

}  // namespace qivsound

#define QIV_SOUND_INFO(...) QIV_LOG_AT(::qivcore::ELogChannel::Sound, ::qivcore::ELogLevel::Info, __VA_ARGS__)
#define QIV_SOUND_WARN(...) QIV_LOG_AT(::qivcore::ELogChannel::Sound, ::qivcore::ELogLevel::Warning, __VA_ARGS__)
#define QIV_SOUND_ERROR(...) QIV_LOG_AT(::qivcore::ELogChannel::Sound, ::qivcore::ELogLevel::Error, __VA_ARGS__)
