// The video clip of a cut-scene as the player drives it: made at a size from a clip name and a video file,
// played once or looped with its sound, timed, updated, drawn and stopped. It wraps the engine's video object;
// a clip that cannot be made leaves the cut-scene without video (it then ends at once).
#pragma once
#include <memory>
#include <string>

namespace qivgame {
class CGameCore;
class CMouseCursor;
}  // namespace qivgame

class CRolikClip {
 public:
  virtual ~CRolikClip() = default;
  // Opens the clip; false (logged by the engine) when it cannot be made.
  [[nodiscard]] virtual bool Create(int width, int height, const std::wstring& name, const std::wstring& file) = 0;
  virtual void SetSound(const std::wstring& sound) = 0;
  virtual void Play() = 0;
  virtual void PlayLoop() = 0;
  // Seconds of the clip shown so far.
  virtual float GetTimeToDisplay() const = 0;
  virtual void Update(float dt) = 0;
  virtual bool IsStopped() const = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual void Render() = 0;
};

// A clip over the engine's video object on the game core; null when memory runs out.
std::unique_ptr<CRolikClip> CreateRolikClip(qivgame::CGameCore* core);
