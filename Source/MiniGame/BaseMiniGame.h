// The mini-game frame as a scene embeds it in its mini-game mode: loaded, started, updated and drawn by the
// scene until it reports that it is finished, won or not. The frame itself (rules box, skip, its puzzle
// classes) overrides these operations; the base is an empty frame that finishes at once, unwon.
#pragma once
#include <string>

#include "qivgame/Types.h"

class CBaseMiniGame {
 public:
  virtual ~CBaseMiniGame() = default;

  virtual const std::wstring& GetName() const { return mName; }
  void SetName(const std::wstring& name) { mName = name; }
  virtual int Load(qivgame::DWORD /*flags*/) { return 1; }
  virtual int UnLoad(qivgame::DWORD /*flags*/) { return 1; }
  virtual void StartGame() {}
  virtual void Stop() {}
  virtual void Update(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) {}
  virtual void Render() {}
  virtual bool IsActive() const { return false; }
  virtual bool IsFinished() const { return true; }
  virtual bool IsWin() const { return false; }
  virtual bool HasOwnSound() const { return false; }

 protected:
  std::wstring mName;
};
