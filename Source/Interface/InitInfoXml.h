// Reading the engine's description records of a font and of a text key from XML elements (attribute names in
// any letter case), and making a font from such a record.
#pragma once
#include <cstdint>
#include <string>

#include "qivgame/FontInfo.h"
#include "qivgame/TextManager.h"

class TiXmlElement;
namespace qivcore {
class CFont;
class CRenderSystem;
}  // namespace qivcore

// The record's own defaults.
void ResetInitInfoFont(qivgame::SInitInfoFont& font);
// Reset, then the element's attributes; an absent one takes the engine default font's value, except Name,
// Width and Height, which keep their reset values. A null element reads nothing.
void ReadInitInfoFont(qivgame::SInitInfoFont& font, const TiXmlElement* element);
// 1 when the font was made (a render system and a name are needed), 0 otherwise.
int CreateFontFromInfo(qivcore::CFont& font, const qivgame::SInitInfoFont& info, qivcore::CRenderSystem* render,
                       uint32_t flags);
// 0 for a null element; otherwise the font of the element's record.
int LoadFontFromXml(qivcore::CFont& font, const TiXmlElement* element, qivcore::CRenderSystem* render, uint32_t flags);
// "KeyText" (the default section when absent or empty) and "NameText" of the element.
void LoadInitInfoKeyText(qivgame::SInitInfoKeyText& key, const TiXmlElement* element, const std::wstring& defaultKeyText);
bool IsEmptyInitInfoKeyText(const qivgame::SInitInfoKeyText& key);
