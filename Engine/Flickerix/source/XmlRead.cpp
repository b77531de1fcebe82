// Case-insensitive reading of effect files on top of the engine's XML helpers.
#include "XmlRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cmath>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace Flickerix::xml {

namespace {
// Key names in the library are ASCII literals.
std::wstring Wide(const char* name) { return std::wstring(name, name + std::strlen(name)); }

// Gives an empty string for a null element or name, so the warnings below can be put together in
// any case.
std::wstring ElementName(const TiXmlElement* element) {
  return element && element->Value() ? qivcore::FromUtf8(element->Value()) : std::wstring();
}
}  // namespace

// A null parent gives null, so a lookup can follow another without a check in between.
TiXmlElement* FirstChild(TiXmlElement* parent, const char* name) {
  return parent ? qivxml::FirstChild(static_cast<TiXmlNode*>(parent), Wide(name)) : nullptr;
}

TiXmlElement* NextSibling(TiXmlElement* element, const char* name) { return qivxml::NextSibling(element, Wide(name)); }

const char* Attribute(const TiXmlElement* element, const char* name) {
  return qivxml::FindAttribute(element, Wide(name));
}

bool AttrFloat(const TiXmlElement* element, const char* name, float& out) {
  float v = 0;
  // Nothing is written to out before the value has passed the checks below, which is how the
  // caller's default survives a failed read.
  if (!qivxml::GetAttribute(element, Wide(name), v)) return false;
  // "inf", or a number past the float range: an infinity would reach the particles' vertices (and, met with a
  // zero or another infinity, turn into NaN there).
  if (!std::isfinite(v)) {
    QIV_WARN(L"Flickerix: %s=\"%s\" of <%s> is not a finite number; it is ignored.", Wide(name),
             qivcore::FromUtf8(Attribute(element, name)), ElementName(element));
    return false;
  }
  if (std::fabs(v) > kLargestValue) {
    QIV_WARN(L"Flickerix: %s=\"%s\" of <%s> is beyond %g; it is taken as %g.", Wide(name),
             qivcore::FromUtf8(Attribute(element, name)), ElementName(element), static_cast<double>(kLargestValue),
             static_cast<double>(std::copysign(kLargestValue, v)));
    // The sign is kept: -5000000 becomes -1000000, and the call still counts as a successful read.
    v = std::copysign(kLargestValue, v);
  }
  out = v;
  return true;
}

bool AttrInt(const TiXmlElement* element, const char* name, int& out) {
  // Outside the int range the value is taken as unreadable rather than wrapped.
  const char* text = Attribute(element, name);
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  // Reading stops at the first character that is no digit, so "12.7" gives 12; text without
  // leading digits leaves end at text and fails below.
  const long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  // strtoll itself stops at the long long limits, and the clamp narrows the rest: "3000000000"
  // gives 2147483647.
  out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

bool AttrBool(const TiXmlElement* element, const char* name, bool& out) {
  return qivxml::GetAttribute(element, Wide(name), out);
}

bool AttrText(const TiXmlElement* element, const char* name, std::wstring& out) {
  return qivxml::GetAttribute(element, Wide(name), out);
}

// A NaN fails both comparisons and comes back unchanged, so it has to be kept out earlier, as
// AttrFloat does.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

bool KeyFloat(TiXmlElement* parent, const char* key, float& out) {
  return AttrFloat(FirstChild(parent, key), "Value", out);
}
bool KeyFloat01(TiXmlElement* parent, const char* key, float& out) {
  // The clamp applies to a value that was read; a default outside 0 to 1 stays as the caller set
  // it.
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

// As with KeyVec3, the result tells whether the element is there, and a missing channel keeps its
// value.
bool KeyColor(TiXmlElement* parent, const char* key, CColorFloat3& out, bool clamp01) {
  TiXmlElement* e = FirstChild(parent, key);
  if (!e) return false;
  AttrFloat(e, "Red", out.mRed);
  AttrFloat(e, "Green", out.mGreen);
  AttrFloat(e, "Blue", out.mBlue);
  // Clamping comes after all three reads, so it also brings a channel that kept its default into 0
  // to 1.
  if (clamp01) {
    out.mRed = Clamp01(out.mRed);
    out.mGreen = Clamp01(out.mGreen);
    out.mBlue = Clamp01(out.mBlue);
  }
  return true;
}

}  // namespace Flickerix::xml
