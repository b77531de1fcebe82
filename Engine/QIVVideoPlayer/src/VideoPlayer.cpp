// The video player service: volumes, freezing and the per-frame update of the registered clips.
#include "qivvideo/VideoPlayer.h"

#include <algorithm>

namespace qivvideo {

namespace {
// Values in range pass unchanged; 1.5 becomes 1 and -0.2 becomes 0.
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
}  // namespace

int InitDebugSystemVideo(const std::wstring& folder, const std::wstring& file) {
  return qivcore::InitDebugSystem(folder, file, qivcore::ELogChannel::Video);
}

qivcore::HRESULT CVideoPlayer::Init(qivcore::HWND window) {
  if (!window) {
    QIV_VIDEO_ERROR(L"CVideoPlayer::Init. No window.");
    return qivcore::E_INVALIDARG;
  }
  mWindow = window;
  mInit = true;
  QIV_VIDEO_INFO(L"CVideoPlayer::Init. OK.");
  return qivcore::S_DONE;
}

void CVideoPlayer::SetDefaultVolumeIndex(int index) {
  // A bad index leaves the old default in place, so the default can index mVolumes without another
  // check.
  if (index >= 0 && index < kVolumeCount) mDefaultVolumeIndex = index;
}

void CVideoPlayer::SetVolume(int index, float volume) {
  if (index < 0 || index >= kVolumeCount) return;
  mVolumes[index] = Clamp01(volume);
  for (IVideoStream* s : mStreams) {
    int own = s->GetVolumeIndex();
    // A clip answering -1 follows the default: with default 1, SetVolume(1, 0.5) reaches it and
    // SetVolume(0, 0.5) does not.
    if (own < 0 || own >= kVolumeCount) own = mDefaultVolumeIndex;
    if (own == index) s->SetVolume(mVolumes[index]);
  }
}

float CVideoPlayer::GetVolume(int index) const {
  return index >= 0 && index < kVolumeCount ? mVolumes[index] : 0.0f;
}

void CVideoPlayer::Update(float dt) {
  // Time spent frozen is dropped, not saved up, so no clip jumps ahead afterwards.
  if (mFrozen) return;
  // A clip may remove itself when it ends; walk a copy (kept between frames, so it allocates nothing).
  mWalk.assign(mStreams.begin(), mStreams.end());
  // An earlier clip's Update may have removed this one, so its pointer is looked up in mStreams
  // before use. Clips added during the walk wait for the next update.
  for (IVideoStream* s : mWalk)
    if (std::find(mStreams.begin(), mStreams.end(), s) != mStreams.end()) s->Update(dt);
}

void CVideoPlayer::Frozen() {
  if (mFrozen) return;
  mFrozen = true;
  for (IVideoStream* s : mStreams) s->SetFrozen(true);
}

void CVideoPlayer::UnFrozen() {
  if (!mFrozen) return;
  mFrozen = false;
  for (IVideoStream* s : mStreams) s->SetFrozen(false);
}

void CVideoPlayer::AddStream(IVideoStream* stream) {
  // A second entry for the same clip would advance it twice per frame.
  if (!stream || std::find(mStreams.begin(), mStreams.end(), stream) != mStreams.end()) return;
  mStreams.push_back(stream);
  int own = stream->GetVolumeIndex();
  if (own < 0 || own >= kVolumeCount) own = mDefaultVolumeIndex;
  stream->SetVolume(mVolumes[own]);
  if (mFrozen) stream->SetFrozen(true);
}

void CVideoPlayer::RemoveStream(IVideoStream* stream) {
  // Removing an unregistered clip changes nothing.
  mStreams.erase(std::remove(mStreams.begin(), mStreams.end(), stream), mStreams.end());
}

void CVideoPlayer::Release() {
  // The clips get no call here; the volumes and default index survive for a later Init.
  mStreams.clear();
  mWindow = nullptr;
  mInit = false;
  mFrozen = false;
  QIV_VIDEO_INFO(L"CVideoPlayer::Release. OK.");
}

}  // namespace qivvideo
