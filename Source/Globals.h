// Program-wide values of the game that are set once at start and read everywhere. The shell fills them
// before the game object is created; each one says who writes it.
#pragma once
#include <string>

// The save folder (application-data folder, publisher folder, configured folder name), without a trailing
// separator. Set once at start by the program entry, never changed afterwards; the profile list keeps its
// "Users" folder below it.
extern std::wstring gSavePath;
// False when what is saved in gSavePath is not found again by the next start (a folder made for this run
// alone, or none at all to be had): the game tells the player so. Set once at start by the program entry.
extern bool gSaveFolderLasts;
