// Case-insensitive reading of effect files on top of TinyXML.
#include "XmlRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "qivcore/Strings.h"

namespace Flickerix::xml {

namespace {
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }
}  // namespace

TiXmlElement* FirstChild(TiXmlElement* parent, const char* name) {
  if (!parent) return nullptr;
  for (TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    if (SameName(e->Value(), name)) return e;
  return nullptr;
}

TiXmlElement* NextSibling(TiXmlElement* element, const char* name) {
  if (!element) return nullptr;
  for (TiXmlElement* e = element->NextSiblingElement(); e; e = e->NextSiblingElement())
    if (SameName(e->Value(), name)) return e;
  return nullptr;
}

const char* Attribute(const TiXmlElement* element, const char* name) {
  if (!element) return nullptr;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    if (SameName(a->Name(), name)) return a->Value();
  return nullptr;
}

bool AttrFloat(const TiXmlElement* element, const char* name, float& out) {
  const char* text = Attribute(element, name);
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  out = static_cast<float>(v);
  return true;
}

bool AttrInt(const TiXmlElement* element, const char* name, int& out) {
  const char* text = Attribute(element, name);
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  out = static_cast<int>(std::clamp<long>(v, -2147483647L - 1, 2147483647L));
  return true;
}

bool AttrBool(const TiXmlElement* element, const char* name, bool& out) {
  const char* text = Attribute(element, name);
  if (!text) return false;
  if (strcasecmp(text, "true") == 0 || strcasecmp(text, "yes") == 0 || std::strcmp(text, "1") == 0) {
    out = true;
    return true;
  }
  if (strcasecmp(text, "false") == 0 || strcasecmp(text, "no") == 0 || std::strcmp(text, "0") == 0) {
    out = false;
    return true;
  }
  return false;
}

bool AttrText(const TiXmlElement* element, const char* name, std::wstring& out) {
  const char* text = Attribute(element, name);
  if (!text) return false;
  out = qivcore::FromUtf8(text);
  return true;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

bool KeyFloat(TiXmlElement* parent, const char* key, float& out) {
  return AttrFloat(FirstChild(parent, key), "Value", out);
}
bool KeyFloat01(TiXmlElement* parent, const char* key, float& out) {
  if (!KeyFloat(parent, key, out)) return false;
  out = Clamp01(out);
  return true;
}
bool KeyInt(TiXmlElement* parent, const char* key, int& out) {
  return AttrInt(FirstChild(parent, key), "Value", out);
}
bool KeyBool(TiXmlElement* parent, const char* key, bool& out) {
  return AttrBool(FirstChild(parent, key), "Value", out);
}
bool KeyText(TiXmlElement* parent, const char* key, std::wstring& out) {
  return AttrText(FirstChild(parent, key), "Value", out);
}

bool KeyVec3(TiXmlElement* parent, const char* key, qivmath::Vec3& out) {
  TiXmlElement* e = FirstChild(parent, key);
  if (!e) return false;
  AttrFloat(e, "X", out.x);
  AttrFloat(e, "Y", out.y);
  AttrFloat(e, "Z", out.z);
  return true;
}

bool KeyColor(TiXmlElement* parent, const char* key, CColorFloat3& out, bool clamp01) {
  TiXmlElement* e = FirstChild(parent, key);
  if (!e) return false;
  AttrFloat(e, "Red", out.mRed);
  AttrFloat(e, "Green", out.mGreen);
  AttrFloat(e, "Blue", out.mBlue);
  if (clamp01) {
    out.mRed = Clamp01(out.mRed);
    out.mGreen = Clamp01(out.mGreen);
    out.mBlue = Clamp01(out.mBlue);
  }
  return true;
}

}  // namespace Flickerix::xml
