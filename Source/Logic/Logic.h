// The story logic as the scenes reach it: the mini-game frames by name. The story logic's loaders and step
// sequencer build on this object; `gLogic` is null until the game has created it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CBaseMiniGame;
class CBaseRegion;
namespace qivgame {
class CDialogManager;
}

class CLogic {
 public:
  virtual ~CLogic() = default;
  // The mini-game frame of that name (case-insensitive), null when there is none.
  virtual CBaseMiniGame* FindMiniGame(std::wstring_view name) const;
  // The region of that name (case-insensitive), null when there is none.
  virtual CBaseRegion* FindRegion(std::wstring_view name) const;
  // The item catalogues as the scenes ask them: an item's display text (empty when none), and whether the
  // push-item catalogue has the item (with a non-empty tips text when withTips).
  virtual std::wstring GetPredmetText(std::wstring_view /*name*/) const { return {}; }
  virtual bool IsPushPredmet(std::wstring_view /*name*/, bool /*withTips*/) const { return false; }
  // Frames and regions known to the logic; not owned here.
  std::vector<CBaseMiniGame*> mMiniGames;
  std::vector<CBaseRegion*> mRegions;
};

extern CLogic* gLogic;
// The panel's balloons ("Data\Interface\GPDialogs.xml"); null until loaded.
extern qivgame::CDialogManager* gDialogManager;
