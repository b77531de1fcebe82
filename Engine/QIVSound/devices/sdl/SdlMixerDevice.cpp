// The real device: SDL2_mixer plays the samples (WAV and OGG are decoded when loaded). A voice is a mixer
// channel together with the chunk it was started with, so a channel that has since been reused by another
// sound is never touched by an old voice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "qivcore/Strings.h"
#include "qivsound/Sound.h"

namespace qivsound {

namespace {

// Plays samples through SDL2_mixer behind the sound device interface. Open must succeed before
// LoadSample, and Start needs the number LoadSample gave; sample and voice numbers count up from
// 1, with 0 for failure. Calls on a voice go through Channel, which finds its mixer channel and
// forgets the voice once that channel holds another chunk. Volumes pass through ToMixVolume, which
// maps 0 to 1 onto 0 to 128, clamps values beyond that and treats NaN as silence.
int ToMixVolume(float volume) {
  if (!(volume > 0.0f)) return 0;
  return volume >= 1.0f ? MIX_MAX_VOLUME : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

class CSdlMixerDevice final : public ISoundDevice {
public:
  ~CSdlMixerDevice() override { Close(); }
  const char* GetName() const override { return "sdl2_mixer"; }

  bool Open(int channels) override {
    if (mOpen) return true;
    mOpenError.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      mOpenError = SDL_GetError();
      QIV_SOUND_ERROR(L"SDL audio: %s", qivcore::FromUtf8(mOpenError));
      return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      mOpenError = Mix_GetError();
      QIV_SOUND_ERROR(L"Mix_OpenAudio: %s", qivcore::FromUtf8(mOpenError));
      // Undoes the steps above in reverse, so a later Open starts afresh.
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(channels);
    mOpen = true;
    return true;
  }

  std::string GetOpenError() const override { return mOpenError; }

  void Close() override {
    if (!mOpen) return;
    // Channel -1 means all of them. Playback ends before the chunks are freed, and the chunks go
    // before the audio is closed.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : mSamples) Mix_FreeChunk(chunk);
    mSamples.clear();
    mVoices.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mOpen = false;
  }

  int LoadSample(const std::vector<uint8_t>& data) override {
    if (!mOpen || data.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 makes the mixer close rw itself, on failure as well. The chunk holds its own decoded
    // audio, so data need not outlive the call.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      QIV_SOUND_ERROR(L"Mix_LoadWAV: %s", qivcore::FromUtf8(Mix_GetError()));
      return 0;
    }
    mSamples[++mLastSample] = chunk;
    return mLastSample;
  }

  void FreeSample(int sample) override {
    const auto it = mSamples.find(sample);
    if (it == mSamples.end()) return;
    for (auto v = mVoices.begin(); v != mVoices.end();) {
      if (v->second.mChunk == it->second) {
        // Only a channel still holding this chunk is halted; another sound may have taken it over.
        if (Mix_GetChunk(v->second.mChannel) == it->second) Mix_HaltChannel(v->second.mChannel);
        v = mVoices.erase(v);
      } else {
        ++v;
      }
    }
    Mix_FreeChunk(it->second);
    mSamples.erase(it);
  }

  int Start(int sample, bool loop, float volume, float fadeIn) override {
    const auto it = mSamples.find(sample);
    if (it == mSamples.end()) return 0;
    const int fadeMs = static_cast<int>(fadeIn * 1000.0f);
    // Channel -1 takes the first free one, and -1 loops repeat without end. A fade of 0.25 s is
    // 250 ms; below 1 ms the sound starts without one.
    const int channel = fadeMs > 0 ? Mix_FadeInChannel(-1, it->second, loop ? -1 : 0, fadeMs)
                                   : Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0) {
      QIV_SOUND_WARN(L"No free sound channel: %s", qivcore::FromUtf8(Mix_GetError()));
      return 0;
    }
    Mix_Volume(channel, ToMixVolume(volume));
    mVoices[++mLastVoice] = {channel, it->second};
    return mLastVoice;
  }

  void SetVolume(int voice, float volume) override {
    if (const int channel = Channel(voice); channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
  }
  void Pause(int voice) override {
    if (const int channel = Channel(voice); channel >= 0) Mix_Pause(channel);
  }
  void Resume(int voice) override {
    if (const int channel = Channel(voice); channel >= 0) Mix_Resume(channel);
  }
  void Stop(int voice, float fadeOut) override {
    if (const int channel = Channel(voice); channel >= 0) {
      const int fadeMs = static_cast<int>(fadeOut * 1000.0f);
      if (fadeMs > 0)
        Mix_FadeOutChannel(channel, fadeMs);
      else
        Mix_HaltChannel(channel);
    }
    // The voice is forgotten at once, even while its channel fades out, so later calls with its
    // number do nothing.
    mVoices.erase(voice);
  }

private:
  struct SVoice {
    int mChannel = -1;
    Mix_Chunk* mChunk = nullptr;
  };
  // The channel of a voice that still plays its own chunk, or -1.
  int Channel(int voice) {
    const auto it = mVoices.find(voice);
    if (it == mVoices.end()) return -1;
    if (Mix_GetChunk(it->second.mChannel) != it->second.mChunk) {
      mVoices.erase(it);
      return -1;
    }
    return it->second.mChannel;
  }

  bool mOpen = false;
  std::string mOpenError;
  // Close does not reset the counters, so a number from before a reopen does not name a new sample
  // or voice.
  int mLastSample = 0;
  int mLastVoice = 0;
  std::map<int, Mix_Chunk*> mSamples;
  // May hold voices that have finished: entries go in Stop, FreeSample and Close, or when Channel
  // finds the channel reused.
  std::map<int, SVoice> mVoices;
};

}  // namespace

std::unique_ptr<ISoundDevice> CreateSdlMixerDevice() { return std::make_unique<CSdlMixerDevice>(); }

}  // namespace qivsound
