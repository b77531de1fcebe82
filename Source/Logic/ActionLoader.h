// Reads the "Actions" element of a story file into an action table: actions with their default steps and
// their conditional branches ("if" elements with conditions and an "Actions" list of steps).
#pragma once
#include <string>

#include "Logic/Action.h"

class TiXmlElement;

// Reads the first "Actions" child of `parent` into `table`. With `clearFirst` the table is emptied first;
// otherwise the actions are added to it, and an action whose name the table holds already is discarded (the
// first definition wins). `fileName` only names the file in messages. Every fault is logged and the element
// at fault skipped; a null parent does nothing.
void LoadSadanieActions(const TiXmlElement* parent, TActionTable& table, const std::wstring& fileName,
                        bool clearFirst);
