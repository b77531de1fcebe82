// Reading effect files on the engine's XML helpers: child elements and attributes found by name in any
// letter case, values read as wide text, float, int and bool. A missing element or attribute, or a value that
// does not parse, leaves the target as it was, so every setting keeps its default; so does a number that is
// not finite (logged), and a finite one beyond kLargestValue is clamped to it (logged).
#pragma once
#include <string>

#include <tinyxml.h>

#include "flickerix/Values.h"
#include "qivmath/Math.h"

namespace Flickerix::xml {

TiXmlElement* FirstChild(TiXmlElement* parent, const char* name);
TiXmlElement* NextSibling(TiXmlElement* element, const char* name);
const char* Attribute(const TiXmlElement* element, const char* name);

// The largest magnitude of an effect value. Effects live on a screen of about a thousand units, and their
// values are multiplied together as particles move: larger ones would overflow to infinity within a frame.
inline constexpr float kLargestValue = 1e6f;

bool AttrFloat(const TiXmlElement* element, const char* name, float& out);
bool AttrInt(const TiXmlElement* element, const char* name, int& out);
bool AttrBool(const TiXmlElement* element, const char* name, bool& out);
bool AttrText(const TiXmlElement* element, const char* name, std::wstring& out);

// A key: the child element `key` with its value in the attribute "Value".
bool KeyFloat(TiXmlElement* parent, const char* key, float& out);
bool KeyFloat01(TiXmlElement* parent, const char* key, float& out);  // clamped into [0, 1]
bool KeyInt(TiXmlElement* parent, const char* key, int& out);
bool KeyBool(TiXmlElement* parent, const char* key, bool& out);
bool KeyText(TiXmlElement* parent, const char* key, std::wstring& out);
// Vectors in "X", "Y", "Z", colours in "Red", "Green", "Blue" (each optional).
bool KeyVec3(TiXmlElement* parent, const char* key, qivmath::Vec3& out);
bool KeyColor(TiXmlElement* parent, const char* key, CColorFloat3& out, bool clamp01);

float Clamp01(float v);

}  // namespace Flickerix::xml
