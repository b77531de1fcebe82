// The cut-scene clip over the engine's video object, drawn in the 3D space of the scene camera.
#include "Roliki/RolikClip.h"

#include "qivgame/VideoObject3D.h"

namespace {
// Adapts the engine's 3D video object to the CRolikClip interface by forwarding each call to the
// one object it holds by value, so clip and video share one lifetime. Results of the engine's
// Update and Render are dropped, since the interface returns nothing for them.
class CEngineClip final : public CRolikClip {
 public:
  explicit CEngineClip(qivgame::CGameCore* core) : mVideo(core) {}
  bool Create(int width, int height, const std::wstring& name, const std::wstring& file) override {
    // A negative result means failure; zero or more counts as made, and only then is 2D rendering
    // switched off.
    if (mVideo.CreateClip(width, height, name, file, 0) < 0) return false;
    mVideo.SetRender2D(0);
    return true;
  }
  void SetSound(const std::wstring& sound) override { mVideo.SetSound(sound); }
  void Play() override { mVideo.Play(0); }
  void PlayLoop() override { mVideo.PlayLoop(0); }
  float GetTimeToDisplay() const override { return mVideo.GetTimeToDisplay(); }
  void Update(float dt) override { (void)mVideo.Update(dt, nullptr); }
  bool IsStopped() const override { return mVideo.IsStopped() != 0; }
  void Stop() override { mVideo.Stop(0); }
  void Pause() override { mVideo.Pause(); }
  void UnPause() override { mVideo.UnPause(); }
  void SetAlpha(float alpha) override { mVideo.SetAlpha(alpha); }
  void Render() override { (void)mVideo.Render(); }

 private:
  qivgame::CVideoObject3D mVideo;
};
}  // namespace

std::unique_ptr<CRolikClip> CreateRolikClip(qivgame::CGameCore* core) { return std::make_unique<CEngineClip>(core); }
