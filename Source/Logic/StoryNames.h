// Names of files that story data gives (episode files, scene files, cut-scene files, clips, models) are
// relative names inside the game's folders, found through the file system's search paths and packs.
#pragma once
#include <string_view>

// True for a relative name that stays inside the game's folders: not empty, no leading separator, no drive
// or protocol (no ':' at all), no ".." component and no control characters.
bool IsSafeDataName(std::wstring_view name);
