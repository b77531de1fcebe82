// The story logic as the scenes reach it: the mini-game frames by name. The story logic's loaders and step
// sequencer build on this object; `gLogic` is null until the game has created it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CBaseMiniGame;
class CBaseRolik;
namespace qivgame {
class CMouseCursor;
}

class CLogic {
 public:
  virtual ~CLogic() = default;
  // The mini-game frame of that name (case-insensitive), null when there is none.
  virtual CBaseMiniGame* FindMiniGame(std::wstring_view name) const;
  // The step sequencer as the game object drives it. Until the story's sequencer is here there is nothing to
  // play: Start answers 0 (the game goes back to the main menu) and the rest does nothing.
  virtual int Start() { return 0; }
  virtual int Update(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) { return 1; }
  virtual int Render() { return 0; }
  virtual void Save(int /*fading*/) {}
  virtual void Stop() {}
  virtual void Resume() {}
  virtual void UpdatePaused(float /*dt*/) {}
  virtual void LeavePlay() {}
  virtual int ReInit() { return 1; }
  int mInGame = 0;  // 1 while a story step is in play
  // Frames known to the logic; not owned here.
  std::vector<CBaseMiniGame*> mMiniGames;
};

extern CLogic* gLogic;
// The cut-scene kept over the scene after its end; null when none.
extern CBaseRolik* gHideOnLevelRolik;
