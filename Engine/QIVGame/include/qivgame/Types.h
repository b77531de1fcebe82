// Small types shared by every header of the game library: result codes, flag words and the forward
// declarations of the engine services the game core hands out.
#pragma once
#include <cstdint>

#include "qivcore/Result.h"

class TiXmlElement;

namespace qivcore {
class CWindowSystem;
class CInputSystem;
class CRenderSystem;
}  // namespace qivcore
namespace qivfile {
class CFileSystem;
}
namespace qivvideo {
class CVideoPlayer;
}

namespace qivgame {

using qivcore::HRESULT;
using DWORD = uint32_t;  // flag words of the load and unload calls

class CGameCore;
class CMouseCursor;
class CCamera;
class CBaseObject;
class CGUIBaseObject;

}  // namespace qivgame
