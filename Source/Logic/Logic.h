// The story logic as the scenes reach it: the mini-game frames by name. The story logic's loaders and step
// sequencer build on this object; `gLogic` is null until the game has created it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CBaseMiniGame;

class CLogic {
 public:
  virtual ~CLogic() = default;
  // The mini-game frame of that name (case-insensitive), null when there is none.
  virtual CBaseMiniGame* FindMiniGame(std::wstring_view name) const;
  // Frames known to the logic; not owned here.
  std::vector<CBaseMiniGame*> mMiniGames;
};

extern CLogic* gLogic;
