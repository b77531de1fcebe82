// Globals shared by the whole game that belong to no one subsystem.
#pragma once
#include <string>

// The save folder: the application-data folder, then "BrenvikEntertainment", then the configured folder
// name; no trailing separator. Empty until the entry builds it.
extern std::wstring gSavePath;
