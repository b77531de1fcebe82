// The sound log, the choice of device and the length of WAV and Ogg files.
#include "qivsound/Sound.h"

#include <cstring>
#include <string>

#include "qivcore/Settings.h"

namespace qivsound {

int InitDebugSystemSound(const std::wstring& folder, const std::wstring& file) {
  return qivcore::InitDebugSystem(folder, file, qivcore::ELogChannel::Sound);
}

std::unique_ptr<ISoundDevice> CreateSoundDevice() {
  return qivcore::IsHeadless() ? CreateNullSoundDevice() : CreateSdlMixerDevice();
}

namespace {

uint64_t Le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A sample rate the mixer cannot play without a blow-up: it resamples everything to its own output rate, so
// a file at 1 Hz would grow 44,100-fold in memory when it is loaded.
bool RateIsPlayable(uint64_t rate, std::wstring& reason) {
  if (rate >= kMinSampleRate && rate <= kMaxSampleRate) return true;
  reason = L"sample rate " + std::to_wstring(rate) + L" Hz outside the " + std::to_wstring(kMinSampleRate) +
           L" to " + std::to_wstring(kMaxSampleRate) + L" Hz that is played";
  return false;
}

bool WavLength(const std::vector<uint8_t>& d, double& seconds, std::wstring& reason) {
  uint64_t byteRate = 0;
  size_t pos = 12;
  reason = L"a WAV file without its format or samples";
  while (pos + 8 <= d.size()) {
    const uint64_t size = Le(&d[pos + 4], 4);
    const size_t body = pos + 8;
    if (std::memcmp(&d[pos], "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > d.size()) return false;
      if (!RateIsPlayable(Le(&d[body + 4], 4), reason)) return false;
      byteRate = Le(&d[body + 8], 4);
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      if (byteRate == 0) return false;
      // Streamed files leave the size unset; the bytes present are what plays.
      const uint64_t present = d.size() - body;
      seconds = static_cast<double>(size < present ? size : present) / static_cast<double>(byteRate);
      return true;
    }
    if (size > d.size() - body) return false;
    pos = body + static_cast<size_t>(size) + (size & 1);
  }
  return false;
}

// An Ogg page header at `pos`: "OggS", version, flags, granule (8), serial (4), sequence, CRC, segment count.
bool IsPage(const std::vector<uint8_t>& d, size_t pos) {
  return pos + 27 <= d.size() && std::memcmp(&d[pos], "OggS", 4) == 0 && d[pos + 4] == 0;
}

bool OggLength(const std::vector<uint8_t>& d, double& seconds, std::wstring& reason) {
  reason = L"neither a WAV nor an Ogg Vorbis or Opus sound";
  if (!IsPage(d, 0)) return false;
  const size_t segments = d[26];
  const size_t payload = 27 + segments;
  if (payload > d.size()) return false;
  const uint32_t serial = static_cast<uint32_t>(Le(&d[14], 4));
  double rate = 0.0;
  uint64_t preSkip = 0;
  if (payload + 16 <= d.size() && std::memcmp(&d[payload], "\x01vorbis", 7) == 0) {
    const uint64_t vorbisRate = Le(&d[payload + 12], 4);
    if (!RateIsPlayable(vorbisRate, reason)) return false;
    rate = static_cast<double>(vorbisRate);
  } else if (payload + 12 <= d.size() && std::memcmp(&d[payload], "OpusHead", 8) == 0) {
    rate = 48000.0;  // Opus counts its granules at 48 kHz whatever the input rate
    preSkip = Le(&d[payload + 10], 2);
  }
  if (rate <= 0.0) return false;
  reason = L"an Ogg sound cut short before its last page";
  // The last page of the stream carries the number of samples played up to its end.
  for (size_t pos = d.size() >= 27 ? d.size() - 27 : 0;; --pos) {
    if (IsPage(d, pos) && static_cast<uint32_t>(Le(&d[pos + 14], 4)) == serial) {
      const uint64_t granule = Le(&d[pos + 6], 8);
      if (granule != ~uint64_t{0}) {
        seconds = static_cast<double>(granule > preSkip ? granule - preSkip : 0) / rate;
        return true;
      }
    }
    if (pos == 0) break;
  }
  return false;
}

}  // namespace

bool GetSoundLength(const std::vector<uint8_t>& data, double& seconds, std::wstring* reason) {
  std::wstring why;
  const bool ok =
      data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(&data[8], "WAVE", 4) == 0
          ? WavLength(data, seconds, why)
          : OggLength(data, seconds, why);
  if (!ok && reason) *reason = std::move(why);
  return ok;
}

}  // namespace qivsound
