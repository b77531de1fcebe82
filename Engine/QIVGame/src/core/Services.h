// Which services of the other engine libraries the game core is built against. Each switch is turned on once
// that service's interface is in the tree; until then the core runs without it and says so in the log.
#pragma once

#define QIVGAME_WITH_WINDOW 1
#define QIVGAME_WITH_INPUT 1
#define QIVGAME_WITH_RENDER 1
#define QIVGAME_WITH_SOUND 1
#define QIVGAME_WITH_TEXT 1
#define QIVGAME_WITH_VIDEO 1
#define QIVGAME_WITH_FILESYSTEM 1
