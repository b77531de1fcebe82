// The game library's reading of its own small XML files (forms, cursors, the emitter table), in the short
// form its loaders use: names as narrow literals, over the engine's case-insensitive helpers (qivxml).
#pragma once
#include <cstdint>
#include <tinyxml.h>

#include <string>
#include <string_view>

namespace qivgame::xml {

// Loads a document through the engine's file source. False (with the reason in `error`) when the file is
// missing or is not well-formed XML.
bool LoadDocument(const std::wstring& path, TiXmlDocument& doc, std::wstring& error);

// The first child element of that name (any letter case), or null; `after` continues a walk.
TiXmlElement* FirstChild(TiXmlElement* parent, std::string_view name);
TiXmlElement* NextSibling(TiXmlElement* element, std::string_view name);
bool NameIs(const TiXmlElement* element, std::string_view name);

// Attribute values by name (any letter case). The Has* form tells whether the attribute is there.
const char* FindAttribute(const TiXmlElement* element, std::string_view name);
std::wstring GetString(const TiXmlElement* element, std::string_view name, std::wstring_view fallback = {});
int GetInt(const TiXmlElement* element, std::string_view name, int fallback);
float GetFloat(const TiXmlElement* element, std::string_view name, float fallback);
bool GetBool(const TiXmlElement* element, std::string_view name, bool fallback);
// A colour attribute, 0xAARRGGBB in hexadecimal ("0xff990000") or decimal; the fallback when absent or not
// a number.
uint32_t GetColor(const TiXmlElement* element, std::string_view name, uint32_t fallback);
std::wstring GetText(const TiXmlElement* element);

}  // namespace qivgame::xml
