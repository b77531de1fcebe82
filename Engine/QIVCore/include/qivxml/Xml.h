// Helpers every reader of the game's XML files uses on top of TinyXML: element and attribute names are
// looked up case-insensitively, values come out as wide text or typed numbers, and documents load from
// game paths (through the installed file source, so search paths and packs apply). Documents are UTF-8.
#pragma once
#include <tinyxml.h>

#include <string>
#include <string_view>

namespace qivxml {

// The deepest nesting of elements a document may have; no file of the game comes near it. Deeper documents are
// refused by LoadDocument and ParseDocument (with a logged error) before the recursive parser sees them.
inline constexpr int kMaxDepth = 256;
// The deepest nesting of elements the parser reaches in `text` (a root element is 1 deep; elements it opens and
// then fails in count), measured with the parser's own reading of every node, so that no bytes can make it
// disagree with the parser; the walk stops once the depth exceeds `stopAbove`.
int NestingDepth(std::string_view text, int stopAbove = kMaxDepth);

// Loads a document from a game path ("\" separators and any letter case are fine). False when the file is
// missing, unreadable or not well-formed XML; the caller logs its own context (LastError says why). Files are
// UTF-8, or UTF-16LE when they start with its byte-order mark.
[[nodiscard]] bool LoadDocument(TiXmlDocument& doc, const std::wstring& path);
// Parses a document from UTF-8 text in memory. False when it is not well-formed.
[[nodiscard]] bool ParseDocument(TiXmlDocument& doc, std::string_view text);
// Why the last LoadDocument / ParseDocument on this thread failed ("file not found", TinyXML's reason with
// row and column); empty after a success.
const std::wstring& LastError();

// True when the element's name equals `name` in any letter case. False for a null element.
bool NameIs(const TiXmlElement* element, std::wstring_view name);
// The element's name as wide text; empty for a null element.
std::wstring ElementName(const TiXmlElement* element);

// The first child element of `parent` whose name matches `name` in any letter case; null when there is
// none or `parent` is null. An empty name matches any element.
TiXmlElement* FirstChild(TiXmlNode* parent, std::wstring_view name = {});
const TiXmlElement* FirstChild(const TiXmlNode* parent, std::wstring_view name = {});
// The next sibling element after `element` whose name matches `name` in any letter case (empty: any);
// null at the end or for a null element.
TiXmlElement* NextSibling(TiXmlElement* element, std::wstring_view name = {});
const TiXmlElement* NextSibling(const TiXmlElement* element, std::wstring_view name = {});

// The UTF-8 value of the attribute named `name` in any letter case; null when absent or `element` is null.
const char* FindAttribute(const TiXmlElement* element, std::wstring_view name);
bool HasAttribute(const TiXmlElement* element, std::wstring_view name);

// Typed reads. Each returns false, leaving `value` untouched, when the attribute is absent or its text is not
// a value of that type. Numbers may have leading spaces and trailing text ("12px" reads 12), as the data's
// authors have always relied on; a text with no number at its start fails. Booleans read "true"/"false",
// "yes"/"no" in any case, or an integer (non-zero is true).
bool GetAttribute(const TiXmlElement* element, std::wstring_view name, std::wstring& value);
bool GetAttribute(const TiXmlElement* element, std::wstring_view name, int& value);
bool GetAttribute(const TiXmlElement* element, std::wstring_view name, unsigned& value);
bool GetAttribute(const TiXmlElement* element, std::wstring_view name, float& value);
bool GetAttribute(const TiXmlElement* element, std::wstring_view name, bool& value);

// The same reads with a fall-back for an absent or unreadable attribute.
std::wstring AttributeText(const TiXmlElement* element, std::wstring_view name, std::wstring_view fallback = {});
int AttributeInt(const TiXmlElement* element, std::wstring_view name, int fallback = 0);
unsigned AttributeUnsigned(const TiXmlElement* element, std::wstring_view name, unsigned fallback = 0);
float AttributeFloat(const TiXmlElement* element, std::wstring_view name, float fallback = 0.0f);
bool AttributeBool(const TiXmlElement* element, std::wstring_view name, bool fallback = false);

// The element's text (its direct text and CDATA children joined) as wide text; empty for a null element.
std::wstring ElementText(const TiXmlElement* element);

// Number parsing shared with callers that read numbers from other texts (same rules as the attributes).
bool ParseInt(const char* text, int& value);
bool ParseUnsigned(const char* text, unsigned& value);
bool ParseFloat(const char* text, float& value);
bool ParseBool(const char* text, bool& value);

}  // namespace qivxml
