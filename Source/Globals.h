// Program-wide values of the game that are set once at start and read everywhere. The shell fills them
// before the game object is created; each one says who writes it.
#pragma once
#include <string>

// The save folder (application-data folder, publisher folder, configured folder name), without a trailing
// separator. Set once at start by the program entry, never changed afterwards; the profile list keeps its
// "Users" folder below it.
extern std::wstring gSavePath;
