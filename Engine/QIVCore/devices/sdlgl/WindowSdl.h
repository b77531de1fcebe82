// The SDL side of the sdlgl window device, open to the tests: SDL events to device events.
#pragma once
#include <SDL2/SDL.h>

#include "qivcore/WindowSystem.h"

namespace qivcore {

// How window coordinates map to drawable pixels: the window's size in SDL coordinates and the drawable's
// size (they differ on a high-DPI screen).
struct SSdlPointerMap {
  int windowW = 0, windowH = 0;
  int drawW = 0, drawH = 0;
};

// The virtual key code of an SDL key, 0 when the game has no use for it.
int SdlKeyToVk(SDL_Keycode key);
// Turns one SDL event into a device event; false when it means nothing to the game.
bool TranslateSdlEvent(const SDL_Event& event, const SSdlPointerMap& map, SDeviceEvent& out);

}  // namespace qivcore
