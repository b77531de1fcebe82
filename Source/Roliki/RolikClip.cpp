// The cut-scene clip over the engine's video object. Until the engine plays clips, no clip can be made:
// the cut-scene then runs its subtitles and ends at its first end check.
#include "Roliki/RolikClip.h"

#include "qivcore/Log.h"

namespace {
class CEngineClip final : public CRolikClip {
 public:
  bool Create(int /*width*/, int /*height*/, const std::wstring& name, const std::wstring& /*file*/) override {
    QIV_INFO(L"No video player for clip %s", name);
    return false;
  }
  void SetSound(const std::wstring& /*sound*/) override {}
  void Play() override {}
  void PlayLoop() override {}
  float GetTimeToDisplay() const override { return 0; }
  void Update(float /*dt*/) override {}
  bool IsStopped() const override { return true; }
  void Stop() override {}
  void Pause() override {}
  void UnPause() override {}
  void SetAlpha(float /*alpha*/) override {}
  void Render() override {}
};
}  // namespace

std::unique_ptr<CRolikClip> CreateRolikClip(qivgame::CGameCore* /*core*/) { return std::make_unique<CEngineClip>(); }
