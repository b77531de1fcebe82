// Case-insensitive reading of the render system's small XML files.
#include "render/XmlRead.h"

#include <fmt/format.h>
#include <strings.h>

#include <cstdlib>
#include <vector>

#include "qivcore/FileSource.h"
#include "qivcore/Strings.h"

namespace qivcore::xmlread {

// Writes error only on failure; on success it keeps whatever the caller had in it.
bool LoadDocument(const std::wstring& file, TiXmlDocument& doc, std::wstring& error) {
  std::vector<uint8_t> data;
  if (!ReadGameFile(file, data)) {
    error = L"file not found";
    return false;
  }
  // The copy supplies the terminating zero that Parse needs, which the raw bytes may lack.
  const std::string text(data.begin(), data.end());
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    error = FromUtf8(fmt::format("{} (row {}, column {})", doc.ErrorDesc() ? doc.ErrorDesc() : "parse error",
                                 doc.ErrorRow(), doc.ErrorCol()));
    return false;
  }
  // A text holding nothing but a comment can parse without error and still have no element.
  if (!doc.RootElement()) {
    error = L"no root element";
    return false;
  }
  return true;
}

const TiXmlElement* FirstChild(const TiXmlNode* parent, const char* name) {
  if (!parent) return nullptr;
  for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (strcasecmp(e->Value(), name) == 0) return e;
  }
  return nullptr;
}

// The search starts after the given element, so looping from FirstChild with the same name visits
// the matches in document order.
const TiXmlElement* NextSibling(const TiXmlElement* element, const char* name) {
  if (!element) return nullptr;
  for (const TiXmlElement* e = element->NextSiblingElement(); e; e = e->NextSiblingElement()) {
    if (strcasecmp(e->Value(), name) == 0) return e;
  }
  return nullptr;
}

// The pointer belongs to the document's attribute and must not outlive it. If names differ only in
// case, the first one wins.
const char* Attribute(const TiXmlElement* element, const char* name) {
  if (!element) return nullptr;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    if (strcasecmp(a->Name(), name) == 0) return a->Value();
  }
  return nullptr;
}

std::wstring AttributeText(const TiXmlElement* element, const char* name, const std::wstring& fallback) {
  const char* v = Attribute(element, name);
  // An attribute that is present but empty gives empty text, not the fallback.
  return v ? FromUtf8(v) : fallback;
}

int AttributeInt(const TiXmlElement* element, const char* name, int fallback) {
  const char* v = Attribute(element, name);
  if (!v) return fallback;
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix: "0x10" is 16, "010" is 8. Trailing text is ignored,
  // so "12px" gives 12.
  const long n = std::strtol(v, &end, 0);
  return end == v ? fallback : static_cast<int>(n);
}

bool AttributeBool(const TiXmlElement* element, const char* name, bool fallback) {
  const char* v = Attribute(element, name);
  if (!v) return fallback;
  if (strcasecmp(v, "true") == 0 || strcasecmp(v, "yes") == 0) return true;
  if (strcasecmp(v, "false") == 0 || strcasecmp(v, "no") == 0) return false;
  // Other values count as numbers, so "2" is true. Text without a leading number, such as "maybe",
  // returns the fallback, passed through as 1 or 0.
  return AttributeInt(element, name, fallback ? 1 : 0) != 0;
}

}  // namespace qivcore::xmlread
