// The game library's XML reading, on the engine's shared case-insensitive helpers.
#include "core/Xml.h"

#include <cstdlib>

#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace qivgame::xml {

namespace {
// Puts narrow names in front of the wide-name helpers of qivxml: each lookup by name converts it
// through Wide and hands on the result or fallback as it comes. LoadDocument adds a root check to
// the shared loader, and GetColor does its own number parsing.
std::wstring Wide(std::string_view name) { return qivcore::FromUtf8(name); }
}  // namespace

bool LoadDocument(const std::wstring& path, TiXmlDocument& doc, std::wstring& error) {
  if (!qivxml::LoadDocument(doc, path)) {
    error = qivxml::LastError();
    return false;
  }
  // A document can parse and still hold no element; callers take RootElement() after success and
  // use it without a null test.
  if (!doc.RootElement()) {
    error = L"no root element";
    return false;
  }
  return true;
}

bool NameIs(const TiXmlElement* element, std::string_view name) { return qivxml::NameIs(element, Wide(name)); }
TiXmlElement* FirstChild(TiXmlElement* parent, std::string_view name) {
  return qivxml::FirstChild(parent, Wide(name));
}
TiXmlElement* NextSibling(TiXmlElement* element, std::string_view name) {
  return qivxml::NextSibling(element, Wide(name));
}
const char* FindAttribute(const TiXmlElement* element, std::string_view name) {
  return qivxml::FindAttribute(element, Wide(name));
}
std::wstring GetString(const TiXmlElement* element, std::string_view name, std::wstring_view fallback) {
  return qivxml::AttributeText(element, Wide(name), fallback);
}
int GetInt(const TiXmlElement* element, std::string_view name, int fallback) {
  return qivxml::AttributeInt(element, Wide(name), fallback);
}
float GetFloat(const TiXmlElement* element, std::string_view name, float fallback) {
  return qivxml::AttributeFloat(element, Wide(name), fallback);
}
bool GetBool(const TiXmlElement* element, std::string_view name, bool fallback) {
  return qivxml::AttributeBool(element, Wide(name), fallback);
}
std::wstring GetText(const TiXmlElement* element) { return qivxml::ElementText(element); }
uint32_t GetColor(const TiXmlElement* element, std::string_view name, uint32_t fallback) {
  const char* text = FindAttribute(element, name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0xff990000" is hexadecimal, "255" decimal, and a leading zero
  // means octal, so "010" gives 8.
  const unsigned long value = std::strtoul(text, &end, 0);
  // The whole text must be consumed, so "12px" gives the fallback instead of 12.
  return end && *end == 0 && value <= 0xFFFFFFFFul ? static_cast<uint32_t>(value) : fallback;
}

}  // namespace qivgame::xml
