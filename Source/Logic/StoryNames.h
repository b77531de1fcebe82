// Names of files that story data gives (episode files, scene files, cut-scene files, clips, models) are
// relative names inside the game's folders, found through the file system's search paths and packs.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// True for a relative name that stays inside the game's folders: not empty, no leading separator, no drive
// or protocol (no ':' at all), no ".." component and no control characters.
bool IsSafeDataName(std::wstring_view name);

// The widths of the profile's text fields, in UTF-16 units: step, episode and cut-scene names; scene names.
inline constexpr size_t kProfileLongName = 50;
inline constexpr size_t kProfileShortName = 30;
// Logs a name that the profile would cut ("%s name %s is longer than the profile keeps"); true when it fits.
bool CheckProfileName(const wchar_t* kind, const std::wstring& name, size_t units);
