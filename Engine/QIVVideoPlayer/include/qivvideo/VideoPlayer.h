// The video player service: its debug log (videolog.html), the volumes by index (0 sounds, 1 music,
// 2 effects, 3 other) and the freeze of every clip while the window is inactive. Clips register as streams
// and are driven by the player's per-frame update; decoding lives in the stream classes.
#pragma once
#include <vector>

#include "qivcore/Log.h"
#include "qivcore/Result.h"
#include "qivcore/WinTypes.h"

namespace qivvideo {

// Opens the video log `file` in `folder`. Returns 1, or E_FAIL when the file cannot be created.
int InitDebugSystemVideo(const std::wstring& folder, const std::wstring& file);

// One playing clip as the player sees it.
class IVideoStream {
public:
  virtual ~IVideoStream() = default;
  // Advances the clip by `dt` seconds (never called while frozen).
  virtual void Update(float dt) = 0;
  virtual void SetFrozen(bool frozen) = 0;
  // The volume index the clip's sound follows, and its new volume.
  virtual int GetVolumeIndex() const = 0;
  virtual void SetVolume(float volume) = 0;
};

class CVideoPlayer {
public:
  static constexpr int kVolumeCount = 4;

  // Prepares the player for the window of the engine core. Returns 1; E_INVALIDARG without a window.
  qivcore::HRESULT Init(qivcore::HWND window);
  bool IsInit() const { return mInit; }

  // The volume index of clips that name none.
  void SetDefaultVolumeIndex(int index);
  int GetDefaultVolumeIndex() const { return mDefaultVolumeIndex; }
  // Volume 0..1 of an index; indices outside 0..3 are ignored (0 is answered). Registered clips follow at once.
  void SetVolume(int index, float volume);
  float GetVolume(int index) const;

  // Advances every registered clip unless the player is frozen.
  void Update(float dt);
  // Freezes every clip (the window lost the focus) and lets them go on again.
  void Frozen();
  void UnFrozen();
  bool IsFrozen() const { return mFrozen; }

  // Clips register while they play (not owned); a clip registered while frozen starts frozen.
  void AddStream(IVideoStream* stream);
  void RemoveStream(IVideoStream* stream);

  // Forgets the clips and the window.
  void Release();

private:
  bool mInit = false;
  bool mFrozen = false;
  qivcore::HWND mWindow = nullptr;
  int mDefaultVolumeIndex = 0;
  float mVolumes[kVolumeCount] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<IVideoStream*> mStreams;
  std::vector<IVideoStream*> mWalk;  // the streams an update walks
};

}  // namespace qivvideo

#define QIV_VIDEO_INFO(...) QIV_LOG_AT(::qivcore::ELogChannel::Video, ::qivcore::ELogLevel::Info, __VA_ARGS__)
#define QIV_VIDEO_WARN(...) QIV_LOG_AT(::qivcore::ELogChannel::Video, ::qivcore::ELogLevel::Warning, __VA_ARGS__)
#define QIV_VIDEO_ERROR(...) QIV_LOG_AT(::qivcore::ELogChannel::Video, ::qivcore::ELogLevel::Error, __VA_ARGS__)
