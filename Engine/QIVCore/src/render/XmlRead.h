// Case-insensitive reading of the render system's small XML files through TinyXML, from game files.
#pragma once
#include <tinyxml.h>

#include <string>

namespace qivcore::xmlread {

// Parses a game file. False (with a reason) when it cannot be read or is not well formed.
bool LoadDocument(const std::wstring& file, TiXmlDocument& doc, std::wstring& error);
const TiXmlElement* FirstChild(const TiXmlNode* parent, const char* name);  // name compared ignoring case
const TiXmlElement* NextSibling(const TiXmlElement* element, const char* name);
// Attribute value by name ignoring case; null when absent.
const char* Attribute(const TiXmlElement* element, const char* name);
std::wstring AttributeText(const TiXmlElement* element, const char* name, const std::wstring& fallback = {});
int AttributeInt(const TiXmlElement* element, const char* name, int fallback);
bool AttributeBool(const TiXmlElement* element, const char* name, bool fallback);

}  // namespace qivcore::xmlread
