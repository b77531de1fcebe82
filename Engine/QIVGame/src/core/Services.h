// Which services of the other engine libraries the game core is built against. Each switch is turned on once
// that service's interface is in the tree; until then the core runs without it and says so in the log.
#pragma once

#define QIVGAME_WITH_WINDOW 0
#define QIVGAME_WITH_INPUT 0
#define QIVGAME_WITH_RENDER 0
#define QIVGAME_WITH_SOUND 0
#define QIVGAME_WITH_TEXT 0
#define QIVGAME_WITH_VIDEO 0
#define QIVGAME_WITH_FILESYSTEM 0
