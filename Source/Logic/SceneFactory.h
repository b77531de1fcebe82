// The scene factories: every level and region object of the game is made from the bare file name its list
// gives (for instance "Back_1.xml"). A scene with logic of its own has a class of its own; every other name
// makes the plain base class. Names compare case-insensitively and whole.
#pragma once
#include <string>

class CBaseLevel;
class CBaseRegion;

// A new level object for the file name; null when memory runs out. The caller owns it and loads it.
CBaseLevel* CreateLevel(const std::wstring& fileName);
// A new region object for the file name; null when memory runs out.
CBaseRegion* CreateRegion(const std::wstring& fileName);
