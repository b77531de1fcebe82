// Case-insensitive XML reading over TinyXML for the game library's own files.
#include "core/Xml.h"

#include <cstdlib>
#include <strings.h>

#include <vector>

#include "qivcore/FileSource.h"
#include "qivcore/Strings.h"

namespace qivgame::xml {

namespace {
bool SameName(const char* a, std::string_view b) {
  return a && std::string_view(a).size() == b.size() && strncasecmp(a, b.data(), b.size()) == 0;
}
}  // namespace

bool LoadDocument(const std::wstring& path, TiXmlDocument& doc, std::wstring& error) {
  std::vector<uint8_t> data;
  if (!qivcore::ReadGameFile(path, data)) {
    error = L"file not found";
    return false;
  }
  data.push_back(0);
  doc.Clear();
  doc.Parse(reinterpret_cast<const char*>(data.data()), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    error = qivcore::FromUtf8(doc.ErrorDesc() ? doc.ErrorDesc() : "parse error");
    return false;
  }
  if (!doc.RootElement()) {
    error = L"no root element";
    return false;
  }
  return true;
}

bool NameIs(const TiXmlElement* element, std::string_view name) {
  return element && SameName(element->Value(), name);
}

TiXmlElement* FirstChild(TiXmlElement* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (SameName(e->Value(), name)) return e;
  }
  return nullptr;
}

TiXmlElement* NextSibling(TiXmlElement* element, std::string_view name) {
  if (!element) return nullptr;
  for (TiXmlElement* e = element->NextSiblingElement(); e; e = e->NextSiblingElement()) {
    if (SameName(e->Value(), name)) return e;
  }
  return nullptr;
}

const char* FindAttribute(const TiXmlElement* element, std::string_view name) {
  if (!element) return nullptr;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    if (SameName(a->Name(), name)) return a->Value();
  }
  return nullptr;
}

std::wstring GetString(const TiXmlElement* element, std::string_view name, std::wstring_view fallback) {
  const char* v = FindAttribute(element, name);
  return v ? qivcore::FromUtf8(v) : std::wstring(fallback);
}

int GetInt(const TiXmlElement* element, std::string_view name, int fallback) {
  const char* v = FindAttribute(element, name);
  if (!v) return fallback;
  char* end = nullptr;
  const long r = std::strtol(v, &end, 10);
  return end == v ? fallback : static_cast<int>(r);
}

float GetFloat(const TiXmlElement* element, std::string_view name, float fallback) {
  const char* v = FindAttribute(element, name);
  if (!v) return fallback;
  char* end = nullptr;
  const float r = std::strtof(v, &end);
  return end == v ? fallback : r;
}

bool GetBool(const TiXmlElement* element, std::string_view name, bool fallback) {
  const char* v = FindAttribute(element, name);
  if (!v) return fallback;
  if (SameName(v, "true") || SameName(v, "yes")) return true;
  if (SameName(v, "false") || SameName(v, "no")) return false;
  return GetInt(element, name, fallback ? 1 : 0) != 0;
}

std::wstring GetText(const TiXmlElement* element) {
  const char* t = element ? element->GetText() : nullptr;
  return t ? qivcore::FromUtf8(t) : std::wstring();
}

}  // namespace qivgame::xml
